// The reference for the game's idle costs: about the least an SDL2 program can
// do to keep a picture on the screen. One window the game's way (full screen
// at the desktop's size unless --window), the window system's own framebuffer
// (shared memory on X11; no renderer and no OpenGL, which SDL would otherwise
// put behind the window's surface), one still 640 x 480 picture drawn into it once, and a loop that
// presents it at the display's rate and reads events, as a plain game loop
// with nothing moving does. Escape, a click or closing the window ends it.
// Usage: still_picture [--window] [--once]   (--once: present once, then wait)
#include <SDL.h>

#include <cstdint>
#include <cstring>

namespace {

// A picture with some detail, so nothing in the way can take it for empty.
void drawPicture(SDL_Surface* s) {
    SDL_LockSurface(s);
    for (int y = 0; y < s->h; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < s->w; ++x) {
            const int px = x * 640 / s->w, py = y * 480 / s->h;
            const uint8_t r = uint8_t(px * 255 / 639), g = uint8_t(py * 255 / 479);
            const uint8_t b = ((px / 32 + py / 32) & 1) ? 200 : 40;
            row[x] = SDL_MapRGB(s->format, r, g, b);
        }
    }
    SDL_UnlockSurface(s);
}

}  // namespace

int main(int argc, char** argv) {
    bool window = false, once = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--window") == 0) window = true;
        if (std::strcmp(argv[i], "--once") == 0) once = true;
    }
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        SDL_Log("SDL_Init: %s", SDL_GetError());
        return 1;
    }
    int w = 640, h = 480;
    SDL_DisplayMode desk;
    if (!window && SDL_GetDesktopDisplayMode(0, &desk) == 0) w = desk.w, h = desk.h;
    SDL_Window* win =
        SDL_CreateWindow("still picture", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                         window ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    if (!win) {
        SDL_Log("SDL_CreateWindow: %s", SDL_GetError());
        return 1;
    }
    SDL_Surface* screen = SDL_GetWindowSurface(win);
    if (!screen) {
        SDL_Log("SDL_GetWindowSurface: %s", SDL_GetError());
        return 1;
    }
    drawPicture(screen);
    SDL_UpdateWindowSurface(win);
    uint32_t frameMs = 16;
    SDL_DisplayMode mode;
    if (SDL_GetWindowDisplayMode(win, &mode) == 0 && mode.refresh_rate > 0)
        frameMs = 1000 / uint32_t(mode.refresh_rate);
    uint32_t next = SDL_GetTicks() + frameMs;
    for (;;) {
        SDL_Event e;
        const int32_t wait = int32_t(next - SDL_GetTicks());
        if (once ? SDL_WaitEvent(&e) : SDL_WaitEventTimeout(&e, wait > 0 ? wait : 0)) {
            do {
                if (e.type == SDL_QUIT || e.type == SDL_MOUSEBUTTONDOWN ||
                    (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_ESCAPE)) {
                    SDL_DestroyWindow(win);
                    SDL_Quit();
                    return 0;
                }
                if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                    screen = SDL_GetWindowSurface(win);
                    if (screen) drawPicture(screen);
                }
            } while (SDL_PollEvent(&e));
        }
        if (once) {
            SDL_UpdateWindowSurface(win);
            continue;
        }
        if (int32_t(SDL_GetTicks() - next) >= 0) {
            SDL_UpdateWindowSurface(win);
            next += frameMs;
            if (int32_t(SDL_GetTicks() - next) > 100) next = SDL_GetTicks() + frameMs;
        }
    }
}
