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
#include "levels/hiscore.h"
#include "levels/levelcheck.h"
#include "levels/levelsource.h"
#include "sound/sound.h"

namespace rw {

namespace {

bool inside(const RECT& r, int32_t x, int32_t y) {
    return x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom;
}

std::vector<OverviewTile> tilesof(Game& g) {
    const Frontend& f = g.front;
    std::vector<OverviewTile> tiles;
    for (int i = 1; i <= f.levelCount; ++i) {
        OverviewTile t;
        t.text = f.levelTexts[size_t(i)];
        LevelData d;
        if (parseLevelText(t.text, d).empty()) {
            t.title = d.title;
            t.best = bestpoints(g, d.title);
        } else {
            t.title = t.text.substr(0, 20);
        }
        // A win stored before a level lost its student or exit counts no more.
        t.solved = !unplayable(t.text, t.label, t.reason) && t.best > 0;
        tiles.push_back(t);
    }
    return tiles;
}

// The slot under the pointer on a page, or -1.
int slotat(int32_t x, int32_t y) {
    for (int k = 0; k < kOverviewPerPage; ++k) {
        const RECT r = overviewTileRect(k);
        // The title under the picture belongs to it.
        if (inside(makerect(r.Left - 6, r.Top, r.Right - r.Left + 12, r.Bottom - r.Top + 16), x, y))
            return k;
    }
    return -1;
}

}  // namespace

bool unplayable(const std::string& text, std::string& label, std::string& reason) {
    LevelData d;
    const std::string malformed = parseLevelText(text, d);
    if (!malformed.empty()) {
        label = "FEHLERHAFT";
        reason = malformed;
        return true;
    }
    const std::string unfinished = unfinishedReason(d);
    if (unfinished.empty()) {
        label.clear();
        reason.clear();
        return false;
    }
    label = "UNFERTIG";
    reason = cp1252FromUtf8(unfinished);
    return true;
}

int16_t firstunsolved(Game& g) {
    const Frontend& f = g.front;
    std::string label, reason;
    for (int i = 1; i <= f.levelCount; ++i) {
        const std::string& text = f.levelTexts[size_t(i)];
        if (unplayable(text, label, reason)) continue;
        LevelData d;
        parseLevelText(text, d);
        if (!levelsolved(g, d.title)) return int16_t(i);
    }
    return 1;
}

int16_t overview(Game& g, const std::string& heading, int16_t current) {
    const int count = g.front.levelCount;
    if (count < 1) return 0;
    const std::vector<OverviewTile> tiles = tilesof(g);
    const int pages = (count + kOverviewPerPage - 1) / kOverviewPerPage;
    int chosen = std::clamp<int>(current, 1, count) - 1;
    int shownPage = -1;
    Surface page = g.disp.surfFrame;  // the size and pixel format of the screen's pictures
    // Only a move of the pointer chooses: where it stood when the overview
    // opened (on the menu's button) says nothing.
    int32_t lastX, lastY;
    g.plat.GetCursorPos(lastX, lastY);
    // Presses that opened the overview do not act in it.
    for (int vk : {VK_LBUTTON, VK_RETURN, VK_ESCAPE, VK_LEFT, VK_RIGHT, VK_UP, VK_DOWN, VK_PRIOR,
                   VK_NEXT, VK_HOME, VK_END})
        g.plat.GetAsyncKeyState(vk);
    for (;;) {
        const int pageNr = chosen / kOverviewPerPage;
        if (pageNr != shownPage) {
            composeoverviewpage(g, page, heading, tiles, pageNr);
            shownPage = pageNr;
        }
        int32_t x, y;
        g.plat.GetCursorPos(x, y);
        drawoverview(g, page, chosen % kOverviewPerPage, x, y);
        g.plat.nextDue(g.plat.tickCount() + 16);
        MyDoEvents(g);
        if (g.plat.testCooperativeLevel() != 0) {
            recoverdisplay(g, false);
            page = g.disp.surfFrame;
            shownPage = -1;
            continue;
        }
        // A click acts where the pointer was when it was made, read after the
        // pump that brought it. The pointer chooses the level it moves onto; a
        // pointer that stands still leaves the keys their choice.
        g.plat.GetCursorPos(x, y);
        if (x != lastX || y != lastY) {
            const int k = slotat(x, y);
            if (k >= 0 && pageNr * kOverviewPerPage + k < count)
                chosen = pageNr * kOverviewPerPage + k;
            lastX = x, lastY = y;
        }
        soundkeys(g);
        // All are asked every pass, so none keeps a stale press for later.
        auto pressed = [&](int vk) { return g.plat.GetAsyncKeyState(vk) != 0; };
        const bool button = pressed(VK_LBUTTON), enter = pressed(VK_RETURN);
        const bool escape = pressed(VK_ESCAPE);
        // A step along a row or a column goes nowhere at the list's ends; a page
        // or Home and End go as far as the list reaches.
        int by = 0, along = 0;
        for (auto [vk, step] : {std::pair{VK_LEFT, -1},
                                {VK_RIGHT, 1},
                                {VK_UP, -kOverviewColumns},
                                {VK_DOWN, kOverviewColumns}})
            if (g.plat.GetAsyncKeyState(vk) & 1) along += step;
        for (auto [vk, step] : {std::pair{VK_PRIOR, -kOverviewPerPage},
                                {VK_NEXT, kOverviewPerPage},
                                {VK_HOME, -count},
                                {VK_END, count}})
            if (g.plat.GetAsyncKeyState(vk) & 1) by += step;
        if (along != 0 && chosen + along >= 0 && chosen + along < count) chosen += along;
        if (escape) {
            // The wait keeps this Escape from acting on the screen behind.
            waitrelease(g);
            return 0;
        }
        if (enter) {
            waitrelease(g);
            return int16_t(chosen + 1);
        }
        if (button) {
            playsound(g, rules::Sfx::Klick);
            const int k = slotat(x, y);
            if (k >= 0 && pageNr * kOverviewPerPage + k < count) {
                waitrelease(g);
                return int16_t(pageNr * kOverviewPerPage + k + 1);
            }
            // A page button moves the choice by a page, kept in its place on it.
            if (inside(overviewPageRect(-1), x, y) && pageNr > 0) by -= kOverviewPerPage;
            if (inside(overviewPageRect(+1), x, y) && pageNr + 1 < pages)
                by += std::min(kOverviewPerPage, count - 1 - chosen);
            waitrelease(g);
        }
        if (by != 0) chosen = std::clamp(chosen + by, 0, count - 1);
    }
}

}  // namespace rw
