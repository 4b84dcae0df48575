#pragma once
// SkinSaver: the player's saved skins. The unlocked ids of each kind live in memory (loaded
// from the save file on first use, written back by Save); the chosen id of each kind has no
// copy and is read from and written to the preferences store at every call.

#include <vector>

#include "platform/runtime/Engine.h"
#include "skins/SkinElement.h"

class SkinSaver {
public:
    // The unlocked ids, in the order of unlocking; loaded first when not yet loaded.
    static const std::vector<int>& SavedBodyFlags(bl::Engine& engine);
    static const std::vector<int>& SavedBodyHats(bl::Engine& engine);
    static const std::vector<int>& SavedBodyFaces(bl::Engine& engine);
    static const std::vector<int>& Saved(bl::Engine& engine, SkinType type);
    // Appends an id to the in-memory list of its kind (Save writes it).
    static void Append(bl::Engine& engine, SkinType type, int id);

    // The chosen ids ("BodyId", "HatId", "FaceId"), wrapped into the catalogue: a stored id
    // beyond the list counts from its start again, a negative one from its end. With an empty
    // list the stored value comes back as it is. The stored value itself is never corrected.
    static int SavedBodyId(bl::Engine& engine);
    static int SavedHatId(bl::Engine& engine);
    static int SavedFaceId(bl::Engine& engine);
    // Stores the id unchanged.
    static void SetSavedBodyId(bl::Engine& engine, int id);
    static void SetSavedHatId(bl::Engine& engine, int id);
    static void SetSavedFaceId(bl::Engine& engine, int id);

    // Replaces the in-memory lists with the saved ones ({0} when absent); unsaved changes go.
    static void Load(bl::Engine& engine);
    // Drops repeated ids (the first of each stays, order kept), then writes the flags, hats and
    // faces lists to the save file and the file to disk.
    static void Save(bl::Engine& engine);

    static bool IsUnlockedFlag(bl::Engine& engine, int id);
    static bool IsUnlockedHat(bl::Engine& engine, int id);
    static bool IsUnlockedFace(bl::Engine& engine, int id);
};
