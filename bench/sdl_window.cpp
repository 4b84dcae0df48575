// The yardstick for the game's start: a bare SDL window with an accelerated renderer that draws
// and presents one frame, then exits. Run beside the game under one Xvfb server:
//   xvfb-run -a -s "-screen 0 540x960x24" sh -c '
//     /usr/bin/time -v build/release/bench/bench_sdl_window;
//     /usr/bin/time -v build/release/bloblands --frames 1 --data-dir "$(mktemp -d)"'
// and compare the wall time (exec to exit after the first frame) and the peak memory.
// usage: bench_sdl_window [frames=1]

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    int frames = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1;
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "bench_sdl_window: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* window = SDL_CreateWindow("bench", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          540, 960, SDL_WINDOW_SHOWN);
    SDL_Renderer* renderer =
        window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED) : nullptr;
    if (!renderer) {
        std::fprintf(stderr, "bench_sdl_window: %s\n", SDL_GetError());
        SDL_Quit();
        return 1;
    }
    for (int i = 0; i < frames; ++i) {
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
        }
        SDL_SetRenderDrawColor(renderer, 26, 26, 38, 255);
        SDL_RenderClear(renderer);
        SDL_Rect box{200, 400, 140, 140};
        SDL_SetRenderDrawColor(renderer, 230, 90, 90, 255);
        SDL_RenderFillRect(renderer, &box);
        SDL_RenderPresent(renderer);
    }
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer, &info);
    std::printf("renderer %s, %d frame(s)\n", info.name, frames);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
