// Warnings about sound levels, and telling a level source from a level text.
#include "levels/levelcheck.h"

#include <sstream>

#include "levels/catalog.h"
#include "rules/round.h"

namespace rw {

// Judges levels that already parse. levelWarnings reads the map, the persons and the arrow stock
// of a LevelData and returns its findings in a fixed order: missing student, missing exit, each
// person's start cell, then arrows. unfinishedReason picks the two findings that stop a level from
// being played, and warningText and warningLine word a single finding, long or short.
// isLevelSource works on raw text instead and tells source from level text, trying a full build
// before it looks at words. Nothing here keeps state between calls.
std::vector<LevelWarning> levelWarnings(const LevelData& d) {
    std::vector<LevelWarning> w;
    int students = 0, loose = 0;
    bool exit = false;
    for (const std::string& row : d.map)
        for (char c : row) {
            exit = exit || c == 'Z';
            loose += c == 'o' || c == 'r' || c == 'u' || c == 'l';
        }
    for (const PersonRecord& p : d.persons) students += p.kind == 2;
    if (students == 0) w.push_back({LevelWarning::NoStudent});
    if (!exit) w.push_back({LevelWarning::NoExit});
    for (size_t i = 0; i < d.persons.size(); ++i) {
        const PersonRecord& p = d.persons[i];
        // Persons count columns and rows from 1, the map strings from 0. There is no range check
        // here, so the data must hold persons inside the map.
        const char c = d.map[p.row - 1][p.col - 1];
        const int no = int(i) + 1;
        // A cell holds one character, so at most one of these four tests adds a warning per
        // person; a Meeting can still come on top.
        if (c == 'W') w.push_back({LevelWarning::InWall, no, p.col, p.row});
        if (c == 'T') w.push_back({LevelWarning::OnTable, no, p.col, p.row});
        if (c == 'F' || c == 'f') w.push_back({LevelWarning::OnFire, no, p.col, p.row});
        if (c == 'H') w.push_back({LevelWarning::OnBomb, no, p.col, p.row});
        // Reported once, at the first arsonist a student shares his cell with.
        if (p.kind == 2)
            for (size_t j = 0; j < d.persons.size(); ++j)
                if (d.persons[j].kind == 1 && d.persons[j].col == p.col &&
                    d.persons[j].row == p.row) {
                    // Only the student's side reports, so a pair gives one warning under the
                    // student's number. Two students on one arsonist's cell give two.
                    w.push_back({LevelWarning::Meeting, no, p.col, p.row});
                    break;
                }
    }
    // An arrow laid costs what one in stock is worth at the start, and a loose one
    // taken back gives as much. At best every loose arrow is taken back before
    // one is laid; a step must still follow.
    const int stock = d.stock[0] + d.stock[1] + d.stock[2] + d.stock[3];
    // startingScore needs a board as a round would begin with, so one is set up locally and the
    // current level stays untouched.
    rules::Board b;
    rules::setBoard(b, d);
    if (stock == 0 && loose == 0)
        w.push_back({LevelWarning::NoArrow});
    else if (rules::startingScore(b, d.points) + rules::kArrowCost * (loose - 1) <= 1)
        w.push_back({LevelWarning::ArrowTooDear});
    return w;
}

// Runs the whole check and ignores the other kinds, since a level with those can still be started.
// Both flags are gathered first so that a level lacking both gets the joint message.
std::string unfinishedReason(const LevelData& d) {
    bool student = false, exit = false;
    for (const LevelWarning& w : levelWarnings(d)) {
        student = student || w.kind == LevelWarning::NoStudent;
        exit = exit || w.kind == LevelWarning::NoExit;
    }
    if (student && exit) return tr("Kein Schüler und kein Ausgang");
    if (student) return tr("Kein Schüler");
    if (exit) return tr("Kein Ausgang");
    return "";
}

namespace {

std::string where(const LevelWarning& w) {
    return std::to_string(w.col) + ", " + std::to_string(w.row);
}

}  // namespace

// The person and cell parts are built before the kind is known. For kinds about the whole level
// they hold zeros and go unused.
std::string warningText(const LevelWarning& w) {
    const std::string person = tr("person ") + std::to_string(w.person) + tr(" starts ");
    const std::string cell =
        tr(" (column ") + std::to_string(w.col) + tr(", row ") + std::to_string(w.row) + ")";
    switch (w.kind) {
        case LevelWarning::NoStudent:
            return tr("no student: the round is won before it starts");
        case LevelWarning::NoExit:
            return tr("no exit (Z): no student can ever leave");
        case LevelWarning::InWall:
            return person + tr("in a wall") + cell;
        case LevelWarning::OnTable:
            return person + tr("on a table") + cell;
        case LevelWarning::OnFire:
            return person + tr("on fire") + cell;
        case LevelWarning::OnBomb:
            return person + tr("on a bomb") + cell;
        case LevelWarning::Meeting:
            return tr("a student and an arsonist start on one cell") + cell +
                   tr(": the round is lost at once");
        case LevelWarning::NoArrow:
            return tr(
                "the stock is empty and the map has no loose arrow: no arrow can ever be laid");
        case LevelWarning::ArrowTooDear:
            return tr("stock and points can never pay for an arrow: laying one leaves no step");
    }
    // The switch has no default, so a compiler that checks enum switches can point out a new kind
    // without a text; this return covers such a value at run time.
    return "";
}

// The column comes before the row, without labels, to keep the line short: column 3, row 7 ends in
// "3, 7".
std::string warningLine(const LevelWarning& w) {
    const std::string person = tr("Person ") + std::to_string(w.person) + " ";
    switch (w.kind) {
        case LevelWarning::NoStudent:
            return tr("Kein Schüler im Level");
        case LevelWarning::NoExit:
            return tr("Kein Ausgang im Level");
        case LevelWarning::InWall:
            return person + tr("in der Wand ") + where(w);
        case LevelWarning::OnTable:
            return person + tr("auf Tisch ") + where(w);
        case LevelWarning::OnFire:
            return person + tr("im Feuer ") + where(w);
        case LevelWarning::OnBomb:
            return person + tr("auf Bombe ") + where(w);
        case LevelWarning::Meeting:
            return tr("Schüler+Täter auf ") + where(w);
        case LevelWarning::NoArrow:
            return tr("Kein Pfeil zu legen");
        case LevelWarning::ArrowTooDear:
            return tr("Punkte zahlen keinen Pfeil");
    }
    return "";
}

bool isLevelSource(const std::string& text, bool loads) {
    std::string lvl, why;
    // The build comes first because a source may also load as a level text, and then loads alone
    // would misjudge it. The built text and the reason are thrown away.
    if (compileLevelSource(text, lvl, why)) return true;
    if (loads) return false;
    // One that does not build is still a source when its first line that is not
    // a comment starts with one of the source's words.
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        // Counting '\r' as blank makes the empty lines of a file with Windows line ends really
        // empty. The npos test must stay ahead of line[a].
        const size_t a = line.find_first_not_of(" \t\r");
        if (a == std::string::npos || line[a] == '#') continue;
        std::istringstream ws(line.substr(a));
        std::string word;
        ws >> word;
        // The first line with content decides, and its word must match whole: "map" counts,
        // "mapping" does not.
        return word == "title" || word == "points" || word == "stock" || word == "map" ||
               word == "persons";
    }
    // Reached when the text is empty or has only blank and comment lines.
    return false;
}

}  // namespace rw
