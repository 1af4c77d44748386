// The cost of composing one editor frame: built-in level 6 (51 persons) under
// both bars, with a field being typed and the pointer over the map, and a
// frame after a stroke of the brush repainted a cell. Only the composing is
// timed, not the copy to the screen.
#include <benchmark/benchmark.h>

#include <string>

#include "display/display.h"
#include "display/editdraw.h"
#include "display/mapdraw.h"
#include "game.h"
#include "levels/level.h"
#include "levels/leveldoc.h"
#include "platform/resources.h"
#include "platform/scripted/scripted_platform.h"

namespace {

struct Setup {
    rw::ScriptedPlatform plat;
    rw::Game g{plat};
    rw::LevelDoc doc;
    rw::EditScreen view;
    Setup() {
        plat.noSoundDevice = true;
        plat.deadline = UINT32_MAX;
        plat.keyDown(0, rw::kKeyControl);  // no loading waits
        rw::openScreen(g);
        std::string text, why;
        rw::builtinString(106, text);
        doc.open(text, why);
        rw::setLevel(g, doc.data());
        g.round.animFrame = 0;
        g.round.fireTimer = 1;
        rw::drawlevel(g, true);
        view.level = &doc.data();
        view.field = rw::EditField::Title;
        view.input = doc.titleChars();
        view.caret = true;
        view.status = "Gesichert: level.rwl";
        view.hoverCol = 9;
        view.hoverRow = 7;
        view.mx = 270;
        view.my = 210;
    }
};

void EditorFrame(benchmark::State& state) {
    Setup s;
    for (auto _ : state) {
        rw::composeEdit(s.g, s.view);
        benchmark::DoNotOptimize(s.g.disp.surfFrame.data());
    }
}
BENCHMARK(EditorFrame);

// A cell painted and redrawn, then the frame composed: one pass of a drag.
void EditorFramePainting(benchmark::State& state) {
    Setup s;
    int k = 0;
    for (auto _ : state) {
        const int col = 2 + k % 18, row = 2 + (k / 18) % 13;
        const char c = k % 2 ? 'W' : 'T';
        ++k;
        s.doc.paint(col, row, c);
        s.g.lvl.at(col, row) = c;
        rw::drawpos(s.g, int16_t(col), int16_t(row), true);
        rw::composeEdit(s.g, s.view);
        benchmark::DoNotOptimize(s.g.disp.surfFrame.data());
    }
}
BENCHMARK(EditorFramePainting);

}  // namespace
