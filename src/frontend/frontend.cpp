// Start-up, the level loop and shut-down (runGame), and the key-press handler.
#include "frontend/frontend.h"

#include <cstdlib>

#include "display/display.h"
#include "display/loading.h"
#include "display/mapdraw.h"
#include "frontend/input.h"
#include "frontend/language.h"
#include "frontend/menu.h"
#include "frontend/overview.h"
#include "game.h"
#include "levels/catalog.h"
#include "levels/hiscore.h"
#include "levels/level.h"
#include "levels/levellist.h"
#include "levels/startlevel.h"
#include "sound/sound.h"

namespace rw {

void keyPressed(Game& g, int16_t key) {
    g.front.lastKey = key;
}

void prepareLevel(Game& g) {
    freshHolders(g);
    openLevel(g, g.front.levelTexts[g.front.levelNr]);
    paintLevel(g, g.lvl, kPreviewFrame);
    personsIntoLevel(g, kPreviewFrame);
}

void personsIntoLevel(Game& g, int16_t frame) {
    // The persons go into the level picture once, not on every menu frame.
    Display& d = g.disp;
    d.surfFrame.copyRect(0, 0, d.surfLevel, kWholePicture, kCopyPlain);
    paintPersons(g, d.surfFrame, g.lvl, frame);
    d.surfLevel.copyRect(0, 0, d.surfFrame, kWholePicture, kCopyPlain);
    g.front.levelPicture = d.surfLevel.version();
}

void levelLoop(Game& g) {
    g.front.slideOffset = 0;
    g.front.slideStep = 0;
    g.front.quitRequested = false;
    // Every pass loads the level chosen and its highscore table afresh: the menu
    // may have chosen another level, a round may have entered a score.
    do {
        prepareLevel(g);
        menuLoop(g);
        if (!g.plat.canQuit()) g.front.quitRequested = false;
    } while (!g.front.quitRequested);
}

void runGame(Game& g) {
    // Presses made before the game was up must not act in the first menu frame.
    for (int vk : {kKeyLeft, kKeyRight, kKeyEscape, kKeyEnter}) keyState(g, vk);
    g.front.menuFont = 0;
    chooseLanguage(g);
    buildLevelList(g);
    // A player coming back goes on where the last game left off.
    g.front.levelNr = firstUnsolved(g);
    // A level asked for on the command line or in a link goes first.
    selectStartLevel(g);

    pumpInput(g);
    openScreen(g);
    loadSoundLevels(g);
    openSound(g);
    showLoading(g, loadingStep(N_("Melodien laden"), 0), 50);
    showLoading(g, loadingStep(N_("Melodien laden"), 2), 50);
    g.music.startMusic();
    showLoading(g, loadingStep(N_("Melodien laden"), 4), 50);
    showLoading(g, loadingStep(N_("Melodien laden"), 6), 50);
    forgetRoundKeys(g);

    levelLoop(g);

    g.music.stopMusic();
    g.plat.releaseDisplay();
    g.plat.endProgram(0);
    std::abort();  // endProgram does not come back
}

}  // namespace rw
