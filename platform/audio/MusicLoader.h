#pragma once
// MusicLoader: gives the AudioSource on its object its music once the piece is rendered
// (MusicLibrary), so that building a scene never waits for a render: the source then plays it
// as it would have from the start, fading in. The piece is asked for in the first frame's
// update, after every Start of the scene (a battle's piece follows its stage). On a device that
// is not heard nothing is rendered: the source gets an empty clip named after the piece.

#include <filesystem>
#include <functional>
#include <future>
#include <optional>

#include "platform/audio/MusicLibrary.h"
#include "platform/runtime/Component.h"

namespace bl {

class Engine;

class MusicLoader : public Component {
public:
    // The piece to play; empty: no music.
    std::function<std::filesystem::path()> Piece;

    // Starts rendering `path` ahead of the scene that plays it (when the device is heard).
    static void Prefetch(Engine& engine, const std::filesystem::path& path);

protected:
    void Update() override;

private:
    void Hand(MusicLibrary::Clip clip);

    bool _asked = false;
    std::optional<std::shared_future<MusicLibrary::Clip>> _pending;
};

}  // namespace bl
