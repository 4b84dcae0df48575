// Reading and checking the shipped content, as the game does at start:
//   BM_LoadStages        every stage map of data/stages (read, schema, geometry)
//   BM_StageOfLevel/L    what starting level L reads: the stages up to its own (StageList)
//   BM_LoadSkinCatalog   every flag, hat, face and pack, and the neutral outfit
//   BM_LoadBalance       the difficulty rows of data/balance.json
//   BM_CheckStages       only the schema check of every stage map, already parsed

#include <benchmark/benchmark.h>

#include "battle/BalanceData.h"
#include "battle/StageData.h"
#include "battle/StageList.h"
#include "platform/base/JsonText.h"
#include "platform/services/Resources.h"
#include "platform/store/DataFile.h"
#include "skins/SkinData.h"

namespace {

const std::string c_data = BLOBLANDS_BENCH_DATA;

void BM_LoadStages(benchmark::State& state) {
    bl::Log log;
    log.SetEcho(false);
    for (auto _ : state) {
        benchmark::DoNotOptimize(LoadStages(c_data + "/stages", log));
    }
}
BENCHMARK(BM_LoadStages)->Unit(benchmark::kMillisecond);

void BM_StageOfLevel(benchmark::State& state) {
    bl::Log log;
    log.SetEcho(false);
    for (auto _ : state) {
        const StageList stages(c_data + "/stages", log);
        benchmark::DoNotOptimize(stages.At(static_cast<std::size_t>(state.range(0))));
    }
}
BENCHMARK(BM_StageOfLevel)->Arg(0)->Arg(14)->Arg(199)->Unit(benchmark::kMillisecond);

void BM_LoadSkinCatalog(benchmark::State& state) {
    bl::Log log;
    log.SetEcho(false);
    for (auto _ : state) {
        benchmark::DoNotOptimize(LoadSkinCatalog(c_data + "/Resources/Skins", log));
    }
}
BENCHMARK(BM_LoadSkinCatalog)->Unit(benchmark::kMillisecond);

void BM_LoadBalance(benchmark::State& state) {
    bl::Log log;
    log.SetEcho(false);
    for (auto _ : state) {
        benchmark::DoNotOptimize(LoadBalance(c_data + "/balance.json", log));
    }
}
BENCHMARK(BM_LoadBalance)->Unit(benchmark::kMicrosecond);

void BM_CheckStages(benchmark::State& state) {
    std::error_code ec;
    std::vector<nlohmann::json> stages;
    for (const auto& file : bl::ListJsonFiles(c_data + "/stages", ec)) {
        stages.push_back(bl::ReadJsonFile(file.string()).Value);
    }
    for (auto _ : state) {
        for (const nlohmann::json& stage : stages) {
            benchmark::DoNotOptimize(bl::DataFile::Problems(stage, "stage.schema.json"));
        }
    }
}
BENCHMARK(BM_CheckStages)->Unit(benchmark::kMillisecond);

}  // namespace
