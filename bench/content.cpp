// Reading and checking the shipped content, as the game does at start:
//   BM_LoadStages        every stage map of data/stages (read, schema, geometry)
//   BM_LoadSkinCatalog   every flag, hat, face and pack, and the neutral outfit
//   BM_LoadBalance       the difficulty rows of data/balance.json

#include <benchmark/benchmark.h>

#include "battle/BalanceData.h"
#include "battle/StageData.h"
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

}  // namespace
