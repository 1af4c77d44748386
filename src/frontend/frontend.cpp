// Start-up, the level loop and shut-down (Form_Load), and the key-press handler.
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

void Form_KeyPress(Game& g, int16_t key) {
    g.front.lastKey = key;
}

void preparelevel(Game& g) {
    // The preview shows fire and persons in animation frame 3.
    g.round.animFrame = 3;
    g.round.stepPhase = 3;
    freshholders(g);
    openlevel(g, g.front.levelTexts[g.front.levelNr]);
    drawlevel(g, true);
    personsintolevel(g);
}

void personsintolevel(Game& g) {
    // The persons go into the level picture once, not on every menu frame.
    Display& d = g.disp;
    d.surfFrame.BltFast(0, 0, d.surfLevel, kWholePicture, BLTFAST_WAIT);
    showperson(g, false);
    d.surfLevel.BltFast(0, 0, d.surfFrame, kWholePicture, BLTFAST_WAIT);
    g.front.levelPicture = d.surfLevel.version();
}

void levelloop(Game& g) {
    g.front.slideOffset = 0;
    g.front.slideStep = 0;
    g.front.quitRequested = false;
    // A round or the info pages change the level in place; every pass starts
    // again from the level's text.
    do {
        preparelevel(g);
        menuloop(g);
    } while (!g.front.quitRequested);
}

void Form_Load(Game& g) {
    // Presses made before the game was up must not act in the first menu frame.
    for (int vk : {VK_LEFT, VK_RIGHT, VK_ESCAPE, VK_RETURN}) g.plat.GetAsyncKeyState(vk);
    g.front.menuFont = 0;
    chooselanguage(g);
    buildlevellist(g);

    g.plat.pumpEvents();
    initdd(g);
    loadlevels(g);
    initds(g);
    showloading(g, loadingstep(N_("Loading music"), 0), 50);
    showloading(g, loadingstep(N_("Loading music"), 2), 50);
    g.music.StartMusic();
    showloading(g, loadingstep(N_("Loading music"), 4), 50);
    showloading(g, loadingstep(N_("Loading music"), 6), 50);
    GetKeyStates(g);

    levelloop(g);

    g.music.StopMusic();
    g.plat.releaseDisplay();
    g.plat.endProgram(0);
    std::abort();  // endProgram does not come back
}

}  // namespace rw
