// rwl solve and rwl png as a level designer runs them: a printed win that
// rwl play wins with its score, the exit statuses, and a picture that holds
// exactly the frame the round loop composes on the scripted platform.
#include <gtest/gtest.h>
#include <png.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "display/display.h"
#include "frontend/round.h"
#include "levels/catalog.h"
#include "levels/levelsource.h"
#include "platform/resources.h"
#include "rwl_kit.h"
#include "testkit.h"

namespace rw {
namespace {

namespace fs = std::filesystem;

struct Tool : test::RwlFixture {};

// A corridor down to a crossing with a bomb to the left and the exit to the
// right: one arrow wins it.
std::string crossing(bool exit) {
    std::string src = "title \"KREUZUNG\"\npoints 300\nstock 0 1 0 0\nmap\n";
    const char* rows[] = {"WWWWWWWWW", "WW WWWWWW", "WW WWWWWW", exit ? "WH     ZW" : "WH      W"};
    for (int r = 0; r < 15; ++r) {
        std::string row = r < 4 ? rows[r] : "";
        row.resize(20, 'W');
        src += "|" + row + "|\n";
    }
    src += "persons\nstudent 3 2 down\n";
    std::string text, why;
    EXPECT_TRUE(compileLevelSource(src, text, why)) << why;
    return text;
}

TEST_F(Tool, SolvePrintsAWinThatRwlPlayWinsWithItsScore) {
    const std::string level = put("crossing.rwl", crossing(true));
    auto [status, out] = rwl("solve " + level + " --seconds 20");
    ASSERT_EQ(status, 0) << read(dir / "err");
    ASSERT_EQ(out.rfind("# KREUZUNG: won, score ", 0), 0u) << out;
    const std::string score = out.substr(23, out.find('\n') - 23);
    const std::string moves = put("crossing.moves", out);
    auto [played, json] = rwl("play " + level + " --moves " + moves);
    EXPECT_EQ(played, 0);
    EXPECT_NE(json.find("\"outcome\": \"won\""), std::string::npos) << json;
    EXPECT_NE(json.find("\"score\": " + score + ","), std::string::npos) << json;

    // -o writes the same file and prints nothing.
    auto [again, quiet] = rwl("solve " + level + " --seconds 20 -o " + (dir / "o.moves").string());
    EXPECT_EQ(again, 0);
    EXPECT_EQ(quiet, "");
    EXPECT_EQ(read(dir / "o.moves"), out);
}

TEST_F(Tool, SolveExitStatuses) {
    const std::string closed = put("closed.rwl", crossing(false));
    const std::string source = put("src.txt", "title \"x\"\n");
    struct Case {
        std::string args;
        int status;
    } cases[] = {
        {"solve " + closed + " --seconds 1", 1},
        {"solve " + (dir / "absent.rwl").string(), 2},
        {"solve " + source, 2},
        {"solve @99", 2},
        {"solve", 2},
        {"solve @1 --seconds 0", 2},
        {"solve @1 --fast", 2},
    };
    for (const Case& c : cases) EXPECT_EQ(rwl(c.args).first, c.status) << c.args;
    EXPECT_EQ(rwl("solve " + closed + " --seconds 1").second, "") << "no win, nothing printed";
}

TEST_F(Tool, CheckWithSolveSaysWhetherAWinIsFound) {
    const std::string open = put("open.rwl", crossing(true));
    const std::string closed = put("closed.rwl", crossing(false));
    auto [status, out] = rwl("check --solve --seconds 2 " + open + " " + closed);
    EXPECT_EQ(status, 0);
    EXPECT_NE(out.find(open + ": ok\n" + open + ": rwl solve wins it: score "), std::string::npos)
        << out;
    EXPECT_NE(out.find(closed + ": warning: rwl solve found no win within 2 s\n"),
              std::string::npos)
        << out;
}

// The picture read back into the 16-bit pixels it was made from.
bool readPng(const std::string& path, Surface& s) {
    png_image img{};
    img.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&img, path.c_str())) return false;
    img.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(img));
    if (!png_image_finish_read(&img, nullptr, rgb.data(), 0, nullptr)) return false;
    s = Surface(int(img.width), int(img.height), PixelFormat::rgb565());
    for (int y = 0; y < s.height(); ++y)
        for (int x = 0; x < s.width(); ++x) {
            const uint8_t* p = &rgb[(size_t(y) * img.width + x) * 3];
            // The eight bits of each channel are its few bits repeated below.
            if (p[0] != ((p[0] >> 3) << 3 | p[0] >> 5) || p[1] != ((p[1] >> 2) << 2 | p[1] >> 6) ||
                p[2] != ((p[2] >> 3) << 3 | p[2] >> 5))
                return false;
            s.setPixel(x, y, uint16_t((p[0] >> 3) << 11 | (p[1] >> 2) << 5 | p[2] >> 3));
        }
    return true;
}

// The frame the round loop shows after step `step` of the stored solution of
// level 1, on the scripted platform, with the pointer parked at (px, 8) on the
// top bar, where it changes nothing but its own square.
Surface composed(int step, int px) {
    test::TestGame t;
    t.initScreen();
    std::string text;
    builtinString(101, text);
    t.load(text);
    // 0 lay 17 3 u; 0 lay 17 6 r: the down icon, its cell, the right icon, its cell.
    const int clicks[4][2] = {{32 + 96 * 2 + 40, 16},
                              {16 * 32 + 16, 2 * 32 + 16},
                              {32 + 96 * 1 + 40, 16},
                              {16 * 32 + 16, 5 * 32 + 16}};
    // The slide-in takes about half a second; the clicks come while the round is paused.
    uint32_t at = t.plat.now();
    t.plat.mouseMove(at, px, 8);
    at += 1000;
    for (const auto& c : clicks) t.plat.click(at += 200, c[0], c[1]);
    t.plat.mouseMove(at += 200, px, 8);
    t.plat.tap(at += 200, kKeyPause, 1);
    Surface shot;
    struct Seen {};
    t.plat.onPump = [&]() {
        if (t.g.round.steps() == uint32_t(step) && t.g.round.frames > 0 && shot.width() == 0) {
            shot = *t.g.disp.surfPrimary;
            throw Seen{};
        }
        return false;
    };
    try {
        playLevel(t.g);
    } catch (const Seen&) {
    }
    return shot;
}

TEST_F(Tool, PngHoldsTheFrameTheRoundComposes) {
    // The tool speaks English in the tests, and draws its picture in it.
    struct English {
        English() { setLanguage(Language::English); }
        ~English() { setLanguage(Language::German); }
    } english;
    const std::string moves = RW_SOURCE_DIR "/assets/solutions/01.moves";
    for (int step : {40, 77}) {
        const std::string png = (dir / ("s" + std::to_string(step) + ".png")).string();
        ASSERT_EQ(
            rwl("png @1 -o " + png + " --moves " + moves + " --step " + std::to_string(step)).first,
            0)
            << read(dir / "err");
        Surface pic;
        ASSERT_TRUE(readPng(png, pic)) << png;
        ASSERT_EQ(pic.width(), 640);
        ASSERT_EQ(pic.height(), 480);
        const Surface left = composed(step, 8), right = composed(step, 400);
        ASSERT_EQ(left.width(), 640) << "the round did not reach step " << step;
        // Everywhere but under each pointer the frame is the picture, pixel for pixel.
        int differ = 0, compared = 0;
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x) {
                const bool underLeft = x >= 8 && x < 40 && y >= 8 && y < 40;
                const Surface& ref = underLeft ? right : left;
                ++compared;
                differ += ref.pixel(x, y) != pic.pixel(x, y);
            }
        EXPECT_EQ(differ, 0) << "step " << step << ": " << differ << " of " << compared;
    }
    // At the start: the paused round before any move.
    const std::string start = (dir / "start.png").string();
    ASSERT_EQ(rwl("png @1 -o " + start).first, 0) << read(dir / "err");
    Surface pic;
    ASSERT_TRUE(readPng(start, pic));
    const Surface paused = composed(0, 400);
    int differ = 0;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            if (!(x >= 400 && x < 432 && y >= 8 && y < 40))
                differ += paused.pixel(x, y) != pic.pixel(x, y);
    EXPECT_EQ(differ, 0) << "the start";
}

TEST_F(Tool, PngRefusesWhatItCannotDraw) {
    const std::string moves = RW_SOURCE_DIR "/assets/solutions/01.moves";
    struct Case {
        std::string args;
        int status;
    } cases[] = {
        {"png @1", 2},
        {"png @1 -o x.png --step 5", 2},
        {"png @1 -o x.png --moves " + moves, 2},
        {"png @1 -o " + (dir / "x.png").string() + " --moves " + moves + " --step 99999", 1},
        {"png @1 -o " + (dir / "no" / "x.png").string(), 2},
    };
    for (const Case& c : cases) EXPECT_EQ(rwl(c.args).first, c.status) << c.args;
    EXPECT_FALSE(fs::exists(dir / "x.png"));
}

}  // namespace
}  // namespace rw
