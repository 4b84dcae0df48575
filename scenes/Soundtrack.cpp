/*
 * Turns soundtrack.json into music paths under the music folder and picks a battle piece by stage
 * number. If the file fails its check, the default object comes back, so both lookups yield empty
 * paths.
 */
#include "scenes/Soundtrack.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "platform/store/DataFile.h"

Soundtrack Soundtrack::Load(const std::filesystem::path& musicDir, bl::Log& log) {
    Soundtrack out;
    bl::DataFile file = bl::DataFile::Read(musicDir / "soundtrack.json", "soundtrack.schema.json",
                                           log, "soundtrack.json");
    if (!file.Checked()) {
        bl::DataFile::Report(log, bl::LogLevel::Warning, "soundtrack.json", "(file)", file.Error(),
                             "the game plays no music");
        return out;
    }
    if (const nlohmann::json* menu = file.At("/menu")) {
        out.Menu = musicDir / menu->get<std::string>();
    }
    if (const nlohmann::json* battle = file.At("/battle")) {
        for (const nlohmann::json& piece : *battle) {
            out.Battle.push_back(musicDir / piece.get<std::string>());
        }
    }
    file.Take("/stagesPerSet", out.StagesPerSet);
    return out;
}

std::filesystem::path Soundtrack::ForStage(int stage) const {
    if (Battle.empty()) {
        return {};
    }
    // With 20 stages per set and three pieces, stage 65 is in set 3, and 3 % 3 wraps to the first
    // piece. The clamps prevent division by zero and a negative index.
    const int set = std::max(stage, 0) / std::max(StagesPerSet, 1);
    return Battle[static_cast<std::size_t>(set) % Battle.size()];
}
