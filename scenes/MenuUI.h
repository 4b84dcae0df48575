#pragma once
// The menu: its settings toggles, the two maintenance operations and the play button.

#include <array>
#include <string>

#include "platform/render/Color.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Handle.h"

namespace bl {
class Animator;
class AudioSource;
namespace ui {
class Image;
class Text;
}  // namespace ui
}  // namespace bl

class MenuUI : public bl::Component {
public:
    // The toggle colour while its setting is off (element 0) and on (element 1). Music and
    // ball sounds store 1 for silenced, vibration and the coloured map 1 for on; each toggle
    // shows what the player hears or sees, so every toggle reads alike.
    std::array<bl::Color, 2> ActiveColor{};
    // Optional words under each toggle's name, by image index: "On" or "Off".
    std::array<bl::Handle<bl::ui::Text>, 4> SettingsState{};
    std::array<std::string, 2> StateWords{"Off", "On"};
    // Toggle images: 0 music, 1 vibration, 2 coloured map, 3 ball sounds.
    std::array<bl::Handle<bl::ui::Image>, 4> SettingsColor{};
    // Shown while the coloured map is off (0) and on (1).
    std::array<bl::Handle<bl::GameObject>, 2> ColoredMap{};
    // The toggles' animators, by image index: each toggle press sets their trigger "Pop".
    std::array<bl::Handle<bl::Animator>, 4> SettingsAnim{};
    // The full-screen fader shown on the way into a stage.
    bl::Handle<bl::GameObject> _fade;
    // The menu music on the main camera.
    bl::Handle<bl::AudioSource> _music;
    // Seconds the fader runs before the stage loads.
    static constexpr double c_fade_seconds = 0.5;

    void SetMusic();
    void SetVoices();
    void SetVibration();
    void SetColoredMap();
    // Deletes the save file, wipes the preferences and starts the menu again.
    void ResetProgress();
    // Wipes the preferences (the save file stays), records 100 hats and 100 faces in the old
    // unlock format and starts the menu again, whose conversion unlocks them.
    void UnlockAll();
    // Opens the privacy policy page, when the menu's settings name one.
    void Privacy();
    std::string PrivacyLink;
    // Fades out and loads "Gameplay"; false (and nothing happens) when there is no stage to play.
    bool LoadGame();
    // False when the content holds no playable stage: the menu then says so instead of playing.
    bool HasStage = true;
    // Times each toggle has played its animation, by image index.
    int Played(int index) const { return _played.at(static_cast<std::size_t>(index)); }

protected:
    void Awake() override;
    void Start() override;

private:
    // Shows toggle `index` as on or off (its colour and its word).
    void Paint(int index, bool on);
    // Plays the toggle's animation and counts it.
    void PlayToggle(int index);
    bl::Routine LoadGameAfterFade();

    std::array<int, 4> _played{};
    bool _loading = false;
};
