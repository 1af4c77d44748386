// Taking the screen and loading the bitmaps, the bitmap font, the loading
// screen, and the input helpers with their display recovery.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "display/display.h"
#include "display/exits.h"
#include "display/glyphsizes.h"
#include "display/loading.h"
#include "display/text.h"
#include "frontend/input.h"
#include "testkit.h"

namespace rw::test {
namespace {

// --- screen set-up ---

TEST(Screen, StartupFailuresShowTheirMessageAndEnd) {
    // The empty reason in the second case checks the fallback: the message must end in "kein Grund
    // bekannt" and not break off after the colon.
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
        // A new game for each case, so the count of messages further down starts from nothing.
        TestGame t;
        t.plat.failDisplay = c.noLibrary;
        t.plat.refuseMode = c.refused;
        t.plat.displayWhy = c.why;
        try {
            t.initScreen();
            // Reached only when initScreen returns. The expected way out is the ProgramEnded
            // exception, which stands in here for the end of the process so that the test can look
            // at the status.
            ADD_FAILURE() << "the game went on without a screen: " << c.text;
        } catch (const ProgramEnded& e) {
            EXPECT_EQ(e.status, 1) << c.text;
        }
        // ASSERT and not EXPECT, because the next lines read messages[0], which does not exist
        // when the list is empty.
        ASSERT_EQ(t.plat.messages.size(), 1u);
        EXPECT_EQ(t.plat.messages[0].first, "Rauchweg");
        EXPECT_EQ(t.plat.messages[0].second, c.text);
    }
}

// The key is magenta, full red and full blue without green, packed for the format in use: 31 << 11
// | 31 = 0xF81F with 5-6-5 bits, 31 << 10 | 31 = 0x7C1F with 5-5-5. A key fixed for one format
// would miss the background in the other.
TEST(Screen, SurfacesHaveTheirSizesAndTheKeyFollowsThePixelFormat) {
    struct Case {
        PixelFormat fmt;
        uint16_t key;
    } cases[] = {{PixelFormat::rgb565(), 0xF81F}, {PixelFormat::rgb555(), 0x7C1F}};
    for (auto c : cases) {
        TestGame t(c.fmt);
        t.initScreen();
        Display& d = t.g.disp;
        // Frame and scratch are larger than the 640 by 480 picture by one 32-pixel cell: 640 + 32
        // = 672 across and 480 + 32 = 512 down.
        EXPECT_EQ(d.surfFrame.width(), 672);
        EXPECT_EQ(d.surfScratch.height(), 512);
        // The sheets whose cells are laid over other pictures carry the key; the full pictures
        // below must have none, or magenta in them would turn into holes.
        for (Surface* s : {&d.surfFont, &d.surfGood, &d.surfEvil, &d.surfTiles}) {
            ASSERT_TRUE(s->hasColorKey());
            EXPECT_EQ(s->colorKey(), c.key);
        }
        for (Surface* s : {&d.surfStart, &d.surfInfo1, &d.surfInfo2, &d.surfHigh})
            EXPECT_FALSE(s->hasColorKey());
        // Magenta stays out of a sprite drawn on any background.
        d.surfFrame.fillRect(makeRect(0, 0, 672, 512), packRgb(d.surfFrame, 0, 128, 0));
        // Sixteen sprites of 32 pixels, set 40 apart, so that green shows between them. The last
        // one ends at 3 * 40 + 32 = 152, well inside the 200 by 200 pixels scanned below.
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
    // The level picture is blanked and the screen gets a marker colour first. The wall seen
    // afterwards must then come from the reload, and a marker still there proves that nothing was
    // drawn on the screen.
    t.g.disp.surfLevel.fillRect(makeRect(0, 0, 640, 480), 0);
    t.plat.primary().fillRect(makeRect(0, 0, 640, 480), 0x1234);
    const uint32_t before = t.plat.now();
    loadBitmaps(t.g, false);
    EXPECT_EQ(t.plat.now(), before) << "nothing is waited for";
    EXPECT_EQ(t.plat.primary().pixel(320, 240), 0x1234) << "no loading text";
    // The level is 300 cells of W, so its top left cell is a wall; the wall tile starts at x = 64
    // in the tile sheet.
    EXPECT_EQ(t.g.disp.surfLevel.pixel(10, 10), t.g.disp.surfTiles.pixel(64 + 10, 10))
        << "walls again";
}

// --- the bitmap font ---

struct Font : TestGame {
    // The ground is plain grey and is kept as a copy, so drawing shows up as a difference. A glyph
    // pixel of exactly this grey would count as unchanged, which is why the tests ask for a number
    // of changed pixels and not for an exact shape.
    Font() {
        initScreen();
        target = Surface(200, 100, plat.pixelFormat());
        target.fillRect(makeRect(0, 0, 200, 100), packRgb(target, 128, 128, 128));
        before = target;
    }
    bool changed(int x, int y) const { return target.pixel(x, y) != before.pixel(x, y); }
    // The pixels changed inside the cell of character k, at (x0, y0) and size s.
    int changedIn(int k, int x0, int y0, int s) const {
        // Cells lie side by side without a gap: for k = 1, x0 = 10 and s = 16 the columns 26 to 41
        // are counted.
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
                // Three cells of 16 pixels from x = 10 end before 58, and one row of them from y =
                // 20 ends before 36; outside that box the ground must be untouched.
                ASSERT_FALSE(f.changed(x, y)) << x << "," << y;
            }
    for (int k = 0; k < 3; ++k) {
        // More than 20 of the cell's 256 pixels: enough to tell a letter from a stray dot without
        // tying the test to the drawing of the glyph.
        EXPECT_GT(f.changedIn(k, 10, 20, 16), 20) << "letter " << k;
        // Every drawn pixel is a colour of that letter's own 16-pixel cell in font 4.
        std::set<uint16_t> glyph;
        // In the small font sheet a size has its own block of rows, a font is a column of cells
        // and a character is a row. Font 4 at 16 pixels starts at x = 4 * 16 = 64, and 'A' is row
        // 65 - 32 = 33 of the block.
        const int block = smallFontBlock(16);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                glyph.insert(f.g.disp.surfFontSmall.pixel(64 + x, block + 16 * (33 + k) + y));
        for (int y = 20; y < 36; ++y)
            for (int x = 10 + 16 * k; x < 26 + 16 * k; ++x)
                if (f.changed(x, y)) {
                    ASSERT_TRUE(glyph.count(f.target.pixel(x, y)));
                }
    }
}

TEST(FontText, BlanksAndControlCodesTakeTheirPlace) {
    Font f;
    // A space, the no-break space, the soft hyphen and two control codes. They draw nothing but
    // still take up a cell, so X belongs at x = 5 * 16 = 80.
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
        // The two bytes are 141 and 142. In user text the first must leave its cell empty while
        // its neighbour is still drawn, and drawn in the second cell: the gap does not close up.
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
        // The list mixes sizes that have glyphs of their own with 48, which is stretched from the
        // 32-pixel ones, so both ways of drawing are checked for the key.
        for (int16_t size : {12, 14, 16, 24, 32, 48}) {
            Surface s(32 * size, 8 * size, fmt);
            for (uint8_t font = 0; font <= 4; ++font) {
                // Seven lines of 32 characters cover the codes 32 to 255.
                for (int code = 32; code < 256; code += 32) {
                    // Cleared to black before each line, so a magenta pixel found below can only
                    // come from this call.
                    s.fillRect(makeRect(0, 0, s.width(), s.height()), 0);
                    std::string line;
                    for (int c = code; c < code + 32; ++c) line += char(c);
                    drawText(t.g, s, font, 0, 0, line, size, false);
                    // One line is size pixels high, so the rows below it need no look. In the
                    // message, code + x / size gives the character whose cell holds the pixel.
                    for (int y = 0; y < size; ++y)
                        for (int x = 0; x < 32 * size; ++x)
                            ASSERT_NE(s.pixel(x, y), key)
                                << size << " font " << int(font) << " code " << code + x / size;
                }
            }
        }
    }
}

// The sizes text is set in have glyphs of their own: what lands on the screen
// is the bitmap's cells as the generator drew them, not the 32-pixel letters
// shrunk (which would match the shrink to the pixel).
TEST(FontText, OwnSizesAreCopiedFromTheirOwnCells) {
    Font f;
    const std::string line = "Klein aber fein";
    const int n = int(line.size());
    for (int size : kOwnGlyphSizes)
        for (uint8_t font = 0; font <= Black; ++font) {
            SCOPED_TRACE(testing::Message() << "size " << size << " font " << int(font));
            const uint16_t ground = 0x0841;
            // Both surfaces start equal: one takes the text as drawText sets it, the other the
            // 32-pixel letters shrunk to the same cells.
            Surface own(n * size, size, f.plat.pixelFormat()), shrunk = own;
            for (Surface* s : {&own, &shrunk}) s->fillRect(makeRect(0, 0, n * size, size), ground);
            drawText(f.g, own, font, 0, 0, line, int16_t(size), false);
            int differ = 0;
            for (int k = 0; k < n; ++k) {
                // The glyph's row in both sheets, counted from the space: 'K' is 75 - 32 = 43. The
                // cast to uint8_t keeps codes from 128 up from turning negative.
                const int gl = uint8_t(line[size_t(k)]) - 32;
                shrunk.copyScaled(makeRect(k * size, 0, size, size), f.g.disp.surfFont,
                                  makeRect(32 * font, 32 * gl, 32, 32), BLT_WAIT | BLT_KEYSRC);
                const Surface& small = f.g.disp.surfFontSmall;
                const int cx = font * size, cy = smallFontBlock(size) + gl * size;
                for (int y = 0; y < size; ++y)
                    for (int x = 0; x < size; ++x) {
                        const uint16_t v = small.pixel(cx + x, cy + y);
                        // A pixel of the key colour in the sheet must leave the ground as it was;
                        // the others must arrive unchanged, with no blending or scaling.
                        ASSERT_EQ(own.pixel(k * size + x, y), v == small.colorKey() ? ground : v)
                            << "letter " << k << " at " << x << "," << y;
                    }
            }
            // One differing pixel in the whole line is enough. None at all would mean that the
            // sheet holds shrunken copies and the size has no drawing of its own.
            for (int y = 0; y < size; ++y)
                for (int x = 0; x < n * size; ++x) differ += own.pixel(x, y) != shrunk.pixel(x, y);
            EXPECT_GT(differ, 0) << "the own glyphs are the shrunk ones";
        }
}

// A line cut by the target's edges draws what lies inside exactly as glyphs
// copied one by one would, and nothing outside.
TEST(FontText, LinesCutByTheEdgesMatchGlyphByGlyphCopies) {
    Font f;
    // The cases cut the line at each edge and also put it wholly outside: ten characters of 16
    // pixels from x = -500 end at -340, and y = 150 is below the 100 rows. With x = 185, y = -20
    // and size 24, only 15 columns and 4 rows of the first glyph are left.
    struct Case {
        int x, y, size;
    } cases[] = {{-7, 3, 16}, {-40, -5, 12}, {150, 90, 14}, {185, -20, 24}, {-3, 80, 32},
                 {0, 0, 16},  {190, 0, 12},  {-500, 0, 16}, {0, 150, 16}};
    const std::string line = "Wij \xFC \xC4\xD6\xDF!";
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " size " << c.size);
        Surface got = f.before, want = f.before;
        drawText(f.g, got, 2, int16_t(c.x), int16_t(c.y), line, int16_t(c.size), false);
        // The 32-pixel glyphs come from the big sheet, which has no blocks; the other sizes used
        // here are found in the small sheet, below the start of their block.
        const bool small = c.size != 32;
        const Surface& src = small ? f.g.disp.surfFontSmall : f.g.disp.surfFont;
        const int block = small ? smallFontBlock(c.size) : 0;
        for (size_t k = 0; k < line.size(); ++k) {
            // Counted from 31, so the space gives 1 and control codes give less; these are skipped
            // because they draw nothing. The row in the sheet is then gl - 1: 'W' is 87 - 31 = 56,
            // row 55.
            const int gl = uint8_t(line[k]) - 31;
            if (gl <= 1) continue;
            want.copyRect(c.x + int(k) * c.size, c.y, src,
                          makeRect(2 * c.size, block + (gl - 1) * c.size, c.size, c.size),
                          kCopyPlain | kCopyKeyed);
        }
        // The whole target is compared and not just the line's box, so pixels that land outside
        // it, or wrap round to the next row, are found too.
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 200; ++x)
                ASSERT_EQ(got.pixel(x, y), want.pixel(x, y)) << x << "," << y;
    }
}

// A size without glyphs of its own draws the 32-pixel glyphs stretched, the
// same as a stretched copy of each, also when a line needs more glyphs than
// the store of stretched ones holds and it starts again in the middle.
TEST(FontText, StretchedSizesMatchAStretchOfEachGlyph) {
    Font f;
    std::string line;
    // A hundred different characters, codes 33 to 132, so that one line asks for more stretched
    // glyphs than can be held at once.
    for (int c = 33; c < 33 + 100; ++c) line += char(c);
    for (int size : {48, 20}) {
        SCOPED_TRACE(size);
        for (int pass = 0; pass < 2; ++pass) {  // the second from a full store
            // Made anew for each pass. The second pass must give the same picture although the
            // store still holds what the first one left in it.
            Surface got(int(line.size()) * size, size, f.plat.pixelFormat()), want = got;
            for (Surface* s : {&got, &want}) s->fillRect(makeRect(0, 0, got.width(), size), 0x0841);
            drawText(f.g, got, 1, 0, 0, line, int16_t(size), false);
            // The expected line is built straight from the big sheet: x = 32 is the column of font
            // 1, and the row is the code less 32, times 32. No store is involved on this side.
            for (size_t k = 0; k < line.size(); ++k)
                want.copyScaled(makeRect(int(k) * size, 0, size, size), f.g.disp.surfFont,
                                makeRect(32, 32 * (uint8_t(line[k]) - 32), 32, 32),
                                BLT_WAIT | BLT_KEYSRC);
            for (int y = 0; y < size; ++y)
                for (int x = 0; x < got.width(); ++x)
                    ASSERT_EQ(got.pixel(x, y), want.pixel(x, y)) << x << "," << y;
        }
    }
}

// The dot of i and j stands apart from the stem in every face at every size
// the game sets text in: a row between them holds none of the letter's fill
// (the flame faces' dark rim may meet there at the small sizes, where a cell
// has no room for more), and from 24 pixels up none of its ink at all, so
// "fein" never reads "feln".
TEST(FontText, TheDotOfIAndJStandsApartFromTheStem) {
    Font f;
    for (int size : {12, 14, 16, 24, 32, 48})
        for (uint8_t font = 0; font <= Black; ++font)
            for (char letter : {'i', 'j'}) {
                SCOPED_TRACE(testing::Message()
                             << letter << " size " << size << " font " << int(font));
                const uint16_t ground = 0xFFFF;  // white: no colour of any glyph
                Surface s(size, size, f.plat.pixelFormat());
                s.fillRect(makeRect(0, 0, size, size), ground);
                drawText(f.g, s, font, 0, 0, std::string(1, letter), int16_t(size), false);
                // Decides whether a pixel counts as part of the letter. The bits are split as
                // 5-6-5 and scaled to 0..255, so this fits that pixel format only. For the
                // coloured faces below 24 pixels the sum of the channels must reach 150: 0x2104
                // gives 32 + 32 + 32 = 96 and passes for rim, 0x8410 gives 131 + 129 + 131 = 391
                // and is fill.
                auto fill = [&](uint16_t v) {
                    if (v == ground) return false;
                    if (font == Black || size >= 24) return true;
                    const int r = (v >> 11) * 255 / 31, g = (v >> 5 & 63) * 255 / 63,
                              b = (v & 31) * 255 / 31;
                    return r + g + b >= 150;  // brighter than the rim
                };
                // The number of letter pixels in each row; the shape is then judged from this
                // profile alone.
                std::vector<int> row(size_t(size), 0);
                for (int y = 0; y < size; ++y)
                    for (int x = 0; x < size; ++x) row[size_t(y)] += fill(s.pixel(x, y));
                // Walks down the profile in three steps: past the empty rows on top, through the
                // dot, through the gap. If a 16-pixel letter had its dot in rows 2 and 3 and its
                // stem from row 5, this would give dotTop = 2, gapTop = 4 and y = 5.
                int y = 0;
                while (y < size && row[size_t(y)] == 0) ++y;
                const int dotTop = y;
                while (y < size && row[size_t(y)] > 0) ++y;
                const int gapTop = y;
                while (y < size && row[size_t(y)] == 0) ++y;
                // With no ink at all, both marks run to the bottom and are equal.
                ASSERT_LT(dotTop, gapTop) << "no dot";
                // When dot and stem touch, the first run of inked rows is the whole letter, and
                // the search for the next one runs off the end of the cell.
                ASSERT_LT(y, size) << "dot and stem are one: no empty row between them";
                // These two bounds keep a letter broken in the wrong place from passing: at 12
                // pixels at least 3 rows must lie from the stem's top down, and the part above the
                // gap may be at most 4 rows high.
                EXPECT_GE(size - y, size / 4) << "the stem is below the gap";
                EXPECT_LE(gapTop - dotTop, size / 3) << "the part above the gap is a dot";
            }
}

// Umlauts stay umlauts at the small sizes too: in the plain faces the two
// dots and the letter are three parts, not one blob.
TEST(FontText, UmlautDotsStandApartAtEverySize) {
    Font f;
    for (int size : {12, 14, 16, 24, 32})
        for (uint8_t font : {uint8_t(Black), uint8_t(Light)})
            for (int code : {0xC4, 0xD6, 0xDC, 0xE4, 0xF6, 0xFC}) {
                SCOPED_TRACE(testing::Message()
                             << "size " << size << " font " << int(font) << " code " << code);
                const uint16_t ground = 0x8410;  // mid grey: no colour of these faces
                Surface s(size, size, f.plat.pixelFormat());
                s.fillRect(makeRect(0, 0, size, size), ground);
                drawText(f.g, s, font, 0, 0, std::string(1, char(code)), int16_t(size), false);
                // One mark per pixel, row after row. A pixel already marked belongs to a part that
                // has been counted.
                std::vector<int> seen(size_t(size * size), 0);
                int parts = 0;
                for (int y = 0; y < size; ++y)
                    for (int x = 0; x < size; ++x) {
                        if (s.pixel(x, y) == ground || seen[size_t(y * size + x)]) continue;
                        // An inked pixel not seen before starts a new part; the loop below marks
                        // all that hangs together with it, so that the scan does not count it
                        // again.
                        ++parts;
                        std::vector<std::pair<int, int>> todo = {{x, y}};
                        // Marked when it is put on the list and not when it is taken off, or a
                        // pixel with several neighbours would be listed more than once.
                        seen[size_t(y * size + x)] = 1;
                        while (!todo.empty()) {
                            // Taken by value, since pop_back destroys the element.
                            auto [px, py] = todo.back();
                            todo.pop_back();
                            // Four neighbours and no diagonals: a dot that touches the letter only
                            // at a corner still counts as apart.
                            for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
                                const int nx = px + dx, ny = py + dy;
                                // Must come before the pixel and the mark are read, as both would
                                // be read outside the cell at its edges.
                                if (nx < 0 || ny < 0 || nx >= size || ny >= size) continue;
                                if (s.pixel(nx, ny) == ground || seen[size_t(ny * size + nx)])
                                    continue;
                                seen[size_t(ny * size + nx)] = 1;
                                todo.push_back({nx, ny});
                            }
                        }
                    }
                // Two dots and the letter make three; a face may draw the letter itself in more
                // pieces.
                EXPECT_GE(parts, 3);
            }
}

// German and English need these beyond ASCII: umlauts, sharp s, the quotes,
// dashes and apostrophes. Each has a glyph in every face and size, not an empty
// cell and not the box of a missing letter.
TEST(FontText, TheLettersBothLanguagesNeedAreInEveryFace) {
    Font f;
    // The umlauts and the sharp s come first; then, as in Windows-1252, the double quotes 84, 93
    // and 94, the single ones 82, 91 and 92 (the last is also the apostrophe), and the dashes 96
    // and 97.
    const std::string needed = "\xE4\xF6\xFC\xC4\xD6\xDC\xDF\x84\x93\x94\x82\x91\x92\x96\x97'\"";
    for (int size : {12, 14, 16, 24, 32})
        for (uint8_t font = 0; font <= Black; ++font) {
            SCOPED_TRACE(testing::Message() << "size " << size << " font " << int(font));
            // Draws one character on white and returns its pixels, so that two glyphs can be
            // compared as a whole. Reading size * size values in one go relies on rows that follow
            // each other without padding.
            auto drawn = [&](char c) {
                Surface s(size, size, f.plat.pixelFormat());
                s.fillRect(makeRect(0, 0, size, size), 0xFFFF);
                drawText(f.g, s, font, 0, 0, std::string(1, c), int16_t(size), false);
                return std::vector<uint16_t>(s.data(), s.data() + size * size);
            };
            // Code 127 serves as the sample of the box drawn for a missing letter.
            const std::vector<uint16_t> box = drawn('\x7F');
            for (char c : needed) {
                const std::vector<uint16_t> px = drawn(c);
                EXPECT_GT(
                    std::count_if(px.begin(), px.end(), [](uint16_t v) { return v != 0xFFFF; }), 0)
                    << "code " << int(uint8_t(c)) << " is empty";
                EXPECT_NE(px, box) << "code " << int(uint8_t(c)) << " is the missing-letter box";
            }
        }
}

TEST(FontText, ALostDisplayIsWaitedOutFirst) {
    Font f;
    f.plat.at(f.plat.now(), ScriptEvent::LoseDisplay);
    // Pumped once so that the display is already lost when drawText is called; the return, half a
    // second later, can then happen only while drawText waits.
    f.plat.pumpEvents();
    f.plat.at(f.plat.now() + 500, ScriptEvent::RegainDisplay);
    const uint32_t lostAt = f.plat.now();
    drawText(f.g, f.target, 4, 0, 0, "A", 16, false);
    EXPECT_GE(f.plat.now(), lostAt + 500);
    // One restore for one loss. The letter must still be drawn after the wait, not dropped.
    EXPECT_EQ(f.plat.restores, 1);
    EXPECT_GT(f.changedIn(0, 0, 0, 16), 0);
}

TEST(FontText, PointsFormat) {
    EXPECT_EQ(fiveDigits(0), "00000");
    EXPECT_EQ(fiveDigits(1748), "01748");
    // Five digits is the least and not the most: longer numbers are not cut, and the minus sign
    // comes on top of the five.
    EXPECT_EQ(fiveDigits(123456), "123456");
    EXPECT_EQ(fiveDigits(-60), "-00060");
}

// A message box's lines: a reason reads in whole words, a path breaks after a
// slash, a code without either is cut, and no line is ever wider than asked.
TEST(FontText, WrapsLinesForABox) {
    // A line ends after the last space or slash that fits: of "Die Datei ist" 12 characters reach
    // into "ist", so the line is "Die Datei ". A break that would leave the line too short is
    // passed over: 3 of 8 characters in "ab cdefghijkl" is too early, so the cut comes at 8.
    // Hyphens are no break, as the code shows, and a space that no longer fits begins the next
    // line.
    struct Case {
        const char* name;
        std::string text;
        size_t width;
        std::vector<std::string> lines;
    } cases[] = {
        {"short", "Zu kurz", 28, {"Zu kurz"}},
        {"empty", "", 10, {""}},
        {"words",
         "Die Datei ist zu kurz: 4 Zeichen",
         12,
         {"Die Datei ", "ist zu ", "kurz: 4 ", "Zeichen"}},
        {"path",
         "/home/anna/.local/share/rauchweg/levels/x.rwl",
         16,
         {"/home/anna/", ".local/share/", "rauchweg/levels/", "x.rwl"}},
        {"code", "B-gJ1QT5LN9XfVvi67-4faI7", 10, {"B-gJ1QT5LN", "9XfVvi67-4", "faI7"}},
        {"a break too early cuts", "ab cdefghijkl", 8, {"ab cdefg", "hijkl"}},
        {"line breaks", "eins\nzwei drei", 6, {"eins", "zwei ", "drei"}},
        {"a space at the width", "abcdef ghij", 6, {"abcdef", " ghij"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::string> got = wrapText(c.text, c.width);
        EXPECT_EQ(got, c.lines);
        std::string joined;
        for (const std::string& l : got) {
            EXPECT_LE(l.size(), c.width);
            joined += l;
        }
        // Nothing is lost but the line breaks themselves.
        std::string plain = c.text;
        // Spaces stay on the lines they end or begin, so joining the lines must give back the
        // text; only the line feeds are taken out before comparing.
        std::erase(plain, '\n');
        EXPECT_EQ(joined, plain);
    }
}

// --- the loading screen ---

TEST(Loading, BlackScreenOneLineAndAWaitThatCtrlSkips) {
    for (bool ctrl : {false, true}) {
        TestGame t;
        // Ctrl held during the set-up skips the waits of the loading texts shown there.
        t.plat.keyDown(0, kKeyControl);  // quick set-up
        t.initScreen();
        t.plat.keyUp(t.plat.now(), kKeyControl);
        t.plat.pumpEvents();
        // A press is remembered until it is asked for. Asking here uses up the one from the
        // set-up, which would otherwise skip the wait in the case without Ctrl.
        keyState(t.g, kKeyControl);
        if (ctrl) {
            t.plat.keyDown(t.plat.now(), kKeyControl);
            t.plat.pumpEvents();
        }
        // White first, so that the black found below must have been painted by showLoading.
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
                // Eleven characters of 32 pixels are 352 wide, centred at (640 - 352) / 2 = 144;
                // the height is centred at (480 - 32) / 2 = 224.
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
    // A lower bound of 357 ms. Each wait ends on the first tick beyond 50 ms, and the set-up may
    // take longer for other reasons.
    EXPECT_GE(t.plat.now(), 7u * 51) << "seven loading texts of 50 ms";
}

// --- input helpers ---

struct Input : ::testing::Test {
    // Declared before the game, which is built on a reference to it and must be destroyed first.
    ScriptedPlatform plat;
    Game g{plat};
    void SetUp() override {
        // Sets up the screen with Ctrl held to skip the waits, then clears all traces of it: the
        // release is pumped in, the round's keys are forgotten and Ctrl is asked for once, since
        // its press would still be remembered. The tests count their moments from t0, taken after
        // that.
        plat.keyDown(0, kKeyControl);
        openScreen(g);
        plat.keyUp(plat.now(), kKeyControl);
        plat.pumpEvents();
        forgetRoundKeys(g);
        keyState(g, kKeyControl);
        t0 = plat.now();
    }
    uint32_t t0 = 0;
};

TEST_F(Input, WaitreleaseWithNothingHeldReturnsAfterOnePass) {
    g.front.lastKey = 65;
    // The counter runs on from the set-up, so only the difference tells how many passes the call
    // made.
    const uint64_t pumps = plat.pumps();
    waitForRelease(g);
    EXPECT_EQ(plat.pumps() - pumps, 1u);
    // lastKey is cleared even when there is nothing to wait for.
    EXPECT_EQ(g.front.lastKey, 0);
}

TEST_F(Input, WaitreleaseWaitsForEscEnterAndTheLeftButtonOnly) {
    struct Case {
        int vk;
        bool holds;
    } cases[] = {{kKeyEscape, true},   {kKeyEnter, true}, {kMouseLeft, true},
                 {kMouseRight, false}, {kKeyLeft, false}, {kKeyPause, false}};
    for (auto c : cases) {
        const uint32_t t = plat.now();
        plat.keyDown(t, c.vk);
        plat.keyUp(t + 500, c.vk);
        plat.pumpEvents();
        waitForRelease(g);
        // The key goes up after 500 ms, so the clock shows whether the call waited for it; the
        // keys that must not hold it return earlier.
        EXPECT_EQ(plat.now() >= t + 500, c.holds) << c.vk;
        while (plat.now() < t + 600) plat.pumpEvents();
        // The loop above plays out the key's release, and here remembered presses are dropped, so
        // that the next case starts clean. The mouse buttons are not among the round's keys and
        // have to be asked for one by one.
        forgetRoundKeys(g);
        for (int vk : {kMouseLeft, kMouseRight}) keyState(g, vk);
    }
}

TEST_F(Input, AClickBetweenTwoPassesKeepsWaitreleaseOneMorePass) {
    // Down and up at the same moment: no pass finds the button held, but the press is remembered.
    // It costs one pass more than the single one needed with nothing held.
    plat.keyDown(t0 + 5, kMouseLeft);
    plat.keyUp(t0 + 5, kMouseLeft);
    const uint64_t pumps = plat.pumps();
    waitForRelease(g);
    EXPECT_EQ(plat.pumps() - pumps, 2u);
}

TEST_F(Input, ACharacterTypedDuringWaitreleaseStaysInLastKey) {
    plat.keyDown(t0, kKeyEscape);
    // Typed while Esc is still down. waitForRelease must therefore clear lastKey before it waits
    // and not after, or the character would be lost.
    plat.typeChar(t0 + 100, 'a');
    plat.keyUp(t0 + 300, kKeyEscape);
    waitForRelease(g);
    EXPECT_EQ(g.front.lastKey, 'a');
}

TEST_F(Input, ForgettingRoundKeysLeavesTheMouse) {
    for (int vk : {kKeyLeft, kKeyRight, kKeyEscape, kKeyEnter, kKeyPause, kMouseLeft})
        plat.tap(t0, vk, 1);
    plat.pumpEvents();
    plat.pumpEvents();
    forgetRoundKeys(g);
    for (int vk : {kKeyLeft, kKeyRight, kKeyEscape, kKeyEnter, kKeyPause})
        EXPECT_EQ(keyState(g, vk), 0) << vk;
    // The click must outlive the call, because the mouse is not one of the keys forgotten.
    EXPECT_NE(keyState(g, kMouseLeft), 0);
}

TEST_F(Input, AfterALostDisplayPressesAreForgottenAndBitmapsReloaded) {
    // Both ways into the recovery are tried, pumpGame and waitForRelease; they must leave the same
    // state behind.
    for (bool viaPump : {true, false}) {
        const uint32_t t = plat.now();
        plat.at(t, ScriptEvent::LoseDisplay);
        // Pressed and let go between the loss at t and the return at t + 400: such presses were
        // not meant for the game and must not act once it goes on.
        plat.tap(t + 100, kKeyLeft, 20);
        plat.tap(t + 100, kKeyEnter, 20);
        plat.at(t + 400, ScriptEvent::RegainDisplay);
        // Emptied, so that the width of 128 checked below can only come from a reload.
        g.disp.surfTiles = Surface();  // the bitmaps must come back
        const int restores = plat.restores;
        if (viaPump)
            pumpGame(g);
        else
            waitForRelease(g);
        EXPECT_GE(plat.now(), t + 400);
        EXPECT_EQ(plat.restores, restores + 1);
        EXPECT_EQ(g.disp.surfTiles.width(), 128);
        EXPECT_EQ(keyState(g, kKeyLeft), 0);
        EXPECT_EQ(keyState(g, kKeyEnter), 0);
    }
}

}  // namespace
}  // namespace rw::test

namespace rw::test {
namespace {

// A line laid round blocked spans (the exits under a bar): whole words move
// past a span while the line still fits so, else single letters do; leading
// spaces go first when it runs too long.
TEST(PlaceAround, WordsThenLettersGoRoundTheBlockedSpans) {
    using Spans = std::vector<std::pair<int32_t, int32_t>>;
    // Characters are 10 wide and start at 0. With 35..45 blocked, "cd" would begin at 30 and hit
    // the span, so the word moves to 45. With 10..20 blocked and the end at 50, "abcd" moved whole
    // would reach 60, so only the letters from b on move. A space may lie on a blocked span, as at
    // 20 in the third case. The -1 marks a leading space that was given up: the three characters
    // left just fill 10 to 40.
    struct Case {
        const char* name;
        std::string text;
        int32_t right;
        Spans blocked;
        std::vector<int32_t> xs;
    } cases[] = {
        {"nothing in the way", "ab c", 100, {}, {0, 10, 20, 30}},
        {"a word moves whole", "ab cd", 100, {{35, 45}}, {0, 10, 20, 45, 55}},
        {"a span under a space", "ab cd", 100, {{20, 30}}, {0, 10, 30, 40, 50}},
        {"letters where words no longer fit", "abcd", 50, {{10, 20}}, {0, 20, 30, 40}},
        {"leading spaces given up", "  ab", 40, {{0, 10}}, {-1, 10, 20, 30}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(placeAround(c.text, 0, c.right, 10, c.blocked), c.xs);
    }
}

}  // namespace
}  // namespace rw::test
