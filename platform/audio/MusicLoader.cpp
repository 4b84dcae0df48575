/*
 * Requests the piece once, then polls for it each update without blocking. Every path that
 * finishes with a clip, even a null or silent one, goes through Hand, which disables the
 * component; _asked is never reset, so one loader asks once.
 */
#include "platform/audio/MusicLoader.h"

#include <chrono>
#include <memory>

#include "platform/audio/AudioSource.h"
#include "platform/runtime/Backend.h"
#include "platform/runtime/Engine.h"
#include "platform/services/Services.h"
#include "platform/services/Trace.h"

namespace bl {

void MusicLoader::Prefetch(Engine& engine, const std::filesystem::path& path) {
    if (engine.Backend().Audio().Audible()) {
        MusicLibrary::Request(path, engine.Log());
    }
}

void MusicLoader::Update() {
    if (!_asked) {
        _asked = true;
        const std::filesystem::path path = Piece ? Piece() : std::filesystem::path();
        if (path.empty()) {
            SetEnabled(false);
            return;
        }
        if (!GetEngine().Backend().Audio().Audible()) {
            Hand(std::make_shared<const AudioSamples>(AudioSamples{path.filename().string(), {}}));
            return;
        }
        _pending = MusicLibrary::Request(path, GetLog());
    }
    // The zero wait only polls; a piece the library has already rendered is handed over in the
    // same update that asked.
    if (_pending && _pending->wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
        Hand(_pending->get());
    }
}

void MusicLoader::Hand(MusicLibrary::Clip clip) {
    _pending.reset();
    SetEnabled(false);
    AudioSource* source = GetGameObject().GetComponent<AudioSource>();
    // A null clip means the piece could not be read, and the source keeps whatever clip it had.
    if (!source || !clip) {
        return;
    }
    source->Clip = std::move(clip);
    if (source->PlayOnAwake && source->IsActiveAndEnabled()) {
        source->Play();
        if (GetEngine().Backend().Audio().Audible()) {
            GetEngine().Services().GetTrace().Write("music", {{"piece", source->Clip->name}});
        }
    }
}

}  // namespace bl
