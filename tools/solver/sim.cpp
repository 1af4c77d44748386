/*
 * Decodes a level text and plays one round of it, step by step, with a list of timed clicks. play
 * works on its own World copied from the Level, so one Level can be replayed with many move lists.
 * Each step keeps a fixed order: due moves, step limit, score countdown, fire, persons in
 * ascending number, collisions, win check. That order decides which outcome is reported when
 * several fall on the same step. Every return from play goes through its finish lambda, which
 * copies the board into the Result.
 */
#include "sim.h"

#include <sstream>

namespace solver {

// Reads by fixed offsets and checks the length alone, not the contents. A text under 326 bytes is
// refused before lvl is touched.
bool parseLevel(const std::string& t, Level& lvl) {
    if (t.size() < 326) return false;
    lvl.title = t.substr(1, 19);
    for (int r = 1; r <= 15; ++r) lvl.grid[r] = t.substr(20 + (r - 1) * 20, 20);
    lvl.grid[0] = lvl.grid[16] = std::string(20, ' ');
    auto v = [&](size_t i) { return int((unsigned char)t[i]) - 32; };
    // Bytes are stored 32 up, with the high digit first in base 224: '"' and '*' give 2 * 224 + 10
    // = 458.
    lvl.points = v(320) * 224 + v(321);
    for (int k = 0; k < 4; ++k) lvl.stock[k] = v(322 + k);
    lvl.persons.clear();
    // A space decodes to kind 0 and ends the list, as does an incomplete record. The cap of 100
    // matches the slots in World. Cells become pixels, so column 5 gives x = 128.
    for (size_t i = 326; i + 4 <= t.size() && t[i] != ' ' && lvl.persons.size() < 100; i += 4)
        lvl.persons.push_back({v(i), (v(i + 1) - 1) * 32, (v(i + 2) - 1) * 32, v(i + 3)});
    return true;
}

namespace {

// Takes -1 to 4, so turn can pass d - 1 and d + 1 unwrapped: -1 acts as 3 (left), 4 as 0 (down).
int richtx(int d) {
    return d == -1 || d == 3 ? -1 : d == 1 ? 1 : 0;
}
int richty(int d) {
    return d == 0 || d == 4 ? 1 : d == 2 ? -1 : 0;
}

// Persons sit at 1 to 100 and slot 0 stays empty. at() does no range check, so callers keep col in
// 1..20.
struct World {
    std::array<std::string, 17> grid;
    Person p[101];
    int stock[4];
    int score;

    char& at(int col, int row) { return grid[row][col - 1]; }
    // Outside the map nothing can be entered, as in the game.
    bool gehbar(int col, int row) {
        if (col < 1 || col > 20 || row < 1 || row > 15) return false;
        const char c = at(col, row);
        return c != 'W' && c != 'T';
    }
    // Keeps the heading if the cell ahead is open, else tries d - 1, then d + 1, then reverses
    // without testing the cell behind. Heading up (2) into a wall, a person tries right (1), left
    // (3), then goes down (0).
    void turn(Person& q) {
        const int col = q.x / 32 + 1, row = q.y / 32 + 1, d = q.dir;
        if (gehbar(col + richtx(d), row + richty(d))) return;
        if (gehbar(col + richtx(d - 1), row + richty(d - 1)))
            q.dir = (d + 3) % 4;
        else if (gehbar(col + richtx(d + 1), row + richty(d + 1)))
            q.dir = (d + 1) % 4;
        else
            q.dir = (d + 2) % 4;
    }
};

int arrowDir(char c) {
    switch (c) {
        case 'o':
        case 'O':
            return 2;
        case 'l':
        case 'L':
            return 3;
        case 'u':
        case 'U':
            return 0;
        case 'r':
        case 'R':
            return 1;
    }
    return -1;
}

}  // namespace

Result play(const Level& lvl, std::vector<Move> moves, int maxSteps, bool trace) {
    // Stable, so clicks on the same step keep their list order; a take can then free the arrow for
    // a lay that follows it.
    std::stable_sort(moves.begin(), moves.end(),
                     [](const Move& a, const Move& b) { return a.step < b.step; });
    World w;
    w.grid = lvl.grid;
    for (int i = 0; i < 101; ++i) w.p[i] = Person{};
    for (size_t i = 0; i < lvl.persons.size(); ++i) w.p[i + 1] = lvl.persons[i];
    for (int k = 0; k < 4; ++k) w.stock[k] = lvl.stock[k];
    // An unused arrow is worth 60 points: 500 points and 2 arrows start at 620, and laying one
    // leaves 560.
    w.score = lvl.points + 60 * (w.stock[0] + w.stock[1] + w.stock[2] + w.stock[3]);
    // The set-up pass turns new fire into fire.
    for (int r = 1; r <= 15; ++r)
        for (auto& c : w.grid[r])
            if (c == 'f') c = 'F';

    Result res;
    auto finish = [&](Outcome o, int steps) {
        res.outcome = o;
        res.steps = steps;
        res.score = w.score;
        res.grid = w.grid;
        res.persons.assign(w.p + 1, w.p + 101);
        for (int k = 0; k < 4; ++k) res.stock[k] = w.stock[k];
        return res;
    };
    auto collision = [&]() {
        for (int i = 1; i <= 100; ++i) {
            if (w.p[i].kind == 0) continue;
            // Only exactly equal pixel positions of different kinds count. Starting at j = i is
            // harmless, since a person has its own kind.
            for (int j = i; j <= 100; ++j)
                if (w.p[j].kind != 0 && w.p[i].x == w.p[j].x && w.p[i].y == w.p[j].y &&
                    w.p[i].kind != w.p[j].kind) {
                    res.culprits = {i, j};
                    return true;
                }
        }
        return false;
    };
    auto anyStudent = [&]() {
        for (int i = 1; i <= 100; ++i)
            if (w.p[i].kind == 2) return true;
        return false;
    };

    if (collision()) return finish(Outcome::LostCollision, 0);
    if (!anyStudent()) return finish(Outcome::Won, 0);

    size_t next = 0;
    int fireTimer = 1;
    for (int s = 1;; ++s) {
        for (; next < moves.size() && moves[next].step == s - 1; ++next) {
            const Move& m = moves[next];
            char& c = w.at(m.col, m.row);
            // Only lower-case arrows can be taken; k is their stock index, in the order of "orul",
            // not the direction from arrowDir.
            const int k = arrowDir(c) >= 0 && c >= 'a' ? int(std::string("orul").find(c)) : -1;
            if (m.lay && c == ' ' && w.stock[m.type] >= 1) {
                c = "orul"[m.type];
                --w.stock[m.type];
                w.score -= 60;
            } else if (k >= 0) {
                if (m.lay) res.badMove = true;
                ++w.stock[k];
                c = ' ';
                w.score += 60;
            } else {
                res.badMove = true;
            }
        }
        // Tested after the moves due at step maxSteps, so those still change the board, stock and
        // score.
        if (s > maxSteps) {
            for (int i = 1; i <= 100; ++i)
                if (w.p[i].kind == 2) res.culprits.push_back(i);
            return finish(Outcome::Unfinished, s - 1);
        }
        const int phase = s % 8;
        // The timer starts at 1 and goes back to 1 after reaching 0, so fire spreads every 39
        // steps: 39, 78, 117.
        fireTimer = (fireTimer + 1) % 40;
        if (--w.score <= 0) return finish(Outcome::LostTime, s);

        // Fire: a pass with the timer at 0 spreads every fire cell onto the floor
        // around it; new fire above and left of the cell waits for the next pass.
        for (int i = 1; i <= 15; ++i)
            for (int j = 1; j <= 20; ++j) {
                char& c = w.at(j, i);
                if (c == 'F') {
                    if (fireTimer == 0) {
                        const int nj[4] = {j, j, j - 1, j + 1}, ni[4] = {i - 1, i + 1, i, i};
                        for (int k = 0; k < 4; ++k)
                            if (nj[k] >= 1 && nj[k] <= 20 && ni[k] >= 1 && ni[k] <= 15 &&
                                w.at(nj[k], ni[k]) == ' ')
                                w.at(nj[k], ni[k]) = 'f';
                    }
                } else if (c == 'f') {
                    // Spread to the right or below is reached later in the same scan and burns at
                    // once. On step 156, when students are examined, one entering such a cell is
                    // lost, while one entering an 'f' above or left survives.
                    c = 'F';
                }
            }
        if (fireTimer == 0) fireTimer = 1;

        for (int i = 1; i <= 100; ++i) {
            Person& q = w.p[i];
            if (q.kind == 0) continue;
            const int speed = 4 * q.kind;
            auto moved = [&](int d, int& x, int& y) {
                x = q.x + (d == 1 ? speed : d == 3 ? -speed : 0);
                y = q.y + (d == 0 ? speed : d == 2 ? -speed : 0);
                return x < 0 || y < 0 || x > 608 || y > 448;
            };
            int nx, ny;
            // The limits are the last cell's corner, 19 * 32 = 608 and 14 * 32 = 448. A person
            // that would still leave the map after turning stays put for this step.
            if (moved(q.dir, nx, ny)) {
                w.turn(q);
                if (moved(q.dir, nx, ny)) continue;
            }
            q.x = nx;
            q.y = ny;
            // Persons are examined on reaching a whole cell: kind 2 covers 32 pixels in 4 steps of
            // 8, kind 1 in 8 steps of 4.
            if (!(phase == 0 || (q.kind == 2 && phase == 4))) continue;
            const int col = q.x / 32 + 1, row = q.y / 32 + 1;
            char& c = w.at(col, row);
            const int dirIn = q.dir;
            bool gone = false;
            if (c == 'Z') {
                if (q.kind == 2) {
                    q.kind = 0;
                    gone = true;
                    ++res.studentsOut;
                } else {
                    res.culprits = {i};
                    // Ending inside the loop leaves higher-numbered persons where they stood
                    // before this step, and the Result shows them so.
                    return finish(Outcome::LostExit, s);
                }
            } else if (c == 'F' || c == 'H') {
                if (q.kind == 2) {
                    res.culprits = {i};
                    return finish(Outcome::LostFire, s);
                }
                q.kind = 0;
                gone = true;
            } else if (arrowDir(c) >= 0) {
                q.dir = arrowDir(c);
                // A student fixes the arrow as upper case, which can no longer be taken; the other
                // kind wipes it, fixed or loose.
                if (q.kind != 2)
                    c = ' ';
                else if (c >= 'a')
                    c = char(c - 'a' + 'A');
            }
            if (c == 'f') c = 'F';  // the repaint of the cell
            // Runs after the arrow has set the direction, so an arrow pointing at a wall is still
            // turned away from.
            if (!gone) w.turn(q);
            if (trace) res.exams.push_back({s, i, col, row, dirIn, gone ? -1 : q.dir});
        }

        if (collision()) return finish(Outcome::LostCollision, s);
        // The last student out is seen in the frame right after the step, which
        // carries no step of its own and comes before any click, so the win
        // keeps the points of this step.
        if (!anyStudent()) return finish(Outcome::Won, s);
    }
}

// Writes the moves in the order given, one per line: step 12, column 5, row 3, type 0 becomes "12
// lay 5 3 o". A take has no type.
std::string movesText(const std::vector<Move>& moves) {
    std::ostringstream o;
    for (const Move& m : moves) {
        if (m.lay)
            o << m.step << " lay " << m.col << " " << m.row << " "
              << "orul"[m.type] << "\n";
        else
            o << m.step << " take " << m.col << " " << m.row << "\n";
    }
    return o.str();
}

}  // namespace solver
