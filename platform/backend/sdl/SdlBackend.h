#pragma once
// The real window: SDL2 drawing, mouse, touch and keys, SDL2_mixer sound. The logical
// 540 × 960 portrait screen is scaled to the window's drawable pixels (high-DPI aware) and
// letterboxed between black bars.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/Letterbox.h"
#include "platform/runtime/Backend.h"

namespace bl {

class Log;

enum class RendererChoice {
    Auto,         // accelerated; on a software GL the faster of the two (timed once, kept);
                  // software without a screen
    Accelerated,  // the GPU renderer, falling back to software if there is none
    Software,     // SDL's software renderer writing straight to the window's surface
};

struct SdlOptions {
    int windowWidth = 540;  // window size in screen coordinates
    int windowHeight = 960;
    bool fitToDisplay = true;  // shrink the window to fit a smaller desktop, keeping its shape
    RendererChoice renderer = RendererChoice::Auto;
    bool vsync = true;  // pace frames to the display
    bool audio = true;  // false: the null sound device, without trying the machine's
    // Where the choice made on a software GL is kept (renderer.json in the data folder); empty:
    // timed on every start that needs it, kept nowhere.
    std::string rendererChoiceFile;
};

class SdlBackend final : public Backend {
public:
    // Opens the "Bloblands" window; nullptr with the reason in `error` when it cannot.
    static std::unique_ptr<SdlBackend> Create(const SdlOptions& options, Log& log,
                                              std::string& error);
    ~SdlBackend() override;
    SdlBackend(const SdlBackend&) = delete;
    SdlBackend& operator=(const SdlBackend&) = delete;

    double RealTime() override;
    void PollInput(Input& input) override;
    void Present(const DrawList& frame) override;
    bool QuitRequested() const override;
    bool HasFocus() const override;
    AudioDevice& Audio() override;
    bool SaveScreenshot(const std::string& path, std::string& error) override;
    void WaitForNextFrame() override;

    // The SDL renderer in use ("software", "opengl", …).
    std::string RendererName() const;
    // Glyph runs kept as textures; runs unused for about two seconds are dropped.
    size_t CachedTexts() const;
    // Times the world's still layer was drawn into its texture (a new version or window size).
    std::uint64_t StillRedraws() const;

    struct State;

private:
    explicit SdlBackend(std::unique_ptr<State> state);
    std::unique_ptr<State> _state;
};

// A picture in memory: rows from the top, one 0xRRGGBBAA value a pixel.
struct Image {
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels;

    std::uint32_t At(int x, int y) const;  // 0 outside the picture
};

// Draws `list` into a `width` × `height` picture with an offscreen software renderer (no window,
// no display needed). False with the reason in `error` when it cannot.
bool RenderDrawList(const DrawList& list, int width, int height, Image& image, std::string& error);

// Draws `list` into a `width` × `height` PNG with an offscreen software renderer: needs no
// window and no display. False with the reason in `error` when it cannot.
bool RenderDrawListToPng(const DrawList& list, int width, int height, const std::string& path,
                         std::string& error);

}  // namespace bl
