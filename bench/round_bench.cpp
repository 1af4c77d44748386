// The cost of one round frame, measured through the real round loop on the
// scripted platform: 51 persons on the classroom map of built-in level 6,
// paused and walking; beside it the floor every frame stands on, its two
// whole-picture copies (level picture to frame, frame to screen).
#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>
#include <string>

#include "display/display.h"
#include "display/mapdraw.h"
#include "frontend/round.h"
#include "game.h"
#include "levels/hiscore.h"
#include "levels/level.h"
#include "levels/levelsource.h"
#include "platform/scripted/scripted_platform.h"

namespace {

constexpr uint32_t kFrames = 2000;

// Level 6 itself ends within a few steps once it walks, so the walking frames
// are measured on its classroom with nothing that can end the round: 51
// students and no arsonist, the exit walled up, the two fires burning in
// walled pockets (so every step still animates fire), 30000 points. The level
// source is kept once, in bench/classroom.txt, for bench/game_steps.sh too.
std::string longWalkSource() {
    std::ifstream f(RW_SOURCE_DIR "/bench/classroom.txt");
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// Plays kFrames frames of one round per iteration and times only the frames of
// the round itself (not the slide, not the ring of a lost round). A round that
// ends before kFrames is reported as an error rather than as a short average.
void playFrames(benchmark::State& state, const std::string& text, bool running) {
    rw::ScriptedPlatform plat;
    plat.noSoundDevice = true;
    plat.deadline = UINT32_MAX;
    rw::Game g(plat);
    plat.keyDown(0, rw::kKeyControl);
    rw::openScreen(g);
    uint64_t total = 0, steps = 0;
    for (auto _ : state) {
        state.PauseTiming();
        rw::freshHolders(g);
        rw::openLevel(g, text);
        rw::paintLevel(g, g.lvl, 0);
        bool unpaused = !running, timing = false, escaped = false;
        uint32_t answered = 0, counted = 0;
        plat.onPump = [&] {
            if (g.round.pictures == 0) return false;
            if (!timing && !escaped && g.round.outcome == rw::rules::Outcome::Running) {
                state.ResumeTiming();
                timing = true;
            }
            if (!unpaused) {
                plat.tap(plat.now(), rw::kKeyPause, 1);
                unpaused = true;
            }
            const bool over =
                g.round.outcome != rw::rules::Outcome::Running || g.round.pictures >= kFrames;
            if (timing && over) {
                state.PauseTiming();
                timing = false;
                counted = g.round.pictures;
            }
            if (!escaped && g.round.pictures >= kFrames) {
                plat.tap(plat.now(), rw::kKeyEscape, 1);
                escaped = true;
            }
            if (g.round.outcome != rw::rules::Outcome::Running && plat.now() > answered + 100) {
                answered = plat.now();  // answer the ring of a lost round
                plat.tap(answered, rw::kKeyEnter, 1);
            }
            return false;
        };
        rw::playLevel(g);
        if (timing) state.PauseTiming();
        const rw::rules::Outcome outcome = g.round.outcome;
        const uint32_t stepsDone = g.round.steps();
        state.ResumeTiming();
        if (outcome != rw::rules::Outcome::Unfinished || counted < kFrames) {
            state.SkipWithError((std::string("round ended early: ") +
                                 rw::rules::outcomeWord(outcome) + " after " +
                                 std::to_string(counted) + " frames")
                                    .c_str());
            break;
        }
        total += counted;
        steps += stepsDone;
    }
    state.SetItemsProcessed(int64_t(total));  // items = frames
    state.counters["steps"] = benchmark::Counter(double(steps) / double(state.iterations()));
}

std::string builtinLevel6() {
    rw::ScriptedPlatform plat;
    std::string text;
    plat.loadString(106, text);
    return text;
}

std::string longWalk() {
    std::string text, why;
    if (!rw::compileLevelSource(longWalkSource(), text, why)) std::abort();
    return text;
}

void BM_RoundFrame51Walking(benchmark::State& state) {
    playFrames(state, longWalk(), true);
}
void BM_RoundFrameLevel6Paused(benchmark::State& state) {
    playFrames(state, builtinLevel6(), false);
}
// The two copies of the whole picture, kFrames times, on the surfaces of the round.
void BM_RoundFrameCopyFloor(benchmark::State& state) {
    rw::ScriptedPlatform plat;
    plat.noSoundDevice = true;
    rw::Game g(plat);
    plat.keyDown(0, rw::kKeyControl);
    rw::openScreen(g);
    rw::Display& d = g.disp;
    for (auto _ : state) {
        for (uint32_t k = 0; k < kFrames; ++k) {
            d.surfFrame.copyRect(0, 0, d.surfScratch, rw::kWholePicture, rw::kCopyPlain);
            d.surfPrimary->copyRect(0, 0, d.surfFrame, rw::kWholePicture, rw::kCopyPlain);
        }
        benchmark::DoNotOptimize(d.surfPrimary->data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kFrames);
}

BENCHMARK(BM_RoundFrame51Walking)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_RoundFrameCopyFloor)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_RoundFrameLevel6Paused)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
