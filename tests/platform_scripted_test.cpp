// The scripted platform: key states, the pump's clock and event order, the
// in-memory files and strings, and the sound and music records the game tests use.
#include <gtest/gtest.h>

#include <vector>

#include "platform/scripted/scripted_platform.h"

namespace rw {
namespace {

// The state word packs two facts: the top bit means held, the low bit means pressed since the last
// query. The casts to int16_t make 0x8001 a negative number, which is how callers can test for
// held with a sign check.
TEST(ScriptedKeys, HeldPressedSinceAndClearedOnQuery) {
    // Each step applies one event (or none) at the next pump, then queries the
    // key twice: the second query shows what the first one cleared.
    enum Ev { None, Down, Up };
    struct Step {
        Ev ev;
        int16_t first, second;
    } steps[] = {
        {None, 0, 0},
        {Down, int16_t(0x8001), int16_t(0x8000)},  // pressed and held
        {None, int16_t(0x8000), int16_t(0x8000)},  // still held, press already seen
        {Down, int16_t(0x8000), int16_t(0x8000)},  // a repeat is no new press
        {Up, 0, 0},
        {Down, int16_t(0x8001), int16_t(0x8000)},
        {Up, 0, 0},
    };
    ScriptedPlatform p;
    uint32_t t = 0;
    for (const Step& s : steps) {
        // Ten milliseconds is the pump's own step when it has no hint, so each pump lands exactly
        // on t and the event queued for t is applied by it.
        t += 10;
        if (s.ev == Down) p.keyDown(t, kKeyEnter);
        if (s.ev == Up) p.keyUp(t, kKeyEnter);
        p.pumpEvents();
        ASSERT_EQ(p.now(), t);
        // These two reads must stay in this order, as the first changes what the second sees:
        // after a new press they give 0x8001, then 0x8000.
        EXPECT_EQ(p.keyState(kKeyEnter), s.first) << "at " << t;
        EXPECT_EQ(p.keyState(kKeyEnter), s.second) << "at " << t;
    }
}

TEST(ScriptedKeys, APressBetweenQueriesIsNotLost) {
    ScriptedPlatform p;
    p.tap(5, kKeyEscape, 1);  // down and up before anyone asks
    // The first pump stops at the press at 5, so it takes the second to apply the release as well.
    p.pumpEvents();
    p.pumpEvents();
    // Held until a query has seen it, so a wait for "held now" sees a tap too.
    EXPECT_EQ(p.keyState(kKeyEscape), int16_t(0x8001));
    EXPECT_EQ(p.keyState(kKeyEscape), 0);
    // Keys are independent; a query of one does not clear another.
    p.keyDown(20, kKeyLeft);
    p.keyDown(20, kKeyRight);
    // The clock stands at 6, where the tap ended. Without this hint the pump would step to 16 and
    // leave the events at 20 waiting.
    p.nextDue(20);
    p.pumpEvents();
    EXPECT_EQ(p.keyState(kKeyLeft), int16_t(0x8001));
    EXPECT_EQ(p.keyState(kKeyRight), int16_t(0x8001));
    EXPECT_LT(p.keyState(kKeyRight), 0) << "held reads negative";
    // Codes outside 0 to 255 simply read as not held.
    EXPECT_EQ(p.keyState(-1), 0);
    EXPECT_EQ(p.keyState(256), 0);
}

// Presses and releases that all fall between two queries. Each step applies its
// events ('d' down, 'u' up) in one pump, then queries the key as often as it has
// expected values.
TEST(ScriptedKeys, TapsBetweenQueriesReadAsHeldOnce) {
    struct Step {
        const char* events;
        std::vector<int16_t> reads;
    };
    const int16_t HP = int16_t(0x8001), H = int16_t(0x8000);
    // In "dud" the first press is still unseen when the second arrives, so the reads give one
    // press and then plain held. In "dudu" the key is up by the end, so the single press is
    // reported once and the next reads are 0.
    struct Case {
        const char* name;
        std::vector<Step> steps;
    } cases[] = {
        {"a tap", {{"du", {HP, 0}}}},
        {"a tap, then down again", {{"dud", {HP, H}}, {"u", {0}}}},
        {"a double tap is one press", {{"dudu", {HP, 0, 0}}}},
        {"a seen press lets go at once", {{"d", {HP}}, {"u", {0}}}},
        {"let go and tapped while held", {{"d", {HP, H}}, {"udu", {HP, 0}}}},
        {"pressed, seen, let go and held again", {{"d", {HP}}, {"ud", {HP, H}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedPlatform p;
        uint32_t t = 0;
        for (const Step& s : c.steps) {
            t += 10;
            // The events of one step share the time t, so their order rests on the pump keeping
            // the queued order for equal times. "du" after a release must end up, "ud" must end
            // down.
            for (const char* e = s.events; *e; ++e)
                (*e == 'd' ? p.keyDown(t, kMouseLeft) : p.keyUp(t, kMouseLeft));
            p.nextDue(t);
            p.pumpEvents();
            for (size_t i = 0; i < s.reads.size(); ++i)
                EXPECT_EQ(p.keyState(kMouseLeft), s.reads[i])
                    << "step " << s.events << ", read " << i;
        }
    }
}

// The target is the clock plus 10 without a hint, otherwise the hint but at least the clock plus
// 1. An earlier event pulls the target in, though never behind the clock: from 100 with a hint of
// 300, an event at 250 gives 250 and one at 20 gives 100.
TEST(ScriptedPump, ClockRules) {
    struct Case {
        const char* name;
        uint32_t start;
        bool hint;
        uint32_t due;
        int eventAt;  // -1: no script
        uint32_t want;
    } cases[] = {
        {"no hint: ten milliseconds", 100, false, 0, -1, 110},
        {"hint in the future", 100, true, 175, -1, 175},
        {"hint now: at least one millisecond", 100, true, 100, -1, 101},
        {"hint in the past", 100, true, 50, -1, 101},
        {"an earlier event cuts the step short", 100, false, 0, 104, 104},
        {"an event cuts a hint short", 100, true, 300, 250, 250},
        {"an event later than the step waits", 100, false, 0, 500, 110},
        {"an event already due holds the clock", 100, false, 0, 100, 100},
        {"an overdue event holds the clock", 100, true, 400, 20, 100},
    };
    for (const Case& c : cases) {
        ScriptedPlatform p;
        p.setClock(c.start);
        // The move's position does not matter here; it only puts an event into the script at that
        // time.
        if (c.eventAt >= 0) p.mouseMove(uint32_t(c.eventAt), 1, 1);
        if (c.hint) p.nextDue(c.due);
        p.pumpEvents();
        EXPECT_EQ(p.now(), c.want) << c.name;
        EXPECT_EQ(p.tickCount(), c.want) << c.name;
    }
}

TEST(ScriptedPump, HintLastsOnePumpOnly) {
    ScriptedPlatform p;
    p.nextDue(500);
    p.pumpEvents();
    EXPECT_EQ(p.now(), 500u);
    // The hint was used up by the first pump, so this one falls back to the ten millisecond step,
    // from 500 to 510.
    p.pumpEvents();
    EXPECT_EQ(p.now(), 510u);
    EXPECT_EQ(p.pumps(), 2u);
}

TEST(ScriptedPump, OnPumpCanHoldTheClockAndAddEventsNow) {
    ScriptedPlatform p;
    p.setClock(40);
    int calls = 0;
    // The hook runs before the pump applies its events. Returning true keeps the clock where it
    // is, returning false lets it step as usual.
    p.onPump = [&] {
        ++calls;
        if (calls == 1) {
            // Stamped with the current time, the event is already due, so it needs no clock step
            // to be applied.
            p.keyDown(p.now(), kKeyPause);
            return true;
        }
        return false;
    };
    p.pumpEvents();
    EXPECT_EQ(p.now(), 40u);
    EXPECT_EQ(p.keyState(kKeyPause), int16_t(0x8001)) << "applied in the same pump";
    p.pumpEvents();
    // The second call returned false, so the clock took its normal step from 40 to 50.
    EXPECT_EQ(p.now(), 50u);
    EXPECT_EQ(calls, 2);
}

// The events are queued out of order on purpose, with three at 30. Sorting must put a and b first
// and keep c, d, e as they were queued.
TEST(ScriptedPump, EventsApplyInTimeOrderAndStableForEqualTimes) {
    ScriptedPlatform p;
    std::vector<int> typed;
    p.onKeyPress = [&](int16_t c) { typed.push_back(c); };
    p.typeChar(30, 'c');
    p.typeChar(10, 'a');
    p.typeChar(30, 'd');
    p.typeChar(20, 'b');
    p.typeChar(30, 'e');
    p.nextDue(100);
    p.pumpEvents();  // stops at the first event
    EXPECT_EQ(p.now(), 10u);
    EXPECT_EQ(typed, (std::vector<int>{'a'}));
    while (!p.scriptDone()) p.pumpEvents();
    EXPECT_EQ(typed, (std::vector<int>{'a', 'b', 'c', 'd', 'e'}));
    // The loop ends as soon as the script is empty, so the clock rests on the last event and not
    // on a later step.
    EXPECT_EQ(p.now(), 30u);
}

TEST(ScriptedPump, HelpersMouseAndDisplayLoss) {
    ScriptedPlatform p;
    std::string typed;
    p.onKeyPress = [&](int16_t c) { typed += char(c); };
    p.click(100, 700, -5, 30);
    p.typeText(200, "H\xE4\x8D", 40);
    p.at(300, ScriptEvent::LoseDisplay);
    p.at(320, ScriptEvent::RegainDisplay);

    p.nextDue(100);
    p.pumpEvents();
    int32_t x, y;
    p.pointerPos(x, y);
    // The click asked for (700, -5). The pointer is clamped to the 640 by 480 screen, which gives
    // (639, 0).
    EXPECT_EQ(x, 639);
    EXPECT_EQ(y, 0);
    EXPECT_EQ(p.keyState(kMouseLeft), int16_t(0x8001));
    // The button was pressed at 100 and the click lasts 30 milliseconds, so 130 is the first time
    // at which it reads as released.
    p.nextDue(130);
    p.pumpEvents();
    EXPECT_EQ(p.keyState(kMouseLeft), 0);

    p.nextDue(200);
    p.pumpEvents();
    EXPECT_EQ(typed, "H");
    // Characters come 40 milliseconds apart, at 200, 240 and 280. This hint asks for 280 but the
    // pump stops at 240, so a second hint is needed for the last one.
    p.nextDue(280);
    p.pumpEvents();
    EXPECT_EQ(p.now(), 240u) << "the next character";
    p.nextDue(280);
    p.pumpEvents();
    EXPECT_EQ(typed, "H\xE4\x8D") << "bytes, not UTF-8";

    p.nextDue(300);
    p.pumpEvents();
    EXPECT_NE(p.displayLost(), 0);
    // Restoring is counted while the display is lost; the loss itself is checked as over only
    // after the regain event at 320.
    p.restoreSurfaces();
    EXPECT_EQ(p.restores, 1);
    p.nextDue(320);
    p.pumpEvents();
    EXPECT_EQ(p.displayLost(), 0);
    EXPECT_TRUE(p.scriptDone());
}

TEST(ScriptedPump, DeadlineEndsTheProgram) {
    ScriptedPlatform p;
    p.deadline = 50;
    p.setClock(40);
    p.pumpEvents();  // reaching the deadline is still allowed
    EXPECT_EQ(p.now(), 50u);
    // A try block is used because the status carried by the exception is checked too. The refused
    // step would have gone from 50 to 60.
    try {
        p.pumpEvents();
        FAIL() << "the clock passed the deadline without ending";
    } catch (const ProgramEnded& e) {
        EXPECT_EQ(e.status, 99);
    }
}

TEST(ScriptedDisplay, ResultsAndPrimary) {
    for (PixelFormat f : {PixelFormat::rgb565(), PixelFormat::rgb555()}) {
        ScriptedPlatform p(f);
        ASSERT_EQ(p.initDisplay(), DisplayResult::Ok);
        EXPECT_EQ(p.primary().width(), 640);
        EXPECT_EQ(p.primary().height(), 480);
        EXPECT_EQ(p.primary().format(), f);
        EXPECT_EQ(p.pixelFormat(), f);
        // The pixel is set so that the read after restoreSurfaces can show that restoring blanks
        // the primary surface.
        p.primary().setPixel(3, 3, 0x1234);
        p.restoreSurfaces();
        EXPECT_EQ(p.primary().pixel(3, 3), 0);
    }
    ScriptedPlatform noLib, refused;
    noLib.failDisplay = true;
    refused.refuseMode = true;
    EXPECT_EQ(noLib.initDisplay(), DisplayResult::NoLibrary);
    EXPECT_EQ(refused.initDisplay(), DisplayResult::ModeRefused);
    // endProgram leaves by exception, so a test can go on after it, and it works without a
    // display.
    EXPECT_THROW(noLib.endProgram(3), ProgramEnded);
    noLib.messageBox("Rauchweg", "Text");
    ASSERT_EQ(noLib.messages.size(), 1u);
    EXPECT_EQ(noLib.messages[0].first, "Rauchweg");
}

TEST(ScriptedFiles, ListingAndReading) {
    ScriptedPlatform p;
    p.files["/game/b.rwl"] = "B";
    p.files["/game/a.rwl"] = "A";
    p.files["/game/c.txt"] = "C";
    p.files["/game/.hidden.rwl"] = "H";
    p.files["/game/dir.rwl"] = ScriptedPlatform::kFolderMark;
    p.files["/game/sub/d.rwl"] = "D";
    p.files["/gamer/e.rwl"] = "E";
    // The listing is sorted and holds direct children only. It leaves out the hidden file, the
    // entry marked as a folder, the file in sub, and /gamer, which merely begins with the same
    // letters.
    EXPECT_EQ(p.listFolder("/game", "*.rwl"), (std::vector<std::string>{"a.rwl", "b.rwl"}));
    EXPECT_EQ(p.listFolder("/game/sub", "*.rwl"), (std::vector<std::string>{"d.rwl"}));
    EXPECT_TRUE(p.listFolder("/nowhere", "*").empty());

    std::string out = "old", why;
    EXPECT_TRUE(p.readFile("/game/a.rwl", out, why));
    EXPECT_EQ(out, "A");
    EXPECT_FALSE(p.readFile("/game/dir.rwl", out, why));
    EXPECT_FALSE(why.empty());
    // Cleared so that the next failure has to give its own reason and cannot pass on the text of
    // the last one.
    why.clear();
    EXPECT_FALSE(p.readFile("/game/missing.rwl", out, why));
    EXPECT_FALSE(why.empty());
}

TEST(ScriptedResources, StringsReplaceTheBuiltInOnes) {
    ScriptedPlatform p;
    std::string s;
    // One string of the test's own is enough to switch the built-in table off, which is why 102 is
    // not found below.
    p.strings[101] = "mine";
    EXPECT_TRUE(p.loadString(101, s));
    EXPECT_EQ(s, "mine");
    EXPECT_FALSE(p.loadString(102, s)) << "only the given strings exist";
    ScriptedPlatform none;
    none.useBuiltinStrings = false;
    EXPECT_FALSE(none.loadString(101, s));
    p.resources["FONT"] = "fake";
    EXPECT_TRUE(p.loadResource("FONT", s));
    EXPECT_EQ(s, "fake");
    EXPECT_FALSE(p.loadResource("NO SUCH THING", s));
}

TEST(ScriptedSettings, OverrideTakesPrecedence) {
    ScriptedPlatform p;
    p.settings().save("A", "S", "K", "mem");
    EXPECT_EQ(p.memSettings.get("A", "S", "K", ""), "mem");
    MemorySettings other;
    p.settingsOverride = &other;
    // "mem" went into memSettings before the override was set. Getting the default shows that
    // settings() now hands out the other store.
    EXPECT_EQ(p.settings().get("A", "S", "K", "def"), "def");
}

TEST(ScriptedSound, RecordsCallsHandlesAndVolumes) {
    ScriptedPlatform p;
    ASSERT_TRUE(p.soundOpen());
    int a = p.soundLoad("RIFF");
    int b = p.soundLoad("RIFF");
    // Loads and duplicates draw handles from one running count that starts at 1, and loading the
    // same bytes twice gives two buffers.
    int c = p.soundDuplicate(a);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 2);
    EXPECT_EQ(c, 3);
    p.soundPlay(a, true);
    p.soundPlay(c, false);
    p.soundSetVolume(a, -1500);
    int32_t v = 0;
    EXPECT_TRUE(p.soundGetVolume(a, v));
    EXPECT_EQ(v, -1500);
    EXPECT_TRUE(p.soundPlaying[a]);
    EXPECT_TRUE(p.soundPlaying[c]);
    p.soundStop(a);
    EXPECT_FALSE(p.soundPlaying[a]);
    p.soundRelease(b);
    // A released handle no longer answers, and the failed query is reported by the result.
    EXPECT_FALSE(p.soundGetVolume(b, v));
    std::vector<std::string> ops;
    for (const SoundCall& s : p.soundCalls) ops.push_back(s.op);
    // The loop flag of soundPlay decides between "loop" and "play". Volume queries leave no
    // record, so the list holds changes only.
    EXPECT_EQ(ops, (std::vector<std::string>{"open", "load", "load", "dup", "loop", "play",
                                             "setvol", "stop", "release"}));
    EXPECT_EQ(p.soundCalls[3].buffer, a) << "dup names its source";

    ScriptedPlatform silent;
    silent.noSoundDevice = true;
    EXPECT_FALSE(silent.soundOpen());
    // The failed open is recorded as well, so a test can tell that the game tried.
    ASSERT_EQ(silent.soundCalls.size(), 1u);
    EXPECT_EQ(silent.soundCalls[0].op, "open");
}

TEST(ScriptedMusic, PlaysOnTheVirtualClock) {
    ScriptedPlatform p;
    p.musicFiles["/m/a.mp3"] = 2.5;
    p.setClock(1000);
    double d = 0, pos = 0;
    // A path missing from musicFiles fails to play, yet the attempt still appears in musicCalls.
    EXPECT_FALSE(p.musicPlay("/m/broken.mp3"));
    EXPECT_FALSE(p.musicDuration(d));
    EXPECT_FALSE(p.musicPlaying());
    ASSERT_TRUE(p.musicPlay("/m/a.mp3"));
    EXPECT_TRUE(p.musicDuration(d));
    EXPECT_EQ(d, 2.5);
    p.setClock(2200);
    EXPECT_TRUE(p.musicPosition(pos));
    // Playing began at 1000 and the clock is at 2200, so the position is 1200 milliseconds, or 1.2
    // seconds.
    EXPECT_DOUBLE_EQ(pos, 1.2);
    EXPECT_TRUE(p.musicPlaying());
    // Eight seconds have passed for a piece of 2.5, so the position is capped and playing ends
    // without a stop call.
    p.setClock(9000);
    EXPECT_TRUE(p.musicPosition(pos));
    EXPECT_EQ(pos, 2.5) << "the position stops at the end";
    EXPECT_FALSE(p.musicPlaying());
    p.musicSetVolume(-300);
    p.musicStop();
    EXPECT_FALSE(p.musicPlaying());
    EXPECT_EQ(p.musicCalls, (std::vector<std::string>{"play /m/broken.mp3", "play /m/a.mp3",
                                                      "vol -300", "stop"}));
}

}  // namespace
}  // namespace rw
