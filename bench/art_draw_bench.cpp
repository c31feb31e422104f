// The art interpreter at full speed, headless, beside libvterm parsing the
// same bytes onto a screen of the same size: a synthetic full screen in many
// colours, and every art file and place picture of the shipped world.
#include <benchmark/benchmark.h>
#include <vterm.h>

#include "bench/bench.h"
#include "screen/screen.h"
#include "visit/visit.h"

namespace dravenmoor::bench {

namespace {

// An 80x25 screen of shade blocks with a colour change every eight cells.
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

using ArtFiles = std::vector<std::pair<std::string, std::string>>;

const ArtFiles& SyntheticArt() {
    static const ArtFiles files = {{"FULL.ANS", FullScreenArt()}};
    return files;
}

const ArtFiles& RealArt() {
    static const ArtFiles files = ShippedArt();
    return files;
}

int64_t Bytes(const ArtFiles& files) {
    int64_t bytes = 0;
    for (const auto& [name, art] : files) bytes += static_cast<int64_t>(art.size());
    return bytes;
}

// The game draws each file in turn with ShowArt.
void DrawInGame(benchmark::State& state, const ArtFiles& files) {
    harness::GameFolder folder;
    for (const auto& [name, art] : files) folder.write(name, art);
    UseFolder(folder, 0);
    set_skip_on_error();
    InitializeProgram();
    for (auto _ : state)
        for (const auto& [name, art] : files) ShowArt(name);
    state.SetBytesProcessed(state.iterations() * Bytes(files));
    state.counters["files"] = static_cast<double>(files.size());
    state.counters["kilobytes"] = static_cast<double>(Bytes(files)) / 1000;
}

// libvterm takes the same bytes (8-bit, not UTF-8) on an 80x25 screen that is
// reset before each file, so both end on the same kind of screen.
void ParseInLibvterm(benchmark::State& state, const ArtFiles& files) {
    VTerm* terminal = vterm_new(SCREEN_ROWS, SCREEN_COLUMNS);
    vterm_set_utf8(terminal, 0);
    VTermScreen* screen = vterm_obtain_screen(terminal);
    for (auto _ : state)
        for (const auto& [name, art] : files) {
            vterm_screen_reset(screen, 1);
            vterm_input_write(terminal, art.data(), art.size());
        }
    state.SetBytesProcessed(state.iterations() * Bytes(files));
    vterm_free(terminal);
}

void BM_ArtSyntheticGame(benchmark::State& state) { DrawInGame(state, SyntheticArt()); }
void BM_ArtSyntheticLibvterm(benchmark::State& state) { ParseInLibvterm(state, SyntheticArt()); }
void BM_ArtRealGame(benchmark::State& state) { DrawInGame(state, RealArt()); }
void BM_ArtRealLibvterm(benchmark::State& state) { ParseInLibvterm(state, RealArt()); }

}  // namespace

BENCHMARK(BM_ArtSyntheticGame)->Name("art/synthetic/game")->Repetitions(5);
BENCHMARK(BM_ArtSyntheticLibvterm)->Name("art/synthetic/libvterm")->Repetitions(5);
BENCHMARK(BM_ArtRealGame)->Name("art/real/game")->Repetitions(5);
BENCHMARK(BM_ArtRealLibvterm)->Name("art/real/libvterm")->Repetitions(5);

}  // namespace dravenmoor::bench
