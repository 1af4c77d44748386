// What the browser adds to the SDL platform: the page's clock for tests, the
// yield to the browser in every pump, the persistent storage of the user's
// files, and the notices to the page. Only built with emscripten.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace rw::web {

// Set up once, before the game reads anything: reads the page's options.
void start();

// The page can ask for a clock of the game's own (for tests): it starts at 0
// and each pump moves it to the tick the game waits for (10 ms on when it waits
// for none), never past a limit the page sets. With it the game runs as fast
// as the browser lets it, the same way on every run.
bool testClock();
uint32_t clock();
// Moves the test clock for one pump; `due` is the game's hint, if it gave one.
void advance(bool hasDue, uint32_t due);

// Hands the thread to the browser for about `ms` milliseconds (at least a
// turn of its event loop, so the page is drawn and input arrives).
void sleep(uint32_t ms);

// Writes the user's files (highscores, loaded levels) to the browser's storage.
void persist();
// Shows rectangles (x, y, w, h each, `count` of them) of the window's
// framebuffer (SDL's BGR888 pixels: red, green, blue, unused bytes) on the
// canvas; only they are copied into it.
void showRects(const void* pixels, int pitch, int width, int height, const int* rects, int count);

// Switches the page between full screen and a window. Browsers allow it only
// soon after a click or key, which is where the game asks for it.
void toggleFullscreen();

// The page's address as the player opened it (its #fragment included).
std::string pageLink();

// Puts text on the system's clipboard (the browser allows it after a key or a
// click); false when the page has no clipboard.
bool copyText(const std::string& text);

// The page itself, without its query (?edit, ?testclock) and its fragment.
std::string pageAddress();

// A line for the page's status text.
void notice(const std::string& text);

// What the page's level list shows: the game's listing (see levelListing),
// asked for whenever the page draws its list.
void setLevelLister(std::function<std::string()> lister);
// Builds the game's level list again after the page added a level file.
void setLevelRelister(std::function<void()> relister);

// Tells the page that the program ended.
void ended(int status);

}  // namespace rw::web
