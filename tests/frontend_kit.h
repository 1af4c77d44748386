// Helpers for the front-end tests: a game with the screen, the sounds and the
// level list ready, and ways to look at what the screen shows.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "display/display.h"
#include "display/text.h"
#include "frontend/frontend.h"
#include "frontend/menu.h"
#include "game.h"
#include "levels/levellist.h"
#include "platform/resources.h"
#include "sound/sound.h"
#include "testkit.h"

namespace rw::test {

inline const char* const kEffects[8] = {"KNISTER",   "KLICK",  "GONG",    "MANAUSSEN",
                                        "NEXTLEVEL", "MANTOT", "GOODTOT", "APPLAUS"};

// Every effect gets a buffer even where the build carries no sound files, so
// the tests can see which effect the game asked for.
inline void giveSounds(ScriptedPlatform& p) {
    for (const char* n : kEffects) p.resources[n] = std::string("RIFF-test-") + n;
}

struct FrontGame : TestGame {
    FrontGame() {
        giveSounds(plat);
        initScreen();
        openSound(g);
        buildLevelList(g);
        // The pointer out of the way of every button and text.
        plat.mouseMove(0, 630, 470);
    }
    uint32_t t0() const { return plat.now(); }

    // The effect numbers played since start-up, in order (each play is a copy).
    std::vector<int> sounds() const {
        std::vector<int> out;
        for (const SoundCall& c : plat.soundCalls)
            if (c.op == "dup")
                for (int nr = 0; nr < rules::kSfxCount; ++nr)
                    if (g.snd.sfx[nr] == c.buffer) out.push_back(nr);
        return out;
    }
    // Runs the given loop; a game that never comes back fails at the deadline.
    void run(const std::function<void(Game&)>& loop) {
        try {
            loop(g);
        } catch (const ProgramEnded& e) {
            ADD_FAILURE() << "the program ended with status " << e.status << " at " << plat.now();
        }
    }
};

// The number of pixels of a w x h region that differ between two surfaces.
inline int differ(const Surface& a, int ax, int ay, const Surface& b, int bx, int by, int w,
                  int h) {
    int n = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (a.pixel(ax + x, ay + y) != b.pixel(bx + x, by + y)) ++n;
    return n;
}
inline int differ(const Surface& a, const Surface& b, int x, int y, int w, int h) {
    return differ(a, x, y, b, x, y, w, h);
}

// `base` with a text drawn on it, to compare a region of the screen with.
inline Surface withText(Game& g, const Surface& base, uint8_t font, int x, int y,
                        const std::string& text, int size, bool user) {
    Surface s = base;
    drawText(g, s, font, int16_t(x), int16_t(y), text, int16_t(size), user);
    return s;
}

// The font (0..4) a text on the screen is drawn in, over the given background,
// or -1 when none matches.
inline int fontof(Game& g, const Surface& screen, const Surface& background, int x, int y,
                  const std::string& text, int size, bool user) {
    for (int f = 0; f <= 4; ++f) {
        Surface ref = withText(g, background, uint8_t(f), x, y, text, size, user);
        if (differ(screen, ref, x, y, int(text.size()) * size, size) == 0) return f;
    }
    return -1;
}

// Marks the two info pages so a test can tell them apart whatever the bitmaps hold.
inline void markPages(Game& g) {
    Display& d = g.disp;
    d.surfInfo1.fillRect(makeRect(0, 0, 640, 40), packRgb(d.surfInfo1, 200, 0, 0));
    d.surfInfo2.fillRect(makeRect(0, 0, 640, 40), packRgb(d.surfInfo2, 0, 0, 200));
}

inline std::string builtin(int n) {
    std::string s;
    builtinString(100 + n, s);
    return s;
}

}  // namespace rw::test
