/*
 * Runs the menu's toggles, reset, unlock, privacy link and play button, with the stored keys as
 * the record of each setting. Awake fills in missing keys before Start reads them to paint the
 * toggles and switch the music. A toggle press reads its key, repaints, stores the flipped value
 * and plays the animation. Reset and unlock change the stores and then load the menu scene again.
 */
#include "scenes/MenuUI.h"

#include <filesystem>
#include <system_error>

#include "battle/BattleRecorder.h"
#include "model/Keys.h"
#include "platform/audio/AudioSource.h"
#include "platform/render/Animator.h"
#include "platform/runtime/Engine.h"
#include "platform/services/Device.h"
#include "platform/services/Services.h"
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
    // Has guards each write, so a returning player's choice is kept. A new player starts with ball
    // sounds and music silenced (1) and vibration off (0).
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

void MenuUI::Paint(int index, bool on) {
    // The index is checked by at(), which throws outside 0 to 3. An unset image or text handle is
    // skipped, so a toggle can go without words.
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
    ++_played.at(i);
    if (bl::Animator* animator = SettingsAnim.at(i).Get()) {
        animator->SetTrigger("Pop");
    }
}

void MenuUI::SetMusic() {
    bl::Engine& engine = GetEngine();
    // The key stores silence, so the old value doubles as the new audible state: a stored 1 paints
    // the toggle on, writes 0 and enables the music.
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
    bool wasSet = Keys::Vibro.Read(engine) != 0;
    // Unlike music, 1 means on here, so the colour takes the negated old value: a stored 0 paints
    // on and writes 1.
    Paint(c_vibration, !wasSet);
    Keys::Vibro.Write(engine, wasSet ? 0 : 1);
    PlayToggle(c_vibration);
}

void MenuUI::SetColoredMap() {
    bl::Engine& engine = GetEngine();
    bool wasSet = Keys::ColoredMap.Read(engine) != 0;
    Paint(c_map, !wasSet);
    Keys::ColoredMap.Write(engine, wasSet ? 0 : 1);
    // Exactly one of the two objects ends up active: turning the map on (0 to 1) hides element 0
    // and shows element 1.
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
    bool wasSet = Keys::Voices.Read(engine) != 0;
    Paint(c_voices, wasSet);
    Keys::Voices.Write(engine, wasSet ? 0 : 1);
    PlayToggle(c_voices);
}

void MenuUI::ResetProgress() {
    bl::Engine& engine = GetEngine();
    engine.Services().Save().DeleteAll();
    engine.Services().Prefs().DeleteAll();
    // A battle left mid-way belongs to the progress too: a new player has none to resume.
    if (engine.Services().MayWriteProgress()) {
        // With an error code, remove does not throw, and a file that was never there is not an
        // error, so only a real failure is logged.
        std::error_code error;
        std::filesystem::remove(BattleRecorder::SuspendPath(engine), error);
        if (error) {
            GetLog().Error("the battle left unfinished could not be removed: " + error.message());
        }
    }
    engine.Scenes().LoadScene(c_menu_scene);
}

void MenuUI::UnlockAll() {
    bl::Engine& engine = GetEngine();
    // The wipe must come before the two writes, or it would delete the counts just recorded.
    engine.Services().Prefs().DeleteAll();
    Keys::HatsCount.Write(engine, c_unlock_all_count);
    Keys::FacesCount.Write(engine, c_unlock_all_count);
    engine.Scenes().LoadScene(c_menu_scene);
}

void MenuUI::Privacy() {
    OpenPrivacyPage(GetEngine().Services().Device(), PrivacyLink);
}

bool MenuUI::LoadGame() {
    if (!HasStage) {
        return false;
    }
    // A second press during the fade still answers true but starts no second coroutine, so the
    // stage is loaded once.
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
    co_await bl::WaitForSeconds{c_fade_seconds};
    GetEngine().Scenes().LoadScene(c_gameplay_scene);
}
