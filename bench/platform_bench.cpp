// Settings store latency: one committed write (what every profile setter
// costs on the main thread) and one read.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/platform/SettingsStore.h"

namespace {

// A store on disk in a directory of its own, so each benchmark starts from the same 300 keys and
// touches no real profile.
struct TempStore {
    TempStore() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "peakrider-bench-XXXXXX").string();
        std::vector<char> buf(tmpl.begin(), tmpl.end());
        buf.push_back('\0');
        // mkdtemp replaces the X characters in place, so it needs a writable, null-terminated copy
        // of the template.
        if (mkdtemp(buf.data())) dir = buf.data();
        store.open(dir + "/profile.sqlite");
        // A profile-sized store: a few hundred keys.
        for (int i = 0; i < 300; ++i) store.setInt("Key_" + std::to_string(i), i);
    }
    ~TempStore() {
        // The store is closed before its directory is removed. The error_code overload reports a
        // failed removal without throwing out of the destructor.
        store.close();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    std::string dir;
    eng::SettingsStore store;
};

// Times every iteration so the tail is visible, not just the mean.
template <class Fn>
void timed(benchmark::State& state, Fn&& fn) {
    std::vector<double> us;
    // Room for 100,000 samples up front spares the loop from regrowing the vector until then.
    us.reserve(100000);
    int i = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        fn(i++);
        auto t1 = std::chrono::steady_clock::now();
        us.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
    }
    // With no samples, size() - 1 below would wrap round.
    if (us.empty()) return;
    std::sort(us.begin(), us.end());
    state.counters["median_us"] = us[us.size() / 2];
    // The samples are sorted, so a rank is an index: of 1,000 samples the median is us[500] and
    // this is us[990].
    state.counters["p99_us"] = us[std::min(us.size() - 1, us.size() * 99 / 100)];
}

void BM_SettingsStoreWrite(benchmark::State& state) {
    TempStore t;
    timed(state, [&](int i) { benchmark::DoNotOptimize(t.store.setInt("MyGold", i)); });
}
BENCHMARK(BM_SettingsStoreWrite);

void BM_SettingsStoreWriteFloat(benchmark::State& state) {
    TempStore t;
    timed(state,
          [&](int i) { benchmark::DoNotOptimize(t.store.setFloat("DurationSkill1_Hero_2", 0.5f * i)); });
}
BENCHMARK(BM_SettingsStoreWriteFloat);

void BM_SettingsStoreRead(benchmark::State& state) {
    TempStore t;
    // Stores the key first, so the reads find a value and do not fall back to the default.
    t.store.setBool("isSound", true);
    timed(state, [&](int) { benchmark::DoNotOptimize(t.store.getBool("isSound", true)); });
}
BENCHMARK(BM_SettingsStoreRead);

}  // namespace
