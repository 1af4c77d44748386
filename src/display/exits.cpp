// Exits kept in sight under the bars.
#include "display/exits.h"

#include <algorithm>
#include <tuple>

namespace rw {

// Columns count from 1, so with x0 = 0 and 32-pixel cells an exit in column 3 gives {64, 96}.
// Spans come out left to right, and neighbouring exits stay separate spans that touch.
std::vector<std::pair<int32_t, int32_t>> exitSpans(const rules::Board& b, int row, int32_t x0,
                                                   int32_t cell) {
    std::vector<std::pair<int32_t, int32_t>> spans;
    for (int col = 1; col <= rules::kMapCols; ++col)
        if (b.at(col, row) == 'Z') spans.push_back({x0 + (col - 1) * cell, x0 + col * cell});
    return spans;
}

ExitCells::ExitCells(const rules::Board& b, const Surface& picture, int32_t x0, int32_t y0,
                     int32_t cell) {
    for (int row : {1, rules::kMapRows})
        for (int col = 1; col <= rules::kMapCols; ++col)
            if (b.at(col, row) == 'Z')
                cells_.push_back(
                    makeRect(x0 + (col - 1) * cell, y0 + (row - 1) * cell, cell, cell));
    // Without exits saved_ stays as it was default-made, and putBack's loop does nothing.
    if (cells_.empty()) return;
    // The saved cells stand side by side in a strip one cell high, cell k at x = k * cell; putBack
    // relies on the same order.
    saved_ = Surface(cell * int(cells_.size()), cell, picture.format());
    for (size_t k = 0; k < cells_.size(); ++k)
        saved_.copyRect(int32_t(k) * cell, 0, picture, cells_[k], kCopyPlain);
}

void ExitCells::putBack(Surface& onto) const {
    for (size_t k = 0; k < cells_.size(); ++k) {
        // Cells are square, so the width serves as the height too.
        const int32_t w = cells_[k].right - cells_[k].left;
        onto.copyRect(cells_[k].left, cells_[k].top, saved_, makeRect(int32_t(k) * w, 0, w, w),
                      kCopyPlain);
    }
}

std::vector<Rect> exitCellsUnderBars(const rules::Board& b) {
    std::vector<Rect> cells;
    for (int row : {1, rules::kMapRows})
        for (int col = 1; col <= rules::kMapCols; ++col)
            if (b.at(col, row) == 'Z')
                cells.push_back(makeRect((col - 1) * rules::kCellSize, (row - 1) * rules::kCellSize,
                                         rules::kCellSize, rules::kCellSize));
    return cells;
}

void drawExitsOverBars(const rules::Board& b, Surface& onto, const Surface& level) {
    for (const Rect& r : exitCellsUnderBars(b)) onto.copyRect(r.left, r.top, level, r, kCopyPlain);
}

std::vector<int32_t> placeAround(const std::string& text, int32_t x0, int32_t right,
                                 int32_t advance,
                                 const std::vector<std::pair<int32_t, int32_t>>& blocked) {
    // Each run of characters that moves as one: a word, or a single character.
    auto place = [&](size_t from, bool words) {
        std::vector<int32_t> xs(text.size(), -1);
        int32_t x = x0;
        for (size_t k = from; k < text.size();) {
            size_t end = k + 1;
            if (words && text[k] != ' ')
                while (end < text.size() && text[end] != ' ') ++end;
            const int32_t w = int32_t(end - k) * advance;
            // A move past one span can land the run in another, so the spans are scanned again
            // until none is hit. This ends because x grows with every move, and the spans need no
            // sorting.
            for (bool moved = true; moved;) {
                moved = false;
                for (const auto& [l, r] : blocked)
                    if (x < r && x + w > l) x = r, moved = true;
            }
            for (; k < end; ++k, x += advance) xs[k] = x;
        }
        return std::pair{xs, x};
    };
    // Whole words round the exits if the line still fits so, else letter by
    // letter; leading spaces are given up one by one while it is too long.
    std::vector<int32_t> xs;
    for (bool words : {true, false}) {
        size_t from = 0;
        int32_t end;
        std::tie(xs, end) = place(0, words);
        // Each retry lays the line out from x0 again, as the shift changes which runs meet a span.
        while (end > right && from < text.size() && text[from] == ' ')
            std::tie(xs, end) = place(++from, words);
        if (end <= right) break;
    }
    // When neither way fits, this is the letter by letter layout, still running past right.
    return xs;
}

}  // namespace rw
