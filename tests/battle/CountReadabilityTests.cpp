// The node counts read on every stage: drawn in the default window's 540 x 960, on the most
// zoomed-in and the most zoomed-out shipped stage, each count's digits stand at least 12 px tall
// and stand out at a contrast of at least 4.5:1 from every pixel that touches them, whatever
// ground, ball or hat lies under the label.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/backend/sdl/SdlBackend.h"
#include "platform/render/RenderWorld.h"
#include "platform/render/TextMesh.h"
#include "tests/battle/StageRig.h"

namespace {

namespace fs = std::filesystem;

constexpr int c_width = 540, c_height = 960;

// WCAG relative luminance of a 0xRRGGBBAA pixel.
double Luminance(std::uint32_t p) {
    auto channel = [](std::uint32_t v) {
        double c = static_cast<double>(v & 0xFF) / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(p >> 24) + 0.7152 * channel(p >> 16) + 0.0722 * channel(p >> 8);
}

double Median(std::vector<double> v) {
    if (v.empty()) {
        return 0;
    }
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
    return v[v.size() / 2];
}

// The stage files with the smallest and the largest camera (most and least zoomed in), as
// level indices (stage_016.json is the 16th level, index 15).
std::vector<int> SmallestAndLargestStage() {
    int smallest = -1, largest = -1;
    double least = 1e9, most = -1;
    for (const auto& entry : fs::directory_iterator(fs::path(BLOBLANDS_DATA) / "stages")) {
        std::string name = entry.path().filename().string();
        if (name.rfind("stage_", 0) != 0) {
            continue;
        }
        std::ifstream in(entry.path());
        auto j = nlohmann::json::parse(in, nullptr, false);
        if (j.is_discarded() || !j.contains("ScreenSize")) {
            continue;
        }
        double size = j["ScreenSize"].get<double>();
        int index = std::stoi(name.substr(6)) - 1;
        if (size < least) {
            least = size;
            smallest = index;
        }
        if (size > most) {
            most = size;
            largest = index;
        }
    }
    return {smallest, largest};
}

struct Label {
    std::string text;
    int digitHeight = 0;
    double contrast = 0;  // of the digits against the least dark pixel touching them
};

// Every count drawn in the frame, one at a time: its digits' height in pixels, and how they
// stand out from every pixel right around them.
std::vector<Label> MeasureCounts(bl::Engine& engine, std::string& error) {
    std::vector<bl::TextMesh*> counts;
    for (auto* text : engine.FindObjectsOfType<bl::TextMesh>()) {
        if (text->GetGameObject().Name == "Count" && !text->Text.empty()) {
            counts.push_back(text);
        }
    }
    // Every display drawn into every frame: each picture shows the labels as they stand.
    engine.Render().SetStillLayer(false);
    std::vector<Label> labels;
    for (bl::TextMesh* count : counts) {
        const std::string shown = count->Text;
        bl::Image with, red;
        if (!bl::RenderDrawList(engine.DrawFrame(), c_width, c_height, with, error)) {
            return {};
        }
        // The same label in red: the pixels that change are the glyphs' own, and by how much
        // tells how much of the pixel a glyph covers.
        bl::Color colour = count->TextColor;
        count->TextColor = {1, 0, 0, 1};
        if (!bl::RenderDrawList(engine.DrawFrame(), c_width, c_height, red, error)) {
            return {};
        }
        count->TextColor = colour;
        auto coverage = [&](int x, int y) {
            return static_cast<int>((with.At(x, y) >> 16) & 0xFF) -
                   static_cast<int>((red.At(x, y) >> 16) & 0xFF);
        };
        auto glyph = [&](int x, int y) { return coverage(x, y) > 0; };
        Label label{shown};
        int top = c_height, bottom = -1;
        std::vector<double> digits;
        for (int y = 0; y < c_height; ++y) {
            for (int x = 0; x < c_width; ++x) {
                if (coverage(x, y) >= 128) {
                    digits.push_back(Luminance(with.At(x, y)));
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
            }
        }
        label.digitHeight = bottom >= top ? bottom - top + 1 : 0;
        double light = Median(digits);
        // What lies right around the glyphs, where the eye tells a digit from its ground: the
        // darkest contrast of any pixel touching a glyph.
        label.contrast = 1e9;
        for (int y = 1; y + 1 < c_height; ++y) {
            for (int x = 1; x + 1 < c_width; ++x) {
                if (!glyph(x, y)) {
                    continue;
                }
                for (int dy = -1; dy <= 1; ++dy) {
                    for (int dx = -1; dx <= 1; ++dx) {
                        if (glyph(x + dx, y + dy)) {
                            continue;
                        }
                        double around = Luminance(with.At(x + dx, y + dy));
                        double ratio =
                            (std::max(light, around) + 0.05) / (std::min(light, around) + 0.05);
                        label.contrast = std::min(label.contrast, ratio);
                    }
                }
            }
        }
        labels.push_back(label);
    }
    return labels;
}

TEST(CountReadability, CountsReadOnTheMostAndTheLeastZoomedInStage) {
    std::vector<int> stages = SmallestAndLargestStage();
    ASSERT_EQ(stages.size(), 2u);
    ASSERT_GE(stages[0], 0);
    ASSERT_NE(stages[0], stages[1]);
    for (int level : stages) {
        SCOPED_TRACE("level index " + std::to_string(level));
        Battle battle(level);
        battle.world.StepSeconds(4);  // the camera's opening zoom is over
        std::string error;
        std::vector<Label> labels = MeasureCounts(battle.world.GetEngine(), error);
        ASSERT_TRUE(error.empty()) << error;
        ASSERT_GE(labels.size(), 8u);
        for (const Label& label : labels) {
            SCOPED_TRACE(label.text);
            EXPECT_GE(label.digitHeight, 12);
            EXPECT_GE(label.contrast, 4.5);
        }
    }
}

}  // namespace
