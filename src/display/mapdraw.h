// Map drawing: the level picture painted from a board, and the rules' events
// (cells seen again, sounds, persons) played onto the pictures and speakers.
// Nothing here changes a board.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/surface.h"
#include "rules/board.h"
#include "rules/events.h"

namespace rw {

struct Game;
class Surface;

// The menu and the overview show a level's fire and persons in this animation frame.
constexpr int16_t kPreviewFrame = 3;

// Every cell of the board into the level picture, its persons in animation
// frame `frame` where they are drawn from it, its fire in the fire's current
// picture. The board is remembered, so that a lost display is painted again
// from it (repaintLevel) and the fire's clock follows it; it must outlive its
// picture.
void paintLevel(Game& g, const rules::Board& b, int16_t frame);
void repaintLevel(Game& g);
// One cell painted again, floor first, with the light and flames of the fire
// around it.
void paintCell(Game& g, const rules::Board& b, int16_t col, int16_t row, int16_t frame);

// The fire's clock: about 12 pictures a second, whatever the round does.
constexpr uint32_t kFireFrameMs = 83;
// The fire of the remembered board redrawn in its picture for `tick`; false
// when that picture is already shown or nothing burns.
bool animateFire(Game& g, uint32_t tick);
// The flames of a cell (col, row) that burns, in fire picture n: its row and
// piece in FIRE.bmp. Neighbouring cells never share a row of flames.
struct FireLook {
    int16_t row = 0, frame = 0;
};
FireLook fireLook(const Game& g, const rules::Board& b, int16_t col, int16_t row, uint32_t n);

// Every person of the board onto a picture, in animation frame `frame`.
void paintPersons(Game& g, Surface& onto, const rules::Board& b, int16_t frame);

// Where a person is drawn `part` / kStepParts of the way from where the rules
// have it to where its next step takes it, and in which walk picture: the one
// of the step it stands nearer to.
constexpr int32_t kStepParts = 1024;
struct PersonPlace {
    int16_t x = 0, y = 0, frame = 0;
};
PersonPlace personBetween(const rules::Person& p, int16_t frame, int32_t part);
// Every person of the board that far on its way; the places drawn at are
// added to `drawn` when given.
void paintPersonsBetween(Game& g, Surface& onto, const rules::Board& b, int16_t frame, int32_t part,
                         std::vector<Rect>* drawn = nullptr);

// The small bursts of a round, at the map cell (col, row), `ms` after it happened:
// a person burning up, or a student out. False once it is over.
enum class Flash : uint8_t { Burnt, Out };
bool paintFlash(Game& g, Surface& onto, Flash kind, int16_t col, int16_t row, uint32_t ms);

// The events of the rules that go to the level picture, the frame's persons and
// the speakers: map paints, passes, sounds and persons drawn, in animation frame
// `frame`. Others are left to the caller.
void playEvent(Game& g, const rules::Event& e, int16_t frame);
void playEvents(Game& g, const rules::Events& ev, int16_t frame);

}  // namespace rw
