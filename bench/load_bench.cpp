// A cold load in a fresh process: the program started on map 2/2 for one
// tick, the load time it prints (load_ms on its timing line) and the wall
// time of the whole process, start-up and exit included.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

void BM_ColdLoad(benchmark::State& state) {
    const std::string cmd = std::string("SDL_AUDIODRIVER=dummy '") + PEAKRIDER_PROGRAM +
                            "' --headless --scene game --stage 2 --map 2 --frames 1 2>/dev/null";
    double loadSum = 0;
    int loads = 0;
    for (auto _ : state) {
        FILE* p = popen(cmd.c_str(), "r");
        if (!p) {
            state.SkipWithError("cannot start the program");
            break;
        }
        std::string out;
        char buf[512];
        while (std::fgets(buf, sizeof buf, p)) out += buf;
        const int status = pclose(p);
        const size_t at = out.find("load_ms=");
        if (status != 0 || at == std::string::npos) {
            state.SkipWithError("the program gave no load time");
            break;
        }
        loadSum += std::strtod(out.c_str() + at + 8, nullptr);
        ++loads;
    }
    state.counters["load_ms"] = loads ? loadSum / loads : 0;
}

}  // namespace

BENCHMARK(BM_ColdLoad)->Iterations(8)->Unit(benchmark::kMillisecond)->UseRealTime();
