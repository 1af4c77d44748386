// Start-up, the level loop and shut-down (runGame), and the key-press handler.
#include "frontend/frontend.h"

#include <cstdlib>

#include "display/display.h"
#include "display/loading.h"
#include "display/mapdraw.h"
#include "frontend/input.h"
#include "frontend/language.h"
#include "frontend/menu.h"
#include "frontend/person.h"
#include "game.h"
#include "levels/catalog.h"
#include "levels/hiscore.h"
#include "levels/level.h"
#include "levels/levellist.h"
#include "sound/sound.h"

namespace rw {

void keyPressed(Game& g, int16_t key) {
    g.front.lastKey = key;
}

void prepareLevel(Game& g) {
    // The preview shows fire and persons in animation frame 3.
    g.round.animFrame = 3;
    g.round.stepPhase = 3;
    freshHolders(g);
    openLevel(g, g.front.levelTexts[g.front.levelNr]);
    drawlevel(g, true);
    personsIntoLevel(g);
}

void personsIntoLevel(Game& g) {
    // The persons go into the level picture once, not on every menu frame.
    Display& d = g.disp;
    d.surfFrame.copyRect(0, 0, d.surfLevel, kWholePicture, kCopyPlain);
    paintPersons(g, false);
    d.surfLevel.copyRect(0, 0, d.surfFrame, kWholePicture, kCopyPlain);
    g.front.levelPicture = d.surfLevel.version();
}

void levelLoop(Game& g) {
    g.front.slideOffset = 0;
    g.front.slideStep = 0;
    g.front.quitRequested = false;
    // A round or the info pages change the level in place; every pass starts
    // again from the level's text.
    do {
        prepareLevel(g);
        menuLoop(g);
    } while (!g.front.quitRequested);
}

void runGame(Game& g) {
    // Presses made before the game was up must not act in the first menu frame.
    for (int vk : {kKeyLeft, kKeyRight, kKeyEscape, kKeyEnter}) g.plat.keyState(vk);
    g.front.menuFont = 0;
    chooselanguage(g);
    buildLevelList(g);

    g.plat.pumpEvents();
    openScreen(g);
    loadSoundLevels(g);
    openSound(g);
    showLoading(g, loadingstep(N_("Loading music"), 0), 50);
    showLoading(g, loadingstep(N_("Loading music"), 2), 50);
    g.music.startMusic();
    showLoading(g, loadingstep(N_("Loading music"), 4), 50);
    showLoading(g, loadingstep(N_("Loading music"), 6), 50);
    forgetRoundKeys(g);

    levelLoop(g);

    g.music.stopMusic();
    g.plat.releaseDisplay();
    g.plat.endProgram(0);
    std::abort();  // endProgram does not come back
}

}  // namespace rw
