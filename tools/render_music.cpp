// Renders a piece of data/music/ to a WAV file and says how long it is, how loud, and how long
// the render took: for listening to a composition while writing it (docs/music.md).
//
//   build/release/bloblands_music data/music/menu.json menu.wav

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>

#include "platform/audio/Composition.h"
#include "platform/base/Log.h"

namespace {

// Turns a composition file into 16-bit mono sound. The piece is loaded and rendered to float
// samples in memory, its figures are printed, and WriteWav then writes the header and the samples
// through Put, which sends the low bytes of a number lowest first, as WAV wants.
void Put(std::ofstream& out, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out.put(static_cast<char>((v >> (8 * i)) & 0xFF));
    }
}

bool WriteWav(const char* path, const bl::AudioSamples& clip) {
    std::ofstream out(path, std::ios::binary);
    const auto data = static_cast<std::uint32_t>(clip.samples.size() * 2);
    out.write("RIFF", 4);
    // The size counts what follows this field: 4 bytes of "WAVE", 24 of format chunk, 8 of data
    // heading, then the samples.
    Put(out, 36 + data, 4);
    out.write("WAVEfmt ", 8);
    Put(out, 16, 4);
    Put(out, 1, 2);  // PCM
    Put(out, 1, 2);  // mono
    Put(out, bl::c_audio_rate, 4);
    Put(out, bl::c_audio_rate * 2, 4);
    Put(out, 2, 2);
    Put(out, 16, 2);
    out.write("data", 4);
    Put(out, data, 4);
    for (float s : clip.samples) {
        // Clamped before scaling, since 1.5 × 32767 would not fit 16 bits; it becomes 32767.
        auto v = static_cast<std::int16_t>(std::lround(std::fmax(-1.f, std::fmin(1.f, s)) * 32767));
        Put(out, static_cast<std::uint16_t>(v), 2);
    }
    // A failed open or write sticks to the stream, and main turns it into exit code 1.
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: bloblands_music PIECE.json OUT.wav\n";
        return 2;
    }
    bl::Log log;
    auto piece = bl::Composition::Load(argv[1], log);
    if (!piece) {
        return 1;
    }
    auto begin = std::chrono::steady_clock::now();
    bl::AudioSamples clip = piece->Render(argv[1]);
    double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
    double sum = 0;
    for (float s : clip.samples) {
        sum += static_cast<double>(s) * s;
    }
    // The 1 added to the sample count keeps an empty clip from dividing by zero.
    std::printf("%s: %.1f s, %zu notes, rms %.3f, rendered in %.0f ms\n", argv[1], piece->Seconds(),
                piece->Notes().size(),
                std::sqrt(sum / static_cast<double>(clip.samples.size() + 1)), ms);
    return WriteWav(argv[2], clip) ? 0 : 1;
}
