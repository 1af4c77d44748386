// Taking the screen and loading the bitmaps, the bitmap font, the loading
// screen, and the input helpers with their display recovery.
#include <gtest/gtest.h>

#include <set>

#include "display/display.h"
#include "display/loading.h"
#include "display/text.h"
#include "frontend/input.h"
#include "testkit.h"

namespace rw::test {
namespace {

// --- screen set-up ---

TEST(Screen, StartupFailuresShowTheirMessageAndEnd) {
    struct Case {
        bool noLibrary, refused;
        const char* why;
        const char* text;
    } cases[] = {
        {true, false, "No available video device",
         "Der Bildschirm lässt sich nicht öffnen: No available video device"},
        {true, false, "", "Der Bildschirm lässt sich nicht öffnen: kein Grund bekannt"},
        {false, true, "Could not create GLX context",
         "Das Spielfenster lässt sich nicht anlegen: Could not create GLX context"},
    };
    for (auto c : cases) {
        TestGame t;
        t.plat.failDisplay = c.noLibrary;
        t.plat.refuseMode = c.refused;
        t.plat.displayWhy = c.why;
        try {
            t.initScreen();
            ADD_FAILURE() << "the game went on without a screen: " << c.text;
        } catch (const ProgramEnded& e) {
            EXPECT_EQ(e.status, 1) << c.text;
        }
        ASSERT_EQ(t.plat.messages.size(), 1u);
        EXPECT_EQ(t.plat.messages[0].first, "Rauchweg");
        EXPECT_EQ(t.plat.messages[0].second, c.text);
    }
}

TEST(Screen, SurfacesHaveTheirSizesAndTheKeyFollowsThePixelFormat) {
    struct Case {
        PixelFormat fmt;
        uint16_t key;
    } cases[] = {{PixelFormat::rgb565(), 0xF81F}, {PixelFormat::rgb555(), 0x7C1F}};
    for (auto c : cases) {
        TestGame t(c.fmt);
        t.initScreen();
        Display& d = t.g.disp;
        EXPECT_EQ(d.surfFrame.width(), 672);
        EXPECT_EQ(d.surfScratch.height(), 512);
        for (Surface* s : {&d.surfFont, &d.surfGood, &d.surfEvil, &d.surfTiles}) {
            ASSERT_TRUE(s->hasColorKey());
            EXPECT_EQ(s->colorKey(), c.key);
        }
        for (Surface* s : {&d.surfStart, &d.surfInfo1, &d.surfInfo2, &d.surfHigh})
            EXPECT_FALSE(s->hasColorKey());
        // Magenta stays out of a sprite drawn on any background.
        d.surfFrame.fillRect(makeRect(0, 0, 672, 512), packRgb(d.surfFrame, 0, 128, 0));
        for (int f = 0; f < 4; ++f)
            for (int r = 0; r < 4; ++r)
                d.surfFrame.copyRect(f * 40, r * 40, d.surfEvil, makeRect(f * 32, r * 32, 32, 32),
                                    17);
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 200; ++x) ASSERT_NE(d.surfFrame.pixel(x, y), c.key);
    }
}

TEST(Screen, ReloadingShowsNoLoadingScreenAndRedrawsTheLevel) {
    TestGame t;
    t.initScreen();
    t.load(TestGame::levelText(std::string(300, 'W')));
    t.g.disp.surfLevel.fillRect(makeRect(0, 0, 640, 480), 0);
    t.plat.primary().fillRect(makeRect(0, 0, 640, 480), 0x1234);
    const uint32_t before = t.plat.now();
    loadBitmaps(t.g, false);
    EXPECT_EQ(t.plat.now(), before) << "nothing is waited for";
    EXPECT_EQ(t.plat.primary().pixel(320, 240), 0x1234) << "no loading text";
    EXPECT_EQ(t.g.disp.surfLevel.pixel(10, 10), t.g.disp.surfTiles.pixel(64 + 10, 10))
        << "walls again";
}

// --- the bitmap font ---

struct Font : TestGame {
    Font() {
        initScreen();
        target = Surface(200, 100, plat.pixelFormat());
        target.fillRect(makeRect(0, 0, 200, 100), packRgb(target, 128, 128, 128));
        before = target;
    }
    bool changed(int x, int y) const { return target.pixel(x, y) != before.pixel(x, y); }
    // The pixels changed inside the cell of character k, at (x0, y0) and size s.
    int changedIn(int k, int x0, int y0, int s) const {
        int n = 0;
        for (int y = y0; y < y0 + s; ++y)
            for (int x = x0 + k * s; x < x0 + (k + 1) * s; ++x) n += changed(x, y);
        return n;
    }
    Surface target, before;
};

TEST(FontText, ABCFillsThreeCellsWithBlackLetters) {
    Font f;
    drawText(f.g, f.target, 4, 10, 20, "ABC", 16, false);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 200; ++x)
            if (x < 10 || x >= 58 || y < 20 || y >= 36) {
                ASSERT_FALSE(f.changed(x, y)) << x << "," << y;
            }
    for (int k = 0; k < 3; ++k) {
        EXPECT_GT(f.changedIn(k, 10, 20, 16), 20) << "letter " << k;
        // Every drawn pixel is a colour of that letter's own cell in font 4.
        std::set<uint16_t> glyph;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                glyph.insert(f.g.disp.surfFont.pixel(128 + x, 32 * (33 + k) + y));
        for (int y = 20; y < 36; ++y)
            for (int x = 10 + 16 * k; x < 26 + 16 * k; ++x)
                if (f.changed(x, y)) {
                    ASSERT_TRUE(glyph.count(f.target.pixel(x, y)));
                }
    }
}

TEST(FontText, BlanksAndControlCodesTakeTheirPlace) {
    Font f;
    const std::string text = std::string(" \xA0\xAD\x05\x1F") + "X";
    drawText(f.g, f.target, 4, 0, 0, text, 16, false);
    for (int k = 0; k < 5; ++k) EXPECT_EQ(f.changedIn(k, 0, 0, 16), 0) << "cell " << k;
    EXPECT_GT(f.changedIn(5, 0, 0, 16), 0) << "X still lands in the sixth cell";
    drawText(f.g, f.target, 4, 0, 50, "", 16, false);  // nothing, and no trouble
}

TEST(FontText, UserTextLeavesOutCodes140And141) {
    struct Case {
        bool user;
        bool first, second;
    } cases[] = {{false, true, true}, {true, false, true}};
    for (auto c : cases) {
        Font f;
        drawText(f.g, f.target, 4, 0, 0, std::string("\x8D\x8E"), 32, c.user);
        EXPECT_EQ(f.changedIn(0, 0, 0, 32) > 0, c.first) << c.user;
        EXPECT_EQ(f.changedIn(1, 0, 0, 32) > 0, c.second) << c.user;
    }
}

TEST(FontText, NoMagentaAtAnySizeInAnyFont) {
    for (PixelFormat fmt : {PixelFormat::rgb565(), PixelFormat::rgb555()}) {
        TestGame t(fmt);
        t.initScreen();
        const uint16_t key = t.g.disp.surfFont.colorKey();
        for (int16_t size : {16, 24, 32}) {
            Surface s(32 * size, 8 * size, fmt);
            for (uint8_t font = 0; font <= 4; ++font) {
                for (int code = 32; code < 256; code += 32) {
                    s.fillRect(makeRect(0, 0, s.width(), s.height()), 0);
                    std::string line;
                    for (int c = code; c < code + 32; ++c) line += char(c);
                    drawText(t.g, s, font, 0, 0, line, size, false);
                    for (int y = 0; y < size; ++y)
                        for (int x = 0; x < 32 * size; ++x)
                            ASSERT_NE(s.pixel(x, y), key)
                                << size << " font " << int(font) << " code " << code + x / size;
                }
            }
        }
    }
}

TEST(FontText, ALostDisplayIsWaitedOutFirst) {
    Font f;
    f.plat.at(f.plat.now(), ScriptEvent::LoseDisplay);
    f.plat.pumpEvents();
    f.plat.at(f.plat.now() + 500, ScriptEvent::RegainDisplay);
    const uint32_t lostAt = f.plat.now();
    drawText(f.g, f.target, 4, 0, 0, "A", 16, false);
    EXPECT_GE(f.plat.now(), lostAt + 500);
    EXPECT_EQ(f.plat.restores, 1);
    EXPECT_GT(f.changedIn(0, 0, 0, 16), 0);
}

TEST(FontText, PointsFormat) {
    EXPECT_EQ(fiveDigits(0), "00000");
    EXPECT_EQ(fiveDigits(1748), "01748");
    EXPECT_EQ(fiveDigits(123456), "123456");
    EXPECT_EQ(fiveDigits(-60), "-00060");
}

// --- the loading screen ---

TEST(Loading, BlackScreenOneLineAndAWaitThatCtrlSkips) {
    for (bool ctrl : {false, true}) {
        TestGame t;
        t.plat.keyDown(0, kKeyControl);  // quick set-up
        t.initScreen();
        t.plat.keyUp(t.plat.now(), kKeyControl);
        t.plat.pumpEvents();
        t.plat.keyState(kKeyControl);
        if (ctrl) {
            t.plat.keyDown(t.plat.now(), kKeyControl);
            t.plat.pumpEvents();
        }
        t.plat.primary().fillRect(makeRect(0, 0, 640, 480), 0xFFFF);
        const uint32_t start = t.plat.now();
        showLoading(t.g, "Loading GFX", 50);
        if (ctrl)
            EXPECT_EQ(t.plat.now(), start);
        else
            EXPECT_EQ(t.plat.now(), start + 51) << "the first tick more than 50 ms on";
        const Surface& p = t.plat.primary();
        int lit = 0;
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x) {
                const bool inLine = x >= 144 && x < 144 + 11 * 32 && y >= 224 && y < 256;
                if (!inLine) {
                    ASSERT_EQ(p.pixel(x, y), 0) << x << "," << y;
                }
                lit += inLine && p.pixel(x, y) != 0;
            }
        EXPECT_GT(lit, 500);
    }
}

TEST(Loading, StartupShowsItsGraphicsTextsWithTheirWaits) {
    TestGame t;
    t.initScreen();
    EXPECT_GE(t.plat.now(), 7u * 51) << "seven loading texts of 50 ms";
}

// --- input helpers ---

struct Input : ::testing::Test {
    ScriptedPlatform plat;
    Game g{plat};
    void SetUp() override {
        plat.keyDown(0, kKeyControl);
        openScreen(g);
        plat.keyUp(plat.now(), kKeyControl);
        plat.pumpEvents();
        forgetRoundKeys(g);
        g.plat.keyState(kKeyControl);
        t0 = plat.now();
    }
    uint32_t t0 = 0;
};

TEST_F(Input, WaitreleaseWithNothingHeldReturnsAfterOnePass) {
    g.front.lastKey = 65;
    const uint64_t pumps = plat.pumps();
    waitForRelease(g);
    EXPECT_EQ(plat.pumps() - pumps, 1u);
    EXPECT_EQ(g.front.lastKey, 0);
}

TEST_F(Input, WaitreleaseWaitsForEscEnterAndTheLeftButtonOnly) {
    struct Case {
        int vk;
        bool holds;
    } cases[] = {{kKeyEscape, true},   {kKeyEnter, true}, {kMouseLeft, true},
                 {kMouseRight, false}, {kKeyLeft, false},  {kKeyPause, false}};
    for (auto c : cases) {
        const uint32_t t = plat.now();
        plat.keyDown(t, c.vk);
        plat.keyUp(t + 500, c.vk);
        plat.pumpEvents();
        waitForRelease(g);
        EXPECT_EQ(plat.now() >= t + 500, c.holds) << c.vk;
        while (plat.now() < t + 600) plat.pumpEvents();
        forgetRoundKeys(g);
        for (int vk : {kMouseLeft, kMouseRight}) plat.keyState(vk);
    }
}

TEST_F(Input, AClickBetweenTwoPassesKeepsWaitreleaseOneMorePass) {
    plat.keyDown(t0 + 5, kMouseLeft);
    plat.keyUp(t0 + 5, kMouseLeft);
    const uint64_t pumps = plat.pumps();
    waitForRelease(g);
    EXPECT_EQ(plat.pumps() - pumps, 2u);
}

TEST_F(Input, ACharacterTypedDuringWaitreleaseStaysInLastKey) {
    plat.keyDown(t0, kKeyEscape);
    plat.typeChar(t0 + 100, 'a');
    plat.keyUp(t0 + 300, kKeyEscape);
    waitForRelease(g);
    EXPECT_EQ(g.front.lastKey, 'a');
}

TEST_F(Input, GetKeyStatesForgetsPendingPressesButNotTheMouse) {
    for (int vk : {kKeyLeft, kKeyRight, kKeyEscape, kKeyEnter, kKeyPause, kMouseLeft})
        plat.tap(t0, vk, 1);
    plat.pumpEvents();
    plat.pumpEvents();
    forgetRoundKeys(g);
    for (int vk : {kKeyLeft, kKeyRight, kKeyEscape, kKeyEnter, kKeyPause})
        EXPECT_EQ(plat.keyState(vk), 0) << vk;
    EXPECT_NE(plat.keyState(kMouseLeft), 0);
}

TEST_F(Input, AfterALostDisplayPressesAreForgottenAndBitmapsReloaded) {
    for (bool viaPump : {true, false}) {
        const uint32_t t = plat.now();
        plat.at(t, ScriptEvent::LoseDisplay);
        plat.tap(t + 100, kKeyLeft, 20);
        plat.tap(t + 100, kKeyEnter, 20);
        plat.at(t + 400, ScriptEvent::RegainDisplay);
        g.disp.surfTiles = Surface();  // the bitmaps must come back
        const int restores = plat.restores;
        if (viaPump)
            pumpGame(g);
        else
            waitForRelease(g);
        EXPECT_GE(plat.now(), t + 400);
        EXPECT_EQ(plat.restores, restores + 1);
        EXPECT_EQ(g.disp.surfTiles.width(), 128);
        EXPECT_EQ(plat.keyState(kKeyLeft), 0);
        EXPECT_EQ(plat.keyState(kKeyEnter), 0);
    }
}

}  // namespace
}  // namespace rw::test
