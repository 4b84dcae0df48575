/*
 * Runs the menu's settings, its way into a stage and its small display components, with the stored
 * keys as the shared state. MenuUI writes missing defaults in Awake, paints the toggles from the
 * keys in Start, and each toggle press then flips its key and repaints. The keys differ in sense:
 * a stored 1 silences music and voices, but switches vibration and the coloured map on. Resetting
 * or unlocking changes the stored data and loads the menu again, so that its components start
 * afresh from it.
 */
#include "scenes/MenuComponents.h"

#include <algorithm>
#include <cstdint>

#include "model/Keys.h"
#include "model/Level.h"
#include "platform/audio/AudioSource.h"
#include "platform/render/Animator.h"
#include "platform/runtime/Engine.h"
#include "platform/services/Device.h"
#include "platform/services/Services.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "scenes/GameplayScene.h"
#include "scenes/MenuScene.h"
#include "scenes/MenuSettings.h"

namespace {
constexpr int c_music = 0, c_vibration = 1, c_map = 2, c_voices = 3;
// Hats and faces that unlock-all records in the old format; more than the catalogue holds.
constexpr int c_unlock_all_count = 100;
}  // namespace

void MenuUI::Awake() {
    // The defaults are written as the menu is built, before any component of it starts: the
    // music's own check on the camera must already read a new player's silenced music.
    bl::Engine& engine = GetEngine();
    // Has is asked rather than Read, so that a stored 0 counts as the player's choice and is not
    // overwritten. A new player starts with music, voices and vibration all off.
    if (!Keys::Voices.Has(engine)) {
        Keys::Voices.Write(engine, 1);
    }
    if (!Keys::Music.Has(engine)) {
        Keys::Music.Write(engine, 1);
    }
    if (!Keys::Vibro.Has(engine)) {
        Keys::Vibro.Write(engine, 0);
    }
}

void MenuUI::Start() {
    bl::Engine& engine = GetEngine();
    // The key holds silence, not sound: 1 paints the toggle as off and disables the source.
    bool silent = Keys::Music.Read(engine) == 1;
    Paint(c_music, !silent);
    if (auto* music = _music.Get()) {
        music->SetEnabled(!silent);
    }
    Paint(c_vibration, Keys::Vibro.Read(engine) == 1);
    Paint(c_voices, Keys::Voices.Read(engine) != 1);
    // The map toggle shows the stored choice too (its two map objects are the scene's own).
    Paint(c_map, Keys::ColoredMap.Read(engine) != 0);
}

// Slot 0 of the colours and words is the off look, slot 1 the on look. The index must be one of
// the four toggle constants; at() throws beyond the arrays, while an empty handle is just skipped.
void MenuUI::Paint(int index, bool on) {
    const auto i = static_cast<std::size_t>(index);
    if (auto* image = SettingsColor.at(i).Get()) {
        image->Color = ActiveColor[on ? 1 : 0];
    }
    if (auto* words = SettingsState.at(i).Get()) {
        words->String = StateWords[on ? 1 : 0];
    }
}

void MenuUI::PlayToggle(int index) {
    const auto i = static_cast<std::size_t>(index);
    // Counted before the animator is looked up, so a press is recorded even for a toggle that has
    // none.
    ++_played.at(i);
    if (bl::Animator* animator = SettingsAnim.at(i).Get()) {
        animator->SetTrigger("Pop");
    }
}

void MenuUI::SetMusic() {
    bl::Engine& engine = GetEngine();
    // A set key means silent, so the old value is also the new "on" state: a stored 1 paints on,
    // becomes 0 and enables the source.
    bool wasSet = Keys::Music.Read(engine) != 0;
    Paint(c_music, wasSet);
    Keys::Music.Write(engine, wasSet ? 0 : 1);
    if (auto* music = _music.Get()) {
        music->SetEnabled(wasSet);
    }
    PlayToggle(c_music);
}

void MenuUI::SetVibration() {
    bl::Engine& engine = GetEngine();
    // The opposite sense to music: a stored 0 paints on and becomes 1.
    bool wasSet = Keys::Vibro.Read(engine) != 0;
    Paint(c_vibration, !wasSet);
    Keys::Vibro.Write(engine, wasSet ? 0 : 1);
    PlayToggle(c_vibration);
}

void MenuUI::SetColoredMap() {
    bl::Engine& engine = GetEngine();
    bool wasSet = Keys::ColoredMap.Read(engine) != 0;
    Paint(c_map, !wasSet);
    Keys::ColoredMap.Write(engine, wasSet ? 0 : 1);
    // The two map objects are switched as a pair: going from 0 to 1 hides the first and shows the
    // second.
    if (auto* off = ColoredMap[0].Get()) {
        off->SetActive(wasSet);
    }
    if (auto* on = ColoredMap[1].Get()) {
        on->SetActive(!wasSet);
    }
    PlayToggle(c_map);
}

void MenuUI::SetVoices() {
    bl::Engine& engine = GetEngine();
    // Same inverted sense as music, but no audio source is touched here; only the key and the look
    // change.
    bool wasSet = Keys::Voices.Read(engine) != 0;
    Paint(c_voices, wasSet);
    Keys::Voices.Write(engine, wasSet ? 0 : 1);
    PlayToggle(c_voices);
}

void MenuUI::ResetProgress() {
    bl::Engine& engine = GetEngine();
    // Both stores are emptied before the menu is loaded, so that its components read the cleared
    // state and MenuUI::Awake puts the defaults back.
    engine.Services().Save().DeleteAll();
    engine.Services().Prefs().DeleteAll();
    engine.Scenes().LoadScene(c_menu_scene);
}

void MenuUI::UnlockAll() {
    bl::Engine& engine = GetEngine();
    // The wipe comes before the writes, so that it cannot take the new counts with it. Unlike
    // ResetProgress, this leaves the save store alone.
    engine.Services().Prefs().DeleteAll();
    Keys::HatsCount.Write(engine, c_unlock_all_count);
    Keys::FacesCount.Write(engine, c_unlock_all_count);
    engine.Scenes().LoadScene(c_menu_scene);
}

void MenuUI::Privacy() {
    OpenPrivacyPage(GetEngine().Services().Device(), PrivacyLink);
}

// The answer tells whether a stage is on its way: false without one, true for the first call and
// for repeated ones. The _loading flag keeps a second press from starting a second routine.
bool MenuUI::LoadGame() {
    if (!HasStage) {
        return false;
    }
    if (_loading) {
        return true;
    }
    _loading = true;
    if (auto* fade = _fade.Get()) {
        fade->SetActive(true);
    }
    StartCoroutine(LoadGameAfterFade());
    return true;
}

bl::Routine MenuUI::LoadGameAfterFade() {
    // The wait lets the fade object show before the scene is replaced.
    co_await bl::WaitForSeconds{c_fade_seconds};
    GetEngine().Scenes().LoadScene(c_gameplay_scene);
}

void LevelShower::Start() {
    if (auto* text = _levelText.Get()) {
        // In 64 bits: a stored level at the 32-bit limit still shows one more.
        text->String =
            "LEVEL " + std::to_string(static_cast<std::int64_t>(Level::Current(GetEngine())) + 1);
    }
}

void VersionDisplayer::Start() {
    if (auto* text = _versionText.Get()) {
        text->String = "v" + std::string(bl::Device::AppVersion());
    }
}

bool GDRPMenu::IsAcceptedGDRP() const {
    return Keys::Gdrp.Read(GetEngine()) == 1;
}

void GDRPMenu::SetAcceptedGDRP(bool accepted) {
    Keys::Gdrp.Write(GetEngine(), accepted ? 1 : 0);
}

void GDRPMenu::Start() {
    ShowPanel();
}

void GDRPMenu::Accept() {
    SetAcceptedGDRP(true);
    ShowPanel();
}

// Shared by Start and Accept, so the panel's visibility follows the stored key: shown until a 1 is
// stored.
void GDRPMenu::ShowPanel() {
    if (auto* panel = _panel.Get()) {
        panel->SetActive(!IsAcceptedGDRP());
    }
}

void AudioChecker::Start() {
    // Works one way only: a stored 1 disables the source on this object, and other values leave it
    // as it was set up.
    if (Keys::Music.Read(GetEngine()) != 1) {
        return;
    }
    if (auto* source = GetGameObject().GetComponent<bl::AudioSource>()) {
        source->SetEnabled(false);
    }
}

void OpenWithLevel::Start() {
    // An exact match, not a minimum. The stored level counts from 0 where the label adds one, so
    // _levelToActive = 4 fits "LEVEL 5".
    if (Level::Current(GetEngine()) != _levelToActive) {
        return;
    }
    if (auto* object = _objectToActivate.Get()) {
        object->SetActive(true);
    }
}

void SmoothAppearance::OnEnable() {
    if (!_graphic.Get()) {
        _graphic = bl::Handle<bl::ui::Graphic>(GetGameObject().GetComponent<bl::ui::Graphic>());
    }
    bl::ui::Graphic* graphic = _graphic.Get();
    if (!graphic) {
        return;
    }
    // Fade remembers this colour as its target, so the graphic comes in as plain white whatever
    // its colour was before.
    graphic->Color = {1, 1, 1, 0};
    // Disabling the component alone does not stop its routine: a fade enabled again starts over
    // instead of running beside the old one.
    if (_fading) {
        StopCoroutine(_fade);
    }
    _fade = StartCoroutine(Fade());
}

bl::Routine SmoothAppearance::Fade() {
    _fading = true;
    bl::ui::Graphic* graphic = _graphic.Get();
    // An invisible graphic should not catch the pointer, so it is off until the fade has finished.
    graphic->RaycastTarget = false;
    const bl::Color remembered = graphic->Color;
    graphic->Color = {0, 0, 0, 0};
    co_await bl::WaitForSeconds{_timer};
    float t = 0;
    while (t < 1) {
        // Adds elapsed seconds, so the fade takes about one second at any frame rate: frames of
        // 0.25 s give alpha 0.25, 0.5, 0.75 and 1. The min below caps a last step that overshoots.
        t += static_cast<float>(GetTime().DeltaTime());
        // Looked up again after each wait, because the graphic may have gone while the routine was
        // suspended. The flag is cleared on this way out too, or the next OnEnable would try to
        // stop a finished routine.
        if ((graphic = _graphic.Get()) == nullptr) {
            _fading = false;
            co_return;
        }
        graphic->Color = {remembered.r, remembered.g, remembered.b, std::min(t, 1.0f)};
        co_await bl::NextFrame{};
    }
    if ((graphic = _graphic.Get()) != nullptr) {
        graphic->RaycastTarget = true;
    }
    _fading = false;
}
