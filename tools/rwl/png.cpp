// rwl png: the picture of a round as the game shows it, at its start or after a
// step of a moves file, written as a PNG. The real round loop composes it on the
// scripted platform, driven by clicks as a player's hand would be; the picture
// is taken the moment the frame is composed, before the pointer goes on it.
#include <png.h>

#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "display/display.h"
#include "display/mapdraw.h"
#include "frontend/round.h"
#include "game.h"
#include "levels/catalog.h"
#include "levels/hiscore.h"
#include "levels/level.h"
#include "levels/levelsource.h"
#include "platform/fileio.h"
#include "platform/scripted/scripted_platform.h"
#include "rules/moves.h"
#include "rwl.h"

namespace rw {

namespace {

// The scripted platform, with a look at the frame when the round asks where the
// pointer is: everything but the pointer has been drawn then.
class Camera : public ScriptedPlatform {
public:
    Game* game = nullptr;
    uint32_t step = 0;
    bool taken = false;
    Surface picture;
    void pointerPos(int32_t& x, int32_t& y) override {
        const RoundState& R = game->round;
        if (!taken && R.frames >= 1 && R.steps() == step) {
            picture = Surface(640, 480, pixelFormat());
            picture.copyRect(0, 0, game->disp.surfFrame, makeRect(0, 0, 640, 480), kCopyPlain);
            taken = true;
        }
        ScriptedPlatform::pointerPos(x, y);
    }
};

struct Done {};

// The 8-bit value of a channel of `bits` bits, its top bits repeated below, as
// the screen shows a 16-bit picture.
uint8_t widen(uint32_t v, int bits) {
    return uint8_t((v << (8 - bits)) | (v >> (2 * bits - 8)));
}

int bitsOf(uint32_t mask, int& shift) {
    shift = 0;
    while (mask && !(mask & 1)) mask >>= 1, ++shift;
    int n = 0;
    while (mask & 1) mask >>= 1, ++n;
    return n;
}

void appendBytes(png_structp png, png_bytep data, png_size_t n) {
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<char*>(data), n);
}
void noFlush(png_structp) {}

// libpng reports its errors by a long jump back here; nothing below the jump
// point changes after it, so nothing is lost on the way. The picture is made
// in memory and written whole by the one writer of every rwl output.
bool encode(std::string& out, int w, int h, const std::vector<uint8_t>& rgb) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info || setjmp(png_jmpbuf(png)) != 0) {
        png_destroy_write_struct(&png, info ? &info : nullptr);
        return false;
    }
    png_set_write_fn(png, &out, appendBytes, noFlush);
    png_set_IHDR(png, info, png_uint_32(w), png_uint_32(h), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < h; ++y)
        png_write_row(png, const_cast<uint8_t*>(&rgb[size_t(y) * size_t(w) * 3]));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

std::string pngBytes(const Surface& s) {
    const PixelFormat f = s.format();
    int rs, gs, bs;
    const int rb = bitsOf(f.rMask, rs), gb = bitsOf(f.gMask, gs), bb = bitsOf(f.bMask, bs);
    std::vector<uint8_t> rgb(size_t(s.width()) * s.height() * 3);
    for (int y = 0; y < s.height(); ++y)
        for (int x = 0; x < s.width(); ++x) {
            const uint32_t p = s.pixel(x, y);
            uint8_t* o = &rgb[(size_t(y) * s.width() + x) * 3];
            o[0] = widen((p & f.rMask) >> rs, rb);
            o[1] = widen((p & f.gMask) >> gs, gb);
            o[2] = widen((p & f.bMask) >> bs, bb);
        }
    std::string png;
    if (!encode(png, s.width(), s.height(), rgb)) png.clear();
    return png;
}

// One scripted input: an event to inject, then pumps to let pass before the next.
struct Action {
    ScriptEvent::Type type;
    int a, b;
    int gap;
};

}  // namespace

int rwlPng(int argc, char** argv) {
    std::vector<std::string> args;
    std::string out, movesPath;
    int64_t step = -1;
    bool badStep = false;
    const int rc = rwlOptions(
        "png", argc, argv,
        {{"output", required_argument, nullptr, 'o'},
         {"moves", required_argument, nullptr, 'm'},
         {"step", required_argument, nullptr, 's'}},
        "o:",
        [&](int c, const char* v) {
            if (c == 'o') out = v;
            if (c == 'm') movesPath = v;
            if (c == 's') badStep = !rwlNumber(v, 0, 1000000000, step);
        },
        args);
    if (rc >= 0) return rc;
    if (badStep) return rwlUsageError("png", tr("--step wants a whole number"));
    if (args.size() != 1) return rwlUsageError("png", tr("one level, please"));
    if (out.empty()) return rwlUsageError("png", tr("no output file (-o FILE.png)"));
    if ((step >= 0) != !movesPath.empty())
        return rwlUsageError("png", tr("--moves and --step go together"));
    const std::string& level = args[0];
    if (std::string why; !out.empty() && !outputAllowed(out, why)) {
        std::cerr << tr("rwl png: cannot write ") << out << ": " << why << "\n";
        return RWL_USAGE;
    }
    LevelData d;
    std::string why;
    if (!rwlLoadForSolve(level, d, why)) {
        std::cerr << "rwl png: " << why << "\n";
        return 2;
    }
    std::vector<rules::Move> moves;
    if (!movesPath.empty()) {
        std::string text;
        if (!rwlReadFile(movesPath, kMovesFileBytes, text, why)) {
            std::cerr << "rwl png: " << why << "\n";
            return 2;
        }
        if (!rules::parseMoves(text, moves, why)) {
            std::cerr << "rwl png: " << movesPath << ": " << why << "\n";
            return 2;
        }
    }

    Camera plat;
    plat.noSoundDevice = true;
    plat.deadline = UINT32_MAX;
    Game g(plat);
    plat.game = &g;
    plat.step = uint32_t(std::max<int64_t>(step, 0));
    plat.keyDown(0, kKeyControl);  // no loading waits
    openScreen(g);
    plat.keyUp(plat.now(), kKeyControl);
    plat.pumpEvents();
    g.front.levelCount = 1;
    freshHolders(g);
    setLevel(g, d);
    paintLevel(g, g.lvl, 0);

    RoundState& R = g.round;
    std::vector<Action> queue;
    size_t next = 0, qpos = 0;
    int wait = 0;
    bool unpaused = false;
    plat.onPump = [&]() -> bool {
        if (plat.taken) throw Done{};
        if (R.frames == 0) return false;  // still sliding in
        if (R.outcome != rules::Outcome::Running) throw Done{};
        if (qpos == queue.size()) {
            queue.clear();
            qpos = 0;
            if (next < moves.size() && moves[next].step == R.steps()) {
                const rules::Move& m = moves[next++];
                auto click = [&](int x, int y) {
                    queue.push_back({ScriptEvent::MouseMove, x, y, 3});  // at rest before the press
                    queue.push_back({ScriptEvent::KeyDown, kMouseLeft, 0, 1});
                    queue.push_back({ScriptEvent::KeyUp, kMouseLeft, 0, 3});
                };
                if (m.lay) click(32 + 96 * m.type + 40, 16);
                click((m.col - 1) * 32 + 16, (m.row - 1) * 32 + 16);
            } else if (!unpaused && step > 0) {
                unpaused = true;
                queue.push_back({ScriptEvent::KeyDown, kKeyPause, 0, 1});
                queue.push_back({ScriptEvent::KeyUp, kKeyPause, 0, 3});
            } else {
                return false;  // let the clock run to the next step
            }
        }
        if (wait > 0) {
            --wait;
            return true;
        }
        const Action& a = queue[qpos++];
        plat.at(plat.now(), a.type, a.a, a.b);
        wait = a.gap;
        return true;
    };
    try {
        playLevel(g);
    } catch (const Done&) {
    }
    plat.onPump = nullptr;
    if (!plat.taken) {
        std::cerr << tr("rwl png: the round ended (") << rules::outcomeWord(R.outcome)
                  << tr(") at step ") << R.steps();
        if (step >= 0)
            std::cerr << tr(", before step ") << step << "\n";
        else
            std::cerr << tr(", before its first picture") << "\n";
        return 1;
    }
    const std::string png = pngBytes(plat.picture);
    if (png.empty()) {
        std::cerr << tr("rwl png: the picture could not be encoded\n");
        return 2;
    }
    return rwlWrite("png", out, png);
}

}  // namespace rw
