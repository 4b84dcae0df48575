#pragma once
// The page's sound: each clip becomes one Web Audio buffer, each voice a buffer source through
// its own gain. Browsers start sound only after a tap or a key: until then one-shot sounds are
// dropped (they would all burst out at the first tap) and loops wait to be heard.

#include <map>
#include <memory>

#include "platform/audio/AudioDevice.h"

namespace bl {

class WebAudio final : public AudioDevice {
public:
    WebAudio();
    ~WebAudio() override;
    WebAudio(const WebAudio&) = delete;
    WebAudio& operator=(const WebAudio&) = delete;

    int Play(std::shared_ptr<const AudioSamples> clip, float volume, bool loop,
             float pitch) override;
    void Stop(int voice) override;
    bool IsPlaying(int voice) const override;
    void SetVolume(int voice, float volume) override;

    // From a tap or a key press (the browser's user gesture): lets the sound start.
    void Unlock();
    // A hidden tab is silent.
    void SetSuspended(bool suspended);

private:
    // Clips handed to the page, kept alive as long as it holds their buffer.
    std::map<const AudioSamples*, std::pair<std::shared_ptr<const AudioSamples>, int>> _buffers;
    int _nextBuffer = 1;
    int _nextVoice = 1;
};

}  // namespace bl
