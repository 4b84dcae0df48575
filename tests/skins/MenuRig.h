#pragma once
// Test support for the menu's skin components: a catalogue written for the test, a skin
// unlocker with a counting analytics component, the outfit chooser with its six arrows, a
// recording preview ball and a hidden new-skin window. Stores can be prepared before the
// catalogue loads (the saved lists are read then), and the data folder given to simulate a
// second start.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "analytics/IAnalyticSkinTrack.h"
#include "model/Keys.h"
#include "platform/runtime/GameObject.h"
#include "platform/store/SaveFile.h"
#include "platform/ui/Button.h"
#include "skins/MenuSkinChoose.h"
#include "skins/SkinSaver.h"
#include "skins/SkinUnlocker.h"
#include "tests/skins/SkinWorld.h"

namespace skintest {

// Counts the unlock reports, and keeps the flags list the save file on disk held at each one.
class CountingTrack : public bl::Component, public IAnalyticSkinTrack {
public:
    std::vector<SkinType> Reports;
    std::vector<std::vector<int>> FlagsOnDisk;

    void UnlockNewSkin(SkinType type) override {
        Reports.push_back(type);
        bl::SaveFile onDisk(GetEngine().Services().DataDir(), GetEngine().Log());
        FlagsOnDisk.push_back(onDisk.Get<std::vector<int>>(Keys::SavedBodyFlagsArray.Name, {}));
    }
    int Count(SkinType type) const {
        return static_cast<int>(std::count(Reports.begin(), Reports.end(), type));
    }
};

// A temporary data folder that outlives several worlds.
class DataDir {
public:
    DataDir() {
        static int serial = 0;
        _path =
            std::filesystem::temp_directory_path() /
            ("bloblands_menu_rig_" + std::to_string(::getpid()) + "_" + std::to_string(serial++));
        std::filesystem::remove_all(_path);
        std::filesystem::create_directories(_path);
    }
    ~DataDir() {
        std::error_code ignored;
        std::filesystem::remove_all(_path, ignored);
    }
    const std::filesystem::path& Path() const { return _path; }

private:
    std::filesystem::path _path;
};

class MenuRig {
public:
    // `before` runs before the catalogue loads (write stored values there); `start` runs the
    // first frame (the components' starts).
    explicit MenuRig(Catalog skins, std::function<void(bl::Engine&)> before = nullptr,
                     std::filesystem::path data = {}, bool analytics = true, bool start = true)
        : World(skins, std::move(data)) {
        bl::Engine& e = Engine();
        if (before) {
            before(e);
        }
        World.AddCatalog();
        bl::GameObject& unlockerObject = e.CreateObject("SkinUnlocker");
        if (analytics) {
            Track = &unlockerObject.AddComponent<CountingTrack>();
        }
        Unlocker = &unlockerObject.AddComponent<SkinUnlocker>();
        Chooser = &e.CreateObject("MenuSkin").AddComponent<MenuSkinChoose>();
        Ball = &AddNode(e, 0, "PreviewBall");
        Window = &e.CreateObject("NewSkinWindow");
        Window->SetActive(false);
        Unlocker->_skinSystem = bl::Handle<SkinContainer>(Chooser);
        Unlocker->SetNode(Ball);
        Unlocker->_skinTakeMenu = bl::Handle<bl::GameObject>(Window);
        Chooser->SetMenuNode(Ball);
        bl::ui::Button** arrows[] = {&PrevBody, &NextBody, &PrevHat,
                                     &NextHat,  &PrevFace, &NextFace};
        const char* names[] = {"PrevBody", "NextBody", "PrevHat",
                               "NextHat",  "PrevFace", "NextFace"};
        for (int i = 0; i < 6; ++i) {
            *arrows[i] = &e.CreateObject(names[i]).AddComponent<bl::ui::Button>();
        }
        Chooser->PrevBody = bl::Handle<bl::ui::Button>(PrevBody);
        Chooser->NextBody = bl::Handle<bl::ui::Button>(NextBody);
        Chooser->PrevHat = bl::Handle<bl::ui::Button>(PrevHat);
        Chooser->NextHat = bl::Handle<bl::ui::Button>(NextHat);
        Chooser->PrevFace = bl::Handle<bl::ui::Button>(PrevFace);
        Chooser->NextFace = bl::Handle<bl::ui::Button>(NextFace);
        if (start) {
            World.World().Step();
        }
    }

    bl::Engine& Engine() { return World.GetEngine(); }
    int HatId() { return Keys::HatId.Read(Engine()); }
    int FaceId() { return Keys::FaceId.Read(Engine()); }
    int BodyId() { return Keys::BodyId.Read(Engine()); }
    std::vector<int> SavedHats() { return SkinSaver::SavedBodyHats(Engine()); }

    SkinWorld World;
    CountingTrack* Track = nullptr;
    SkinUnlocker* Unlocker = nullptr;
    MenuSkinChoose* Chooser = nullptr;
    FakeNode* Ball = nullptr;
    bl::GameObject* Window = nullptr;
    bl::ui::Button *PrevBody = nullptr, *NextBody = nullptr, *PrevHat = nullptr, *NextHat = nullptr,
                   *PrevFace = nullptr, *NextFace = nullptr;
};

// `flags` plain flags of distinct colours, with `hats` hats and `faces` faces.
inline Catalog Skins(int flags, int hats, int faces) {
    Catalog c;
    for (int i = 0; i < flags; ++i) {
        float t = flags > 1 ? static_cast<float>(i) / static_cast<float>(flags - 1) : 0;
        c.Flags.push_back({t, 1 - t, 0.5f, 1});
    }
    c.Hats = hats;
    c.Faces = faces;
    return c;
}

// Stores the saved unlock lists (and nothing else).
inline std::function<void(bl::Engine&)> Saved(std::vector<int> flags, std::vector<int> hats,
                                              std::vector<int> faces) {
    return [=](bl::Engine& e) {
        Keys::SavedBodyFlagsArray.Write(e, flags);
        Keys::SavedBodyHatsArray.Write(e, hats);
        Keys::SavedBodyFacesArray.Write(e, faces);
    };
}

}  // namespace skintest
