/*
 * Plays clips on SDL_mixer channels and music through a hook, under one numbering of voices. Open
 * starts the mixer and installs the hooks; Play converts a clip through Chunk, starts a channel
 * and notes the voice in _voiceOnChannel. Stop, IsPlaying and SetVolume ask the music first, then
 * look for a channel. MixMusic and Limit run on the audio thread, so _musicLock guards _music.
 */
#include "platform/backend/sdl/SdlAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "platform/base/Log.h"

namespace bl {

namespace {
constexpr int c_mixer_channels = 32;

// Maps 0..1 to SDL_mixer's 0..128, so 0.5 gives 64. NaN would pass through clamp, hence the check
// before it.
int MixVolume(float volume) {
    if (!std::isfinite(volume))
        return 0;
    return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}
}  // namespace

std::unique_ptr<SdlAudio> SdlAudio::Open(Log& log) {
    std::string error;
    std::unique_ptr<SdlAudio> device = Open(log, error);
    if (!device) {
        log.Warning(error);
    }
    return device;
}

std::unique_ptr<SdlAudio> SdlAudio::Open(Log& log, std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = std::string("no sound: ") + SDL_GetError();
        return nullptr;
    }
    if (Mix_OpenAudio(c_audio_rate, AUDIO_F32SYS, 2, 1024) != 0) {
        error = std::string("no sound: ") + Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    int rate = 0, channels = 0;
    Uint16 format = 0;
    // The mixer may open with another rate or channel count than asked; Chunk converts to what is
    // read here.
    Mix_QuerySpec(&rate, &format, &channels);
    Mix_AllocateChannels(c_mixer_channels);
    auto audio = std::unique_ptr<SdlAudio>(new SdlAudio(log, rate, format, channels));
    // The mixer was asked for floats and converts for the card itself, so this holds wherever
    // the mixer opened as asked. Only the finished mix can be kept from clipping, whatever plays
    // at once.
    if (format == AUDIO_F32SYS) {
        Mix_SetPostMix(&SdlAudio::Limit, audio.get());
        if (rate == c_audio_rate) {
            audio->_streamsMusic = true;
            Mix_HookMusic(&SdlAudio::MixMusic, audio.get());
        }
    }
    return audio;
}

void SdlAudio::MixMusic(void* self, std::uint8_t* stream, int bytes) {
    auto& audio = *static_cast<SdlAudio*>(self);
    std::memset(stream, 0, static_cast<std::size_t>(std::max(bytes, 0)));
    // A frame is one float per channel: 8192 bytes in stereo make 8192 / (4 * 2) = 1024 frames.
    const auto frames = static_cast<std::size_t>(std::max(bytes, 0)) /
                        (sizeof(float) * static_cast<std::size_t>(std::max(audio._channels, 1)));
    std::lock_guard lock(audio._musicLock);
    audio._music.MixInto(reinterpret_cast<float*>(stream), frames, audio._channels);
}

void SdlAudio::Limit(void* self, std::uint8_t* stream, int bytes) {
    auto& audio = *static_cast<SdlAudio*>(self);
    const auto frames = static_cast<std::size_t>(std::max(bytes, 0)) /
                        (sizeof(float) * static_cast<std::size_t>(std::max(audio._channels, 1)));
    // No lock here: only this callback touches _limiter.
    audio._limiter.Process(reinterpret_cast<float*>(stream), frames, audio._channels);
}

int SdlAudio::NextVoice() {
    int voice = _nextVoice;
    // Wraps to 1, not 0, because 0 means that nothing was played.
    _nextVoice = _nextVoice == INT32_MAX ? 1 : _nextVoice + 1;
    return voice;
}

int SdlAudio::PlayMusic(std::shared_ptr<const AudioSamples> clip, float volume) {
    if (!_streamsMusic) {
        return AudioDevice::PlayMusic(std::move(clip), volume);
    }
    const int voice = NextVoice();
    std::lock_guard lock(_musicLock);
    return _music.Play(voice, std::move(clip), volume);
}

SdlAudio::SdlAudio(Log& log, int rate, std::uint16_t format, int channels)
    : _log(log),
      _rate(rate),
      _format(format),
      _channels(channels),
      _voiceOnChannel(c_mixer_channels, 0) {}

SdlAudio::~SdlAudio() {
    // The order matters: the hooks hold a raw pointer to this object and go first, then the
    // channels stop, and only then are the chunks they read freed.
    Mix_HookMusic(nullptr, nullptr);
    Mix_SetPostMix(nullptr, nullptr);
    Mix_HaltChannel(-1);
    for (auto& [key, converted] : _chunks)
        Mix_FreeChunk(converted.chunk);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// Returns the cached chunk for this clip and pitch step, or converts one. Failures are not cached,
// so the next Play tries again.
Mix_Chunk* SdlAudio::Chunk(const std::shared_ptr<const AudioSamples>& clip, int pitchStep) {
    const auto key = std::make_pair(clip.get(), pitchStep);
    if (auto it = _chunks.find(key); it != _chunks.end())
        return it->second.chunk;
    if (clip->samples.empty() || clip->samples.size() > (1u << 26))
        return nullptr;
    const AudioSamples* samples = clip.get();
    AudioSamples repitched;
    // A step of c_pitch_steps is a ratio of 1 and uses the clip's own samples.
    if (pitchStep != c_pitch_steps) {
        repitched = Repitched(*clip, static_cast<float>(pitchStep) / c_pitch_steps);
        samples = &repitched;
    }
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, AUDIO_F32SYS, 1, c_audio_rate, _format,
                          static_cast<Uint8>(_channels), _rate) < 0) {
        _log.Warning(std::string("sound ") + clip->name +
                     " cannot be converted: " + SDL_GetError());
        return nullptr;
    }
    Converted converted{clip, {}, nullptr};
    size_t inBytes = samples->samples.size() * sizeof(float);
    // SDL converts in place, so the buffer needs room for the largest stage: mono to stereo alone
    // doubles it.
    converted.bytes.resize(inBytes * static_cast<size_t>(std::max(cvt.len_mult, 1)));
    std::memcpy(converted.bytes.data(), samples->samples.data(), inBytes);
    cvt.buf = converted.bytes.data();
    cvt.len = static_cast<int>(inBytes);
    if (cvt.needed && SDL_ConvertAudio(&cvt) != 0) {
        _log.Warning(std::string("sound ") + clip->name +
                     " cannot be converted: " + SDL_GetError());
        return nullptr;
    }
    converted.bytes.resize(static_cast<size_t>(cvt.needed ? cvt.len_cvt : cvt.len));
    converted.chunk =
        Mix_QuickLoad_RAW(converted.bytes.data(), static_cast<Uint32>(converted.bytes.size()));
    if (!converted.chunk)
        return nullptr;
    Mix_Chunk* chunk = converted.chunk;
    // Moving the vector keeps its heap buffer, so the chunk's pointer into it stays valid; a copy
    // would leave it dangling.
    _chunks.emplace(key, std::move(converted));
    return chunk;
}

int SdlAudio::Play(std::shared_ptr<const AudioSamples> clip, float volume, bool loop, float pitch) {
    if (!clip)
        return 0;
    if (!std::isfinite(pitch))
        pitch = 1;
    // Rounding to whole steps limits how many converted copies one clip can have.
    const int pitchStep =
        static_cast<int>(std::lround(std::clamp(pitch, c_min_pitch, c_max_pitch) * c_pitch_steps));
    Mix_Chunk* chunk = Chunk(clip, pitchStep);
    if (!chunk)
        return 0;
    // -1 takes any free channel; with all 32 busy the call fails and the sound is dropped with
    // voice 0.
    int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    if (channel < 0 || channel >= static_cast<int>(_voiceOnChannel.size()))
        return 0;
    // A channel keeps its last volume, so each new sound must set its own.
    Mix_Volume(channel, MixVolume(volume));
    int voice = NextVoice();
    _voiceOnChannel[static_cast<size_t>(channel)] = voice;
    return voice;
}

int SdlAudio::ChannelOf(int voice) const {
    // Free slots hold 0, so searching for it would find an unused channel.
    if (voice == 0)
        return -1;
    auto it = std::find(_voiceOnChannel.begin(), _voiceOnChannel.end(), voice);
    if (it == _voiceOnChannel.end())
        return -1;
    int channel = static_cast<int>(it - _voiceOnChannel.begin());
    // The number stays in its slot after the sound ends; only the mixer knows whether it still
    // plays.
    return Mix_Playing(channel) ? channel : -1;
}

void SdlAudio::Stop(int voice) {
    {
        std::lock_guard lock(_musicLock);
        if (_music.Has(voice)) {
            _music.Stop(voice);
            return;
        }
    }
    int channel = ChannelOf(voice);
    if (channel >= 0)
        Mix_HaltChannel(channel);
}

bool SdlAudio::IsPlaying(int voice) const {
    {
        std::lock_guard lock(_musicLock);
        if (_music.Has(voice)) {
            return _music.IsPlaying(voice);
        }
    }
    return ChannelOf(voice) >= 0;
}

void SdlAudio::SetVolume(int voice, float volume) {
    {
        std::lock_guard lock(_musicLock);
        if (_music.Has(voice)) {
            _music.SetVolume(voice, volume);
            return;
        }
    }
    // An ended voice gives -1, so a late change cannot reach the sound that took over its channel.
    int channel = ChannelOf(voice);
    if (channel >= 0) {
        Mix_Volume(channel, MixVolume(volume));
    }
}

}  // namespace bl
