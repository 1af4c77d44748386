// The level overview's screen loop: pages of nine levels; the pointer, the
// cursor keys, Page Up and Down, Home and End choose, Enter or a click takes
// the level, Escape goes back. Paced like the info pages, a frame's rest apart.
#include "frontend/overview.h"

#include <algorithm>
#include <vector>

#include "display/display.h"
#include "display/overviewdraw.h"
#include "frontend/input.h"
#include "game.h"
#include "levels/catalog.h"
#include "levels/hiscore.h"
#include "levels/levelcheck.h"
#include "levels/levellist.h"
#include "levels/levelsource.h"
#include "sound/sound.h"

namespace rw {

namespace {

bool inside(const Rect& r, int32_t x, int32_t y) {
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

std::vector<OverviewTile> tilesOf(Game& g) {
    std::vector<OverviewTile> tiles;
    for (int i = 1; i <= g.front.levelCount; ++i) tiles.push_back(overviewTile(g, i));
    return tiles;
}

// The slot under the pointer on a page, or -1.
int slotAt(int32_t x, int32_t y) {
    for (int k = 0; k < kOverviewPerPage; ++k) {
        const Rect r = overviewTileRect(k);
        // The title under the picture belongs to it.
        if (inside(makeRect(r.left - 6, r.top, r.right - r.left + 12, r.bottom - r.top + 16), x, y))
            return k;
    }
    return -1;
}

}  // namespace

OverviewTile overviewTile(Game& g, int level) {
    const Frontend& f = g.front;
    OverviewTile t;
    t.text = f.levelTexts[size_t(level)];
    LevelData d;
    if (parseLevelText(t.text, d).empty()) {
        // Without the arrow every title starts with.
        t.caption = d.title.empty() ? d.title : d.title.substr(1);
        t.best = bestPoints(g, d.title);
    } else {
        // A damaged file has no title to trust: its name says which one it is.
        t.caption = levelFileCaption(g, level);
    }
    // A win stored before a level lost its student or exit counts no more.
    t.solved = !unplayable(t.text, t.label, t.reason) && t.best > 0;
    return t;
}

bool unplayable(const std::string& text, std::string& label, std::string& reason) {
    LevelData d;
    const std::string malformed = parseLevelText(text, d);
    if (!malformed.empty()) {
        label = trFont("FEHLERHAFT");
        reason = malformed;
        return true;
    }
    const std::string unfinished = unfinishedReason(d);
    if (unfinished.empty()) {
        label.clear();
        reason.clear();
        return false;
    }
    label = trFont("UNFERTIG");
    reason = cp1252FromUtf8(unfinished);
    return true;
}

int16_t firstUnsolved(Game& g) {
    const Frontend& f = g.front;
    std::string label, reason;
    for (int i = 1; i <= f.levelCount; ++i) {
        const std::string& text = f.levelTexts[size_t(i)];
        if (unplayable(text, label, reason)) continue;
        LevelData d;
        parseLevelText(text, d);
        if (!levelSolved(g, d.title)) return int16_t(i);
    }
    return 1;
}

int16_t overview(Game& g, const std::string& heading, int16_t current) {
    const int count = g.front.levelCount;
    if (count < 1) return 0;
    const std::vector<OverviewTile> tiles = tilesOf(g);
    const int pages = (count + kOverviewPerPage - 1) / kOverviewPerPage;
    int chosen = std::clamp<int>(current, 1, count) - 1;
    int shownPage = -1;
    Surface page = g.disp.surfFrame;  // the size and pixel format of the screen's pictures
    // Only a move of the pointer chooses: where it stood when the overview
    // opened (on the menu's button) says nothing.
    int32_t lastX, lastY;
    g.plat.pointerPos(lastX, lastY);
    // Presses that opened the overview do not act in it.
    for (int vk : {kMouseLeft, kKeyEnter, kKeyEscape, kKeyLeft, kKeyRight, kKeyUp, kKeyDown,
                   kKeyPageUp, kKeyPageDown, kKeyHome, kKeyEnd})
        keyState(g, vk);
    for (;;) {
        const int pageNr = chosen / kOverviewPerPage;
        if (pageNr != shownPage) {
            composeOverviewPage(g, page, heading, tiles, pageNr);
            shownPage = pageNr;
        }
        int32_t x, y;
        g.plat.pointerPos(x, y);
        drawOverview(g, page, chosen % kOverviewPerPage, x, y);
        g.plat.nextDue(g.plat.tickCount() + 16);
        pumpGame(g);
        if (g.plat.displayLost() != 0) {
            recoverDisplay(g, false);
            page = g.disp.surfFrame;
            shownPage = -1;
            continue;
        }
        // The pointer chooses the level it moves onto; a pointer that stands
        // still leaves the keys their choice.
        g.plat.pointerPos(x, y);
        if (x != lastX || y != lastY) {
            const int k = slotAt(x, y);
            if (k >= 0 && pageNr * kOverviewPerPage + k < count)
                chosen = pageNr * kOverviewPerPage + k;
            lastX = x, lastY = y;
        }
        soundKeys(g);
        // All are asked every pass, so none keeps a stale press for later.
        auto pressed = [&](int vk) { return keyState(g, vk) != 0; };
        // A new click acts where it was made.
        const bool button = leftButton(g, x, y) != 0, enter = pressed(kKeyEnter);
        const bool escape = pressed(kKeyEscape);
        // A step along a row or a column goes nowhere at the list's ends; a page
        // or Home and End go as far as the list reaches.
        int by = 0, along = 0;
        for (auto [vk, step] : {std::pair{kKeyLeft, -1},
                                {kKeyRight, 1},
                                {kKeyUp, -kOverviewColumns},
                                {kKeyDown, kOverviewColumns}})
            if (keyState(g, vk) & 1) along += step;
        for (auto [vk, step] : {std::pair{kKeyPageUp, -kOverviewPerPage},
                                {kKeyPageDown, kOverviewPerPage},
                                {kKeyHome, -count},
                                {kKeyEnd, count}})
            if (keyState(g, vk) & 1) by += step;
        if (along != 0 && chosen + along >= 0 && chosen + along < count) chosen += along;
        if (escape) {
            // The wait keeps this Escape from acting on the screen behind.
            waitForRelease(g);
            return 0;
        }
        if (enter) {
            waitForRelease(g);
            return int16_t(chosen + 1);
        }
        if (button) {
            playSound(g, rules::Sfx::Click);
            const int k = slotAt(x, y);
            if (k >= 0 && pageNr * kOverviewPerPage + k < count) {
                waitForRelease(g);
                return int16_t(pageNr * kOverviewPerPage + k + 1);
            }
            // A page button moves the choice by a page, kept in its place on it.
            if (inside(overviewPageRect(-1), x, y) && pageNr > 0) by -= kOverviewPerPage;
            if (inside(overviewPageRect(+1), x, y) && pageNr + 1 < pages)
                by += std::min(kOverviewPerPage, count - 1 - chosen);
            waitForRelease(g);
        }
        if (by != 0) chosen = std::clamp(chosen + by, 0, count - 1);
    }
}

}  // namespace rw
