// The art interpreter at full speed, headless, beside libvterm parsing the
// same bytes onto a screen of the same size: a synthetic full screen in many
// colours, and every art file and place picture of the shipped world.
#include <benchmark/benchmark.h>
#include <vterm.h>

#include <chrono>

#include "bench/bench.h"
#include "screen/screen.h"
#include "stages/stages.h"

namespace dravenmoor::bench {

namespace {

namespace chr = std::chrono;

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

// The game draws each file in turn with ShowArt; libvterm takes the same
// bytes (8-bit, not UTF-8) on an 80x25 screen that is reset before each
// file, so both end on the same kind of screen. The two take turns in every
// iteration, so that both meet the same load of a shared machine, and each
// iteration is a pair (libvterm's time, the game's); the iteration's time
// is the game's.
void DrawBesideLibvterm(benchmark::State& state, const std::string& name, const ArtFiles& files) {
    harness::GameFolder folder;
    for (const auto& [name, art] : files) folder.write(name, art);
    UseFolder(folder, 0);
    set_skip_on_error();
    InitializeProgram();
    VTerm* terminal = vterm_new(SCREEN_ROWS, SCREEN_COLUMNS);
    vterm_set_utf8(terminal, 0);
    VTermScreen* screen = vterm_obtain_screen(terminal);
    double game = 0, libvterm = 0;
    for (auto _ : state) {
        auto start = chr::steady_clock::now();
        for (const auto& [name, art] : files) ShowArt(name);
        auto drawn = chr::steady_clock::now();
        for (const auto& [name, art] : files) {
            vterm_screen_reset(screen, 1);
            vterm_input_write(terminal, art.data(), art.size());
        }
        auto parsed = chr::steady_clock::now();
        game += chr::duration<double>(drawn - start).count();
        libvterm += chr::duration<double>(parsed - drawn).count();
        state.SetIterationTime(chr::duration<double>(drawn - start).count());
        KeepPair(name, chr::duration<double>(parsed - drawn).count(), chr::duration<double>(drawn - start).count());
    }
    vterm_free(terminal);
    auto iterations = static_cast<double>(state.iterations());
    state.counters["libvterm_us"] = libvterm / iterations * 1e6;
    state.counters["speed"] = game > 0 ? libvterm / game : 0;
    state.counters["files"] = static_cast<double>(files.size());
    state.counters["kilobytes"] = static_cast<double>(Bytes(files)) / 1000;
}

void BM_ArtSynthetic(benchmark::State& state) { DrawBesideLibvterm(state, "art/synthetic", SyntheticArt()); }
void BM_ArtReal(benchmark::State& state) { DrawBesideLibvterm(state, "art/real", RealArt()); }

}  // namespace

BENCHMARK(BM_ArtSynthetic)->Name("art/synthetic")->UseManualTime()->Repetitions(9);
BENCHMARK(BM_ArtReal)->Name("art/real")->UseManualTime()->Repetitions(9);

}  // namespace dravenmoor::bench
