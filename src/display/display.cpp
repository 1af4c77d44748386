// Display set-up: taking the screen, the composition surfaces, and loading the
// nine bitmaps (again after every display loss).
#include "display/display.h"

#include <cstdio>
#include <cstdlib>

#include "display/glyphsizes.h"
#include "display/loading.h"
#include "display/mapdraw.h"
#include "display/text.h"
#include "display/tiles.h"
#include "game.h"
#include "levels/catalog.h"

namespace rw {

namespace {

[[noreturn]] void fail(Game& g, const std::string& text) {
    g.plat.messageBox("Rauchweg", text);
    g.plat.endProgram(1);
    std::abort();  // endProgram does not come back
}

// A bitmap that cannot be loaded is a broken install, not something to play on.
void loadSurface(Game& g, Surface& s, const char* name, int w, int h, bool keyed, uint16_t key) {
    std::string bytes, why;
    if (!g.plat.loadResource(name, bytes)) fail(g, tr("Die Grafik ") + name + tr(" fehlt."));
    Surface fresh;
    if (!loadBmp(bytes, g.disp.surfPrimary->format(), fresh, &why))
        fail(g, tr("Die Grafik ") + name + tr(" ist beschädigt: ") + why);
    if (fresh.width() != w || fresh.height() != h)
        fail(g, tr("Die Grafik ") + name + tr(" hat die falsche Größe."));
    if (keyed) fresh.setColorKey(key);
    s = std::move(fresh);
}

uint16_t keyOf(const Surface& primary) {
    return uint16_t(primary.format().rMask | primary.format().bMask);
}

}  // namespace

void openScreen(Game& g) {
    // The player is told what failed, in the library's own words: guessing a
    // cause (an old library, a colour depth) sends them looking in the wrong place.
    const DisplayResult result = g.plat.initDisplay();
    const std::string why = g.plat.displayProblem();
    switch (result) {
        case DisplayResult::Ok:
            break;
        case DisplayResult::NoLibrary:
            fail(g, tr("Der Bildschirm lässt sich nicht öffnen: ") +
                        (why.empty() ? tr("kein Grund bekannt") : why));
        case DisplayResult::ModeRefused:
            fail(g, tr("Das Spielfenster lässt sich nicht anlegen: ") +
                        (why.empty() ? tr("kein Grund bekannt") : why));
    }
    Display& d = g.disp;
    d.surfPrimary = &g.plat.primary();
    PixelFormat fmt = d.surfPrimary->format();
    d.surfFrame = Surface(672, 512, fmt);
    d.surfLevel = Surface(672, 512, fmt);
    d.surfScratch = Surface(672, 512, fmt);
    d.surfBoard = Surface(672, 512, fmt);
    d.surfMenu = Surface(640, 480, fmt);
    loadBitmaps(g, true);
}

void loadBitmaps(Game& g, bool first) {
    Display& d = g.disp;
    uint16_t key = keyOf(*d.surfPrimary);
    loadSurface(g, d.surfFont, "FONT", 160, 7168, true, key);
    loadSurface(g, d.surfFontSmall, "FONTSMALL", kSmallFontWidth, kSmallFontHeight, true, key);
    measureGlyphs(d);
    if (first) showLoading(g, loadingStep(N_("Grafiken laden"), 0), 50);
    loadSurface(g, d.surfStart, "START", 640, 480, false, key);
    if (first) showLoading(g, loadingStep(N_("Grafiken laden"), 1), 50);
    key = keyOf(*d.surfPrimary);
    if (first) showLoading(g, loadingStep(N_("Grafiken laden"), 2), 50);
    loadSurface(g, d.surfGood, "GOOD", 128, 128, true, key);
    if (first) showLoading(g, loadingStep(N_("Grafiken laden"), 3), 50);
    loadSurface(g, d.surfEvil, "EVIL", 128, 128, true, key);
    if (first) showLoading(g, loadingStep(N_("Grafiken laden"), 4), 50);
    loadSurface(g, d.surfTiles, "TILES", 128, 192, true, key);
    loadSurface(g, d.surfFire, "FIRE", kFireSheetW, kFireSheetH, true, key);
    if (first) showLoading(g, loadingStep(N_("Grafiken laden"), 5), 50);
    loadSurface(g, d.surfInfo1, "INFO1", 640, 480, false, key);
    loadSurface(g, d.surfInfo2, "INFO2", 640, 480, false, key);
    if (first) showLoading(g, loadingStep(N_("Grafiken laden"), 6), 50);
    loadSurface(g, d.surfHigh, "HIGH", 640, 480, false, key);
    repaintLevel(g);
}

}  // namespace rw
