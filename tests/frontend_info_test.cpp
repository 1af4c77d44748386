// The info pages: which input moves on, which does not, and the live pointer.
#include <gtest/gtest.h>

#include "frontend/info.h"
#include "frontend_kit.h"

namespace rw::test {
namespace {

// Which page the screen shows now: 1, 2, or 0 for neither (rows above the
// pointer are compared).
int page(Game& g) {
    const Surface& s = *g.disp.surfPrimary;
    for (int nr : {1, 2}) {
        Surface want;
        composeInfo(g, nr, want);
        // A single differing pixel in rows 0 to 299 rules a page out, so a half-drawn screen or a
        // pointer reaching into those rows gives 0.
        if (differ(s, want, 0, 0, 640, 300) == 0) return nr;
    }
    return 0;
}

struct Pages : FrontGame {
    Pages() { markPages(g); }
};

// Schedules one way of moving on at the given time.
void advance(ScriptedPlatform& p, uint32_t at, int vk) {
    // A click needs a position. This one is at y 400, below the rows that page() compares.
    if (vk == kMouseLeft)
        p.click(at, 600, 400);
    else
        p.tap(at, vk);
}

TEST(Info, PagesMoveOnByClickOrEnter) {
    struct Case {
        int first, second;
    } cases[] = {{kMouseLeft, kKeyEnter}, {kKeyEnter, kMouseLeft}, {kKeyEnter, kKeyEnter}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.first << " then " << c.second);
        Pages f;
        const uint32_t t = f.t0();
        // Parks the pointer at y 400 before the first sample. Higher up it would cover compared
        // rows and page() would return 0.
        f.plat.mouseMove(t, 600, 400);
        advance(f.plat, t + 300, c.first);
        advance(f.plat, t + 600, c.second);
        // The page on the screen at each moment, sampled after each event.
        int at250 = -1, at500 = -1;
        f.plat.onPump = [&] {
            // Each window closes just before the next input is due: 250 to 299 ms precedes the
            // first at 300, 500 to 599 the second at 600. The last pump in a window wins, and with
            // no pump there the value stays -1 and the test fails.
            if (f.plat.now() >= t + 250 && f.plat.now() < t + 300) at250 = page(f.g);
            if (f.plat.now() >= t + 500 && f.plat.now() < t + 600) at500 = page(f.g);
            return false;
        };
        f.run([](Game& g) { info(g); });
        EXPECT_EQ(at250, 1);
        EXPECT_EQ(at500, 2);
        // An earlier end would mean that the first input had carried through both pages.
        EXPECT_GE(f.plat.now(), t + 600);
    }
}

// Escape leaves the pages from either one, once it is let go; a page it leaves
// is not followed by the next.
TEST(Info, EscapeOnEitherPageGoesBack) {
    struct Case {
        int onPage;
    } cases[] = {{1}, {2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "Escape on page " << c.onPage);
        Pages f;
        const uint32_t t = f.t0();
        f.plat.mouseMove(t, 600, 400);
        if (c.onPage == 2) advance(f.plat, t + 100, kKeyEnter);
        f.plat.keyDown(t + 300, kKeyEscape);
        f.plat.keyUp(t + 500, kKeyEscape);
        bool sawPage2 = false;
        f.plat.onPump = [&] {
            // Latches, so even one pump showing page 2 counts. With Escape on page 1 it must stay
            // false to the end.
            sawPage2 = sawPage2 || page(f.g) == 2;
            return false;
        };
        f.run([](Game& g) { info(g); });
        EXPECT_EQ(sawPage2, c.onPage == 2);
        EXPECT_GE(f.plat.now(), t + 500) << "left only after the release";
        EXPECT_LT(f.plat.now(), t + 1000);
        EXPECT_EQ(keyState(f.g, kKeyEscape), 0) << "the press is used up";
    }
}

TEST(Info, AHeldButtonLeavesPageOneOnlyAndPageTwoWaitsForTheRelease) {
    Pages f;
    const uint32_t t = f.t0();
    f.plat.mouseMove(t, 600, 400);
    // The button is held for 700 ms, across the change of page. At 1000 ms, after the release at
    // 800, page 2 must still be up, so neither the hold nor the release may count as a second
    // input; the Enter at 1200 ends it.
    f.plat.keyDown(t + 100, kMouseLeft);
    f.plat.keyUp(t + 800, kMouseLeft);
    f.plat.tap(t + 1200, kKeyEnter);
    int at1000 = -1;
    f.plat.onPump = [&] {
        if (f.plat.now() >= t + 1000 && f.plat.now() < t + 1200) at1000 = page(f.g);
        return false;
    };
    f.run([](Game& g) { info(g); });
    EXPECT_EQ(at1000, 2);
    EXPECT_GE(f.plat.now(), t + 1200);
}

TEST(Info, ThePointerFollowsTheMouse) {
    Pages f;
    Game& g = f.g;
    const uint32_t t = f.t0();
    f.plat.mouseMove(t, 100, 100);
    f.plat.mouseMove(t + 200, 300, 250);
    f.plat.tap(t + 400, kKeyEnter);
    f.plat.tap(t + 500, kKeyEnter);
    Surface withPointer;
    bool atFirst = false, atSecond = false;
    f.plat.onPump = [&] {
        const uint32_t now = f.plat.now();
        // Leaves out the first 50 ms, and everything from the first Enter on, when page 1 may no
        // longer be showing.
        if (now < t + 50 || now >= t + 400) return false;
        Surface page1;
        composeInfo(g, 1, page1);
        int x = now < t + 200 ? 100 : 300, y = now < t + 200 ? 100 : 250;
        withPointer = page1;
        withPointer.copyRect(x, y, g.disp.surfTiles, makeRect(32, 96, 32, 32),
                             kCopyPlain | kCopyKeyed);
        // Comparing the whole screen also catches a pointer left behind at 100, 100 after the
        // move. One matching pump for each position is enough, so a picture that lags a little
        // does not fail the test.
        if (differ(*g.disp.surfPrimary, withPointer, 0, 0, 640, 480) == 0)
            (now < t + 200 ? atFirst : atSecond) = true;
        return false;
    };
    f.run([](Game& g) { info(g); });
    EXPECT_TRUE(atFirst);
    EXPECT_TRUE(atSecond);
}

}  // namespace
}  // namespace rw::test
