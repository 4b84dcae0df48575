// The preferences store at sizes far past the game's own (a few dozen keys), as a player's file
// grown by a mod or a bug would be:
//   BM_LoadPrefs/N   reading a prefs.json of N int keys (the game's start)
//   BM_SavePrefs/N   writing it again (each save after a change: JSON, fsync, rename)
// Both should grow in proportion to N.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/base/Log.h"
#include "platform/store/PlayerPrefs.h"

namespace {

namespace fs = std::filesystem;

// A data folder of its own holding a store of `keys` int keys; removed when done.
class StoreFolder {
public:
    explicit StoreFolder(int keys) {
        std::string pattern = "/tmp/bl_bench_store_XXXXXX";
        if (::mkdtemp(pattern.data()) != nullptr) {
            _path = pattern;
        }
        _log.SetEcho(false);
        bl::PlayerPrefs prefs(_path, _log);
        for (int i = 0; i < keys; ++i) {
            prefs.SetInt("Key" + std::to_string(i), i);
        }
    }
    ~StoreFolder() {
        std::error_code ignored;
        fs::remove(_path / "prefs.json", ignored);
        fs::remove(_path / "prefs.json.prev", ignored);
        fs::remove(_path, ignored);
    }
    const fs::path& Path() const { return _path; }
    bl::Log& GetLog() { return _log; }

private:
    fs::path _path;
    bl::Log _log;
};

void BM_LoadPrefs(benchmark::State& state) {
    StoreFolder folder(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        bl::PlayerPrefs prefs(folder.Path(), folder.GetLog());
        benchmark::DoNotOptimize(prefs.GetInt("Key1"));
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_LoadPrefs)
    ->RangeMultiplier(5)
    ->Range(400, 50000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

void BM_SavePrefs(benchmark::State& state) {
    StoreFolder folder(static_cast<int>(state.range(0)));
    bl::PlayerPrefs prefs(folder.Path(), folder.GetLog());
    int i = 0;
    for (auto _ : state) {
        prefs.SetInt("Key1", ++i);
        benchmark::DoNotOptimize(prefs.Save());
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_SavePrefs)
    ->RangeMultiplier(5)
    ->Range(400, 50000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

}  // namespace
