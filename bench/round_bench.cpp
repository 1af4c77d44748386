// The cost of one round frame, measured through the real round loop on the
// scripted platform: built-in level 6, its 51 persons walking.
#include <benchmark/benchmark.h>

#include "display/display.h"
#include "display/mapdraw.h"
#include "game.h"
#include "game/round.h"
#include "levels/hiscore.h"
#include "levels/level.h"
#include "platform/scripted/scripted_platform.h"

namespace {

void playFrames(benchmark::State& state, bool running) {
    rw::ScriptedPlatform plat;
    plat.noSoundDevice = true;
    plat.deadline = UINT32_MAX;
    rw::Game g(plat);
    plat.keyDown(0, rw::VK_CONTROL);
    rw::initdd(g);
    std::string text;
    plat.loadString(106, text);
    const uint32_t frames = 2000;
    uint64_t total = 0;
    for (auto _ : state) {
        state.PauseTiming();
        rw::freshholders(g);
        rw::openlevel(g, text);
        rw::drawlevel(g, true);
        bool unpaused = !running, timing = false, escaped = false;
        uint32_t answered = 0, counted = 0;
        plat.onPump = [&] {
            if (g.round.frames == 0) return false;
            if (!timing && g.round.outcome.empty()) {
                state.ResumeTiming();
                timing = true;
            }
            if (!unpaused) {
                plat.tap(plat.now(), rw::VK_PAUSE, 1);
                unpaused = true;
            }
            const bool over = !g.round.outcome.empty() || g.round.frames >= frames;
            if (timing && over) {
                state.PauseTiming();
                timing = false;
                counted = g.round.frames;
            }
            if (!escaped && g.round.frames >= frames) {
                plat.tap(plat.now(), rw::VK_ESCAPE, 1);
                escaped = true;
            }
            if (!g.round.outcome.empty() && plat.now() > answered + 100) {
                answered = plat.now();  // answer the ring of a lost round
                plat.tap(answered, rw::VK_RETURN, 1);
            }
            return false;
        };
        rw::spiel(g);
        if (timing) state.PauseTiming();
        total += counted;
        state.ResumeTiming();
    }
    state.SetItemsProcessed(int64_t(total));  // items = frames
}

void BM_RoundFrameLevel6Walking(benchmark::State& state) {
    playFrames(state, true);
}
void BM_RoundFrameLevel6Paused(benchmark::State& state) {
    playFrames(state, false);
}
BENCHMARK(BM_RoundFrameLevel6Walking)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_RoundFrameLevel6Paused)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
