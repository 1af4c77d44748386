// The SDL platform: window and presentation, keyboard and mouse, the sleeping
// event pump, message boxes, folders and the clock. Sound lives in sdl_audio.cpp.
#include "platform/sdl/sdl_platform.h"

#include <SDL.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "levels/levelsource.h"
#ifdef __EMSCRIPTEN__
#include "platform/web/web.h"
#endif

namespace rw {

namespace {

constexpr int kWidth = 640, kHeight = 480;
constexpr uint64_t kNotShown = ~uint64_t(0);
const Rect kWholeRect{0, 0, kWidth, kHeight};
// However far a hint lies ahead, look at the world this often: a hint that
// wrapped around or was computed wrongly must not freeze the game.
constexpr uint32_t kMaxSleepMs = 250;
constexpr uint32_t kWaitSliceMs = 20;

// The virtual-key code of a key the game polls, or 0.
int virtualKey(SDL_Keycode sym) {
    switch (sym) {
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return kKeyEnter;
        case SDLK_LSHIFT:
        case SDLK_RSHIFT:
            return kKeyShift;
        case SDLK_LCTRL:
        case SDLK_RCTRL:
            return kKeyControl;
        case SDLK_PAUSE:
            return kKeyPause;
        case SDLK_ESCAPE:
            return kKeyEscape;
        case SDLK_BACKSPACE:
            return kKeyBackspace;
        case SDLK_LEFT:
            return kKeyLeft;
        case SDLK_RIGHT:
            return kKeyRight;
        case SDLK_PAGEUP:
            return kKeyPageUp;
        case SDLK_PAGEDOWN:
            return kKeyPageDown;
        case SDLK_HOME:
            return kKeyHome;
        case SDLK_END:
            return kKeyEnd;
        // By the key's meaning in the keyboard layout, as the player reads it.
        case SDLK_l:
            return kKeyL;
        case SDLK_SPACE:
        case SDLK_KP_5:
            return kKeySpace;
        case SDLK_UP:
            return kKeyUp;
        case SDLK_DOWN:
            return kKeyDown;
        case SDLK_w:
        case SDLK_KP_8:
            return kKeyW;
        case SDLK_a:
        case SDLK_KP_4:
            return kKeyA;
        case SDLK_s:
        case SDLK_KP_2:
            return kKeyS;
        case SDLK_d:
        case SDLK_KP_6:
            return kKeyD;
        case SDLK_q:
            return kKeyQ;
        case SDLK_e:
            return kKeyE;
        case SDLK_h:
            return kKeyH;
        case SDLK_r:
            return kKeyR;
        case SDLK_F1:
            return kKeyF1;
        case SDLK_F2:
            return kKeyF2;
        case SDLK_F5:
            return kKeyF5;
        case SDLK_F6:
            return kKeyF6;
        case SDLK_m:
            return kKeyM;
        case SDLK_n:
            return kKeyN;
        default:
            return 0;
    }
}

// The character code a key sends as a key press without producing text. Ctrl
// with a letter sends its control code (Ctrl+S 19, Ctrl+Z 26), as a key-press
// handler expects; SDL sends no text for it.
int controlChar(SDL_Keycode sym, uint16_t mod) {
    if ((mod & KMOD_CTRL) && !(mod & (KMOD_ALT | KMOD_MODE)) && sym >= SDLK_a && sym <= SDLK_z)
        return int(sym - SDLK_a) + 1;
    switch (sym) {
        case SDLK_BACKSPACE:
            return kKeyBackspace;
        case SDLK_TAB:
            return kKeyTab;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return kKeyEnter;
        case SDLK_ESCAPE:
            return kKeyEscape;
        default:
            return 0;
    }
}

// The game's code of a pad button, or 0 for one it has no use for.
int padKey(uint8_t button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            return kPadUp;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            return kPadDown;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            return kPadLeft;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            return kPadRight;
        case SDL_CONTROLLER_BUTTON_A:
            return kPadA;
        case SDL_CONTROLLER_BUTTON_B:
            return kPadB;
        case SDL_CONTROLLER_BUTTON_X:
            return kPadX;
        case SDL_CONTROLLER_BUTTON_Y:
            return kPadY;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
            return kPadLeftShoulder;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
            return kPadRightShoulder;
        case SDL_CONTROLLER_BUTTON_START:
            return kPadStart;
        case SDL_CONTROLLER_BUTTON_BACK:
            return kPadBack;
        default:
            return 0;
    }
}

bool isEnter(SDL_Keycode sym) {
    return sym == SDLK_RETURN || sym == SDLK_KP_ENTER;
}

int32_t clampX(int64_t x) {
    return int32_t(std::clamp<int64_t>(x, 0, kWidth - 1));
}
int32_t clampY(int64_t y) {
    return int32_t(std::clamp<int64_t>(y, 0, kHeight - 1));
}

#ifndef __EMSCRIPTEN__
// True when an OpenGL renderer is drawn by the processor (Mesa's llvmpipe and
// softpipe, the old swrast): its thread pool wakes for every present, which
// costs far more than the window's own framebuffer showing the same picture.
bool glOnTheProcessor(SDL_Renderer* r) {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(r, &info) != 0 || !info.name) return false;
    const std::string name = info.name;
    if (name.rfind("opengl", 0) != 0) return false;
    // The renderer's context is current once it is created.
    using GetString = const unsigned char* (*)(unsigned int);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    if (!getString) return false;
    constexpr unsigned int kGlRenderer = 0x1F01;
    const unsigned char* text = getString(kGlRenderer);
    if (!text) return false;
    const std::string gl = reinterpret_cast<const char*>(text);
    for (const char* soft : {"llvmpipe", "softpipe", "swrast", "Software Rasterizer"})
        if (gl.find(soft) != std::string::npos) return true;
    return false;
}

// Graphics hardware shows itself as a render node of the kernel's DRM (every
// Mesa driver, and NVIDIA's with its DRM module) or as NVIDIA's own control
// device. Without either, OpenGL could only be drawn by the processor.
bool gpuDevicePresent() {
    for (int n = 128; n < 192; ++n)
        if (access(("/dev/dri/renderD" + std::to_string(n)).c_str(), F_OK) == 0) return true;
    return access("/dev/nvidiactl", F_OK) == 0;
}

// Whether SDL's accelerated renderer draws on graphics hardware here: asked of
// a short-lived child, so the OpenGL libraries it loads (Mesa alone maps about
// 70 MB) go with it instead of staying in the game. A GPU present is not
// enough: a display without direct rendering (Xvfb, a remote X) still gets
// OpenGL on the processor. Runs before SDL is started here, while the game is
// one thread.
bool acceleratedOnHardware() {
    if (!gpuDevicePresent()) return false;
    int fds[2];
    if (pipe(fds) != 0) return false;
    const pid_t child = fork();
    if (child < 0) {
        close(fds[0]);
        close(fds[1]);
        return false;
    }
    if (child == 0) {
        close(fds[0]);
        char answer = '0';
        if (SDL_Init(SDL_INIT_VIDEO) == 0) {
            SDL_Window* w = SDL_CreateWindow("", 0, 0, 64, 64, SDL_WINDOW_HIDDEN);
            SDL_Renderer* r = w ? SDL_CreateRenderer(w, -1, SDL_RENDERER_ACCELERATED) : nullptr;
            if (r && !glOnTheProcessor(r)) answer = '1';
        }
        // No clean-up: the child's exit takes it all, and the parent's
        // buffers and handlers must not run twice.
        if (write(fds[1], &answer, 1) != 1) _exit(1);
        _exit(0);
    }
    close(fds[1]);
    // A driver that hangs must not hold up the game: a few seconds, then the
    // window's own framebuffer.
    char answer = '0';
    pollfd pfd{fds[0], POLLIN, 0};
    if (poll(&pfd, 1, 5000) == 1 && read(fds[0], &answer, 1) != 1) answer = '0';
    close(fds[0]);
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    return answer == '1';
}
#endif

// The window mode the player chose last, beside the music folder.
constexpr const char* kSettingsApp = "KRM2003";
constexpr const char* kSettingsSection = "Settings";
constexpr const char* kWindowModeKey = "WindowMode";
constexpr const char* kWindowSizeKey = "WindowSize";  // "WxH" of the window last had
#ifndef __EMSCRIPTEN__
constexpr const char* kScalingKey = "Scaling";  // "whole" steps (the default) or "smooth"
#endif
// The desktop file's id: docks and task switchers find the game's icon and name by it.
constexpr const char* kAppId = "de.rauchweg.rauchweg";

// With no display to be found SDL falls back to drivers that show nothing; a
// game running unseen helps nobody, so they serve only when asked for by name
// (SDL_VIDEODRIVER may hold a comma-separated list).
bool invisibleNotAskedFor(const std::string& driver) {
    if (driver != "offscreen" && driver != "dummy") return false;
    const char* env = std::getenv("SDL_VIDEODRIVER");
    std::string list = env ? env : "";
    for (size_t b = 0; b <= list.size();) {
        size_t e = list.find(',', b);
        if (e == std::string::npos) e = list.size();
        if (SDL_strcasecmp(list.substr(b, e - b).c_str(), driver.c_str()) == 0) return false;
        b = e + 1;
    }
    return true;
}

std::string envFolder(const char* var, const char* fallbackUnderHome) {
    const char* v = std::getenv(var);
    if (v && v[0] == '/') return std::string(v) + "/rauchweg";
    const char* home = std::getenv("HOME");
    std::string h = home && home[0] ? home : "/tmp";
    return h + fallbackUnderHome + "/rauchweg";
}

}  // namespace

SdlPlatform::SdlPlatform() : settings_(FileSettings::defaultFolder()) {
#ifdef __EMSCRIPTEN__
    web::start();
    // The browser keeps files only once they are written to its storage.
    settings_.onStored = web::persist;
#endif
    // Both 16-bit layouts must work; this lets a player (or a test) pick 5-5-5.
    const char* px = std::getenv("RAUCHWEG_PIXELS");
    if (px && std::string(px) == "555") fmt_ = PixelFormat::rgb555();
}

SdlPlatform::~SdlPlatform() {
    for (auto& [id, pad] : pads_) SDL_GameControllerClose(pad);
    pads_.clear();
    shutdownAudio();
    releaseDisplay();
    if (sdlUp_) SDL_Quit();
}

// ---------------------------------------------------------------- screen

DisplayResult SdlPlatform::initDisplay() {
    problem_.clear();
    // The window's own framebuffer, when it is used, is the window system's
    // (shared memory on X11), not an OpenGL texture SDL would put behind it.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (!sdlUp_) {
#ifndef __EMSCRIPTEN__
        // Asked before SDL starts: the answer comes from a child of this
        // process, which must not inherit SDL's state.
        if (!rendererChosen_) {
            const char* env = std::getenv("RAUCHWEG_RENDERER");
            const std::string want = env ? env : "";
            useRenderer_ = want == "accelerated" || (want != "software" && acceleratedOnHardware());
            rendererChosen_ = true;
        }
#endif
        // Closing the window is ours to answer (see onCloseWindow); SDL_QUIT
        // then means only a request from outside.
        SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
        // The window's class (X11) and app id (Wayland), unless the player set them.
        setenv("SDL_VIDEO_X11_WMCLASS", kAppId, 0);
        setenv("SDL_VIDEO_WAYLAND_WMCLASS", kAppId, 0);
        SDL_SetHint(SDL_HINT_APP_NAME, "Rauchweg");
#ifdef __EMSCRIPTEN__
        // Keys reach the game only while its picture has the focus: Tab, Enter
        // and the arrows belong to the page's own controls and scrolling otherwise.
        SDL_SetHint(SDL_HINT_EMSCRIPTEN_KEYBOARD_ELEMENT, "#canvas");
#endif
        if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
            problem_ = std::string("SDL_Init: ") + SDL_GetError();
            return DisplayResult::NoLibrary;
        }
        sdlUp_ = true;
        // Pads are welcome but never needed: without the subsystem there are none.
        SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
        const char* drv = SDL_GetCurrentVideoDriver();
        if (drv && invisibleNotAskedFor(drv)) {
            problem_ = lt("found no X11 or Wayland display, and SDL offered only its ") +
                       lt("invisible \"") + drv + lt("\" video driver (SDL_VIDEODRIVER=") + drv +
                       lt(" runs the game unseen)");
            SDL_Quit();
            sdlUp_ = false;
            return DisplayResult::NoLibrary;
        }
    }
    // Pixel art: never blur when scaling up.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
#ifdef __EMSCRIPTEN__
    // The canvas keeps the picture's own size; the page scales it, and its
    // button makes it full screen.
    window_ = SDL_CreateWindow("Rauchweg", 0, 0, kWidth, kHeight, 0);
    fullscreen_ = false;
#else
    fullscreen_ =
        startMode_ == StartMode::FullScreen ||
        (startMode_ == StartMode::Remembered &&
         settings_.get(kSettingsApp, kSettingsSection, kWindowModeKey, "fullscreen") != "window");
    // Full screen is made at the desktop's size from the start: without a
    // window manager to resize it, a small window asked to be full screen stays small.
    int w = kWidth, h = kHeight;
    SDL_DisplayMode desk;
    if (!fullscreen_)
        windowedSize(w, h);
    else if (SDL_GetDesktopDisplayMode(0, &desk) == 0 && desk.w > 0 && desk.h > 0)
        w = desk.w, h = desk.h;
    // Any size the player drags it to; on a high-density screen the output's own
    // pixels, so a scale of two gets twice the pixels instead of a blurred copy.
    const uint32_t flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI |
                           (fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    window_ =
        SDL_CreateWindow("Rauchweg", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
    if (window_) SDL_SetWindowMinimumSize(window_, kWidth / 2, kHeight / 2);
#endif
    if (!window_) {
        problem_ = std::string("SDL_CreateWindow: ") + SDL_GetError();
        return DisplayResult::ModeRefused;
    }
#ifndef __EMSCRIPTEN__
    setIcon();
    // Graphics hardware scales to full screen and converts the picture off the
    // processor. No vsync: presenting must never hold up the game's own loops.
    if (useRenderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
#endif
    // Otherwise the picture goes into the window's framebuffer directly, only
    // where it changed (in the browser, the canvas: no WebGL context to lose).
    framebuffer_ = !renderer_;
    if (std::getenv("RAUCHWEG_RENDERER")) {
        SDL_RendererInfo info;
        if (renderer_ && SDL_GetRendererInfo(renderer_, &info) == 0)
            std::fprintf(stderr, "rauchweg: renderer %s\n", info.name);
        else if (framebuffer_)
            std::fprintf(stderr, "rauchweg: renderer software (the window's framebuffer)\n");
    }
    if (renderer_ ? SDL_RenderSetLogicalSize(renderer_, kWidth, kHeight) != 0 || !createTexture()
                  : SDL_GetWindowSurface(window_) == nullptr) {
        problem_ = lt("cannot set up the screen: ") + SDL_GetError();
        releaseDisplay();
        return DisplayResult::ModeRefused;
    }
    updateScaling();
    SDL_DisplayMode mode;
    if (SDL_GetWindowDisplayMode(window_, &mode) == 0 && mode.refresh_rate > 0)
        frameMs_ = std::max(1, 1000 / mode.refresh_rate);
    // The game draws its own pointer.
    SDL_ShowCursor(SDL_DISABLE);
    SDL_StartTextInput();
    primary_ = Surface(kWidth, kHeight, fmt_);
    shown_.assign(size_t(kWidth) * kHeight, 0);
    shownVersion_ = kNotShown;
    return DisplayResult::Ok;
}

bool SdlPlatform::createTexture() {
    if (texture_) SDL_DestroyTexture(texture_);
    const uint32_t f =
        fmt_ == PixelFormat::rgb555() ? SDL_PIXELFORMAT_RGB555 : SDL_PIXELFORMAT_RGB565;
    texture_ = SDL_CreateTexture(renderer_, f, SDL_TEXTUREACCESS_STREAMING, kWidth, kHeight);
    textureLost_ = texture_ == nullptr;
    if (texture_)
        SDL_SetTextureScaleMode(texture_,
                                smoothScaling() ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    return texture_ != nullptr;
}

void SdlPlatform::updateScaling() {
    shownVersion_ = kNotShown;
    if (framebuffer_) {
        placePicture();
        return;
    }
    if (!renderer_) return;
    // Whole steps keep every pixel the same size, centred on black; a window
    // smaller than the picture gets the nearest fractional scale rather than a
    // cut one. "smooth" fills the window, filtered.
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    const bool smooth = smoothScaling();
    SDL_RenderSetIntegerScale(renderer_,
                              !smooth && w >= kWidth && h >= kHeight ? SDL_TRUE : SDL_FALSE);
    if (texture_)
        SDL_SetTextureScaleMode(texture_, smooth ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    shownVersion_ = kNotShown;
}

bool SdlPlatform::smoothScaling() {
#ifdef __EMSCRIPTEN__
    return false;  // the page scales the canvas
#else
    return settings_.get(kSettingsApp, kSettingsSection, kScalingKey, "whole") == "smooth";
#endif
}

void SdlPlatform::rememberWindowSize() {
#ifndef __EMSCRIPTEN__
    if (!window_ || fullscreen_ ||
        (SDL_GetWindowFlags(window_) & (SDL_WINDOW_MAXIMIZED | SDL_WINDOW_MINIMIZED)))
        return;
    int w, h;
    SDL_GetWindowSize(window_, &w, &h);
    const std::string size = std::to_string(w) + "x" + std::to_string(h);
    if (size != settings_.get(kSettingsApp, kSettingsSection, kWindowSizeKey, ""))
        settings_.save(kSettingsApp, kSettingsSection, kWindowSizeKey, size);
#endif
}

int SdlPlatform::displayLost() {
    if (!window_) return 1;
    if (SDL_GetWindowFlags(window_) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) return 1;
    // A reset renderer is reported once as a loss, so the game runs its recovery.
    if (resetPending_) {
        resetPending_ = false;
        return 1;
    }
    return 0;
}

void SdlPlatform::restoreSurfaces() {
    if (renderer_ && (textureLost_ || !texture_)) createTexture();
    if (framebuffer_) placePicture();
    primary_.restore();
    shownVersion_ = kNotShown;
}

void SdlPlatform::releaseDisplay() {
    if (sizeChanged_) rememberWindowSize();
    sizeChanged_ = false;
    if (window_) SDL_StopTextInput();
    if (texture_) SDL_DestroyTexture(texture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (staging_) SDL_FreeSurface(staging_);
    if (window_) SDL_DestroyWindow(window_);
    texture_ = nullptr;
    renderer_ = nullptr;
    staging_ = nullptr;
    window_ = nullptr;
    framebuffer_ = false;
}

// The window's icon is the game's own, drawn for it with the desktop icons
// (a 32-bit BMP with its alpha, which SDL reads as it is).
void SdlPlatform::setIcon() {
    std::string bytes;
    if (!loadResource("ICON", bytes)) return;
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
    SDL_Surface* icon = rw ? SDL_LoadBMP_RW(rw, 1) : nullptr;
    if (!icon) return;
    SDL_SetWindowIcon(window_, icon);
    SDL_FreeSurface(icon);
}

void SdlPlatform::toggleFullscreen() {
    if (!window_) return;
#ifdef __EMSCRIPTEN__
    // The page's own full screen, as its button does: the picture stays the
    // canvas, scaled by the page.
    web::toggleFullscreen();
    return;
#endif
    if (sizeChanged_) rememberWindowSize();
    sizeChanged_ = false;
    fullscreen_ = !fullscreen_;
    if (fullscreen_) {
        // Sized to the desktop first, for the same reason as at start-up.
        SDL_DisplayMode desk;
        if (SDL_GetDesktopDisplayMode(SDL_GetWindowDisplayIndex(window_), &desk) == 0) {
            SDL_SetWindowPosition(window_, 0, 0);
            SDL_SetWindowSize(window_, desk.w, desk.h);
        }
        SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
    } else {
        SDL_SetWindowFullscreen(window_, 0);
        int w, h;
        windowedSize(w, h);
        SDL_SetWindowSize(window_, w, h);
        SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    }
    updateScaling();
    settings_.save(kSettingsApp, kSettingsSection, kWindowModeKey,
                   fullscreen_ ? "fullscreen" : "window");
}

// The size the window last had, if the desktop still has room for it; else
// double size where the desktop has room for that.
void SdlPlatform::windowedSize(int& w, int& h) {
    SDL_Rect b;
    const bool bounds =
        SDL_GetDisplayUsableBounds(window_ ? SDL_GetWindowDisplayIndex(window_) : 0, &b) == 0;
    const std::string kept = settings_.get(kSettingsApp, kSettingsSection, kWindowSizeKey, "");
    int kw = 0, kh = 0;
    if (std::sscanf(kept.c_str(), "%dx%d", &kw, &kh) == 2 && kw >= kWidth / 2 &&
        kh >= kHeight / 2 && kw <= 16384 && kh <= 16384 && (!bounds || (kw <= b.w && kh <= b.h))) {
        w = kw, h = kh;
        return;
    }
    w = 2 * kWidth, h = 2 * kHeight;
    if (bounds && (b.w < w || b.h < h)) w = kWidth, h = kHeight;
}

void SdlPlatform::presentIfDue(uint32_t now) {
    if (!presenting() || primary_.version() == shownVersion_) return;
    if (SDL_GetWindowFlags(window_) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) return;
    // At most once per refresh: a loop that draws faster than the screen shows
    // would only waste time on uploads nobody sees.
    if (presents_ > 0 && now - lastPresent_ < frameMs_) return;
    if (renderer_ && textureLost_ && !createTexture()) return;
    // Loops that redraw without a change (the menu's unchanged parts, a paused
    // round) would otherwise present the same picture again and again; a
    // compare costs far less than a present. A forced present (after an
    // expose, a reset, a scaling change) always goes through.
    std::vector<Rect>& changed = changed_;
    changed.clear();
    if (shownVersion_ == kNotShown)
        changed.push_back(kWholeRect);
    else
        changedBands(changed);
    if (changed.empty()) {
        shownVersion_ = primary_.version();
        ++skipped_;
        return;
    }
    for (const Rect& r : changed)
        for (int32_t y = r.top; y < r.bottom; ++y)
            std::memcpy(&shown_[size_t(y) * kWidth + size_t(r.left)],
                        primary_.data() + size_t(y) * kWidth + size_t(r.left),
                        size_t(r.right - r.left) * sizeof(uint16_t));
    if (framebuffer_) {
        if (!presentToFramebuffer(changed)) return;
    } else {
        SDL_UpdateTexture(texture_, nullptr, primary_.data(), kWidth * int(sizeof(uint16_t)));
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
        SDL_RenderPresent(renderer_);
    }
    lastPresent_ = now;
    shownVersion_ = primary_.version();
    ++presents_;
}

void SdlPlatform::changedBands(std::vector<Rect>& out) const {
    // Bands of rows, each with the columns between its first and last changed
    // pixel: a menu whose flame letters flicker sends a few strips of text,
    // not the whole picture.
    constexpr int32_t kBand = 8;
    const uint16_t* now = primary_.data();
    const uint16_t* was = shown_.data();
    const size_t row = size_t(kWidth) * sizeof(uint16_t);
    for (int32_t top = 0; top < kHeight; top += kBand) {
        int32_t first = -1, last = -1, left = kWidth, right = 0;
        for (int32_t y = top; y < top + kBand; ++y) {
            const uint16_t* a = now + size_t(y) * kWidth;
            const uint16_t* b = was + size_t(y) * kWidth;
            if (std::memcmp(a, b, row) == 0) continue;
            if (first < 0) first = y;
            last = y;
            int32_t l = 0, r = kWidth;
            while (a[l] == b[l]) ++l;
            while (a[r - 1] == b[r - 1]) --r;
            left = std::min(left, l);
            right = std::max(right, r);
        }
        if (first < 0) continue;
        // A band that touches the one above it over the same columns joins it.
        if (!out.empty() && out.back().bottom == first && out.back().left == left &&
            out.back().right == right)
            out.back().bottom = last + 1;
        else
            out.push_back(Rect{left, first, right, last + 1});
    }
}

void SdlPlatform::placePicture() {
    SDL_Surface* ws = window_ ? SDL_GetWindowSurface(window_) : nullptr;
    if (!ws) return;
    // As the renderer scales: whole steps centred on black, unless the window
    // is smaller than the picture or the player chose smooth scaling; then the
    // largest picture of the same shape that fits.
    const int w = ws->w, h = ws->h;
    if (!smoothScaling() && w >= kWidth && h >= kHeight) {
        scale_ = std::min(w / kWidth, h / kHeight);
        placeW_ = kWidth * scale_, placeH_ = kHeight * scale_;
    } else {
        const int pw =
            std::max(1, int64_t(w) * kHeight > int64_t(h) * kWidth ? h * kWidth / kHeight : w);
        const int ph = std::max(1, pw * kHeight / kWidth);
        scale_ = pw == kWidth && ph == kHeight ? 1 : 0;
        placeW_ = pw, placeH_ = ph;
    }
    placeX_ = (w - placeW_) / 2, placeY_ = (h - placeH_) / 2;
    if (scale_ != 1 && (!staging_ || staging_->format->format != ws->format->format)) {
        if (staging_) SDL_FreeSurface(staging_);
        staging_ = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, ws->format->BitsPerPixel,
                                                  ws->format->format);
        if (staging_) SDL_SetSurfaceBlendMode(staging_, SDL_BLENDMODE_NONE);
    }
    surfaceSeen_ = ws;
    shownVersion_ = kNotShown;
}

bool SdlPlatform::presentToFramebuffer(std::vector<Rect>& changed) {
    SDL_Surface* ws = SDL_GetWindowSurface(window_);
    if (!ws) return false;
    // A new framebuffer (the window was resized, or SDL made it afresh) gets
    // the whole picture and its black border.
    if (ws != surfaceSeen_) {
        placePicture();
        changed.assign(1, kWholeRect);
    }
    if (scale_ != 1 && !staging_) return false;
    const bool whole = changed.size() == 1 && changed[0].left == 0 && changed[0].top == 0 &&
                       changed[0].right == kWidth && changed[0].bottom == kHeight;
    if (whole) SDL_FillRect(ws, nullptr, SDL_MapRGB(ws->format, 0, 0, 0));
    const uint32_t from =
        fmt_ == PixelFormat::rgb555() ? SDL_PIXELFORMAT_RGB555 : SDL_PIXELFORMAT_RGB565;
    SDL_Surface* into = scale_ == 1 ? ws : staging_;
    const int bpp = into->format->BytesPerPixel;
    const int ox = scale_ == 1 ? placeX_ : 0, oy = scale_ == 1 ? placeY_ : 0;
    if (SDL_MUSTLOCK(ws)) SDL_LockSurface(ws);
    for (const Rect& r : changed) {
        auto* dst =
            static_cast<uint8_t*>(into->pixels) + (oy + r.top) * into->pitch + (ox + r.left) * bpp;
        SDL_ConvertPixels(r.right - r.left, r.bottom - r.top, from,
                          primary_.data() + size_t(r.top) * kWidth + size_t(r.left),
                          kWidth * int(sizeof(uint16_t)), into->format->format, dst, into->pitch);
    }
    if (SDL_MUSTLOCK(ws)) SDL_UnlockSurface(ws);
    const SDL_Rect place{placeX_, placeY_, placeW_, placeH_};
    std::vector<SDL_Rect> shown;
    if (scale_ == 0) {
        // Fractional or smooth: the whole picture is sampled again.
        SDL_Rect dst = place;
        if (!smoothScaling() || SDL_SoftStretchLinear(staging_, nullptr, ws, &dst) != 0) {
            dst = place;
            SDL_SoftStretch(staging_, nullptr, ws, &dst);
        }
        shown.push_back(place);
    } else {
        for (const Rect& r : changed) {
            SDL_Rect src{r.left, r.top, r.right - r.left, r.bottom - r.top};
            SDL_Rect dst{placeX_ + src.x * scale_, placeY_ + src.y * scale_, src.w * scale_,
                         src.h * scale_};
            if (scale_ > 1) SDL_SoftStretch(staging_, &src, ws, &dst);
            shown.push_back(dst);
        }
    }
#ifdef __EMSCRIPTEN__
    if (ws->format->format == SDL_PIXELFORMAT_BGR888) {
        if (whole) shown.assign(1, SDL_Rect{0, 0, ws->w, ws->h});
        static_assert(sizeof(SDL_Rect) == 4 * sizeof(int), "x, y, w, h");
        web::showRects(ws->pixels, ws->pitch, ws->w, ws->h,
                       reinterpret_cast<const int*>(shown.data()), int(shown.size()));
        return true;
    }
#endif
    if (whole)
        SDL_UpdateWindowSurface(window_);
    else
        SDL_UpdateWindowSurfaceRects(window_, shown.data(), int(shown.size()));
    return true;
}

// Window coordinates of an event into the picture's.
void SdlPlatform::toPicture(int32_t wx, int32_t wy, int32_t& px, int32_t& py) {
    if (!framebuffer_) {
        // The renderer has already turned them into picture coordinates.
        px = clampX(wx), py = clampY(wy);
        return;
    }
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    SDL_Surface* ws = SDL_GetWindowSurface(window_);
    int64_t x = wx, y = wy;
    // On a high-density screen the framebuffer has more pixels than the window points.
    if (ws && ww > 0 && wh > 0) x = x * ws->w / ww, y = y * ws->h / wh;
    px = placeW_ > 0 ? clampX((x - placeX_) * kWidth / placeW_) : clampX(x);
    py = placeH_ > 0 ? clampY((y - placeY_) * kHeight / placeH_) : clampY(y);
}

// ---------------------------------------------------------------- input

uint32_t SdlPlatform::ticks() {
#ifdef __EMSCRIPTEN__
    if (web::testClock()) return web::clock();
#endif
    return SDL_GetTicks();
}

uint32_t SdlPlatform::tickCount() {
    return ticks();
}

void SdlPlatform::queue(InputEvent::Kind kind, int key, bool repeat) {
    InputEvent in;
    in.kind = kind;
    in.key = key;
    in.x = mx_, in.y = my_;
    in.ms = ticks();
    in.repeat = repeat;
    queueInput(in);
    ++queued_;
}

void SdlPlatform::padAxis(uint8_t axis, int16_t value) {
    // A stick or trigger counts as pressed well past its middle and as let go
    // well before it, so a stick held at the edge does not flicker.
    // A trigger at rest reads 0, a stick at rest its middle; a trigger is
    // pressed only when pulled most of the way.
    const bool trigger =
        axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT || axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT;
    const int kOn = trigger ? 24000 : 16000, kOff = 8000;
    auto control = [&](int& state, int negKey, int posKey) {
        const int want = value > kOn ? 1 : value < -kOn ? -1 : std::abs(value) < kOff ? 0 : state;
        if (want == state) return;
        if (state != 0) queue(InputEvent::Kind::KeyUp, state > 0 ? posKey : negKey);
        if (want != 0) queue(InputEvent::Kind::KeyDown, want > 0 ? posKey : negKey);
        state = want;
    };
    switch (axis) {
        case SDL_CONTROLLER_AXIS_LEFTX:
            control(stickX_, kPadLeft, kPadRight);
            break;
        case SDL_CONTROLLER_AXIS_LEFTY:
            control(stickY_, kPadUp, kPadDown);
            break;
        case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
            control(triggerLeft_, 0, kPadLeftTrigger);
            break;
        case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
            control(triggerRight_, 0, kPadRightTrigger);
            break;
        default:
            break;
    }
}

void SdlPlatform::letGoOfPad() {
    // A pad pulled out sends no releases: what it held is let go, as a lost
    // focus lets go of the keys.
    queue(InputEvent::Kind::FocusLost, 0);
    stickX_ = stickY_ = triggerLeft_ = triggerRight_ = 0;
}

void SdlPlatform::typed(int16_t code) {
    if (onKeyPress) onKeyPress(code);
}

void SdlPlatform::handle(const SDL_Event& e) {
    switch (e.type) {
        case SDL_QUIT:
            // Closing the window (or SIGTERM) ends the game wherever it is, as a
            // player expects; the settings store only ever holds whole files.
            SdlPlatform::endProgram(0);
        case SDL_KEYDOWN: {
            const SDL_Keycode sym = e.key.keysym.sym;
            if ((isEnter(sym) && (e.key.keysym.mod & KMOD_ALT)) || sym == SDLK_F11) {
                // The window switch belongs to us; the game never sees this Enter.
                if (!e.key.repeat) toggleFullscreen();
                break;
            }
            if (int vk = virtualKey(sym)) queue(InputEvent::Kind::KeyDown, vk, e.key.repeat != 0);
            // Key-press messages repeat while the key is held.
            if (int c = controlChar(sym, e.key.keysym.mod)) typed(int16_t(c));
            break;
        }
        case SDL_KEYUP:
            if (int vk = virtualKey(e.key.keysym.sym)) queue(InputEvent::Kind::KeyUp, vk);
            break;
        case SDL_TEXTINPUT:
            for (unsigned char c : cp1252::fromUtf8(e.text.text)) typed(int16_t(c));
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            int vk = e.button.button == SDL_BUTTON_LEFT    ? kMouseLeft
                     : e.button.button == SDL_BUTTON_RIGHT ? kMouseRight
                                                           : 0;
            toPicture(e.button.x, e.button.y, mx_, my_);
            if (vk)
                queue(e.type == SDL_MOUSEBUTTONDOWN ? InputEvent::Kind::ButtonDown
                                                    : InputEvent::Kind::ButtonUp,
                      vk);
            break;
        }
        case SDL_MOUSEMOTION:
            toPicture(e.motion.x, e.motion.y, mx_, my_);
            mouseOutside_ = false;
            queue(InputEvent::Kind::Motion, 0);
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_CLOSE:
                    if (!onCloseWindow || onCloseWindow()) SdlPlatform::endProgram(0);
                    break;
                case SDL_WINDOWEVENT_LEAVE:
                    mouseOutside_ = true;
                    break;
                case SDL_WINDOWEVENT_ENTER:
                    mouseOutside_ = false;
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                case SDL_WINDOWEVENT_MINIMIZED:
                    // Keys let go elsewhere never send their release here: the
                    // reader lets go of them all.
                    queue(InputEvent::Kind::FocusLost, 0);
                    break;
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    updateScaling();
                    sizeChanged_ = true;
                    break;
                case SDL_WINDOWEVENT_EXPOSED:
                    shownVersion_ = kNotShown;
                    break;
                default:
                    break;
            }
            break;
        case SDL_RENDER_TARGETS_RESET:
            shownVersion_ = kNotShown;
            break;
        case SDL_CONTROLLERDEVICEADDED:
            // Hot-plugged or there from the start: any standard pad plays.
            if (SDL_GameController* c = SDL_GameControllerOpen(e.cdevice.which))
                pads_[SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c))] = c;
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            if (auto it = pads_.find(e.cdevice.which); it != pads_.end()) {
                SDL_GameControllerClose(it->second);
                pads_.erase(it);
                letGoOfPad();
            }
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            if (int k = padKey(e.cbutton.button))
                queue(e.type == SDL_CONTROLLERBUTTONDOWN ? InputEvent::Kind::KeyDown
                                                         : InputEvent::Kind::KeyUp,
                      k);
            break;
        case SDL_CONTROLLERAXISMOTION:
            padAxis(e.caxis.axis, e.caxis.value);
            break;
        case SDL_RENDER_DEVICE_RESET:
            if (texture_) SDL_DestroyTexture(texture_);
            texture_ = nullptr;
            textureLost_ = true;
            resetPending_ = true;
            shownVersion_ = kNotShown;
            break;
        default:
            break;
    }
}

void SdlPlatform::updateCursorOutside() {
    if (!window_ || !presenting()) return;
    // Outside the window there are no motion events; follow the pointer on the desktop.
    int gx, gy, wx, wy;
    SDL_GetGlobalMouseState(&gx, &gy);
    SDL_GetWindowPosition(window_, &wx, &wy);
    if (framebuffer_) {
        toPicture(gx - wx, gy - wy, mx_, my_);
        return;
    }
    float lx, ly;
    SDL_RenderWindowToLogical(renderer_, gx - wx, gy - wy, &lx, &ly);
    mx_ = clampX(int64_t(lx));
    my_ = clampY(int64_t(ly));
}

#ifdef __EMSCRIPTEN__
bool SdlPlatform::writeFile(const std::string& path, const std::string& bytes, std::string& why) {
    if (!Platform::writeFile(path, bytes, why)) return false;
    web::persist();
    return true;
}

bool SdlPlatform::removeFile(const std::string& path, std::string& why) {
    if (!Platform::removeFile(path, why)) return false;
    web::persist();
    return true;
}
#endif

bool SdlPlatform::setClipboardText(const std::string& text) {
#ifdef __EMSCRIPTEN__
    // SDL keeps a browser's clipboard to itself; the page's own reaches the system's.
    return web::copyText(text);
#else
    return sdlUp_ && SDL_SetClipboardText(text.c_str()) == 0;
#endif
}

std::string SdlPlatform::pageAddress() {
#ifdef __EMSCRIPTEN__
    return web::pageAddress();
#else
    return {};
#endif
}

void SdlPlatform::handleEvents() {
    // Every event goes on the queue with the pointer where it was then, so a
    // click counts where it was made whatever moves follow it in this pump.
    SDL_Event e;
    while (SDL_PollEvent(&e)) handle(e);
    if (mouseOutside_) updateCursorOutside();
}

#ifdef __EMSCRIPTEN__
// In the browser every pump hands the thread back to the page (emscripten's
// asyncify unwinds the game's loops and resumes them), so the picture is
// drawn and input arrives while the loops stay as they are.
void SdlPlatform::pumpEvents() {
    web::advance(hasDue_, due_);
    if (!sdlUp_) {
        hasDue_ = false;
        web::sleep(0);
        return;
    }
    handleEvents();
    presentIfDue(SDL_GetTicks());
    const uint32_t now = tickCount();
    uint32_t wait = 0;
    if (!web::testClock()) {
        const uint32_t wake = hasDue_ ? due_ : now + 10;
        wait = uint32_t(std::clamp<int32_t>(int32_t(wake - now), 0, int32_t(kMaxSleepMs)));
        // A picture not yet shown is shown on time.
        const uint32_t real = SDL_GetTicks();
        if (presenting() && primary_.version() != shownVersion_) {
            const int32_t toPresent = int32_t(lastPresent_ + frameMs_ - real);
            wait = std::min<uint32_t>(wait, uint32_t(std::max(toPresent, 0)));
        }
    }
    web::sleep(wait);
    handleEvents();
    presentIfDue(SDL_GetTicks());
    hasDue_ = false;
}
#else
void SdlPlatform::pumpEvents() {
    if (!sdlUp_) {
        hasDue_ = false;
        return;
    }
    handleEvents();
    uint32_t now = ticks();
    presentIfDue(now);

    // Sleep while nothing is due, so a waiting game costs next to no processor;
    // any input wakes us at once.
    uint32_t wake = hasDue_ ? due_ : now + 10;
    const bool unshown = presenting() && primary_.version() != shownVersion_;
    if (unshown && int32_t(lastPresent_ + frameMs_ - wake) < 0) wake = lastPresent_ + frameMs_;
    int32_t wait = int32_t(wake - now);
    if (wait > 0) {
        ++sleeps_;
        // Under X the system's wait can wake for an event that brings us
        // nothing and then sleep on through the pointer move that came with
        // it (seen under Xvfb: a paused round's pointer drawn a whole wait,
        // 250 ms, late). So a wait that ended early without input goes on in
        // short slices, each followed by a look at the events.
        const uint64_t before = queued_;
        uint32_t left = std::min<uint32_t>(uint32_t(wait), kMaxSleepMs);
        bool woken = false;
        while (left > 0 && queued_ == before) {
            const uint32_t from = ticks();
            const uint32_t asked = woken ? std::min(left, kWaitSliceMs) : left;
            SDL_WaitEventTimeout(nullptr, int(asked));
            handleEvents();
            const uint32_t spent = std::max<uint32_t>(ticks() - from, 1);
            woken = woken || spent < asked;
            left = spent >= left ? 0 : left - spent;
        }
        presentIfDue(ticks());
    }
    hasDue_ = false;
}
#endif

// ---------------------------------------------------------------- dialogs and ending

void SdlPlatform::messageBox(const std::string& caption, const std::string& text) {
    // The game's texts are Windows-1252; the system wants UTF-8.
    const std::string c = cp1252::validUtf8(caption) ? caption : cp1252::toUtf8(caption);
    const std::string t = cp1252::validUtf8(text) ? text : cp1252::toUtf8(text);
    std::fprintf(stderr, "%s: %s\n", c.c_str(), t.c_str());
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_WARNING, c.c_str(), t.c_str(), window_);
}

void SdlPlatform::beep() {
    audioBeep();
}

void SdlPlatform::endProgram(int status) {
#ifdef __EMSCRIPTEN__
    web::ended(status);
#endif
    shutdownAudio();
    releaseDisplay();
    if (sdlUp_) SDL_Quit();
    sdlUp_ = false;
#ifdef __EMSCRIPTEN__
    // A page has nothing to exit to (exit would only throw into it): the
    // program stays asleep and the page says what comes next.
    for (;;) web::sleep(1000);
#endif
    std::exit(status);
}

// ---------------------------------------------------------------- folders and time

std::string SdlPlatform::programFolder() {
    char buf[4096];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return ".";
    std::string p(buf, size_t(n));
    size_t slash = p.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : p.substr(0, slash);
}

std::string SdlPlatform::userDataFolder() {
    return envFolder("XDG_DATA_HOME", "/.local/share");
}

uint32_t SdlPlatform::secondsSinceMidnight() {
#ifdef __EMSCRIPTEN__
    // Runs on the test clock start from the same seed as the scripted platform.
    if (web::testClock()) return 0;
#endif
    std::time_t t = std::time(nullptr);
    std::tm lt{};
    localtime_r(&t, &lt);
    return uint32_t(lt.tm_hour * 3600 + lt.tm_min * 60 + lt.tm_sec);
}

}  // namespace rw
