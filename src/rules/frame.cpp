// The rules of a frame. Nothing here draws or sounds: what the pictures and the
// speakers need comes back as events in the order it happened.
#include "rules/frame.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <tuple>
#include <utility>

namespace rw::rules {

const char* outcomeWord(Outcome o) {
    switch (o) {
        case Outcome::Running:
            return "running";
        case Outcome::Won:
            return "won";
        case Outcome::LostTime:
            return "lost-time";
        case Outcome::LostFire:
            return "lost-fire";
        case Outcome::LostExit:
            return "lost-exit";
        case Outcome::LostCollision:
            return "lost-collision";
        case Outcome::Unfinished:
            return "unfinished";
    }
    return "?";
}

namespace {

void emit(Events* ev, const Event& e) {
    if (wants(ev, e.kind)) ev->push_back(e);
}

void paint(Events* ev, int16_t col, int16_t row, char c, bool full, bool lit = false) {
    if (!wants(ev, Event::Paint)) return;
    Event e{Event::Paint};
    e.x = col;
    e.y = row;
    e.c = c;
    e.full = full;
    e.lit = lit;
    ev->push_back(e);
}

void sound(Events* ev, Sfx s) {
    if (!wants(ev, Event::Sound)) return;
    Event e{Event::Sound};
    e.sfx = s;
    ev->push_back(e);
}

void ring(Events* ev, int16_t x, int16_t y) {
    if (!wants(ev, Event::Ring)) return;
    Event e{Event::Ring};
    e.x = x;
    e.y = y;
    ev->push_back(e);
}

// Right, then left, then back; only walls and tables block.
void turn(const Board& b, Person& p) {
    const int16_t col = int16_t(p.x / 32 + 1), row = int16_t(p.y / 32 + 1);
    const int16_t d = p.dir;
    if (walkable(b, int16_t(col + dirCol(d)), int16_t(row + dirRow(d)))) return;
    if (walkable(b, int16_t(col + dirCol(int16_t(d - 1))), int16_t(row + dirRow(int16_t(d - 1)))))
        p.dir = int16_t((d + 3) % 4);
    else if (walkable(b, int16_t(col + dirCol(int16_t(d + 1))),
                      int16_t(row + dirRow(int16_t(d + 1)))))
        p.dir = int16_t((d + 1) % 4);
    else
        p.dir = int16_t((d + 2) % 4);
}

bool offMap(int32_t x, int32_t y) {
    return x < 0 || y < 0 || x > 608 || y > 448;
}

}  // namespace

void repaint(Board& b, const Clock& c, int16_t col, int16_t row, bool full, Events* ev) {
    if (col < 1 || col > kMapCols || row < 1 || row > kMapRows) return;
    char& ch = b.at(col, row);
    switch (Cell(ch)) {
        case Cell::Fire:
            paint(ev, col, row, char(Cell::Fire), full);
            if (c.fireTimer == 0) {
                // Above and left have been passed already: a new "f" there waits for
                // the next pass; below and right are reached later in this one.
                const int16_t nc[4] = {col, col, int16_t(col - 1), int16_t(col + 1)};
                const int16_t nr[4] = {int16_t(row - 1), int16_t(row + 1), row, row};
                for (int k = 0; k < 4; ++k)
                    if (nc[k] >= 1 && nc[k] <= kMapCols && nr[k] >= 1 && nr[k] <= kMapRows &&
                        b.cell(nc[k], nr[k]) == Cell::Floor)
                        b.at(nc[k], nr[k]) = char(Cell::NewFire);
            }
            if (!full) sound(ev, Sfx::Crackle);
            return;
        case Cell::NewFire:
            ch = char(Cell::Fire);
            paint(ev, col, row, char(Cell::Fire), full, true);
            return;
        default:
            if (full) paint(ev, col, row, ch, true);
            return;
    }
}

void mapPass(Board& b, Clock& c, bool full, Events* ev) {
    emit(ev, Event{Event::PassStart});
    // Unseen and unheard, a pass that spreads nothing only lights fresh fire.
    if (c.fireTimer != 0 && !wants(ev, Event::Paint) && !wants(ev, Event::Sound)) {
        for (int16_t i = 1; i <= 15; ++i)
            for (char* f = b.grid[i].data(); (f = static_cast<char*>(std::memchr(
                                                  f, 'f', size_t(b.grid[i].data() + 20 - f))));)
                *f++ = 'F';
        return;
    }
    // Unseen, a cell without fire has nothing to do in a pass.
    const bool seen = wants(ev, Event::Paint);
    for (int16_t i = 1; i <= kMapRows; ++i) {
        const std::string& row = b.grid[i];
        if (!seen && !std::memchr(row.data(), 'F', kMapCols) &&
            !std::memchr(row.data(), 'f', kMapCols))
            continue;
        for (int16_t j = 1; j <= kMapCols; ++j)
            if (seen || row[j - 1] == 'F' || row[j - 1] == 'f') repaint(b, c, j, i, full, ev);
    }
    if (c.fireTimer == 0) c.fireTimer = 1;
}

bool takeStep(Clock& c, SafeNr& score, Events* ev) {
    c.stepPhase = int16_t((c.stepPhase + 1) % 8);
    c.animFrame = int16_t(c.stepPhase % 4);
    c.fireTimer = int16_t((c.fireTimer + 1) % 40);
    ++c.steps;
    score.set(score.get() - 1);
    if (score.get() > 0) return true;
    sound(ev, Sfx::Gong);
    // This step's map pass will not run; leave the fire cadence as that pass
    // would, or the next fresh level would be drawn with spread fire.
    if (c.fireTimer == 0) c.fireTimer = 1;
    ring(ev, 600, 448);
    return false;
}

Ending walk(Board& b, const Clock& c, bool step, Events* ev) {
    Ending end;
    for (int16_t i = 1; i <= b.lastPerson; ++i) {
        Person& p = b.persons[i];
        if (p.kind == Nobody) continue;
        if (p.kind == Student) end.studentsLeft = true;
        ++end.drawn;
        if (wants(ev, Event::Drawn)) {
            Event e{Event::Drawn};
            e.n = i;
            e.personKind = p.kind;
            e.x = p.x;
            e.y = p.y;
            e.dir = p.dir;
            ev->push_back(e);
        }
        if (!step) continue;

        const int16_t speed = int16_t(4 * p.kind);
        auto moved = [&](int16_t dir) {
            int32_t x = p.x, y = p.y;
            if (dir == Down) y += speed;
            if (dir == Right) x += speed;
            if (dir == Up) y -= speed;
            if (dir == Left) x -= speed;
            return std::pair<int32_t, int32_t>(x, y);
        };
        auto [nx, ny] = moved(p.dir);
        if (offMap(nx, ny)) {
            // Only a person starting on the edge of an open map, facing out, gets
            // here: its start cell is never examined, so the way ahead is looked
            // at now instead of letting it leave the map.
            turn(b, p);
            std::tie(nx, ny) = moved(p.dir);
            if (offMap(nx, ny)) continue;
        }
        p.x = int16_t(nx);
        p.y = int16_t(ny);

        if (!(c.stepPhase == 0 || (p.kind == Student && c.stepPhase == 4))) continue;

        const int16_t col = int16_t(p.x / 32 + 1), row = int16_t(p.y / 32 + 1);
        char& cell = b.at(col, row);
        const int16_t dirIn = p.dir;
        bool gone = false;
        auto lose = [&](Outcome o, Sfx s) {
            sound(ev, s);
            ring(ev, p.x, p.y);
            end.outcome = o;
            end.ringX = p.x;
            end.ringY = p.y;
            end.who = i;
        };
        switch (Cell(cell)) {
            case Cell::Exit:
                if (p.kind != Student) {
                    lose(Outcome::LostExit, Sfx::ArsonistWins);
                    return end;
                }
                sound(ev, Sfx::StudentOut);
                p.kind = Nobody;
                gone = true;
                ++end.studentsOut;
                break;
            case Cell::Fire:
            case Cell::Bomb:
                if (p.kind == Student) {
                    lose(Outcome::LostFire, Sfx::StudentBurns);
                    return end;
                }
                sound(ev, Sfx::ArsonistBurns);
                p.kind = Nobody;
                gone = true;
                break;
            case Cell::FixedUp:
            case Cell::FixedLeft:
            case Cell::FixedDown:
            case Cell::FixedRight:
                p.dir = arrowDir(cell);
                // He takes the arrow; the stock gets nothing.
                if (p.kind != Student) {
                    cell = char(Cell::Floor);
                    sound(ev, Sfx::Stolen);
                }
                break;
            case Cell::LooseUp:
            case Cell::LooseLeft:
            case Cell::LooseDown:
            case Cell::LooseRight:
                p.dir = arrowDir(cell);
                // A student fixes it (its capital letter); an arsonist takes it.
                cell = p.kind == Student ? char(cell - 'a' + 'A') : char(Cell::Floor);
                if (p.kind != Student) sound(ev, Sfx::Stolen);
                break;
            default:
                break;
        }
        repaint(b, c, col, row, true, ev);
        if (!gone) turn(b, p);
        if (wants(ev, Event::Examined)) {
            Event e{Event::Examined};
            e.n = i;
            e.x = col;
            e.y = row;
            e.dir = dirIn;
            e.dirOut = gone ? int16_t(-1) : p.dir;
            e.step = c.steps;
            ev->push_back(e);
        }
    }
    return end;
}

bool meeting(const Board& b, int16_t& i, int16_t& j) {
    // Only persons present can meet: gone and empty entries keep old coordinates.
    // A meeting needs one of each kind, and there are few arsonists: each is
    // compared with each student, and the pair kept is the one a walk through
    // all entries and their later partners would find first.
    struct Here {
        int32_t spot;
        int16_t n;
    };
    std::array<Here, kMaxPersons> arsonists, students;
    int na = 0, ns = 0;
    bool otherKinds = false;
    for (int16_t n = 1; n <= b.lastPerson; ++n) {
        const Person& p = b.persons[n];
        const Here h{int32_t(p.x) * 65536 + p.y, n};
        if (p.kind == Arsonist)
            arsonists[na++] = h;
        else if (p.kind == Student)
            students[ns++] = h;
        else if (p.kind != Nobody)
            otherKinds = true;
    }
    i = j = 0;
    if (otherKinds) {  // not from any level text, but a kind is a kind
        const auto& P = b.persons;
        for (int16_t x = 1; x <= b.lastPerson; ++x) {
            if (P[x].kind == Nobody) continue;
            for (int16_t y = x; y <= b.lastPerson; ++y)
                if (P[y].kind != Nobody && P[x].x == P[y].x && P[x].y == P[y].y &&
                    P[x].kind != P[y].kind) {
                    i = x;
                    j = y;
                    return true;
                }
        }
        return false;
    }
    for (int a = 0; a < na; ++a)
        for (int s = 0; s < ns; ++s)
            if (arsonists[a].spot == students[s].spot) {
                const int16_t lo = std::min(arsonists[a].n, students[s].n);
                const int16_t hi = std::max(arsonists[a].n, students[s].n);
                if (i == 0 || lo < i || (lo == i && hi < j)) {
                    i = lo;
                    j = hi;
                }
            }
    return i != 0;
}

Ending frame(Board& b, Clock& c, SafeNr& score, bool step, Events* ev) {
    if (step) {
        if (!takeStep(c, score, ev)) {
            Ending e;
            e.outcome = Outcome::LostTime;
            e.ringX = 600;
            e.ringY = 448;
            return e;
        }
        mapPass(b, c, false, ev);
    }
    emit(ev, Event{Event::Picture});
    Ending e = walk(b, c, step, ev);
    if (e.outcome != Outcome::Running) return e;
    if (meeting(b, e.who, e.other)) {
        sound(ev, Sfx::ArsonistWins);
        e.outcome = Outcome::LostCollision;
        e.ringX = b.persons[e.who].x;
        e.ringY = b.persons[e.who].y;
        ring(ev, e.ringX, e.ringY);
        return e;
    }
    if (!e.studentsLeft) {
        sound(ev, Sfx::Applause);
        e.outcome = Outcome::Won;
    }
    return e;
}

Click clickPreview(const Board& b, int16_t col, int16_t row, int16_t type) {
    const char cell = b.at(col, row);
    if (cell == ' ') return b.stock[type] >= 1 ? Click::Laid : Click::NoStock;
    // Only a loose arrow goes back: one a student has fixed stays.
    if (cell != 0 && std::strchr(kArrows, cell) != nullptr) return Click::Taken;
    return Click::Refused;
}

Click click(Board& b, const Clock& c, SafeNr& score, int16_t col, int16_t row, int16_t type,
            Events* ev) {
    const Click k = clickPreview(b, col, row, type);
    char& cell = b.at(col, row);
    switch (k) {
        case Click::Laid:
            sound(ev, Sfx::Lay);
            cell = kArrows[type];
            repaint(b, c, col, row, true, ev);
            b.stock[type] = int16_t(b.stock[type] - 1);
            score.set(score.get() - kArrowCost);
            break;
        case Click::Taken: {
            const int n = int(std::strchr(kArrows, cell) - kArrows);
            b.stock[n] = int16_t(b.stock[n] + 1);
            sound(ev, Sfx::TakeBack);
            cell = ' ';
            repaint(b, c, col, row, true, ev);
            score.set(score.get() + kArrowCost);
            break;
        }
        case Click::NoStock:
            break;
        case Click::Refused:
            emit(ev, Event{Event::Refused});
            break;
    }
    return k;
}

}  // namespace rw::rules
