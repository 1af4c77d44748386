// Map drawing: the level picture painted from a board, and the rules' events
// (cells seen again, sounds, persons) played onto the pictures and speakers.
// Nothing here changes a board.
#pragma once

#include <cstdint>

#include "rules/board.h"
#include "rules/events.h"

namespace rw {

struct Game;
class Surface;

// The menu and the overview show a level's fire and persons in this animation frame.
constexpr int16_t kPreviewFrame = 3;

// Every cell of the board into the level picture, fire in animation frame
// `frame`. The board is remembered, so that a lost display is painted again
// from it (repaintLevel); it must outlive its picture.
void paintLevel(Game& g, const rules::Board& b, int16_t frame);
void repaintLevel(Game& g);
// One cell painted again, floor first.
void paintCell(Game& g, const rules::Board& b, int16_t col, int16_t row, int16_t frame);
// Every person of the board onto a picture, in animation frame `frame`.
void paintPersons(Game& g, Surface& onto, const rules::Board& b, int16_t frame);
// The events of the rules that go to the level picture, the frame's persons and
// the speakers: map paints, passes, sounds and persons drawn, in animation frame
// `frame`. Others are left to the caller.
void playEvent(Game& g, const rules::Event& e, int16_t frame);
void playEvents(Game& g, const rules::Events& ev, int16_t frame);

}  // namespace rw
