// The rules' share of a round frame: the classroom of built-in level 6 (51
// students walking, fire animating in two pockets) played on the rules alone,
// a step and the frame after it per iteration, as rwl play and the solver do.
#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>
#include <string>

#include "levels/levelsource.h"
#include "rules/board.h"
#include "rules/frame.h"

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

}  // namespace
