// The SDL platform on SDL's dummy video driver: set-up, presenting, the key and
// mouse states fed by real SDL events, typed characters, the sleeping pump, the
// window switch, display loss, and the Windows-1252 conversions.
#include "platform/sdl/sdl_platform.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <thread>

#include "frontend/input.h"

namespace rw {
namespace {

// The SDL platform with a clock a test may hold still.
struct HeldClockSdl : SdlPlatform {
    std::optional<uint32_t> held;
    uint32_t ticks() override { return held ? *held : SdlPlatform::ticks(); }
};

class SdlTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        unsetenv("RAUCHWEG_PIXELS");
        // The settings (the window mode among them) go to a folder of the test's own.
        char tmpl[] = "/tmp/rw-sdl-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        config = tmpl;
        setenv("XDG_CONFIG_HOME", tmpl, 1);
        plat = std::make_unique<HeldClockSdl>();
        ASSERT_EQ(plat->initDisplay(), DisplayResult::Ok) << SDL_GetError();
        plat->onKeyPress = [this](int16_t c) { typed.push_back(c); };
    }
    void TearDown() override {
        plat.reset();
        if (!config.empty()) std::filesystem::remove_all(config);
    }

    // One pump that does not sleep.
    void pump() {
        plat->nextDue(plat->tickCount());
        plat->pumpEvents();
    }
    void key(uint32_t type, SDL_Keycode sym, uint16_t mod = 0, bool repeat = false) {
        SDL_Event e{};
        e.type = type;
        e.key.windowID = SDL_GetWindowID(plat->window());
        e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.key.repeat = repeat;
        e.key.keysym.sym = sym;
        e.key.keysym.mod = mod;
        SDL_PushEvent(&e);
    }
    void text(const char* utf8) {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        e.text.windowID = SDL_GetWindowID(plat->window());
        SDL_strlcpy(e.text.text, utf8, sizeof e.text.text);
        SDL_PushEvent(&e);
    }
    void motion(int x, int y) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.windowID = SDL_GetWindowID(plat->window());
        e.motion.x = x;
        e.motion.y = y;
        SDL_PushEvent(&e);
    }
    void button(uint32_t type, uint8_t which) {
        SDL_Event e{};
        e.type = type;
        e.button.windowID = SDL_GetWindowID(plat->window());
        e.button.button = which;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        int w, h;
        SDL_GetWindowSize(plat->window(), &w, &h);
        e.button.x = w / 2;
        e.button.y = h / 2;
        SDL_PushEvent(&e);
    }
    void simple(uint32_t type) {
        SDL_Event e{};
        e.type = type;
        SDL_PushEvent(&e);
    }

    // The platform's events read as the screens read them.
    int16_t keyState(int vk) {
        InputEvent e;
        while (plat->nextInput(e)) reader.take(e);
        return reader.keys.query(vk);
    }

    std::unique_ptr<HeldClockSdl> plat;
    Input reader;
    std::vector<int> typed;
    std::string config;
};

TEST_F(SdlTest, RunsOnTheDummyDriverAndPresentsChanges) {
    Surface& p = plat->primary();
    EXPECT_EQ(p.width(), 640);
    EXPECT_EQ(p.height(), 480);
    EXPECT_EQ(plat->pixelFormat(), PixelFormat::rgb565());
    EXPECT_EQ(plat->displayLost(), 0);
    EXPECT_TRUE(plat->fullscreen());

    pump();
    const uint64_t first = plat->presents();
    EXPECT_EQ(first, 1u) << "the first picture is shown";
    for (int i = 0; i < 3; ++i) plat->pumpEvents();
    EXPECT_EQ(plat->presents(), first) << "nothing changed, nothing shown";

    p.fillRect(makeRect(10, 10, 100, 50), packRgb(p, 255, 0, 0));
    // The change is shown within one refresh at the latest; a pump without a
    // hint waits for the present deadline if it has to.
    plat->pumpEvents();
    plat->pumpEvents();
    EXPECT_EQ(plat->presents(), first + 1);

    // Drawing faster than the refresh, as a fast round does: a pump with a
    // hint of now never waits for the present deadline, and within one
    // refresh no second picture is shown; the next refresh shows the newest
    // one. The clock is held still, so this counts presents against pumps
    // whatever the machine's load.
    plat->held = plat->tickCount();
    auto draw = [&](int pumps) {
        for (int i = 0; i < pumps; ++i) {
            p.setPixel(i % 640, 0, uint16_t(p.pixel(i % 640, 0) + 1));
            pump();
        }
    };
    draw(1);  // shown or not, depending on when the last picture was
    const uint64_t shown = plat->presents(), slept = plat->sleeps();
    draw(40);
    EXPECT_EQ(plat->presents(), shown) << "a second picture within one refresh";
    *plat->held += 16;
    draw(40);
    EXPECT_EQ(plat->presents(), shown + 1) << "one picture in the next refresh";
    EXPECT_EQ(plat->sleeps(), slept) << "pumps with a hint of now must not sleep";
}

TEST_F(SdlTest, KeyStatesFromKeyEvents) {
    struct Case {
        SDL_Keycode sym;
        int vk;
    } cases[] = {{SDLK_RETURN, 13}, {SDLK_KP_ENTER, 13}, {SDLK_LSHIFT, 16}, {SDLK_RSHIFT, 16},
                 {SDLK_LCTRL, 17},  {SDLK_RCTRL, 17},    {SDLK_PAUSE, 19},  {SDLK_ESCAPE, 27},
                 {SDLK_LEFT, 37},   {SDLK_RIGHT, 39},    {SDLK_m, 77},      {SDLK_n, 78},
                 {SDLK_F1, 112},    {SDLK_F5, 116},      {SDLK_F6, 117},    {SDLK_l, 'L'},
                 {SDLK_r, 'R'},     {SDLK_BACKSPACE, 8}};
    for (const Case& c : cases) {
        key(SDL_KEYDOWN, c.sym);
        pump();
        EXPECT_EQ(keyState(c.vk), int16_t(0x8001)) << c.sym;
        EXPECT_EQ(keyState(c.vk), int16_t(0x8000)) << c.sym;
        key(SDL_KEYDOWN, c.sym, 0, true);  // auto-repeat
        pump();
        EXPECT_EQ(keyState(c.vk), int16_t(0x8000)) << "a repeat is no press";
        key(SDL_KEYUP, c.sym);
        pump();
        EXPECT_EQ(keyState(c.vk), 0) << c.sym;
    }
    // Pressed and let go between two queries reads as pressed, and as held, once.
    key(SDL_KEYDOWN, SDLK_LEFT);
    key(SDL_KEYUP, SDLK_LEFT);
    pump();
    EXPECT_EQ(keyState(kKeyLeft), int16_t(0x8001));
    EXPECT_EQ(keyState(kKeyLeft), 0);
    // Keys the game does not poll leave no state.
    key(SDL_KEYDOWN, SDLK_TAB);
    key(SDL_KEYDOWN, SDLK_z);
    pump();
    EXPECT_EQ(keyState(kKeyTab), 0);
    EXPECT_EQ(keyState('Z'), 0);
}

TEST_F(SdlTest, TypedCharactersInWindows1252) {
    text("a\xC3\xA4\xE2\x82\xAC");  // a, a-umlaut, euro sign
    text("\xF0\x9F\x94\xA5z");      // a fire emoji has no code and is dropped
    key(SDL_KEYDOWN, SDLK_BACKSPACE);
    key(SDL_KEYDOWN, SDLK_BACKSPACE, 0, true);  // key presses repeat
    key(SDL_KEYDOWN, SDLK_TAB);
    key(SDL_KEYDOWN, SDLK_RETURN);
    key(SDL_KEYDOWN, SDLK_ESCAPE);
    pump();
    EXPECT_EQ(typed, (std::vector<int>{'a', 0xE4, 0x80, 'z', 8, 8, 9, 13, 27}));

    // Ctrl with a letter types its control code, whatever the other modifiers
    // but Alt and AltGr; SDL itself sends no text for it.
    typed.clear();
    key(SDL_KEYDOWN, SDLK_s, KMOD_LCTRL);
    key(SDL_KEYDOWN, SDLK_z, KMOD_RCTRL | KMOD_SHIFT);
    key(SDL_KEYDOWN, SDLK_a, KMOD_LCTRL);
    key(SDL_KEYDOWN, SDLK_y, KMOD_LCTRL | KMOD_LALT);
    key(SDL_KEYDOWN, SDLK_n, KMOD_LCTRL | KMOD_MODE);
    key(SDL_KEYDOWN, SDLK_1, KMOD_LCTRL);
    key(SDL_KEYDOWN, SDLK_s);
    pump();
    EXPECT_EQ(typed, (std::vector<int>{19, 26, 1}));
}

TEST_F(SdlTest, AltEnterAndF11SwitchTheWindowAndNothingElse) {
    key(SDL_KEYDOWN, SDLK_RETURN, KMOD_LALT);
    pump();
    EXPECT_FALSE(plat->fullscreen());
    EXPECT_EQ(keyState(kKeyEnter), 0);
    EXPECT_TRUE(typed.empty());
    key(SDL_KEYDOWN, SDLK_RETURN, KMOD_RALT, true);  // its repeat switches nothing
    key(SDL_KEYUP, SDLK_RETURN, KMOD_LALT);
    pump();
    EXPECT_FALSE(plat->fullscreen());
    EXPECT_EQ(keyState(kKeyEnter), 0);
    EXPECT_TRUE(typed.empty());
    int w, h;
    SDL_GetWindowSize(plat->window(), &w, &h);
    EXPECT_TRUE((w == 1280 && h == 960) || (w == 640 && h == 480)) << w << "x" << h;
    key(SDL_KEYDOWN, SDLK_F11);
    pump();
    EXPECT_TRUE(plat->fullscreen());
    EXPECT_TRUE(typed.empty());
}

TEST_F(SdlTest, ClosingTheWindowEndsTheGameWithStatusZero) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            simple(SDL_QUIT);
            pump();
        },
        ::testing::ExitedWithCode(0), "");
}

// Closing the window is asked first when someone (the editor) wants to; a
// request from outside is not.
TEST_F(SdlTest, ClosingTheWindowAsksOnCloseWindow) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    int asked = 0;
    plat->onCloseWindow = [&] { return ++asked > 1; };
    auto close = [&] {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = SDL_WINDOWEVENT_CLOSE;
        e.window.windowID = SDL_GetWindowID(plat->window());
        SDL_PushEvent(&e);
        pump();
    };
    close();
    EXPECT_EQ(asked, 1) << "the first close was held";
    EXPECT_EXIT(close(), ::testing::ExitedWithCode(0), "");
    plat->onCloseWindow = [] { return false; };
    EXPECT_EXIT(
        {
            simple(SDL_QUIT);
            pump();
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(SdlTest, MouseButtonsAndPositionInPictureCoordinates) {
    int w, h;
    SDL_GetWindowSize(plat->window(), &w, &h);
    motion(w / 2, h / 2);
    pump();
    int32_t x, y;
    plat->pointerPos(x, y);
    EXPECT_NEAR(x, 320, 1);
    EXPECT_NEAR(y, 240, 1);
    const int far[][2] = {{-5000, -5000}, {100000, 100000}, {-5000, 100000}, {0, 0}};
    const int want[][2] = {{0, 0}, {639, 479}, {0, 479}, {0, 0}};
    for (int i = 0; i < 4; ++i) {
        motion(far[i][0], far[i][1]);
        pump();
        plat->pointerPos(x, y);
        EXPECT_EQ(x, want[i][0]) << i;
        EXPECT_EQ(y, want[i][1]) << i;
    }
    for (auto [sdlButton, vk] : {std::pair{SDL_BUTTON_LEFT, 1}, std::pair{SDL_BUTTON_RIGHT, 2}}) {
        button(SDL_MOUSEBUTTONDOWN, uint8_t(sdlButton));
        pump();
        EXPECT_EQ(keyState(vk), int16_t(0x8001));
        plat->pointerPos(x, y);
        EXPECT_NEAR(x, 320, 1) << "a click moves the cursor too";
        button(SDL_MOUSEBUTTONUP, uint8_t(sdlButton));
        pump();
        EXPECT_EQ(keyState(vk), 0);
    }
}

// A click as xdotool or a touchpad tap makes it: down and up in the same
// millisecond, both waiting in the queue when the game pumps. Whatever the game
// asks between its pumps, the press is there once.
TEST_F(SdlTest, InstantClicksAndTapsAreNeverLost) {
    struct Case {
        const char* name;
        std::function<void()> inject;
        int vk;
    } cases[] = {
        {"left click",
         [&] {
             button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT);
             button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT);
         },
         kMouseLeft},
        {"right click",
         [&] {
             button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT);
             button(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT);
         },
         kMouseRight},
        {"Enter tap",
         [&] {
             key(SDL_KEYDOWN, SDLK_RETURN);
             key(SDL_KEYUP, SDLK_RETURN);
         },
         kKeyEnter},
        {"double click",
         [&] {
             for (int i = 0; i < 2; ++i) {
                 button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT);
                 button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT);
             }
         },
         kMouseLeft},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Pumped several times before anyone asks: the loss picture pumps,
        // then asks Escape and Enter before the button.
        c.inject();
        pump();
        pump();
        EXPECT_EQ(keyState(kKeyEscape), 0);
        EXPECT_LT(keyState(c.vk), 0) << "held at the first query";
        EXPECT_EQ(keyState(c.vk), 0) << "and let go after it";
        pump();
        EXPECT_EQ(keyState(c.vk), 0) << "counted once";
    }
    // A press the game has seen lets go with its release, not one query later.
    button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT);
    pump();
    EXPECT_EQ(keyState(kMouseLeft), int16_t(0x8001));
    button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT);
    pump();
    EXPECT_EQ(keyState(kMouseLeft), 0);
}

// A click and a move behind it, both in the queue when a slow frame pumps (an
// instant click and a flick away): the game must see the click where it was
// made, and the move only at the next pump, which does not rest first.
// A click and a move behind it arrive in one pump: the pointer has gone on, and
// the click is read where it was made.
TEST_F(SdlTest, AClickAndAMoveBehindItArriveInOnePump) {
    int w, h;
    SDL_GetWindowSize(plat->window(), &w, &h);
    motion(0, 0);
    button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT);  // in the window's middle
    button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT);
    motion(w - 1, h - 1);
    plat->pumpEvents();
    int32_t x, y;
    plat->pointerPos(x, y);
    EXPECT_NEAR(x, 639, 1);
    EXPECT_NEAR(y, 479, 1);
    reader.pressX = reader.pressY = -1;
    EXPECT_LT(keyState(kMouseLeft), 0) << "the click, once";
    EXPECT_NEAR(reader.pressX, 320, 1);
    EXPECT_NEAR(reader.pressY, 240, 1);
    EXPECT_EQ(keyState(kMouseLeft), 0);
    // Keys behind a click come in the same pump.
    motion(0, 0);
    button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT);
    key(SDL_KEYDOWN, SDLK_ESCAPE);
    pump();
    EXPECT_LT(keyState(kMouseRight), 0);
    EXPECT_LT(keyState(kKeyEscape), 0);
}

// The queue gives each press with where the pointer was when it was made, in
// the order made, however many of them one pump brings.
TEST_F(SdlTest, InputEventsCarryTheirOwnPositionAndOrder) {
    int w, h;
    SDL_GetWindowSize(plat->window(), &w, &h);
    pump();
    plat->clearInput();
    button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT);  // in the window's middle
    button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT);
    motion(w - 1, h - 1);
    button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT);
    key(SDL_KEYDOWN, SDLK_BACKSPACE);
    key(SDL_KEYDOWN, SDLK_BACKSPACE, 0, true);
    key(SDL_KEYUP, SDLK_BACKSPACE);
    key(SDL_KEYDOWN, SDLK_z);  // no key of the game's
    pump();
    pump();
    using Kind = InputEvent::Kind;
    struct Want {
        Kind kind;
        int key;
        int x, y;
        bool repeat;
    } want[] = {
        {Kind::ButtonDown, kMouseLeft, 320, 240, false},
        {Kind::ButtonUp, kMouseLeft, 320, 240, false},
        {Kind::Motion, 0, 639, 479, false},
        // A button event says where it was pressed (the middle again), and keys
        // carry the pointer as the last event left it.
        {Kind::ButtonDown, kMouseRight, 320, 240, false},
        {Kind::KeyDown, kKeyBackspace, 320, 240, false},
        {Kind::KeyDown, kKeyBackspace, 320, 240, true},
        {Kind::KeyUp, kKeyBackspace, 320, 240, false},
    };
    InputEvent e;
    for (const Want& x : want) {
        ASSERT_TRUE(plat->nextInput(e));
        EXPECT_EQ(int(e.kind), int(x.kind));
        EXPECT_EQ(e.key, x.key);
        EXPECT_NEAR(e.x, x.x, 1);
        EXPECT_NEAR(e.y, x.y, 1);
        EXPECT_EQ(e.repeat, x.repeat);
    }
    EXPECT_FALSE(plat->nextInput(e));
}

// A pad plugged in while the game runs (SDL's virtual one): its buttons, its
// stick past the middle and its triggers arrive as the game's pad codes, and
// pulling it out lets go of what it held.
TEST_F(SdlTest, APadPluggedInPlaysAndPulledOutLetsGo) {
    // The dummy driver's window never has the focus, and a pad's events are
    // only for the window that has it unless background events are allowed.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    const int index = SDL_JoystickAttachVirtual(
        SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX, SDL_CONTROLLER_BUTTON_MAX, 0);
    ASSERT_GE(index, 0) << SDL_GetError();
    SDL_Joystick* joy = SDL_JoystickOpen(index);
    ASSERT_NE(joy, nullptr) << SDL_GetError();
    pump();
    pump();
    auto settle = [&] {
        SDL_JoystickUpdate();
        pump();
    };
    auto button = [&](SDL_GameControllerButton b) {
        return [&, b](bool d) { SDL_JoystickSetVirtualButton(joy, b, d); };
    };
    struct Case {
        const char* name;
        std::function<void(bool)> act;  // down, then up
        int key;
    } cases[] = {
        {"A", [&](bool d) { SDL_JoystickSetVirtualButton(joy, SDL_CONTROLLER_BUTTON_A, d); },
         kPadA},
        {"Start",
         [&](bool d) { SDL_JoystickSetVirtualButton(joy, SDL_CONTROLLER_BUTTON_START, d); },
         kPadStart},
        {"D-pad left",
         [&](bool d) { SDL_JoystickSetVirtualButton(joy, SDL_CONTROLLER_BUTTON_DPAD_LEFT, d); },
         kPadLeft},
        {"stick right",
         [&](bool d) { SDL_JoystickSetVirtualAxis(joy, SDL_CONTROLLER_AXIS_LEFTX, d ? 30000 : 0); },
         kPadRight},
        {"stick up",
         [&](bool d) {
             SDL_JoystickSetVirtualAxis(joy, SDL_CONTROLLER_AXIS_LEFTY, d ? -30000 : 0);
         },
         kPadUp},
        {"right trigger",
         [&](bool d) {
             // A trigger's raw axis rests at its lowest, not at its middle.
             SDL_JoystickSetVirtualAxis(joy, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, d ? 32767 : -32768);
         },
         kPadRightTrigger},
        {"left trigger",
         [&](bool d) {
             SDL_JoystickSetVirtualAxis(joy, SDL_CONTROLLER_AXIS_TRIGGERLEFT, d ? 32767 : -32768);
         },
         kPadLeftTrigger},
        {"stick down",
         [&](bool d) { SDL_JoystickSetVirtualAxis(joy, SDL_CONTROLLER_AXIS_LEFTY, d ? 30000 : 0); },
         kPadDown},
        {"stick left",
         [&](bool d) {
             SDL_JoystickSetVirtualAxis(joy, SDL_CONTROLLER_AXIS_LEFTX, d ? -30000 : 0);
         },
         kPadLeft},
        // The buttons the screens give a work of their own: every one has its code.
        {"X", button(SDL_CONTROLLER_BUTTON_X), kPadX},
        {"Y", button(SDL_CONTROLLER_BUTTON_Y), kPadY},
        {"B", button(SDL_CONTROLLER_BUTTON_B), kPadB},
        {"Back", button(SDL_CONTROLLER_BUTTON_BACK), kPadBack},
        {"left shoulder", button(SDL_CONTROLLER_BUTTON_LEFTSHOULDER), kPadLeftShoulder},
        {"right shoulder", button(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER), kPadRightShoulder},
        {"D-pad up", button(SDL_CONTROLLER_BUTTON_DPAD_UP), kPadUp},
        {"D-pad down", button(SDL_CONTROLLER_BUTTON_DPAD_DOWN), kPadDown},
        {"D-pad right", button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT), kPadRight},
    };
    for (const Case& c : cases) {
        c.act(true);
        settle();
        EXPECT_EQ(keyState(c.key), int16_t(0x8001)) << c.name;
        c.act(false);
        settle();
        EXPECT_EQ(keyState(c.key), 0) << c.name;
    }
    // A stick only a little off its middle is no press.
    SDL_JoystickSetVirtualAxis(joy, SDL_CONTROLLER_AXIS_LEFTX, 6000);
    settle();
    EXPECT_EQ(keyState(kPadRight), 0);
    // Held, then pulled out.
    SDL_JoystickSetVirtualButton(joy, SDL_CONTROLLER_BUTTON_B, 1);
    settle();
    EXPECT_LT(keyState(kPadB), 0);
    SDL_JoystickClose(joy);
    SDL_JoystickDetachVirtual(index);
    pump();
    pump();
    EXPECT_EQ(keyState(kPadB), 0) << "let go when the pad went";
}

TEST_F(SdlTest, LosingFocusLetsGoOfHeldKeys) {
    key(SDL_KEYDOWN, SDLK_RIGHT);
    pump();
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = SDL_GetWindowID(plat->window());
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    SDL_PushEvent(&e);
    pump();
    // The loss comes as an event of its own, once, after the key's press.
    int losses = 0;
    InputEvent in;
    while (plat->nextInput(in)) {
        losses += in.kind == InputEvent::Kind::FocusLost;
        reader.take(in);
    }
    EXPECT_EQ(losses, 1);
    EXPECT_EQ(reader.keys.query(kKeyRight), 1) << "released, the press still counts";
}

TEST_F(SdlTest, TheWindowModeLastSwitchedToIsRememberedForTheNextStart) {
    using Mode = SdlPlatform::StartMode;
    const std::string file = config + "/rauchweg/KRM2003.ini";
    key(SDL_KEYDOWN, SDLK_F11);
    pump();
    ASSERT_FALSE(plat->fullscreen());
    std::ifstream in(file);
    const std::string text{std::istreambuf_iterator<char>(in), {}};
    EXPECT_NE(text.find("WindowMode=window"), std::string::npos) << text;

    key(SDL_KEYDOWN, SDLK_F11);
    pump();
    std::ifstream again(file);
    EXPECT_NE(std::string(std::istreambuf_iterator<char>(again), {}).find("WindowMode=fullscreen"),
              std::string::npos);

    struct Case {
        const char* remembered;  // the file's WindowMode, "" for none
        Mode mode;
        bool fullscreen;
    } cases[] = {
        {"", Mode::Remembered, true},           {"window", Mode::Remembered, false},
        {"fullscreen", Mode::Remembered, true}, {"window", Mode::FullScreen, true},
        {"fullscreen", Mode::Window, false},    {"nonsense", Mode::Remembered, true},
    };
    for (const Case& c : cases) {
        plat.reset();
        std::ofstream(file, std::ios::trunc)
            << (*c.remembered ? std::string("[Settings]\nWindowMode=") + c.remembered + "\n" : "");
        plat = std::make_unique<HeldClockSdl>();
        plat->setStartMode(c.mode);
        ASSERT_EQ(plat->initDisplay(), DisplayResult::Ok) << SDL_GetError();
        EXPECT_EQ(plat->fullscreen(), c.fullscreen) << c.remembered << " " << int(c.mode);
        EXPECT_EQ((SDL_GetWindowFlags(plat->window()) & SDL_WINDOW_FULLSCREEN) != 0, c.fullscreen)
            << c.remembered << " " << int(c.mode);
    }
}

TEST_F(SdlTest, PumpSleepsUntilDueButWakesOnInput) {
    pump();  // the first picture
    // No hint: the pump rests (its ten milliseconds). Counted, not timed: on
    // a busy machine any rest takes longer than asked.
    uint64_t slept = plat->sleeps();
    plat->pumpEvents();
    EXPECT_EQ(plat->sleeps(), slept + 1);
    // A hint of now: no rest at all.
    slept = plat->sleeps();
    for (int i = 0; i < 20; ++i) pump();
    EXPECT_EQ(plat->sleeps(), slept);
    // A hint far ahead: the pump rests, at most its longest rest, but a key
    // wakes it at once. The key comes 30 ms in; a pump that did not wake on
    // it would come back only after the whole rest.
    using clock = std::chrono::steady_clock;
    plat->nextDue(plat->tickCount() + 100000);
    std::thread pusher([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        key(SDL_KEYDOWN, SDLK_ESCAPE);
    });
    const auto t0 = clock::now();
    plat->pumpEvents();
    const auto woke = clock::now() - t0;
    pusher.join();
    EXPECT_EQ(keyState(kKeyEscape), int16_t(0x8001)) << "it waited for the key";
    EXPECT_LT(woke, std::chrono::milliseconds(250))
        << "the longest rest, 250 ms, was not cut short";
}

TEST_F(SdlTest, HiddenWindowOrResetRendererIsALostDisplay) {
    SDL_HideWindow(plat->window());
    pump();
    EXPECT_NE(plat->displayLost(), 0);
    SDL_ShowWindow(plat->window());
    pump();
    EXPECT_EQ(plat->displayLost(), 0);

    pump();
    uint64_t shown = plat->presents();
    simple(SDL_RENDER_DEVICE_RESET);
    pump();
    EXPECT_NE(plat->displayLost(), 0) << "reported once";
    EXPECT_EQ(plat->displayLost(), 0);
    plat->primary().setPixel(1, 1, 0xFFFF);
    plat->restoreSurfaces();
    EXPECT_EQ(plat->primary().pixel(1, 1), 0);
    plat->pumpEvents();
    plat->pumpEvents();
    EXPECT_GT(plat->presents(), shown) << "the new texture shows the picture";
}

TEST(SdlPlatform, FiveFiveFivePixelsOnRequest) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("RAUCHWEG_PIXELS", "555", 1);
    {
        SdlPlatform p;
        ASSERT_EQ(p.initDisplay(), DisplayResult::Ok);
        EXPECT_EQ(p.pixelFormat(), PixelFormat::rgb555());
        EXPECT_EQ(p.primary().format(), PixelFormat::rgb555());
        p.primary().fillRect({0, 0, 640, 480}, packRgb(p.primary(), 255, 0, 255));
        p.nextDue(0);
        p.pumpEvents();
        EXPECT_EQ(p.presents(), 1u);
    }
    unsetenv("RAUCHWEG_PIXELS");
}

TEST(SdlPlatform, FoldersAndTime) {
    SdlPlatform p;
    namespace fs = std::filesystem;
    EXPECT_TRUE(fs::exists(fs::path(p.programFolder()) / "rauchweg_sdl_tests"))
        << p.programFolder();
    const char* old = std::getenv("XDG_DATA_HOME");
    std::string keep = old ? old : "";
    setenv("XDG_DATA_HOME", "/data/here", 1);
    EXPECT_EQ(p.userDataFolder(), "/data/here/rauchweg");
    setenv("XDG_DATA_HOME", "not/absolute", 1);
    EXPECT_EQ(p.userDataFolder(), std::string(std::getenv("HOME")) + "/.local/share/rauchweg");
    if (old)
        setenv("XDG_DATA_HOME", keep.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
    EXPECT_LT(p.secondsSinceMidnight(), 86400u);
    uint32_t a = p.tickCount();
    SDL_Delay(5);
    EXPECT_GE(p.tickCount() - a, 4u);
}

TEST(Cp1252, FromUtf8) {
    struct Case {
        const char* utf8;
        std::string want;
    } cases[] = {
        {"plain", "plain"},
        {"\xC3\x84rger \xC3\xBC\xC3\x9F", "\xC4rger \xFC\xDF"},
        {"\xE2\x82\xAC\xE2\x80\x9E\xE2\x80\x9C\xE2\x84\xA2\xC5\xB8", "\x80\x84\x93\x99\x9F"},
        {"\xC2\xA0\xC3\xBF", "\xA0\xFF"},
        {"\xC2\x81\xC2\x8D", ""},              // C1 controls: no Windows-1252 character
        {"\xE2\x86\x92\xF0\x9F\x94\xA5", ""},  // an arrow and an emoji: dropped
        {"a\xC3", "a"},                        // cut short
        {"\xC0\xAF", ""},                      // overlong slash
        {"\xED\xA0\x80x", "x"},                // a lone surrogate
        {"\xFF\xFEok", "ok"},
    };
    for (const Case& c : cases) EXPECT_EQ(cp1252::fromUtf8(c.utf8), c.want) << c.utf8;
}

TEST(Cp1252, EveryDefinedByteRoundTrips) {
    int undefined = 0;
    for (int b = 1; b < 256; ++b) {
        std::string one(1, char(b));
        std::string u = cp1252::toUtf8(one);
        EXPECT_TRUE(cp1252::validUtf8(u)) << b;
        if (cp1252::fromUtf8(u) != one) ++undefined;
    }
    EXPECT_EQ(undefined, 5) << "0x81, 0x8D, 0x8F, 0x90 and 0x9D have no character";
    EXPECT_EQ(cp1252::toUtf8("ben\xF6tigt"), "ben\xC3\xB6tigt");
    EXPECT_FALSE(cp1252::validUtf8("ben\xF6tigt"));
    EXPECT_TRUE(cp1252::validUtf8("ben\xC3\xB6tigt"));
}

}  // namespace
}  // namespace rw

namespace rw {
namespace {

// The window's icon is built in as a 32-bit BMP; SDL must read it with its
// transparent corners and an opaque picture inside.
TEST(SdlIcon, TheBuiltInWindowIconReadsWithItsAlpha) {
    std::string bytes;
    ASSERT_TRUE(SdlPlatform().loadResource("ICON", bytes));
    SDL_Surface* icon = SDL_LoadBMP_RW(SDL_RWFromConstMem(bytes.data(), int(bytes.size())), 1);
    ASSERT_NE(icon, nullptr) << SDL_GetError();
    EXPECT_EQ(icon->w, 64);
    EXPECT_EQ(icon->h, 64);
    ASSERT_NE(icon->format->Amask, 0u);
    auto alpha = [&](int x, int y) {
        uint8_t r, g, b, a;
        uint32_t p;
        std::memcpy(&p, static_cast<uint8_t*>(icon->pixels) + y * icon->pitch + x * 4, 4);
        SDL_GetRGBA(p, icon->format, &r, &g, &b, &a);
        return a;
    };
    EXPECT_EQ(alpha(0, 0), 0);
    EXPECT_EQ(alpha(63, 63), 0);
    EXPECT_EQ(alpha(32, 32), 255);
    SDL_FreeSurface(icon);
}

}  // namespace
}  // namespace rw
