#pragma once
// DeferredAudio: the window's sound device, opened on a worker thread while the window starts.
// Finding out that a machine has no sound output can take a tenth of a second (SDL tries its
// drivers in turn, and ALSA waits), and the first frame must not wait for it. The first sound
// played waits for the device if it is still opening, so none is lost; stopping, asking and
// changing volume never wait (no voice exists before the first Play). Main thread only, apart
// from the opening itself.

#include <future>
#include <memory>
#include <string>

#include "platform/backend/sdl/SdlAudio.h"

namespace bl {

class Log;

class DeferredAudio final : public AudioDevice {
public:
    // Starts opening the device; `log` gets the warning of a missing device on the main thread.
    explicit DeferredAudio(Log& log);
    // Waits for an opening still under way, then closes the device.
    ~DeferredAudio() override;
    DeferredAudio(const DeferredAudio&) = delete;
    DeferredAudio& operator=(const DeferredAudio&) = delete;

    int Play(std::shared_ptr<const AudioSamples> clip, float volume, bool loop,
             float pitch) override;
    void Stop(int voice) override;
    bool IsPlaying(int voice) const override;
    void SetVolume(int voice, float volume) override;
    int PlayMusic(std::shared_ptr<const AudioSamples> clip, float volume) override;
    // Heard unless the device, once open, is not: asking never waits for the opening (the
    // loading scene asks before its first frame).
    bool Audible() const override;

    // The device, waiting for it; the null device when there is no sound output.
    AudioDevice& Device();
    // The device once opened, without waiting; null while it is still opening.
    AudioDevice* Ready() const;

private:
    struct Opened {
        std::unique_ptr<SdlAudio> device;
        std::string error;
    };
    void Take() const;

    Log& _log;
    mutable std::future<Opened> _opening;
    mutable std::unique_ptr<SdlAudio> _device;
    mutable NullAudio _none;
};

}  // namespace bl
