#pragma once
// Sound output through SDL2_mixer: one mixer channel per voice. Clips are converted once per
// pitch step (SDL2_mixer cannot resample a channel) to the mixer's own format and kept for the
// life of the device. The music streams through the mixer's music hook from its samples (no
// converted copy), and a limiter on the finished mix keeps every sample inside full scale.

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform/audio/AudioDevice.h"
#include "platform/audio/MusicMixer.h"

struct Mix_Chunk;

namespace bl {

class Log;

// Plays nothing: what the game gets when the machine has no sound output.
class NullAudio final : public AudioDevice {
public:
    int Play(std::shared_ptr<const AudioSamples>, float, bool, float) override { return 0; }
    void Stop(int) override {}
    bool IsPlaying(int) const override { return false; }
    void SetVolume(int, float) override {}
};

class SdlAudio final : public AudioDevice {
public:
    // Opens the mixer; nullptr (after one warning on `log`) when there is no audio device.
    static std::unique_ptr<SdlAudio> Open(Log& log);
    // The same without a word on `log` (which the device keeps for later warnings): why there
    // is none goes to `error`. Safe on a worker thread while nothing else opens audio.
    static std::unique_ptr<SdlAudio> Open(Log& log, std::string& error);
    ~SdlAudio() override;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    int Play(std::shared_ptr<const AudioSamples> clip, float volume, bool loop,
             float pitch) override;
    void Stop(int voice) override;
    bool IsPlaying(int voice) const override;
    void SetVolume(int voice, float volume) override;
    int PlayMusic(std::shared_ptr<const AudioSamples> clip, float volume) override;
    bool Audible() const override { return true; }

private:
    // The mixer's music hook and its post-mix step (on SDL's audio thread).
    static void MixMusic(void* self, std::uint8_t* stream, int bytes);
    static void Limit(void* self, std::uint8_t* stream, int bytes);

    struct Converted {
        std::shared_ptr<const AudioSamples> source;  // keeps the key's address from being reused
        std::vector<std::uint8_t> bytes;             // owned here: Mix_QuickLoad_RAW does not copy
        Mix_Chunk* chunk = nullptr;
    };

    SdlAudio(Log& log, int rate, std::uint16_t format, int channels);
    Mix_Chunk* Chunk(const std::shared_ptr<const AudioSamples>& clip, int pitchStep);
    // The channel playing `voice`, or -1 once the voice has ended or its channel was reused.
    int ChannelOf(int voice) const;

    Log& _log;
    int _rate;
    std::uint16_t _format;
    int _channels;
    std::map<std::pair<const AudioSamples*, int>, Converted> _chunks;  // by clip and pitch step
    std::vector<int> _voiceOnChannel;  // voice id per mixer channel, 0 for none
    int _nextVoice = 1;
    // Music streams only in the mixer's float format at the game's rate; otherwise it plays as
    // a looping voice.
    bool _streamsMusic = false;
    mutable std::mutex _musicLock;  // between the game's calls and the audio thread
    MusicMixer _music;
    Limiter _limiter;
    int NextVoice();
};

}  // namespace bl
