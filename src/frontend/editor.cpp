// The level editor's screen loop: the pointer paints, places and turns, the bars
// choose and type in place, the keys save, undo, redo, start afresh and play.
// It draws a frame only when something it shows has changed, and sleeps in the
// pump otherwise.
#include "frontend/editor.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <future>
#include <iostream>

#include "display/display.h"
#include "display/mapdraw.h"
#include "display/text.h"
#include "frontend/frontend.h"
#include "frontend/input.h"
#include "frontend/language.h"
#include "frontend/menu.h"
#include "frontend/overview.h"
#include "frontend/round.h"
#include "game.h"
#include "levels/catalog.h"
#include "levels/level.h"
#include "levels/levelcheck.h"
#include "levels/levelcode.h"
#include "levels/levellist.h"
#include "platform/fileio.h"
#include "rules/headless.h"
#include "solve/solve.h"
#include "sound/sound.h"
#include "version.h"

namespace rw {

namespace {

// Runs the level editor: editorloop pumps input, hands the mouse buttons to press and rightpress
// and characters to keychar, and draws when redraw is set. Edits go into the document e.doc;
// showlevel then loads it into g.lvl and repaints surfLevel, while a painted cell takes the short
// way through paintcell. e.view holds what the next frame shows, and e.box decides whether input
// goes to a message box or to the map and bars. A field being typed lives in e.view.input until
// commitfield stores it, so saving, checking, solving and playing call commitfield first.
constexpr uint32_t kCaretMs = 500;
// The limit handed to the solver, in seconds; the waiting box of solvelevel prints the same
// constant, so the two cannot drift apart.
constexpr double kSolveSeconds = 60;

bool inside(const Rect& r, int32_t x, int32_t y) {
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

// The level into g.lvl and its picture into surfLevel, in the first frame of a
// round: fire and persons as the round will start them.
void showLevel(Game& g, Editor& e) {
    setLevel(g, e.doc.data());
    paintLevel(g, g.lvl, 0);
    e.redraw = true;
}

// True where a bar hides the map: y below 32 is row 1, y from 448 is row 15. With the bars
// switched off both rows can be edited.
bool underBar(const Editor& e, int32_t y) {
    return e.view.bars && (y < 32 || y >= kBottomBar);
}

// The editor's texts are written in UTF-8 here; the font draws Windows-1252.
std::string de(const std::string& utf8) {
    return cp1252FromUtf8(utf8);
}

void message(Editor& e, const std::string& heading, std::vector<std::string> lines) {
    e.box = Editor::Box::Message;
    e.view.heading = de(heading);
    lines.push_back("");
    lines.push_back(tr("Enter: weiter"));
    e.view.lines.clear();
    for (const std::string& l : lines) e.view.lines.push_back(de(l));
    e.redraw = true;
}

void closeBox(Editor& e) {
    e.box = Editor::Box::None;
    e.view.chosen = -1;
    e.view.heading.clear();
    e.view.lines.clear();
    e.redraw = true;
}

void status(Editor& e, const std::string& s) {
    e.view.status = de(s);
    e.redraw = true;
}

std::string fieldText(const Editor& e, EditField f) {
    const LevelData& d = e.doc.data();
    switch (f) {
        case EditField::Title:
            return e.doc.titleChars();
        case EditField::Points:
            return std::to_string(d.points);
        case EditField::None:
            return "";
        default:
            // Relies on Stock0 to Stock3 standing next to each other in the enum, in the order of
            // the stock array: Stock2 gives index 2.
            return std::to_string(d.stock[int(f) - int(EditField::Stock0)]);
    }
}

void startField(Game& g, Editor& e, EditField f) {
    e.view.field = f;
    e.view.input = fieldText(e, f);
    e.view.fresh = true;
    e.view.caret = true;
    e.caretDue = g.plat.tickCount() + kCaretMs;
    e.redraw = true;
}

// Puts a typed field into the level, as one edit.
void commitField(Game& g, Editor& e) {
    const EditField f = e.view.field;
    if (f == EditField::None) return;
    const std::string& in = e.view.input;
    const int v = in.empty() ? 0 : std::atoi(in.c_str());
    bool changed = false;
    if (f == EditField::Title)
        changed = e.doc.setTitle(in);
    else if (f == EditField::Points)
        changed = e.doc.setPoints(v);
    else
        changed = e.doc.setStock(int(f) - int(EditField::Stock0), v);
    e.view.field = EditField::None;
    e.view.input.clear();
    if (changed) showLevel(g, e);
    e.redraw = true;
}

// Number fields take digits alone, so a minus sign cannot be typed. The title takes single-byte
// codes from 32 up, which keeps control characters such as Enter, Tab and Backspace out of the
// text.
bool typeable(int16_t c, EditField f) {
    if (f != EditField::Title) return c >= '0' && c <= '9';
    // What the font shows as a letter; its own arrows and empty boxes are left out.
    if (c < 32 || c > 255 || c == 127) return false;
    for (int bad : {129, 140, 141, 142, 143, 144, 157, 158})
        if (c == bad) return false;
    return true;
}

// The limits for typing: points reach 99999 and each stock 999. The title is bounded by
// kTitleChars.
size_t fieldLength(EditField f) {
    return f == EditField::Title ? kTitleChars : f == EditField::Points ? 5 : 3;
}

void typeIntoField(Game& g, Editor& e, int16_t c) {
    const EditField f = e.view.field;
    if (c == 13) {
        commitField(g, e);
    } else if (c == 9) {
        // Tab goes on to the next field, the last one back to the title.
        commitField(g, e);
        startField(g, e, f == EditField::Stock3 ? EditField::Title : EditField(int(f) + 1));
    } else if (c == 8) {
        if (!e.view.input.empty()) e.view.input.pop_back();
        e.view.fresh = false;
    } else if (typeable(c, f)) {
        if (e.view.fresh) e.view.input.clear();
        e.view.fresh = false;
        if (e.view.input.size() < fieldLength(f)) e.view.input += char(uint8_t(c));
    }
    e.view.caret = true;
    e.caretDue = g.plat.tickCount() + kCaretMs;
    e.redraw = true;
}

void undo(Game& g, Editor& e, bool back) {
    commitField(g, e);
    if (back ? e.doc.undo() : e.doc.redo()) {
        showLevel(g, e);
        status(e, back ? tr("Rückgängig") : tr("Wiederholt"));
    } else {
        status(e, back ? tr("Nichts rückgängig") : tr("Nichts zu wiederholen"));
    }
}

void check(Game& g, Editor& e) {
    commitField(g, e);
    std::vector<std::string> lines;
    for (const LevelWarning& w : levelWarnings(e.doc.data())) lines.push_back(warningLine(w));
    if (lines.empty()) lines.push_back(tr("Keine Warnungen."));
    message(e, tr("Prüfung"), lines);
}

// A long text (a path, a link, a reason) in lines that fit a message box.
std::vector<std::string> pieces(const std::string& text) {
    return wrapText(text, 28);
}

void help(Game& g, Editor& e) {
    std::vector<std::string> lines = {tr("Strg+S   sichern"),
                                      tr("Strg+Z   rückgängig"),
                                      tr("Strg+Y   wiederholen"),
                                      tr("Strg+N   neuer Level"),
                                      tr("Strg+O   Level öffnen"),
                                      tr("Strg+Umschalt+C  Link"),
                                      tr("F5       Probespiel"),
                                      tr("F6       Lösung suchen"),
                                      tr("Tab      Leisten weg und her"),
                                      tr("Rechtsklick  Person drehen"),
                                      tr("Esc      beenden"),
                                      ""};
    // A player with a pad reads its buttons instead.
    if (g.input.padLast)
        lines = {tr("Steuerkreuz  Feld"),    tr("A      malen"),         tr("LB RB  Pinsel"),
                 tr("X      Person drehen"), tr("Y      in die Felder"), tr("Back   rückgängig"),
                 tr("Start  Menü"),          tr("B      zurück"),        ""};
    for (const std::string& l :
         pieces(e.path.empty() ? tr("Datei: noch keine") : tr("Datei: ") + e.path))
        lines.push_back(l);
    message(e, tr("Tasten"), lines);
}

// The level's link (its code behind the page's address) shown and copied, so the
// level can travel as text.
void shareLevel(Game& g, Editor& e) {
    commitField(g, e);
    std::string page = g.plat.pageAddress();
    if (page.empty()) page = RW_WEB_URL;
    const std::string link = levelLink(page, levelCode(e.doc.text()));
    const bool copied = g.plat.setClipboardText(link);
    std::vector<std::string> lines = {copied ? tr("In der Zwischenablage:")
                                             : tr("Keine Zwischenablage:")};
    for (const std::string& l : pieces(link)) lines.push_back(l);
    message(e, tr("Link zum Level"), lines);
    status(e, copied ? tr("Link kopiert") : tr("Link gezeigt"));
}

// The moves of a win, as a designer reads them: "0: rechts 17, 6" (after step 0,
// an arrow to the right on column 17, row 6).
std::string moveText(const rules::Move& m) {
    static const char* const names[4] = {N_("hoch"), N_("rechts"), N_("runter"), N_("links")};
    const std::string at = std::to_string(m.col) + ", " + std::to_string(m.row);
    return std::to_string(m.step) + ": " + (m.lay ? tr(names[m.type]) + " " : tr("weg ")) + at;
}

// Asks whether a win is kept as the level's solution, below what the box says
// of it; the answers are the last two lines.
void askSolution(Editor& e, const std::string& heading, std::vector<std::string> lines,
                 const std::vector<rules::Move>& moves, int32_t score) {
    e.keep = moves;
    e.keepScore = score;
    lines.push_back("");
    lines.push_back(tr("J    als Lösung sichern (L)"));
    lines.push_back(tr("N    nicht sichern"));
    e.box = Editor::Box::Keep;
    e.view.heading = de(heading);
    e.view.lines.clear();
    for (const std::string& l : lines) e.view.lines.push_back(de(l));
    e.redraw = true;
}

// F6: the search for the best win, on every processor, while the editor waits
// with a box that counts the seconds and shows the best score so far; Esc
// ends it (with the best win found, if any).
void solveInEditor(Game& g, Editor& e) {
    commitField(g, e);
    const LevelData level = e.doc.data();
    std::atomic<bool> stop{false};
    solve::Options o;
    o.seconds = kSolveSeconds;
    o.stop = &stop;
    std::atomic<int32_t> best{INT32_MIN};
    o.onWin = [&](const solve::Found& f) { best = f.score; };
    std::future<solve::Found> search =
        std::async(std::launch::async, [&] { return solve::solveLevel(level, o); });
    const uint32_t t0 = g.plat.tickCount();
    uint32_t shown = ~0u;
    while (search.wait_for(std::chrono::milliseconds(20)) != std::future_status::ready) {
        const uint32_t secs = (g.plat.tickCount() - t0) / 1000;
        if (secs != shown) {
            shown = secs;
            message(
                e, tr("Suche ..."),
                {tr("Seit ") + std::to_string(secs) + tr(" s, höchstens ") +
                     std::to_string(int(kSolveSeconds)) + tr(" s."),
                 best == INT32_MIN ? ""
                                   : tr("Beste bisher: ") + std::to_string(best) + tr(" Punkte"),
                 best == INT32_MIN ? tr("Esc: aufgeben") : tr("Esc: beenden")});
            e.view.lines.resize(3);
            drawEdit(g, e.view);
        }
        g.plat.nextDue(g.plat.tickCount());
        pumpInput(g);
        if (keyState(g, kKeyEscape) != 0) stop = true;
        if (g.plat.displayLost() != 0) {
            recoverDisplay(g, false);
            showLevel(g, e);
            shown = ~0u;
        }
    }
    const solve::Found f = search.get();
    e.typed.clear();
    forgetRoundKeys(g);
    if (!f.won) {
        message(e, tr("Keine Lösung"),
                {stop ? tr("Die Suche wurde aufgegeben.")
                      : tr("In ") + std::to_string(int(f.seconds)) + tr(" s nicht gefunden."),
                 tr("Vielleicht braucht es mehr"), tr("Zeit: rwl solve --seconds N")});
        return;
    }
    std::vector<std::string> lines = {
        tr("Punkte ") + std::to_string(f.score) + ", " + std::to_string(f.moves.size()) +
            tr(" Klicks"),
        tr("beste Lösung nach ") + std::to_string(int(f.seconds + 0.5)) + tr(" s Suche"),
        tr("Schritt: Richtung, Feld")};
    for (size_t k = 0; k < f.moves.size() && k < 7; ++k) lines.push_back(moveText(f.moves[k]));
    if (f.moves.size() > 7)
        lines.push_back(tr("und ") + std::to_string(f.moves.size() - 7) + tr(" mehr"));
    // A level that cannot be played yet has nothing worth keeping.
    if (unfinishedReason(level).empty())
        askSolution(e, tr("Gewinnbar!"), lines, f.moves, f.score);
    else
        message(e, tr("Gewinnbar!"), lines);
}

std::string outcomeText(const Game& g) {
    using rules::Outcome;
    switch (g.round.outcome) {
        case Outcome::Won:
            return tr("Gewonnen: ") + std::to_string(g.round.finalScore) + tr(" Pkt.");
        case Outcome::LostTime:
            return tr("Verloren: Zeit um");
        case Outcome::LostFire:
            return tr("Verloren: Feuer");
        case Outcome::LostExit:
            return tr("Verloren: Ausgang zu");
        case Outcome::LostCollision:
            return tr("Verloren: Zusammenstoß");
        default:
            return tr("Probespiel beendet");
    }
}

// The real round on the level as it stands; the editor's level is untouched by
// it, and a win keeps no highscore.
void testPlayLevel(Game& g, Editor& e) {
    commitField(g, e);
    Display& d = g.disp;
    // The round slides in over the editor as it looks now, without its pointer.
    EditScreen still = e.view;
    still.pointer = false;
    still.hoverCol = 0;
    composeEdit(g, still);
    d.surfScratch.copyRect(0, 0, d.surfFrame, makeRect(0, 0, 640, 480), kCopyPlain);
    setLevel(g, e.doc.data());
    paintLevel(g, g.lvl, 0);
    personsIntoLevel(g, 0);
    g.front.testPlay = true;
    playLevel(g);
    g.front.testPlay = false;
    const std::string result = outcomeText(g);
    // Keys and clicks of the round are not the editor's.
    e.typed.clear();
    forgetRoundKeys(g);
    forgetPadPresses(g);
    for (int vk : {kMouseLeft, kMouseRight, kKeyF1, kKeyF5, kKeyF6}) keyState(g, vk);
    e.leftDown = e.rightDown = e.stroke = false;
    showLevel(g, e);
    status(e, result);
    // A won test play may be kept as the solution, once its clicks are seen to
    // win the level again without a screen, as L in the menu will play them.
    const LevelData& level = e.doc.data();
    if (g.round.outcome != rules::Outcome::Won || !unfinishedReason(level).empty()) return;
    rules::Board board;
    rules::setBoard(board, level);
    const rules::Played again =
        rules::playRound(board, level.points, g.round.history.moves(), 1u << 20);
    if (again.end.outcome != rules::Outcome::Won || again.badMove) {
        status(e, tr("Nicht nachspielbar"));
        return;
    }
    askSolution(e, tr("Gewonnen!"),
                {tr("Punkte ") + std::to_string(again.score) + ", " +
                 std::to_string(g.round.history.moves().size()) + tr(" Klicks")},
                g.round.history.moves(), again.score);
}

std::string shortName(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

void leave(Editor& e) {
    if (!e.doc.modified()) {
        e.done = true;
        return;
    }
    e.box = Editor::Box::Leave;
    e.view.heading = trFont("Nicht gesichert!");
    e.view.lines.clear();
    for (const char* l :
         {N_("Die Änderungen sind nicht"), N_("gesichert."), "", N_("S    sichern und beenden"),
          N_("V    verwerfen und beenden"), N_("Esc  weiter bearbeiten")})
        e.view.lines.push_back(*l ? trFont(l) : "");
    e.redraw = true;
}

// Keys and clicks made in another screen loop are not the editor's.
void settle(Game& g, Editor& e) {
    e.typed.clear();
    forgetRoundKeys(g);
    forgetPadPresses(g);
    for (int vk : {kMouseLeft, kMouseRight, kKeyF1, kKeyF5, kKeyF6}) keyState(g, vk);
    e.leftDown = e.rightDown = e.stroke = false;
}

// The list of every level, built-in and the designer's own, as the menu's
// overview shows it; the one chosen is edited: a built-in one as a copy that
// is stored as a new file, an own one in its file.
void chooseAndOpen(Game& g, Editor& e) {
    buildLevelList(g);
    const Frontend& f = g.front;
    int16_t current = 1;
    for (int i = f.builtinCount + 1; i <= f.levelCount; ++i)
        if (!e.path.empty() && f.levelFiles[size_t(i)] == e.path) current = int16_t(i);
    const int16_t n = overview(g, trFont("LEVEL ÖFFNEN"), current);
    settle(g, e);
    if (n > 0) {
        LevelDoc doc;
        std::string why;
        if (!doc.open(f.levelTexts[size_t(n)], why)) {
            message(e, tr("Nicht geöffnet"), pieces(why));
        } else {
            e.doc = doc;
            const bool builtin = n <= f.builtinCount;
            e.path = builtin ? "" : f.levelFiles[size_t(n)];
            e.view.field = EditField::None;
            status(e, builtin ? tr("Kopie von Level ") + std::to_string(n) : shortName(e.path));
        }
    }
    showLevel(g, e);
}

void openFromList(Game& g, Editor& e) {
    commitField(g, e);
    if (!e.doc.modified()) {
        chooseAndOpen(g, e);
        return;
    }
    e.box = Editor::Box::Open;
    e.view.heading = trFont("Nicht gesichert!");
    e.view.lines.clear();
    for (const char* l :
         {N_("Die Änderungen sind nicht"), N_("gesichert."), "", N_("S    sichern und öffnen"),
          N_("V    verwerfen und öffnen"), N_("Esc  weiter bearbeiten")})
        e.view.lines.push_back(*l ? trFont(l) : "");
    e.redraw = true;
}

// J: the win of the Keep box into the level's moves file. The solution belongs
// to the level as it is stored, so a level not stored as it stands is stored
// first.
bool keepSolution(Game& g, Editor& e) {
    if ((e.path.empty() || e.doc.modified()) && !editorSave(g, e)) return false;
    const std::string file = movesFileOf(e.path);
    std::string title = e.doc.titleChars(), why;
    title.erase(0, title.find_first_not_of(' '));
    const std::string text = "# " + title + ": won, score " + std::to_string(e.keepScore) + "\n" +
                             rules::movesText(e.keep);
    if (!g.plat.writeFile(file, text, why)) {
        std::vector<std::string> lines = pieces(file);
        for (const std::string& l : pieces(why)) lines.push_back(l);
        message(e, tr("Nicht gesichert"), lines);
        return false;
    }
    status(e, tr("Lösung: ") + shortName(file));
    return true;
}

void boxKey(Game& g, Editor& e, int16_t c) {
    if (e.box == Editor::Box::Message) {
        if (c == 13 || c == ' ') closeBox(e);
        return;
    }
    if (e.box == Editor::Box::Keep) {
        if (c == 'j' || c == 'J') {
            closeBox(e);
            keepSolution(g, e);
        } else if (c == 'n' || c == 'N' || c == 13 || c == ' ') {
            // Enter closes it as it closes a message: nothing is kept unasked.
            closeBox(e);
            status(e, tr("Lösung nicht behalten"));
        }
        return;
    }
    const bool leaving = e.box == Editor::Box::Leave;
    if (c == 's' || c == 'S') {
        closeBox(e);
        if (!editorSave(g, e)) return;
        if (leaving)
            e.done = true;
        else
            chooseAndOpen(g, e);
    } else if (c == 'v' || c == 'V' || c == 'd' || c == 'D') {
        closeBox(e);
        if (leaving)
            e.done = true;
        else
            chooseAndOpen(g, e);
    }
}

void padMenuRun(Game& g, Editor& e, int item);

void boxClick(Game& g, Editor& e, int32_t x, int32_t y) {
    if (e.box == Editor::Box::Pad) {
        // A click on an item runs it too; elsewhere the menu stays.
        for (int k = 0; k < int(e.view.lines.size()); ++k)
            if (inside(dialogLineRect(e.view, k), x, y)) {
                padMenuRun(g, e, k);
                return;
            }
        return;
    }
    if (e.box == Editor::Box::Message) {
        closeBox(e);
        return;
    }
    const int n = int(e.view.lines.size());
    if (e.box == Editor::Box::Keep) {
        // The two answers are the last two lines.
        if (inside(dialogLineRect(e.view, n - 2), x, y)) boxKey(g, e, 'j');
        if (inside(dialogLineRect(e.view, n - 1), x, y)) boxKey(g, e, 'n');
        return;
    }
    // The three answers are the last three lines.
    for (int k = n - 3; k < n; ++k)
        if (inside(dialogLineRect(e.view, k), x, y)) {
            if (k == n - 3) boxKey(g, e, 's');
            if (k == n - 2) boxKey(g, e, 'v');
            if (k == n - 1) closeBox(e);
        }
}

std::string toolName(int item) {
    static const char* const names[kPaletteItems] = {N_("Boden"),
                                                     N_("Wand"),
                                                     N_("Tisch"),
                                                     N_("Ausgang"),
                                                     N_("Feuer"),
                                                     N_("Bombe"),
                                                     N_("Pfeil hoch fest"),
                                                     N_("Pfeil rechts fest"),
                                                     N_("Pfeil runter fest"),
                                                     N_("Pfeil links fest"),
                                                     N_("Pfeil hoch lose"),
                                                     N_("Pfeil rechts lose"),
                                                     N_("Pfeil runter lose"),
                                                     N_("Pfeil links lose"),
                                                     N_("Schüler"),
                                                     N_("Brandstifter")};
    return tr(names[item]);
}

// The name of the bar item under the pointer, shown in the status line.
std::string hint(const Editor& e, int32_t x, int32_t y) {
    if (!e.view.bars || y >= 32) return "";
    for (int k = 0; k < kPaletteItems; ++k)
        if (inside(paletteRect(k), x, y)) return toolName(k);
    if (inside(buttonRect(EditButton::Play), x, y)) return tr("Probespiel (F5)");
    if (inside(buttonRect(EditButton::Check), x, y)) return tr("Prüfen");
    if (inside(buttonRect(EditButton::Save), x, y)) return tr("Sichern (Strg+S)");
    return "";
}

void paintMapCell(Game& g, Editor& e, int col, int row) {
    if (col < 1 || col > 20 || row < 1 || row > 15) return;
    const char c = kPaletteChars[e.view.tool];
    if (!e.doc.paint(col, row, c)) return;
    g.lvl.at(col, row) = c;
    paintCell(g, g.lvl, int16_t(col), int16_t(row), 0);
    e.redraw = true;
}

// Every cell on the way from the last one, so a quick drag leaves no gaps.
void paintLine(Game& g, Editor& e, int col, int row) {
    int c = e.lastCol, r = e.lastRow;
    const int dc = std::abs(col - c), dr = -std::abs(row - r);
    const int sc = c < col ? 1 : -1, sr = r < row ? 1 : -1;
    int err = dc + dr;
    for (;;) {
        if (!(e.view.bars && (r == 1 || r == 15))) paintMapCell(g, e, c, r);
        if (c == col && r == row) break;
        const int e2 = 2 * err;
        if (e2 >= dr) err += dr, c += sc;
        if (e2 <= dc) err += dc, r += sr;
    }
    e.lastCol = col;
    e.lastRow = row;
}

void mapClick(Game& g, Editor& e, int col, int row) {
    const int tool = e.view.tool;
    if (tool == kStudentItem || tool == kArsonistItem) {
        const int at = e.doc.personAt(col, row);
        if (at >= 0) {
            e.doc.removePerson(at);
        } else if (!e.doc.placePerson(col, row, tool == kStudentItem ? 2 : 1, 0)) {
            status(e, tr("Max. 100 Personen"));
            return;
        }
        showLevel(g, e);
        return;
    }
    e.doc.begin();
    e.stroke = true;
    e.lastCol = col;
    e.lastRow = row;
    paintLine(g, e, col, row);
}

void press(Game& g, Editor& e, int32_t x, int32_t y) {
    if (e.box != Editor::Box::None) {
        boxClick(g, e, x, y);
        return;
    }
    if (e.view.bars && y >= kBottomBar) {
        for (EditField f : {EditField::Title, EditField::Points, EditField::Stock0,
                            EditField::Stock1, EditField::Stock2, EditField::Stock3}) {
            Rect r = fieldRect(f);
            if (f >= EditField::Stock0) r.left -= 16;  // the arrow belongs to its count
            if (inside(r, x, y)) {
                if (e.view.field != f) {
                    commitField(g, e);
                    startField(g, e, f);
                }
                return;
            }
        }
        commitField(g, e);
        return;
    }
    commitField(g, e);
    if (e.view.bars && y < 32) {
        for (int k = 0; k < kPaletteItems; ++k)
            if (inside(paletteRect(k), x, y)) {
                e.view.tool = k;
                playSound(g, 1);
                e.redraw = true;
            }
        if (inside(buttonRect(EditButton::Play), x, y)) testPlayLevel(g, e);
        if (inside(buttonRect(EditButton::Check), x, y)) check(g, e);
        if (inside(buttonRect(EditButton::Save), x, y)) editorSave(g, e);
        return;
    }
    mapClick(g, e, x / 32 + 1, y / 32 + 1);
}

void rightPress(Game& g, Editor& e, int32_t x, int32_t y) {
    if (e.box != Editor::Box::None || underBar(e, y)) return;
    const int col = x / 32 + 1, row = y / 32 + 1;
    const int at = e.doc.personAt(col, row);
    if (at >= 0) {
        commitField(g, e);
        e.doc.turnPerson(at);
        showLevel(g, e);
        return;
    }
    // On a cell without a person, the cell's kind is taken into the brush.
    const std::string palette = kPaletteChars;
    const size_t k = palette.find(e.doc.data().map[row - 1][col - 1]);
    if (k != std::string::npos) {
        e.view.tool = int(k);
        e.redraw = true;
    }
}

// The editor without a mouse: W A S D move the framed cell, Space paints it with
// the brush (or places and removes a person), Q and E choose the brush, R turns
// the person there, F goes into the fields (Tab on through them, Enter done).
void cursorKey(Game& g, Editor& e, int16_t c) {
    const char k = char(std::tolower(uint8_t(c)));
    int col = e.view.hoverCol > 0 ? e.view.hoverCol : 10,
        row = e.view.hoverCol > 0 ? e.view.hoverRow : 8;
    const int top = e.view.bars ? 2 : 1, bottom = e.view.bars ? 14 : 15;
    const int dc = k == 'a' ? -1 : k == 'd' ? 1 : 0, dr = k == 'w' ? -1 : k == 's' ? 1 : 0;
    if (dc != 0 || dr != 0) {
        e.view.hoverCol = std::clamp(col + dc, 1, 20);
        e.view.hoverRow = std::clamp(row + dr, top, bottom);
        e.redraw = true;
    } else if (k == ' ') {
        e.view.hoverCol = col, e.view.hoverRow = row;
        mapClick(g, e, col, row);
        if (e.stroke) {
            e.stroke = false;
            e.doc.end();
        }
        e.redraw = true;
    } else if (k == 'q' || k == 'e') {
        e.view.tool = (e.view.tool + (k == 'e' ? 1 : kPaletteItems - 1)) % kPaletteItems;
        e.redraw = true;
    } else if (k == 'r') {
        const int at = e.doc.personAt(col, row);
        if (at >= 0) {
            e.doc.turnPerson(at);
            showLevel(g, e);
        }
    } else if (k == 'f') {
        startField(g, e, EditField::Title);
    }
}

void keyChar(Game& g, Editor& e, int16_t c) {
    if (e.box != Editor::Box::None) {
        boxKey(g, e, c);
        return;
    }
    switch (c) {
        case 19:  // Ctrl+S
            editorSave(g, e);
            return;
        case 26:  // Ctrl+Z
            undo(g, e, true);
            return;
        case 25:  // Ctrl+Y
            undo(g, e, false);
            return;
        case 15:  // Ctrl+O
            openFromList(g, e);
            return;
        case 3:  // Ctrl+Shift+C (Ctrl+C alone is kept for copying a part of the map)
            if (keyState(g, kKeyShift) < 0) shareLevel(g, e);
            return;
        case 14:  // Ctrl+N
            commitField(g, e);
            if (e.doc.clear()) {
                // A new level is a new file: the one opened keeps its level.
                e.path.clear();
                showLevel(g, e);
                status(e, tr("Neuer Level"));
            }
            return;
        default:
            break;
    }
    if (e.view.field != EditField::None) {
        typeIntoField(g, e, c);
    } else if (c == 9) {
        e.view.bars = !e.view.bars;
        e.redraw = true;
    } else {
        cursorKey(g, e, c);
    }
}

void onEscape(Game& g, Editor& e) {
    if (e.view.field != EditField::None) {
        // Esc gives up what was typed.
        e.view.field = EditField::None;
        e.view.input.clear();
        e.redraw = true;
    } else if (e.box != Editor::Box::None) {
        closeBox(e);
    } else {
        leave(e);
    }
    (void)g;
}

void pointer(Game& g, Editor& e) {
    int32_t x, y;
    g.plat.pointerPos(x, y);
    if (x == e.view.mx && y == e.view.my) return;
    e.view.mx = x;
    e.view.my = y;
    const int col = x / 32 + 1, row = y / 32 + 1;
    if (underBar(e, y)) {
        e.view.hoverCol = e.view.hoverRow = 0;
    } else {
        e.view.hoverCol = col;
        e.view.hoverRow = row;
    }
    if (e.stroke && (col != e.lastCol || row != e.lastRow)) paintLine(g, e, col, row);
    e.redraw = true;
}

// What a pad reaches of the keys' work: the functions of the F keys and of
// Ctrl, in a box that its D-pad chooses from and its A runs.
enum class PadItem { Play, Check, Save, Solve, Open, New, Undo, Redo, Link, Bars, Help, Leave };
const struct {
    PadItem item;
    const char* text;
} kPadMenu[] = {
    {PadItem::Play, N_("Probespiel")},
    {PadItem::Check, N_("Prüfen")},
    {PadItem::Save, N_("Sichern")},
    {PadItem::Solve, N_("Lösung suchen")},
    {PadItem::Open, N_("Level öffnen")},
    {PadItem::New, N_("Neuer Level")},
    {PadItem::Undo, N_("Rückgängig machen")},
    {PadItem::Redo, N_("Wiederholen")},
    {PadItem::Link, N_("Link zum Level")},
    {PadItem::Bars, N_("Leisten weg und her")},
    {PadItem::Help, N_("Hilfe")},
    {PadItem::Leave, N_("Editor beenden")},
};
constexpr int kPadItems = int(sizeof kPadMenu / sizeof kPadMenu[0]);

void padMenu(Game& g, Editor& e) {
    commitField(g, e);
    e.box = Editor::Box::Pad;
    e.view.heading = trFont("Menü");
    e.view.lines.clear();
    for (const auto& m : kPadMenu) e.view.lines.push_back(trFont(m.text));
    e.view.chosen = 0;
    e.padSeen = e.box;
    e.redraw = true;
}

void padMenuRun(Game& g, Editor& e, int item) {
    if (item < 0 || item >= kPadItems) return;
    closeBox(e);
    switch (kPadMenu[item].item) {
        case PadItem::Play:
            testPlayLevel(g, e);
            break;
        case PadItem::Check:
            check(g, e);
            break;
        case PadItem::Save:
            editorSave(g, e);
            break;
        case PadItem::Solve:
            solveInEditor(g, e);
            break;
        case PadItem::Open:
            openFromList(g, e);
            break;
        case PadItem::New:
            keyChar(g, e, 14);
            break;
        case PadItem::Undo:
            undo(g, e, true);
            break;
        case PadItem::Redo:
            undo(g, e, false);
            break;
        case PadItem::Link:
            shareLevel(g, e);
            break;
        case PadItem::Bars:
            e.view.bars = !e.view.bars;
            e.redraw = true;
            break;
        case PadItem::Help:
            help(g, e);
            break;
        case PadItem::Leave:
            leave(e);
            break;
    }
}

// The lines of a box that a pad chooses from, first and last; false for a box
// that only tells.
bool answerLines(const Editor& e, int& first, int& last) {
    const int n = int(e.view.lines.size());
    switch (e.box) {
        case Editor::Box::Pad:
            first = 0, last = n - 1;
            return true;
        case Editor::Box::Keep:
            first = n - 2, last = n - 1;
            return true;
        case Editor::Box::Leave:
        case Editor::Box::Open:
            first = n - 3, last = n - 1;
            return true;
        default:
            return false;
    }
}

// A pad's A on the chosen line of a box: what the key of that answer does.
void padAnswer(Game& g, Editor& e) {
    int first, last;
    if (!answerLines(e, first, last)) {
        closeBox(e);  // a box that only tells closes, as with Enter
        return;
    }
    const int k = std::clamp(e.view.chosen, first, last) - first;
    switch (e.box) {
        case Editor::Box::Pad:
            padMenuRun(g, e, k);
            break;
        case Editor::Box::Keep:
            boxKey(g, e, k == 0 ? 'j' : 'n');
            break;
        default:
            // Save, discard, or back to editing.
            if (k == 2)
                closeBox(e);
            else
                boxKey(g, e, k == 0 ? 's' : 'v');
            break;
    }
}

// A number field's value stepped by a pad, kept to what its digits hold.
void padNumber(Editor& e, int by) {
    const EditField f = e.view.field;
    const int most = f == EditField::Points ? 99999 : 999;
    const int v = e.view.input.empty() ? 0 : std::atoi(e.view.input.c_str());
    e.view.input = std::to_string(std::clamp(v + by, 0, most));
}

// The pad in a field: the D-pad writes (a title's letters as on the highscore
// screen, a number up and down by 1, right and left by 10), the shoulders go
// to the field before or after, A or Start takes it; B gives it up as Esc does.
void padField(Game& g, Editor& e, int dir, bool a, bool start, bool lb, bool rb, bool x) {
    const EditField f = e.view.field;
    bool changed = false;
    if (f == EditField::Title) {
        if (x) dir = kPadX;
        if (dir != 0) changed = padLetter(e.view.input, dir, kTitleChars);
    } else if (dir != 0) {
        const int by = dir == kPadUp ? 1 : dir == kPadDown ? -1 : dir == kPadRight ? 10 : -10;
        padNumber(e, by);
        changed = true;
    }
    if (changed) {
        e.view.fresh = false;
        e.view.caret = true;
        e.caretDue = g.plat.tickCount() + kCaretMs;
        e.redraw = true;
    }
    if (rb) {
        typeIntoField(g, e, 9);
    } else if (lb) {
        commitField(g, e);
        startField(g, e, f == EditField::Title ? EditField::Stock3 : EditField(int(f) - 1));
    } else if (a || start) {
        commitField(g, e);
    }
}

// The editor with a pad alone: the D-pad or the stick moves the framed cell, A
// paints it, the shoulders choose the brush, X turns a person, Y goes into the
// fields, Back undoes, Start opens the menu of everything else; in a box the
// D-pad chooses an answer and A gives it.
void padControls(Game& g, Editor& e) {
    const int dir = e.padRepeat.poll(g);
    auto pressed = [&](int code) { return (keyState(g, code) & 1) != 0; };
    const bool a = pressed(kPadA), x = pressed(kPadX), y = pressed(kPadY);
    const bool lb = pressed(kPadLeftShoulder), rb = pressed(kPadRightShoulder);
    const bool start = pressed(kPadStart), back = pressed(kPadBack);
    if (e.box != e.padSeen) {
        // A new box: its first answer is chosen for a pad that was used last,
        // and a box that only tells says how the pad goes on.
        int first, last;
        e.view.chosen = g.input.padLast && answerLines(e, first, last) ? first : -1;
        if (g.input.padLast && e.box == Editor::Box::Message && !e.view.lines.empty() &&
            e.view.lines.back() == de(tr("Enter: weiter")))
            e.view.lines.back() = de(tr("A: weiter"));
        e.padSeen = e.box;
        e.redraw = true;
    }
    if (e.box != Editor::Box::None) {
        int first, last;
        if ((dir == kPadUp || dir == kPadDown) && answerLines(e, first, last)) {
            // The first press of a box not chosen in yet chooses its first answer.
            e.view.chosen =
                e.view.chosen < first
                    ? first
                    : std::clamp(e.view.chosen + (dir == kPadDown ? 1 : -1), first, last);
            e.redraw = true;
        }
        if (a)
            padAnswer(g, e);
        else if (start && e.box == Editor::Box::Pad)
            closeBox(e);
        return;
    }
    if (e.view.field != EditField::None) {
        padField(g, e, dir, a, start, lb, rb, x);
        return;
    }
    static const char kMoves[] = {'w', 's', 'a', 'd'};  // kPadUp, kPadDown, kPadLeft, kPadRight
    if (dir != 0) cursorKey(g, e, kMoves[dir - kPadUp]);
    if (a) cursorKey(g, e, ' ');
    if (lb) cursorKey(g, e, 'q');
    if (rb) cursorKey(g, e, 'e');
    if (x) cursorKey(g, e, 'r');
    if (y) cursorKey(g, e, 'f');
    if (back) undo(g, e, true);
    if (start) padMenu(g, e);
}

}  // namespace

namespace {

// False when a moves file is there and its moves, played without a screen,
// do not win the level; true when they win or there is none to read.
bool solutionWins(Game& g, const LevelData& level, const std::string& file) {
    std::string text, why;
    if (!g.plat.readFile(file, text, why)) return true;
    std::vector<rules::Move> moves;
    if (!rules::parseMoves(text, moves, why)) return false;
    rules::Board board;
    rules::setBoard(board, level);
    return rules::playRound(board, level.points, moves, 1u << 20).end.outcome ==
           rules::Outcome::Won;
}

}  // namespace

bool editorSave(Game& g, Editor& e) {
    commitField(g, e);
    std::string path = e.path, why;
    const bool named = path.empty();
    if (named) {
        const std::string folder = g.plat.userDataFolder() + "/levels";
        if (!g.plat.makeFolder(folder, why)) {
            message(e, tr("Nicht gesichert"), pieces(why));
            return false;
        }
        // A new file, never one that holds another level already.
        const std::string base = levelFileName(e.doc.data().title);
        const std::vector<std::string> taken = g.plat.listFolder(folder, "*");
        std::string name = base + ".rwl";
        for (int n = 2; std::find(taken.begin(), taken.end(), name) != taken.end(); ++n)
            name = base + "-" + std::to_string(n) + ".rwl";
        path = folder + "/" + name;
    }
    if (!g.plat.writeFile(path, e.doc.text(), why)) {
        std::vector<std::string> lines = pieces(path);
        for (const std::string& l : pieces(why)) lines.push_back(l);
        message(e, tr("Nicht gesichert"), lines);
        return false;
    }
    e.path = path;
    e.doc.stored();
    status(e, tr("Gesichert: ") + shortName(path));
    // A level that cannot be played yet is stored all the same; the menu shows
    // it as unfinished, and the designer learns why here.
    const std::string unfinished = unfinishedReason(e.doc.data());
    std::vector<std::string> lines;
    if (!unfinished.empty()) {
        // The reason in lines that fit the box, broken at spaces.
        std::string line;
        for (size_t at = 0, end; at <= unfinished.size(); at = end + 1) {
            end = std::min(unfinished.find(' ', at), unfinished.size());
            std::string word = unfinished.substr(at, end - at);
            if (end == unfinished.size()) word += ".";
            if (!line.empty() && line.size() + 1 + word.size() > 26)
                lines.push_back(line), line.clear();
            line += (line.empty() ? "" : " ") + word;
        }
        lines.push_back(line);
        for (const char* l : {N_("Das Menü zeigt ihn als"), N_("unfertig und startet ihn"),
                              N_("erst mit einem Schüler"), N_("und einem Ausgang.")})
            lines.push_back(tr(l));
    }
    // A solution kept beside the level from before the change may lose now;
    // L would show that loss, so the designer hears of it.
    const bool stale = unfinished.empty() && !solutionWins(g, e.doc.data(), movesFileOf(path));
    if (stale)
        for (const char* l : {N_("Die gesicherte Lösung"), N_("gewinnt den Level nicht"),
                              N_("mehr: F5 oder F6 und J"), N_("sichern eine neue.")})
            lines.push_back(tr(l));
    // The designer learns once where a level without a file of its own went.
    if (named) {
        if (!lines.empty()) lines.push_back("");
        for (const std::string& l : pieces(path)) lines.push_back(l);
    }
    if (!unfinished.empty())
        message(e, tr("Gesichert, unfertig"), lines);
    else if (named)
        message(e, tr("Gesichert als"), lines);
    else if (stale)
        message(e, tr("Gesichert"), lines);
    return true;
}

std::string movesFileOf(const std::string& levelFile) {
    const size_t n = levelFile.size();
    if (n > 4 && levelFile.compare(n - 4, 4, ".rwl") == 0)
        return levelFile.substr(0, n - 4) + ".moves";
    return levelFile + ".moves";
}

bool editorOpen(Game& g, Editor& e, const std::string& file, std::string& why) {
    e.path = file;
    if (file.empty()) return true;
    std::string text;
    // "@N" names built-in level N, as rwl does: a copy is edited, and saving
    // makes a new file of it.
    if (file.size() >= 2 && file[0] == '@' &&
        file.find_first_not_of("0123456789", 1) == std::string::npos) {
        e.path.clear();
        const int n = file.size() > 5 ? 0 : std::atoi(file.c_str() + 1);
        if (n < 1 || !g.plat.loadString(100 + n, text)) {
            why = file + tr(": there is no built-in level ") + file.substr(1);
            return false;
        }
        if (!e.doc.open(text, why)) {
            why = file + ": " + why;
            return false;
        }
        e.view.status = de(tr("Kopie von Level ") + std::to_string(n));
        return true;
    }
    if (!g.plat.readWhole(file, kLevelFileBytes, text, why)) {
        // A file that is not there yet is where the new level will be stored.
        if (why == errorWords(ENOENT)) {
            why.clear();
            return true;
        }
        why = file + ": " + why;
        return false;
    }
    LevelData d;
    const bool loads = parseLevelText(text, d).empty();
    if (isLevelSource(text, loads)) {
        why =
            file + tr(": this is a level source; build it with rwl build and edit the level file");
        return false;
    }
    if (!e.doc.open(text, why)) {
        why = file + ": " + why;
        return false;
    }
    return true;
}

void editorLoop(Game& g, Editor& e) {
    auto keyPress = g.plat.onKeyPress;
    g.plat.onKeyPress = [&](int16_t c) {
        e.typed.push_back(c);
        if (keyPress) keyPress(c);
    };
    // Closing the window with unsaved changes asks, as Esc does.
    auto closeWindow = g.plat.onCloseWindow;
    g.plat.onCloseWindow = [&]() {
        if (!e.doc.modified()) return true;
        e.closing = true;  // asked once the editor has the screen again
        return false;
    };
    e.done = false;
    e.view.level = &e.doc.data();
    if (e.view.status.empty()) e.view.status = trFont("F1: Hilfe");
    forgetRoundKeys(g);
    for (int vk : {kMouseLeft, kMouseRight, kKeyF1, kKeyF5, kKeyF6}) keyState(g, vk);
    showLevel(g, e);
    while (!e.done) {
        if (e.redraw) {
            e.view.level = &e.doc.data();
            e.view.modified = e.doc.modified();
            drawEdit(g, e.view);
            e.redraw = false;
        }
        // Nothing changes on its own but the caret; the pump sleeps until input.
        const uint32_t now = g.plat.tickCount();
        uint32_t due = e.view.field != EditField::None ? e.caretDue : now + 1000;
        // A pad direction held steps on.
        if (e.padRepeat.held != 0 && int32_t(e.padRepeat.next - due) < 0) due = e.padRepeat.next;
        g.plat.nextDue(due);
        pumpInput(g);
        if (g.plat.displayLost() != 0) {
            recoverDisplay(g, false);
            showLevel(g, e);
        }
        if (e.view.field != EditField::None && int32_t(g.plat.tickCount() - e.caretDue) >= 0) {
            e.view.caret = !e.view.caret;
            e.caretDue = g.plat.tickCount() + kCaretMs;
            e.redraw = true;
        }

        if (e.closing) {
            e.closing = false;
            e.view.field = EditField::None;
            closeBox(e);
            leave(e);
        }

        pointer(g, e);
        const std::string h = de(hint(e, e.view.mx, e.view.my));
        if (h != e.view.hint) {
            e.view.hint = h;
            e.redraw = true;
        }

        int32_t px, py;
        const int16_t left = leftButton(g, px, py);
        if (left != 0 && !e.leftDown) {
            // A new click acts where it was made, not where the pointer went since.
            e.leftDown = true;
            press(g, e, px, py);
        }
        if (e.leftDown && left >= 0) {
            e.leftDown = false;
            if (e.stroke) {
                e.stroke = false;
                e.doc.end();
                e.redraw = true;
            }
        }
        const int16_t right = keyState(g, kMouseRight);
        if (right != 0 && !e.rightDown) rightPress(g, e, e.view.mx, e.view.my);
        e.rightDown = right < 0;

        // Letters typed into a field are no sound switches here, nor in a test play.
        keyState(g, kKeyM);
        keyState(g, kKeyN);
        // Once a press: an Escape still held when its box has closed must not leave too.
        if (keyState(g, kKeyEscape) & 1) onEscape(g, e);
        const bool f5 = keyState(g, kKeyF5) != 0;
        const bool f6 = keyState(g, kKeyF6) != 0;
        const bool f1 = keyState(g, kKeyF1) != 0;
        if (e.box == Editor::Box::None && !e.done) {
            if (f5) testPlayLevel(g, e);
            if (f6) solveInEditor(g, e);
            if (f1) help(g, e);
        }
        while (!e.typed.empty() && !e.done) {
            const int16_t c = e.typed.front();
            e.typed.pop_front();
            keyChar(g, e, c);
        }
        if (!e.done) padControls(g, e);
    }
    if (e.stroke) e.doc.end();
    g.plat.onKeyPress = keyPress;
    g.plat.onCloseWindow = closeWindow;
}

void editorMain(Game& g, const std::string& file) {
    Editor e;
    std::string why;
    chooseLanguage(g);
    if (!editorOpen(g, e, file, why)) {
        std::cerr << "rauchweg: " << why << "\n";
        g.plat.endProgram(1);
        std::abort();
    }
    for (int vk : {kKeyLeft, kKeyRight, kKeyEscape, kKeyEnter}) keyState(g, vk);
    pumpInput(g);
    openScreen(g);
    openSound(g);
    editorLoop(g, e);
    g.plat.releaseDisplay();
    g.plat.endProgram(0);
    std::abort();  // endProgram does not come back
}

}  // namespace rw
