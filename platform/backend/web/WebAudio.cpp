/*
 * Plays mono clips through the browser's Web Audio API. The JavaScript functions keep the context,
 * the buffers by id and the sounding voices by number in one object on Module, so it serves one
 * WebAudio at a time. The class hands out those ids and numbers and uploads a clip when it is
 * first played. If the context cannot be opened, Play returns 0 and the other calls do nothing.
 */
#include "platform/backend/web/WebAudio.h"

#include <emscripten.h>

#include <algorithm>
#include <cmath>

// clang-format off
EM_JS(int, bl_audio_open, (int rate), {
    const Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) return 0;
    try {
        Module.bloblandsAudio = {context: new Context({sampleRate: rate}), buffers: {}, voices: {},
                                 suspended: false};
    } catch (err) {
        return 0;
    }
    return 1;
});

EM_JS(void, bl_audio_close, (), {
    const audio = Module.bloblandsAudio;
    if (audio) audio.context.close();
    Module.bloblandsAudio = null;
});

// Shifting by 2 turns the byte address into an index of 4-byte floats: address 4096 is element
// 1024. The samples are copied, so the buffer does not depend on the program's memory afterwards.
EM_JS(void, bl_audio_buffer, (int id, const float* samples, int count, int rate), {
    const audio = Module.bloblandsAudio;
    if (!audio || count <= 0) return;
    const buffer = audio.context.createBuffer(1, count, rate);
    buffer.copyToChannel(HEAPF32.subarray(samples >> 2, (samples >> 2) + count), 0);
    audio.buffers[id] = buffer;
});

// A one-shot is refused while the context is not running, since it would wait and sound late on
// resume. A loop is let through and begins when the context does.
EM_JS(int, bl_audio_play, (int buffer, int voice, double volume, int loop, double pitch), {
    const audio = Module.bloblandsAudio;
    if (!audio || !audio.buffers[buffer]) return 0;
    if (audio.context.state !== "running" && !loop) return 0;
    const source = audio.context.createBufferSource();
    source.buffer = audio.buffers[buffer];
    source.loop = loop !== 0;
    source.playbackRate.value = pitch;
    const gain = audio.context.createGain();
    gain.gain.value = volume;
    source.connect(gain).connect(audio.context.destination);
    source.onended = () => { delete audio.voices[voice]; };
    audio.voices[voice] = {source: source, gain: gain};
    source.start();
    return 1;
});

// The entry is removed before the source stops, so the voice reads as not playing at once, without
// waiting for onended.
EM_JS(void, bl_audio_stop, (int voice), {
    const audio = Module.bloblandsAudio;
    const v = audio && audio.voices[voice];
    if (!v) return;
    delete audio.voices[voice];
    try { v.source.stop(); } catch (err) {}
});

EM_JS(int, bl_audio_playing, (int voice), {
    const audio = Module.bloblandsAudio;
    return audio && audio.voices[voice] ? 1 : 0;
});

EM_JS(void, bl_audio_volume, (int voice, double volume), {
    const audio = Module.bloblandsAudio;
    const v = audio && audio.voices[voice];
    if (v) v.gain.gain.value = volume;
});

// Browsers may hold a context until the user acts. The suspended flag keeps such an unlock from
// waking sound that SetSuspended has paused.
EM_JS(void, bl_audio_unlock, (), {
    const audio = Module.bloblandsAudio;
    if (audio && !audio.suspended && audio.context.state !== "running") audio.context.resume();
});

EM_JS(void, bl_audio_suspend, (int suspended), {
    const audio = Module.bloblandsAudio;
    if (!audio) return;
    audio.suspended = suspended !== 0;
    if (audio.suspended) audio.context.suspend();
    else audio.context.resume();
});
// clang-format on

namespace bl {

namespace {
// NaN would pass through std::clamp, so it is caught first. Infinity also gives `otherwise`, not
// `high`.
double Clamped(float value, double low, double high, double otherwise) {
    return std::isfinite(value) ? std::clamp(static_cast<double>(value), low, high) : otherwise;
}
}  // namespace

WebAudio::WebAudio() {
    bl_audio_open(c_audio_rate);
}

WebAudio::~WebAudio() {
    bl_audio_close();
}

int WebAudio::Play(std::shared_ptr<const AudioSamples> clip, float volume, bool loop, float pitch) {
    if (!clip || clip->samples.empty())
        return 0;
    auto found = _buffers.find(clip.get());
    if (found == _buffers.end()) {
        const int id = _nextBuffer++;
        // The cap of 2^28 samples keeps the count within int.
        const int count = static_cast<int>(std::min<std::size_t>(clip->samples.size(), 1u << 28));
        bl_audio_buffer(id, clip->samples.data(), count, c_audio_rate);
        // The map is keyed by address, so it also holds the clip: a freed clip's address could be
        // reused and play the wrong buffer.
        found = _buffers.emplace(clip.get(), std::pair{clip, id}).first;
    }
    const int voice = _nextVoice;
    if (!bl_audio_play(found->second.second, voice, Clamped(volume, 0, 1, 0), loop ? 1 : 0,
                       Clamped(pitch, c_min_pitch, c_max_pitch, 1)))
        return 0;
    // Advances only after a successful start, and wraps to 1 because 0 means failure.
    _nextVoice = _nextVoice == 0x7fffffff ? 1 : _nextVoice + 1;
    return voice;
}

void WebAudio::Stop(int voice) {
    bl_audio_stop(voice);
}

bool WebAudio::IsPlaying(int voice) const {
    return bl_audio_playing(voice) != 0;
}

void WebAudio::SetVolume(int voice, float volume) {
    bl_audio_volume(voice, Clamped(volume, 0, 1, 0));
}

void WebAudio::Unlock() {
    bl_audio_unlock();
}

void WebAudio::SetSuspended(bool suspended) {
    bl_audio_suspend(suspended ? 1 : 0);
}

}  // namespace bl
