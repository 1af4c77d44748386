// The rules' share of a round frame: the classroom of built-in level 6 (51
// students walking, fire animating in two pockets) played on the rules alone,
// a step and the frame after it per iteration, as rwl play and the solver do.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <fstream>
#include <sstream>
#include <string>

#include "levels/levelsource.h"
#include "rules/board.h"
#include "rules/frame.h"
#include "rules/history.h"
#include "rules/round.h"

namespace {

void BM_RulesStepAndFrame(benchmark::State& state) {
    std::ifstream f(RW_SOURCE_DIR "/bench/classroom.txt");
    std::stringstream src;
    src << f.rdbuf();
    std::string text, why;
    rw::LevelData d;
    if (!rw::compileLevelSource(src.str(), text, why) || !rw::parseLevelText(text, d).empty()) {
        state.SkipWithError(("bench/classroom.txt: " + why).c_str());
        return;
    }
    const bool seen = state.range(0) != 0;  // events recorded, as the game's round does
    rw::rules::Board start;
    rw::rules::setBoard(start, d);
    rw::rules::Board b = start;
    rw::rules::Clock c;
    rw::SafeNr score;
    rw::rules::Events ev;
    int64_t steps = 0;
    for (auto _ : state) {
        if (steps % 20000 == 0) {  // well before the points run out
            b = start;
            c = rw::rules::Clock{};
            c.fireTimer = 1;
            score.set(30000);
        }
        ev.clear();
        auto e = rw::rules::frame(b, c, score, true, seen ? &ev : nullptr);
        ev.clear();
        e = rw::rules::frame(b, c, score, false, seen ? &ev : nullptr);
        benchmark::DoNotOptimize(e);
        ++steps;
        if (e.outcome != rw::rules::Outcome::Running) {
            state.SkipWithError("the classroom round ended");
            return;
        }
    }
    state.SetItemsProcessed(steps);  // items = steps
}
BENCHMARK(BM_RulesStepAndFrame)->Arg(0)->Arg(1);

// Rewind's cost on the longest round a level allows: every point of the
// largest stock and points spent on steps (a student bouncing about an empty
// room for 56,000 steps), with an arrow laid or taken every 8 steps. Reports the
// history's own count of its bytes and what the heap grew by while it was kept,
// and the time of going back to a step chosen at random.
void BM_RewindHistory(benchmark::State& state) {
    rw::rules::Board b;
    for (int row = 1; row <= 15; ++row)
        b.grid[row] =
            row == 1 || row == 15 ? std::string(20, 'W') : "W" + std::string(18, ' ') + "W";
    b.stock = {99, 99, 99, 99};
    b.persons[1] = {rw::rules::Student, 32, 32, rw::rules::Right};
    const size_t heapBefore = mallinfo2().uordblks;
    rw::rules::Round r = rw::rules::Round::start(b, 32767);
    rw::rules::History h;
    h.begin(r);
    while (r.running()) {
        if (r.clock.steps % 8 == 0) {
            const int16_t col = int16_t(2 + r.clock.steps / 8 % 18);
            h.clicked(r, col, 8, 0, r.click(col, 8, 0));
        }
        r.step();
        h.stepped(r);
    }
    const uint32_t last = h.lastStep();
    const size_t heap = mallinfo2().uordblks - heapBefore;
    uint32_t seed = 12345;
    for (auto _ : state) {
        state.PauseTiming();
        seed = seed * 1664525u + 1013904223u;
        rw::rules::History copy = h;  // a rewind forgets what follows; each try starts whole
        state.ResumeTiming();
        benchmark::DoNotOptimize(copy.rewind(seed % last));
    }
    state.counters["steps"] = double(last);
    state.counters["moves"] = double(h.moves().size());
    state.counters["history_MB"] = double(h.bytes()) / (1 << 20);
    state.counters["heap_MB"] = double(heap) / (1 << 20);
}
BENCHMARK(BM_RewindHistory)->Unit(benchmark::kMicrosecond);

}  // namespace
