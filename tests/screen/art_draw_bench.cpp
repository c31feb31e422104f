// How fast a full screen of art draws at full speed, headless: an 80x25 file
// of about 4 KB with a colour change every eight cells. Built as
// dravenmoor_bench; not part of the test run.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "screen/screen.h"
#include "visit/visit.h"

namespace {

using namespace dravenmoor;
namespace fs = std::filesystem;

std::string FullScreenArt() {
    std::string art = "\x1b[0m\x1b[2J";
    for (int row = 1; row <= 25; ++row) {
        art += "\x1b[" + std::to_string(row) + ";1H";
        for (int block = 0; block < 10; ++block) {
            art += "\x1b[" + std::to_string((row + block) % 2) + ";3" + std::to_string(block % 8) + "m";
            for (int cell = 0; cell < 8; ++cell) art += static_cast<char>(0xB0 + (row + block + cell) % 4);
        }
    }
    return art;
}

void BM_DrawFullScreenArt(benchmark::State& state) {
    std::string folder = (fs::temp_directory_path() / "dravenmoor-bench-XXXXXX").string();
    if (!mkdtemp(folder.data())) {
        state.SkipWithError("cannot make a temporary folder");
        return;
    }
    fs::create_directory(fs::path(folder) / "data");
    const std::string art = FullScreenArt();
    std::ofstream(fs::path(folder) / "data" / "BENCH.ANS", std::ios::binary) << art;
    UseHeadlessConsole();
    SetGameFolder(folder);
    set_skip_on_error();
    InitializeProgram();
    for (auto _ : state) ShowArt("BENCH.ANS");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(art.size()));
    state.counters["file_bytes"] = static_cast<double>(art.size());
    fs::remove_all(folder);
}
BENCHMARK(BM_DrawFullScreenArt)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
