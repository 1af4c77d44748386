// Map drawing: the rules decide what a cell holds (the fire lives there), this
// paints it into the level picture, and the persons onto the frame.
//
// The level picture is two surfaces: surfBoard holds the cells as they are
// (floor, content, the warm light of fire beside them), surfLevel the same with
// the flames over them. Flames reach over their cell's edges, so a cell of
// surfLevel is always made again whole: its board pixels first, then every
// flame that reaches into it, lower rows last, as flames rise over what lies
// behind them.
#include "display/mapdraw.h"

#include <algorithm>
#include <cmath>

#include "display/tiles.h"
#include "game.h"
#include "rules/frame.h"
#include "sound/sound.h"

namespace rw {

namespace {

constexpr uint32_t kKeyed = kCopyPlain | kCopyKeyed;
constexpr int kCell = rules::kCellSize;
// A cell that caught fire burns low for this many fire pictures.
constexpr uint32_t kCatchFrames = 5;
// How far the light of a burning cell falls onto its neighbours, in pixels.
constexpr float kLightReach = 22.0f;

bool onMap(int col, int row) {
    return col >= 1 && col <= rules::kMapCols && row >= 1 && row <= rules::kMapRows;
}

bool burns(const rules::Board* b, int col, int row) {
    if (!b || !onMap(col, row)) return false;
    const char c = b->at(col, row);
    return c == 'F' || c == 'f';
}

// A small hash of a cell, so each burning cell keeps its own phase.
uint32_t cellHash(int col, int row) {
    uint32_t h = uint32_t(col) * 73856093u ^ uint32_t(row) * 19349663u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    return h ^ (h >> 15);
}

// One channel of a pixel value, 0..255, and back.
struct Channel {
    uint32_t mask;
    int shift, bits;
    explicit Channel(uint32_t m) : mask(m), shift(0), bits(0) {
        while (m && !(m & 1)) m >>= 1, ++shift;
        while (m & 1) m >>= 1, ++bits;
    }
    int get(uint32_t v) const {
        const int max = (1 << bits) - 1;
        return max ? int((v & mask) >> shift) * 255 / max : 0;
    }
    uint32_t put(int c) const {
        const int max = (1 << bits) - 1;
        return (uint32_t(std::clamp(c, 0, 255) * max / 255) << shift) & mask;
    }
};

// The warm light of burning neighbours on a cell of the board picture,
// strongest at the edge they share and fading over kLightReach pixels.
void lightCell(Surface& s, const rules::Board* b, int col, int row) {
    bool any = false;
    bool lit[3][3] = {};
    for (int dr = -1; dr <= 1; ++dr)
        for (int dc = -1; dc <= 1; ++dc)
            if ((dc || dr) && burns(b, col + dc, row + dr)) lit[dr + 1][dc + 1] = any = true;
    if (!any) return;
    const Channel r(s.format().rMask), gr(s.format().gMask), bl(s.format().bMask);
    const int x0 = (col - 1) * kCell, y0 = (row - 1) * kCell;
    for (int y = 0; y < kCell; ++y)
        for (int x = 0; x < kCell; ++x) {
            float light = 0;
            for (int dr = -1; dr <= 1; ++dr)
                for (int dc = -1; dc <= 1; ++dc) {
                    if (!lit[dr + 1][dc + 1]) continue;
                    const float dx = dc < 0 ? float(x) + 0.5f : dc > 0 ? 31.5f - float(x) : 0;
                    const float dy = dr < 0 ? float(y) + 0.5f : dr > 0 ? 31.5f - float(y) : 0;
                    const float near = 1.0f - std::hypot(dx, dy) / kLightReach;
                    light = std::max(light, near);
                }
            if (light <= 0) continue;
            light *= light;
            const uint32_t v = s.pixel(x0 + x, y0 + y);
            if (s.hasColorKey() && v == s.colorKey()) continue;
            const int red = r.get(v) + int(120 * light), green = gr.get(v) + int(52 * light),
                      blue = bl.get(v) + int(6 * light);
            s.setPixel(x0 + x, y0 + y, uint16_t(r.put(red) | gr.put(green) | bl.put(blue)));
        }
}

// A burning cell's floor: scorched dark where the flames let it show.
void scorchCell(Surface& s, int col, int row) {
    const Channel r(s.format().rMask), gr(s.format().gMask), bl(s.format().bMask);
    const int x0 = (col - 1) * kCell, y0 = (row - 1) * kCell;
    for (int y = 0; y < kCell; ++y)
        for (int x = 0; x < kCell; ++x) {
            const uint32_t v = s.pixel(x0 + x, y0 + y);
            s.setPixel(x0 + x, y0 + y,
                       uint16_t(r.put(r.get(v) * 2 / 5 + 30) | gr.put(gr.get(v) / 4 + 6) |
                                bl.put(bl.get(v) / 5)));
        }
}

// Under a blaze (fire above it too) a burning cell's floor glows with embers,
// so the gaps between its flames join the fire above instead of banding it.
void emberCell(Surface& s, int col, int row) {
    const Channel r(s.format().rMask), gr(s.format().gMask), bl(s.format().bMask);
    const int x0 = (col - 1) * kCell, y0 = (row - 1) * kCell;
    for (int y = 0; y < kCell; ++y)
        for (int x = 0; x < kCell; ++x) {
            const uint32_t v = s.pixel(x0 + x, y0 + y);
            const int lum = (r.get(v) + 2 * gr.get(v) + bl.get(v)) / 4;
            s.setPixel(x0 + x, y0 + y,
                       uint16_t(r.put(lum / 2 + 110) | gr.put(lum / 5 + 12) | bl.put(0)));
        }
}

// The board picture of one cell holding c.
void paintBoardCell(Game& g, const rules::Board* b, int16_t col, int16_t row, char c) {
    Surface& board = g.disp.surfBoard;
    const Surface& tiles = g.disp.surfTiles;
    const int32_t x = (col - 1) * kCell, y = (row - 1) * kCell;
    auto piece = [&](TilePiece t) {
        board.copyRect(x, y, tiles, makeRect(t.x, t.y, t.w, kCell), kKeyed);
    };
    piece(TilePiece{});
    if (c == 'F' || c == 'f') {
        if (burns(b, col, row - 1))
            emberCell(board, col, row);
        else
            scorchCell(board, col, row);
        return;
    }
    if (c != ' ') piece(tileOf(c, 0));
    lightCell(board, b, col, row);
}

// The level picture's cell made again from the board picture and every flame
// that reaches into it.
void showCell(Game& g, const rules::Board* b, int col, int row) {
    if (!onMap(col, row)) return;
    Display& d = g.disp;
    const int32_t x = (col - 1) * kCell, y = (row - 1) * kCell;
    d.surfLevel.copyRect(x, y, d.surfBoard, makeRect(x, y, kCell, kCell), kCopyPlain);
    d.levelChanged[size_t(row)] |= 1u << col;
    if (!b) return;
    const Rect cell = makeRect(x, y, kCell, kCell);
    for (int r = row; r <= row + 1; ++r)
        for (int c = col - 1; c <= col + 1; ++c) {
            if (!burns(b, c, r)) continue;
            const int32_t px = (c - 1) * kCell - kFireCellX, py = (r - 1) * kCell - kFireCellY;
            // The part of the piece over this cell.
            const int32_t l = std::max(cell.left, px), t = std::max(cell.top, py);
            const int32_t rr = std::min(cell.right, px + kFirePieceW);
            const int32_t bb = std::min(cell.bottom, py + kFirePieceH);
            if (l >= rr || t >= bb) continue;
            auto put = [&](int16_t sheetRow, int16_t frame) {
                const TilePiece p = firePiece(sheetRow, frame);
                d.surfLevel.copyRect(l, t, d.surfFire,
                                     makeRect(p.x + (l - px), p.y + (t - py), rr - l, bb - t),
                                     kKeyed);
            };
            const FireLook look = fireLook(g, *b, int16_t(c), int16_t(r), d.fireFrame);
            put(look.row, look.frame);
            // Smoke rises where the blaze ends, over every other cell of its top.
            if (!burns(b, c, r - 1) && (cellHash(c, r) >> 8) % 2 == 0)
                put(kFireSmokeRow, look.frame);
        }
}

// A cell of the board changed: its picture, and when fire may have come or
// gone there, the light and flames it casts on the cells around it.
void cellChanged(Game& g, const rules::Board* b, int16_t col, int16_t row, char c, bool around) {
    if (!onMap(col, row)) return;
    paintBoardCell(g, b, col, row, c);
    if (!around) {
        showCell(g, b, col, row);
        return;
    }
    for (int r = row - 1; r <= row + 1; ++r)
        for (int k = col - 1; k <= col + 1; ++k) {
            if ((k != col || r != row) && onMap(k, r) && b)
                paintBoardCell(g, b, int16_t(k), int16_t(r), b->at(k, r));
            showCell(g, b, k, r);
        }
}

void paintPerson(Game& g, Surface& onto, int16_t kind, int16_t x, int16_t y, int16_t dir,
                 int16_t frame) {
    const Surface& sheet = kind == rules::Student ? g.disp.surfGood : g.disp.surfEvil;
    onto.copyRect(x, y, sheet, makeRect(frame * 32, dir * 32, 32, 32), kKeyed);
}

}  // namespace

FireLook fireLook(const Game& g, const rules::Board& b, int16_t col, int16_t row, uint32_t n) {
    const uint32_t h = cellHash(col, row);
    FireLook look;
    look.frame = int16_t((n + h) % uint32_t(kFireFrames));
    // Across a row the variant goes up by one, down a column by two: no two
    // cells side by side or one above the other burn alike.
    look.row = int16_t((col + 2 * row) % kFireVariants);
    // Under fire the flames of a blaze pass through.
    if (row > 1 && (b.at(col, row - 1) == 'F' || b.at(col, row - 1) == 'f'))
        look.row = int16_t(kFireBlazeRow + look.row);
    const uint32_t caught = g.disp.fireCaught[size_t(row)][size_t(col)];
    if (b.at(col, row) == 'f' || (caught && n + 1 - caught < kCatchFrames))
        look.row = kFireCatchRow;
    return look;
}

void paintCell(Game& g, const rules::Board& b, int16_t col, int16_t row, int16_t) {
    if (!onMap(col, row)) return;
    cellChanged(g, &b, col, row, b.at(col, row), true);
}

void paintLevel(Game& g, const rules::Board& b, int16_t frame) {
    Display& d = g.disp;
    if (d.levelBoard != &b) d.levelClock = nullptr;
    d.levelBoard = &b;
    d.levelFrame = frame;
    d.fireCaught = {};
    repaintLevel(g);
}

void repaintLevel(Game& g) {
    const Display& d = g.disp;
    const rules::Board& b = d.levelBoard ? *d.levelBoard : g.lvl;
    for (int16_t row = 1; row <= rules::kMapRows; ++row)
        for (int16_t col = 1; col <= rules::kMapCols; ++col)
            paintBoardCell(g, &b, col, row, b.at(col, row));
    for (int16_t row = 1; row <= rules::kMapRows; ++row)
        for (int16_t col = 1; col <= rules::kMapCols; ++col) showCell(g, &b, col, row);
}

bool animateFire(Game& g, uint32_t tick) {
    Display& d = g.disp;
    const uint32_t n = tick / kFireFrameMs;
    const rules::Board* b = d.levelBoard;
    if (!b || n == d.fireFrame) return false;
    d.fireFrame = n;
    // Every cell a flame reaches into: the burning cell, those beside it and
    // the three above.
    std::array<std::array<bool, 22>, 17> touched{};
    bool any = false;
    for (int row = 1; row <= rules::kMapRows; ++row)
        for (int col = 1; col <= rules::kMapCols; ++col) {
            if (!burns(b, col, row)) continue;
            any = true;
            for (int r = row - 1; r <= row; ++r)
                for (int c = col - 1; c <= col + 1; ++c) touched[size_t(r)][size_t(c)] = true;
        }
    if (!any) return false;
    for (int row = 1; row <= rules::kMapRows; ++row)
        for (int col = 1; col <= rules::kMapCols; ++col)
            if (touched[size_t(row)][size_t(col)]) showCell(g, b, col, row);
    return true;
}

void paintPersons(Game& g, Surface& onto, const rules::Board& b, int16_t frame) {
    for (int n = 1; n <= rules::kMaxPersons; ++n) {
        const rules::Person& p = b.persons[n];
        if (p.kind != rules::Nobody) paintPerson(g, onto, p.kind, p.x, p.y, p.dir, frame);
    }
}

PersonPlace personBetween(const rules::Person& p, int16_t frame, int32_t part) {
    part = std::clamp<int32_t>(part, 0, kStepParts);
    // The walk's own step: as far as the kind walks, unless it would leave the map.
    const int32_t speed = 4 * p.kind;
    const int32_t nx = p.x + rules::dirCol(p.dir) * speed, ny = p.y + rules::dirRow(p.dir) * speed;
    PersonPlace at{p.x, p.y, frame};
    if (nx < 0 || ny < 0 || nx > 608 || ny > 448) return at;
    auto along = [&](int32_t from, int32_t to) {
        const int32_t d = (to - from) * part;
        return int16_t(from + (d >= 0 ? (d + kStepParts / 2) / kStepParts
                                      : -((-d + kStepParts / 2) / kStepParts)));
    };
    at.x = along(p.x, nx);
    at.y = along(p.y, ny);
    if (part * 2 >= kStepParts) at.frame = int16_t((frame + 1) % 4);
    return at;
}

void paintPersonsBetween(Game& g, Surface& onto, const rules::Board& b, int16_t frame, int32_t part,
                         std::vector<Rect>* drawn) {
    for (int n = 1; n <= b.lastPerson; ++n) {
        const rules::Person& p = b.persons[n];
        if (p.kind == rules::Nobody) continue;
        const PersonPlace at = personBetween(p, frame, part);
        paintPerson(g, onto, p.kind, at.x, at.y, p.dir, at.frame);
        if (drawn) drawn->push_back(makeRect(at.x, at.y, kCell, kCell));
    }
}

bool paintFlash(Game& g, Surface& onto, Flash kind, int16_t col, int16_t row, uint32_t ms) {
    constexpr uint32_t kFlashFrameMs = 60;
    const uint32_t k = ms / kFlashFrameMs;
    const uint32_t frames = kind == Flash::Burnt ? kBurstFrames : kOutFrames;
    if (k >= frames) return false;
    const int16_t first = kind == Flash::Burnt ? 0 : kBurstFrames;
    const TilePiece p = firePiece(kFireBurstRow, first + int16_t(k));
    onto.copyRect((col - 1) * kCell - kFireCellX, (row - 1) * kCell - kFireCellY, g.disp.surfFire,
                  makeRect(p.x, p.y, kFirePieceW, kFirePieceH), kKeyed);
    return true;
}

void playEvent(Game& g, const rules::Event& e, int16_t frame) {
    using rules::Event;
    switch (e.kind) {
        case Event::PassStart:
            g.snd.crackling = false;
            break;
        case Event::Paint:
            // Fire seen again in a pass is drawn by its own clock; fire that
            // has just caught, or any cell painted whole, changes the picture.
            if (e.lit) g.disp.fireCaught[size_t(e.y)][size_t(e.x)] = g.disp.fireFrame + 1;
            if (e.full || e.lit || e.c != 'F')
                cellChanged(g, g.disp.levelBoard, e.x, e.y, e.c, e.c == 'F' || e.c == 'f');
            break;
        case Event::Sound:
            playSound(g, e.sfx);
            break;
        case Event::Drawn:
            paintPerson(g, g.disp.surfFrame, e.personKind, e.x, e.y, e.dir, frame);
            break;
        default:
            break;
    }
}

void playEvents(Game& g, const rules::Events& ev, int16_t frame) {
    for (const rules::Event& e : ev) playEvent(g, e, frame);
}

}  // namespace rw
