// Where each kind of map cell is drawn from in TILES.bmp: one table for the
// round, the editor and the art tools' previews.
#pragma once

#include <cstdint>

namespace rw {

// A piece of the tile sheet. Every cell is drawn on floor first, so a piece
// with keyed pixels shows the floor through them.
struct TilePiece {
    int16_t x = 0, y = 0, w = 32;
};

constexpr int16_t kFireRow = 160;  // four pictures of fire, one per animation frame

// The piece for a map character; fire (and fresh fire, which a round catches at
// once) in animation frame `frame`.
constexpr TilePiece tileOf(char c, int frame) {
    switch (c) {
        case 'F':
        case 'f':
            return {int16_t(32 * frame), kFireRow};
        case 'H':
            return {0, 96};
        case 'W':
            return {64, 0};
        case 'T':
            return {32, 0, 31};  // 31 wide: the floor shows in its last column
        case 'Z':
            return {96, 0};
        case 'O':
            return {0, 32};
        case 'R':
            return {32, 32};
        case 'U':
            return {64, 32};
        case 'L':
            return {96, 32};
        case 'o':
            return {0, 64};
        case 'r':
            return {32, 64};
        case 'u':
            return {64, 64};
        case 'l':
            return {96, 64};
        default:
            return {0, 0};  // floor, and anything unknown
    }
}

// FIRE.bmp: the fire of a round and the small bursts over it. Every piece is
// kFirePieceW x kFirePieceH, the burning cell at (kFireCellX, kFireCellY) inside
// it, so its tongues, embers and smoke reach over the cell's edges. Rows of
// kFireFrames pieces loop seamlessly on the fire's own clock.
constexpr int16_t kFirePieceW = 40, kFirePieceH = 52;
constexpr int16_t kFireCellX = 4, kFireCellY = 20;
constexpr int16_t kFireFrames = 16;
constexpr int16_t kFireVariants = 3;  // rows 0..2: a cell burning, three ways
constexpr int16_t kFireCatchRow = 3;  // small flames: fire catching on a cell
constexpr int16_t kFireSmokeRow = 4;  // puffs of smoke over the top of a blaze
constexpr int16_t kFireBurstRow = 5;  // pieces 0..7: a person burning up;
constexpr int16_t kBurstFrames = 8;   // 8..15: the sign of a student out
constexpr int16_t kOutFrames = 8;
constexpr int16_t kFireBlazeRow = 6;  // rows 6..8: a cell inside a blaze, with fire above it
constexpr int16_t kFireRows = 9;
constexpr int16_t kFireSheetW = kFirePieceW * kFireFrames, kFireSheetH = kFirePieceH * kFireRows;

// The corner of piece `frame` of row `row` in FIRE.bmp.
constexpr TilePiece firePiece(int row, int frame) {
    return {int16_t(kFirePieceW * frame), int16_t(kFirePieceH * row), kFirePieceW};
}

}  // namespace rw
