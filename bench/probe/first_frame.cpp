// The first frame's clock for bench/start_times.sh: preloaded (LD_PRELOAD) into the game or the
// bare window, it passes SDL_RenderPresent through and, when the first one returns, writes the
// wall clock in nanoseconds since the epoch to the file named by BENCH_FIRST_FRAME_FILE. The
// script takes the clock just before the program's exec, so the difference is exec to the first
// frame on screen, without what the program does after it (closing, waiting for its threads).

#include <dlfcn.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>

struct SDL_Renderer;

extern "C" void SDL_RenderPresent(SDL_Renderer* renderer) {
    using Present = void (*)(SDL_Renderer*);
    static const auto next = reinterpret_cast<Present>(dlsym(RTLD_NEXT, "SDL_RenderPresent"));
    static std::atomic<bool> written{false};
    if (next)
        next(renderer);
    if (written.exchange(true))
        return;
    const char* path = std::getenv("BENCH_FIRST_FRAME_FILE");
    if (!path)
        return;
    const auto now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                         std::chrono::system_clock::now().time_since_epoch())
                         .count();
    if (std::FILE* out = std::fopen(path, "w")) {
        std::fprintf(out, "%lld\n", static_cast<long long>(now));
        std::fclose(out);
    }
}
