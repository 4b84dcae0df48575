#include "skins/ConertOldSaveSkinToNew.h"

#include <algorithm>
#include <limits>
#include <string>

#include "model/Keys.h"
#include "platform/runtime/Engine.h"
#include "skins/SkinSaver.h"

namespace {

// The old format never held more skins than this (its unlock-all wrote 100). A corrupt count
// of two billion must not make the lists two billion long.
constexpr int c_max_old_count = 1000;

int OldCount(bl::Engine& engine, const Keys::PrefsKey<int>& key) {
    int count = key.Read(engine);
    if (count > c_max_old_count) {
        engine.Log().Warning("Old skin count " + key.Name + " = " + std::to_string(count) +
                             " is read as " + std::to_string(c_max_old_count));
    }
    return std::min(count, c_max_old_count);
}

}  // namespace

void ConertOldSaveSkinToNew::Convert() {
    bl::Engine& engine = GetEngine();
    if (Keys::ConvertSkin.Has(engine)) {
        return;
    }
    Keys::ConvertSkin.Write(engine, 1);
    int hats = OldCount(engine, Keys::HatsCount);
    int faces = OldCount(engine, Keys::FacesCount);
    for (int id = 0; id < hats; ++id) {
        SkinSaver::Append(engine, SkinType::hat, id);
    }
    for (int id = 0; id < faces; ++id) {
        SkinSaver::Append(engine, SkinType::face, id);
    }
    // Entry 0 is read even when absent; the run ends at the first absent key after it.
    int entry = 0;
    SkinSaver::Append(engine, SkinType::flag, Keys::UnlockedBodes(entry).Read(engine));
    while (entry < std::numeric_limits<int>::max() && Keys::UnlockedBodes(entry + 1).Has(engine)) {
        ++entry;
        SkinSaver::Append(engine, SkinType::flag, Keys::UnlockedBodes(entry).Read(engine));
    }
    SkinSaver::Save(engine);
}
