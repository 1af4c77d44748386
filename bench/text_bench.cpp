// What a line of bitmap-font text costs, against a plain copy of as many pixels.
#include <benchmark/benchmark.h>

#include <algorithm>

#include "display/display.h"
#include "display/text.h"
#include "game.h"
#include "platform/scripted/scripted_platform.h"

namespace {

struct Screen {
    rw::ScriptedPlatform plat;
    rw::Game g{plat};
    Screen() {
        plat.keyDown(0, rw::kKeyControl);  // skip the loading waits
        rw::openScreen(g);
    }
};

Screen& screen() {
    static Screen s;
    return s;
}

void BM_DrawText(benchmark::State& state) {
    Screen& s = screen();
    const int16_t size = int16_t(state.range(0));
    const std::string line = "Punkte: 01234 Level!";  // 20 characters
    for (auto _ : state) {
        rw::drawText(s.g, s.g.disp.surfFrame, uint8_t(state.iterations() % 5), 10, 100, line, size,
                     false);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * int64_t(line.size()));
}
BENCHMARK(BM_DrawText)->Arg(12)->Arg(14)->Arg(16)->Arg(24)->Arg(32)->Arg(48);

// The same number of pixels as a 20-character line, copied without stretch or key.
void BM_PlainCopySamePixels(benchmark::State& state) {
    Screen& s = screen();
    const int32_t size = int32_t(state.range(0));
    // A line wider than the picture is copied as a lower, wider block of as many pixels.
    const int32_t w = std::min(640, 20 * size), h = 20 * size * size / w;
    for (auto _ : state) {
        s.g.disp.surfFrame.copyRect(0, 0, s.g.disp.surfStart, rw::makeRect(0, 0, w, h),
                                    rw::kCopyPlain);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PlainCopySamePixels)->Arg(12)->Arg(14)->Arg(16)->Arg(24)->Arg(32)->Arg(48);

}  // namespace
