// The level being edited: its data, every edit undoable and redoable as far back
// as it was opened, and whether it differs from what was last stored. No screen
// and no platform: the editor's screen loop and the tests drive it alike.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "levels/levelsource.h"

namespace rw {

// The map characters of the editor's palette, in its order.
constexpr const char* kPaletteChars = " WTZFHORULorul";
constexpr size_t kTitleChars = 19;  // the title's first byte is the font's arrow

class LevelDoc {
public:
    // A new level: floor closed by walls, no persons.
    LevelDoc();
    // Opens a level text; false with the loader's reason when it is malformed.
    bool open(const std::string& text, std::string& why);

    const LevelData& data() const { return d_; }
    std::string text() const { return writeLevelText(d_); }

    // One edit may be many changes (a stroke of the brush): begin() before the
    // first, end() after the last; the whole becomes one step of undo. A single
    // change outside begin/end is a step of its own.
    void begin();
    void end();

    // Each returns whether the level changed.
    bool paint(int col, int row, char c);
    // The last person listed on the cell, or -1.
    int personAt(int col, int row) const;
    // False when the level holds the most persons it can.
    bool placePerson(int col, int row, int16_t kind, int16_t dir);
    bool removePerson(int index);
    // Clockwise as seen on the map: down, left, up, right.
    bool turnPerson(int index);
    // The 19 characters after the arrow; shorter ones are padded with spaces.
    bool setTitle(const std::string& chars);
    std::string titleChars() const;  // without the trailing spaces
    bool setPoints(int v);
    bool setStock(int k, int v);
    // A new empty map closed by walls, with the title, points and stock of a new level.
    bool clear();

    bool undo();
    bool redo();
    bool canUndo() const { return !undo_.empty(); }
    bool canRedo() const { return !redo_.empty(); }

    // Differs from the text last opened or stored.
    bool modified() const { return text() != stored_; }
    void stored() { stored_ = text(); }

private:
    template <class F>
    bool change(F f);
    LevelData d_;
    LevelData before_;
    int depth_ = 0;
    std::vector<LevelData> undo_, redo_;
    std::string stored_;
};

// A file name for a level, made from its title: letters and digits kept (German
// ones spelt out), everything else a dash; "level" when nothing is left.
std::string levelFileName(const std::string& title);

}  // namespace rw
