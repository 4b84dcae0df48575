#pragma once
// Which renderer a window on a software GL draws with. A GL that rasterises on the CPU (Mesa's
// llvmpipe, softpipe, swrast: a machine or a virtual one without a GPU driver) can be slower
// than SDL's own software renderer, or faster, depending on the window's size and the cores.
// The two are timed once on a busy battle's frame (the window's real drawing path: the still
// layer kept in a texture, the sprites as quads of the atlas), after the first frame is on
// screen, and the faster is kept in the data folder's renderer.json under the GL driver's name
// and version; later starts open it without timing. A hardware GL keeps GL, untimed.
//
//   {"version": 2, "drivers": {"llvmpipe (LLVM 15.0.6, 256 bits) | 4.5 (Compatibility Profile)
//     Mesa 22.3.6": {"renderer": "software", "glMs": 9.8, "softwareMs": 2.1}}}

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/render/DrawList.h"

namespace bl {

enum class Drawer { Gl, Software };

// Whether `glRenderer` (the GL_RENDERER string) names a GL that rasterises on the CPU.
bool IsSoftwareGl(std::string_view glRenderer);

// The renderer to keep from one timing of each (seconds a frame). GL, the default, unless the
// software renderer is clearly faster (by a fifth); GL too when either timing is not a
// positive, finite figure (a renderer that could not draw: nothing to compare).
Drawer FasterDrawer(double glSeconds, double softwareSeconds);

// renderer.json's text. A file that is not one (an earlier build's flat map, damaged bytes, an
// entry that is not a known renderer) recalls nothing, so the renderers are timed again.
struct RendererFile {
    // The drawer kept for `driver`, when there is one.
    static std::optional<Drawer> Recall(std::string_view text, std::string_view driver);
    // `text` with `driver`'s choice and timings set, other drivers' entries of a valid file kept
    // (at most c_max_drivers of them: a file never grows without end).
    static std::string Remember(std::string_view text, std::string_view driver, Drawer drawer,
                                double glSeconds, double softwareSeconds);
    // The same on the file at `path`: nothing when it is missing, unreadable or not a regular
    // file. Store replaces only a regular file (or none yet), atomically; a link to a device,
    // a pipe or a folder in its place is left as it is (false, with the reason in `error`).
    static std::optional<Drawer> Load(const std::filesystem::path& path, std::string_view driver);
    static bool Store(const std::filesystem::path& path, std::string_view driver, Drawer drawer,
                      double glSeconds, double softwareSeconds, std::string& error);
    static constexpr std::size_t c_max_drivers = 8;
    static constexpr std::size_t c_max_bytes = 64 * 1024;  // larger files are not read
};

// The frame both renderers are timed on: a battle at the window's logical size with `units`
// flying (each a ball and its team's mark), the map's still layer, node faces and their counts.
// `frame` moves the units, as a battle does from one frame to the next.
DrawList BusyBattleFrame(int units, int frame);

}  // namespace bl
