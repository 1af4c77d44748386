// The two info pages, each with a live pointer, left by a click or Enter;
// Escape goes back to the menu from either.
#include "frontend/info.h"

#include <cstdint>
#include <string>
#include <vector>

#include "display/display.h"
#include "display/text.h"
#include "frontend/input.h"
#include "game.h"
#include "levels/catalog.h"

namespace rw {

namespace {

// The pages' texts, laid out at run time so either language fits: a heading in
// flame letters, then paragraphs in the plain font, broken at spaces.
struct Page {
    const char* heading;
    std::vector<const char*> paragraphs;
    const char* footer;
    // From this paragraph on the keys are named; a player whose last press was
    // a pad's reads its buttons in their place, since both do not fit.
    size_t keysFrom = SIZE_MAX;
    std::vector<const char*> pad;
    const char* padFooter;
};

const Page kPages[2] = {
    {N_("Die Schule brennt!"),
     {N_("Brandstifter haben Feuer in der Schule gelegt. Du erkennst sie an ihren grünen Köpfen. "
         "Im dichten Rauch finden die Schüler den Weg nicht mehr: Sie laufen einfach geradeaus, "
         "bis eine Wand oder ein Tisch sie zum Abbiegen zwingt."),
      N_("Führe die Schüler aus dem Klassenzimmer, indem du Pfeile auf den Boden legst. Ein "
         "Schüler, der über einen Pfeil läuft, folgt ihm und lässt ihn für die nachfolgenden "
         "Schüler liegen. Ein Brandstifter dagegen, der auf einen Pfeil tritt, nimmt ihn mit."),
      N_("Alle Schüler müssen den Ausgang erreichen. Jeder Schritt kostet einen Punkt, jeder "
         "gelegte Pfeil 60; was übrig bleibt, kommt in die Bestenliste."),
      N_("Verloren ist die Runde, sobald"), N_("– ein Schüler ins Feuer läuft,"),
      N_("– ein Schüler auf eine Bombe tritt,"),
      N_("– ein Brandstifter den Ausgang erreicht (er schließt ihn ab),"),
      N_("– ein Schüler einem Brandstifter begegnet,"), N_("– die Punkte aufgebraucht sind."),
      N_("Ein Brandstifter, der ins Feuer oder auf eine Bombe läuft, ist aus dem Spiel.")},
     N_("weiter mit Mausklick oder Enter"),
     SIZE_MAX,
     {},
     N_("weiter mit A")},
    {N_("Felder und Tasten"),
     {N_("Wände und Tische: Niemand kommt hindurch; wer darauf zuläuft, biegt ab. Boden: Hier "
         "laufen alle, und hier legst du deine Pfeile."),
      N_("Feuer greift nach und nach auf den Boden daneben über; frisches Feuer ist eben erst "
         "übergesprungen und breitet sich erst beim nächsten Mal weiter aus. Eine Bombe bleibt, "
         "wo sie ist, ist für Schüler aber ebenso tödlich. Der Ausgang: Hier müssen alle "
         "Schüler hinaus."),
      N_("Feste Pfeile lenken jeden um, der darüber läuft; ein Brandstifter nimmt sie mit. Lose "
         "Pfeile, auch die du legst, lenken ebenso; ein Schüler macht sie fest, ein Brandstifter "
         "nimmt sie mit. Auf einen Pfeil greift das Feuer nie über: Pfeile neben dem Feuer sind "
         "Feuerschneisen."),
      N_("Jede Runde beginnt angehalten. Linksklick: einen Pfeil der gewählten Art legen, oder "
         "einen, über den noch niemand lief, zurücknehmen. Rechtsklick oder die Leiste oben: die "
         "Art wählen."),
      N_("Pause, Enter oder Klick auf PAUSE: anhalten und weiter"),
      N_("← und →: langsamer und schneller   R: das Level neu starten"),
      N_("Rücktaste: zurückspulen – auf dem Bild der Niederlage etwa drei Sekunden zurück, in "
         "einer angehaltenen Runde je Druck einen Schritt"),
      N_("W A S D: Feld  Leertaste: legen  Q E: Art  H: Hinweis (100 Punkte)"),
      N_("Esc: die Runde beenden   F11: Vollbild   M: Musik   N: Geräusche"),
      N_("Im Menü: L zeigt die Lösung, H die Bestenliste, F2 die Sprache.")},
     N_("zurück zum Menü mit Mausklick, Enter oder Esc"),
     4,
     {N_("Steuerkreuz oder Stick: Feld   A: legen oder zurücknehmen"),
      N_("Start: anhalten und weiter   LB RB: Art   LT RT: langsamer, schneller"),
      N_("X: zurückspulen   Y: neu starten   Back: Hinweis (100 Punkte)"),
      N_("B: die Runde beenden. Im Menü: A spielt, Y zeigt die Lösung, X öffnet INFO, "
         "runter die Übersicht, hoch die Bestenliste, Back wechselt die Sprache, LB und RB "
         "schalten Geräusche und Musik. Viel Glück!")},
     N_("zurück zum Menü mit A oder B")},
};

constexpr int kLeft = 40, kWidth = 560;
constexpr char kDash = char(0x96);  // the en dash in the font's code

bool isItem(const std::string& text) {
    return text.size() > 1 && text[0] == kDash && text[1] == ' ';
}
constexpr int16_t kSize = 12, kAdvance = 8, kLead = 15, kGap = 6;

// Glyph by glyph, closer than their cells, as the round's hint lines stand.
void line(Game& g, Surface& out, int x, int y, const std::string& text) {
    for (size_t k = 0; k < text.size(); ++k)
        drawText(g, out, Black, int16_t(x + kAdvance * int(k)), int16_t(y), std::string(1, text[k]),
                 kSize, false);
}

// Lines of at most `width` characters, broken at spaces (a longer word is cut).
std::vector<std::string> wrapped(const std::string& text, size_t width) {
    std::vector<std::string> lines;
    std::string rest = text;
    while (rest.size() > width) {
        size_t cut = rest.rfind(' ', width);
        if (cut == std::string::npos || cut == 0) cut = width;
        lines.push_back(rest.substr(0, cut));
        rest.erase(0, cut);
        if (!rest.empty() && rest[0] == ' ') rest.erase(0, 1);
    }
    lines.push_back(rest);
    return lines;
}

}  // namespace

void composeInfo(Game& g, int page, Surface& out) {
    const Page& p = kPages[page == 2 ? 1 : 0];
    out = page == 2 ? g.disp.surfInfo2 : g.disp.surfInfo1;
    const std::string heading = trFont(p.heading);
    for (size_t k = 0; k < heading.size(); ++k)
        drawText(g, out, Flame0, int16_t(kLeft + 18 * int(k)), 24, std::string(1, heading[k]), 24,
                 false);
    int y = 60;
    const size_t width = size_t(kWidth / kAdvance);
    std::vector<const char*> paragraphs = p.paragraphs;
    if (g.input.padLast && p.keysFrom < paragraphs.size()) {
        paragraphs.resize(p.keysFrom);
        paragraphs.insert(paragraphs.end(), p.pad.begin(), p.pad.end());
    }
    for (size_t n = 0; n < paragraphs.size(); ++n) {
        // A paragraph that starts with a dash is an item of a list: its lines
        // after the first stand under its words, and no gap parts it from the next.
        const std::string text = trFont(paragraphs[n]);
        const bool item = isItem(text);
        const std::vector<std::string> lines = wrapped(text, width - (item ? 2 : 0));
        for (size_t k = 0; k < lines.size(); ++k, y += kLead)
            line(g, out, kLeft + (item && k > 0 ? 2 * kAdvance : 0), y, lines[k]);
        const bool nextItem = n + 1 < paragraphs.size() && isItem(trFont(paragraphs[n + 1]));
        if (!nextItem) y += kGap;
    }
    const std::string footer = trFont(g.input.padLast ? p.padFooter : p.footer);
    line(g, out, kLeft + kWidth - kAdvance * int(footer.size()), 448, footer);
}

void info(Game& g) {
    Display& d = g.disp;
    for (int nr : {1, 2}) {
        Surface composed;
        composeInfo(g, nr, composed);
        Surface* page = &composed;
        for (;;) {
            int32_t x, y;
            g.plat.pointerPos(x, y);
            d.surfFrame.copyRect(0, 0, *page, kWholePicture, kCopyPlain);
            d.surfFrame.copyRect(x, y, d.surfTiles, makeRect(32, 96, 32, 32),
                                 kCopyPlain | kCopyKeyed);
            d.surfPrimary->copyRect(0, 0, d.surfFrame, kWholePicture, kCopyPlain);
            // A frame's worth of rest keeps the pointer smooth at little cost.
            g.plat.nextDue(g.plat.tickCount() + 16);
            pumpGame(g);
            // All are asked every pass, so none keeps a stale press for later.
            const int16_t button = keyState(g, kMouseLeft);
            const int16_t enter = keyState(g, kKeyEnter);
            const int16_t escape = keyState(g, kKeyEscape);
            if (escape != 0) {
                // Back to the menu; the wait keeps this Escape from quitting it too.
                waitForRelease(g);
                return;
            }
            if (button != 0 || enter != 0) break;
        }
        // Escape counts here too, so a page is not skipped by a press still held.
        waitForRelease(g);
    }
}

}  // namespace rw
