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

}  // namespace rw
