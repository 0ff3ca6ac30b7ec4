#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "platform/app/application.h"
#include "platform/core/clock.h"
#include "platform/core/frame_clock.h"
#include "platform/core/log.h"
#include "platform/input/input.h"
#include "platform/input/input_script.h"
#include "testing/test_support.h"

using namespace engine;

namespace {

class InputTest : public engine::testing::EngineTest {};

// Drains the player. finished() turns true as the last command's final frame is handed out, so the
// result is as long as pendingFrames() was beforehand.
std::vector<InputSnapshot> PlayAll(InputScriptPlayer& p) {
    std::vector<InputSnapshot> out;
    while (!p.finished()) out.push_back(p.NextFrame());
    return out;
}

}  // namespace

TEST_F(InputTest, EventsCountOnlyInTheirFrameWhileHeldStatePersists) {
    InputSnapshot s;
    s.mouseDown = s.mouseHeld = 1u;
    s.mousePosition = {10, 20};
    s.keysDown = s.keysHeld = {KeyCode::Escape};
    s.text = "hi";
    s.touches.push_back({3, {5, 6}, {0, 0}, 0, 1, TouchPhase::Began});
    Input::SetSnapshot(s);  // between frames: the input of the next frame
    bool down = false, key = false;
    std::string text;
    // Starts at a value no touch count can have, so a hook that did not run cannot pass for a
    // frame without touches.
    int touchesSeen = -1;
    // Down events hold for one frame, so they are captured while the frame runs; held state can
    // still be read after Step() returns.
    int hook = engine().AddHook(FramePhase::Tweens, [&] {
        down = Input::GetMouseButtonDown(0);
        key = Input::GetKeyDown(KeyCode::Escape);
        text = Input::inputString();
        touchesSeen = Input::touchCount();
    });
    Step();
    EXPECT_TRUE(down);
    EXPECT_TRUE(key);
    EXPECT_EQ(text, "hi");
    ASSERT_EQ(touchesSeen, 1);
    Step();  // nobody installed a new snapshot
    EXPECT_FALSE(down);
    EXPECT_FALSE(key);
    EXPECT_EQ(text, "");
    // A finger that began and has not ended stays on the screen without a new snapshot; its phase
    // turns from Began to Stationary, as checked below.
    EXPECT_EQ(touchesSeen, 1);
    // The hook writes to this test's locals by reference, so it must not run once the body has
    // returned.
    engine().RemoveHook(hook);
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_TRUE(Input::GetKey(KeyCode::Escape));
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    EXPECT_EQ(Input::mousePosition(), glm::vec3(10, 20, 0));
}

TEST_F(InputTest, AxesAndKeyNames) {
    InputSnapshot s;
    s.mouseDelta = {30, -10};
    s.keysHeld = {KeyCode::LeftArrow};
    Input::SetSnapshot(s);
    Step();
    Step();  // no snapshot in this frame: the movement is gone, the held arrow stays
    EXPECT_EQ(Input::GetAxis("Mouse X"), 0.0f);
    EXPECT_EQ(Input::GetAxis("Horizontal"), -1.0f);
    // Installs the same snapshot anew in each frame's Input phase, ahead of Tweens, so the probe
    // sees fresh movement instead of the zero checked above.
    int hook = engine().AddHook(FramePhase::Input, [&] { Input::SetSnapshot(s); });
    float mx = 0, my = 0;
    int probe = engine().AddHook(FramePhase::Tweens, [&] {
        mx = Input::GetAxis("Mouse X");
        my = Input::GetAxis("Mouse Y");
    });
    Step();
    // The mouse axes give a tenth of the movement in pixels: 30 reads as 3.0 and -10 as -1.0.
    EXPECT_FLOAT_EQ(mx, 3.0f);
    EXPECT_FLOAT_EQ(my, -1.0f);
    engine().RemoveHook(hook);
    engine().RemoveHook(probe);
    // Two names may lead to one key, as "escape" and "Back" do. An unknown name gives None, which
    // the parser reports as a bad line.
    EXPECT_EQ(KeyCodeFromName("escape"), KeyCode::Escape);
    EXPECT_EQ(KeyCodeFromName("Back"), KeyCode::Escape);
    EXPECT_EQ(KeyCodeFromName("F3"), KeyCode::F3);
    EXPECT_EQ(KeyCodeFromName("q"), KeyCode::Q);
    EXPECT_EQ(KeyCodeFromName("nope"), KeyCode::None);
}

TEST(InputScriptParse, ReportsEveryBadLineWithItsNumber) {
    LogCapture log;
    auto script = InputScript::Parse(
        "# a comment\n"
        "wait 0.5\n"
        "tap 10\n"
        "jump 3\n"
        "drag 1 2 3 4 x\n"
        "key nokey\n"
        "wait -1\n"
        "tap 1 2 # trailing comment\n",
        "s.txt");
    EXPECT_FALSE(script.ok());
    ASSERT_EQ(script.errors.size(), 5u);
    EXPECT_NE(script.errors[0].find("s.txt:3:"), std::string::npos);
    EXPECT_NE(script.errors[1].find("s.txt:4: unknown command: jump"), std::string::npos);
    EXPECT_NE(script.errors[2].find("s.txt:5:"), std::string::npos);
    EXPECT_NE(script.errors[3].find("s.txt:6: unknown key"), std::string::npos);
    EXPECT_NE(script.errors[4].find("s.txt:7:"), std::string::npos);
    EXPECT_EQ(log.Count(LogLevel::Error), 5);
    // A bad script plays nothing.
    InputScriptPlayer player(script, 0.1f);
    EXPECT_TRUE(player.finished());
}

// A repeat block is written out as often as it says, nested blocks inside out, in the file's order.
TEST(InputScriptParse, ARepeatBlockPlaysItsLinesThatManyTimes) {
    auto script = InputScript::Parse(
        "tap 1 1\n"
        "repeat 3  # three presses\n"
        "  tap 857 467\n"
        "  repeat 2\n"
        "    wait 0.5\n"
        "  end\n"
        "end\n"
        "repeat 1\n"
        "key escape\n"
        "end\n");
    ASSERT_TRUE(script.ok()) << script.errors.front();
    std::vector<std::string> kinds;
    for (const auto& c : script.commands)
        kinds.push_back(c.kind == InputScriptCommand::Kind::Tap    ? "tap " + std::to_string(int(c.from.x))
                        : c.kind == InputScriptCommand::Kind::Wait ? std::string("wait")
                                                                   : std::string("key"));
    const std::vector<std::string> expected = {"tap 1",   "tap 857", "wait", "wait", "tap 857", "wait",
                                               "wait",    "tap 857", "wait", "wait", "key"};
    EXPECT_EQ(kinds, expected);
    // Each written-out command keeps the line it came from.
    EXPECT_EQ(script.commands[4].line, 3);
    EXPECT_EQ(script.commands[5].line, 5);
}

TEST(InputScriptParse, RepeatBlocksThatDoNotCloseOrCountAreBadLines) {
    LogCapture log;
    struct Case {
        const char* text;
        const char* error;
    };
    for (const Case c : {Case{"repeat 2\ntap 1 1\n", "s.txt:1: repeat without its end"},
                         Case{"tap 1 1\nend\n", "s.txt:2: end without a repeat"},
                         Case{"repeat 0\ntap 1 1\nend\n", "s.txt:1: repeat takes a whole number"},
                         Case{"repeat 2.5\nend\n", "s.txt:1: repeat takes a whole number"},
                         Case{"repeat 1001\nend\n", "s.txt:1: repeat takes a whole number"},
                         Case{"repeat\nend\n", "s.txt:1: repeat takes a whole number"},
                         Case{"repeat 2\nend now\n", "s.txt:2: end takes nothing"},
                         Case{"repeat 1000\nrepeat 1000\ntap 1 1\nend\nend\n",
                              "s.txt:5: the repeat from line 1 makes more than"}}) {
        const auto script = InputScript::Parse(c.text, "s.txt");
        EXPECT_FALSE(script.ok()) << c.text;
        ASSERT_FALSE(script.errors.empty()) << c.text;
        EXPECT_NE(script.errors.front().find(c.error), std::string::npos) << c.text << " -> " << script.errors.front();
        // A bad script plays nothing.
        InputScriptPlayer player(script, 0.1f);
        EXPECT_TRUE(player.finished()) << c.text;
    }
}

TEST(InputScriptParse, TextKeepsTheRestOfTheLine) {
    // In a text command '#' does not start a comment. The blanks around the text are dropped,
    // those inside it stay.
    auto script = InputScript::Parse("text  hello # world \n");
    ASSERT_TRUE(script.ok());
    ASSERT_EQ(script.commands.size(), 1u);
    EXPECT_EQ(script.commands[0].text, "hello # world");
}

TEST(InputScriptPlayer, TapWithTheMouseIsOnePressAndOneReleaseFrame) {
    InputScriptPlayer player(InputScript::Parse("wait 0.2\ntap 540 960\n"), 0.1f);
    // 0.2 s at 0.1 s is two waiting frames, then one press and one release: frames 2 and 3 below
    // are the tap.
    EXPECT_EQ(player.pendingFrames(), 4);
    auto frames = PlayAll(player);
    ASSERT_EQ(frames.size(), 4u);
    EXPECT_EQ(frames[0].mouseDown, 0u);
    EXPECT_EQ(frames[1].mouseHeld, 0u);
    // The button fields are bit masks, and bit 0 is the left button. The press frame sets both
    // down and held.
    EXPECT_EQ(frames[2].mouseDown, 1u);
    EXPECT_EQ(frames[2].mouseHeld, 1u);
    EXPECT_EQ(frames[2].mousePosition, glm::vec2(540, 960));
    EXPECT_EQ(frames[3].mouseUp, 1u);
    // In the release frame the button already counts as not held, while the pointer stays where it
    // was pressed.
    EXPECT_EQ(frames[3].mouseHeld, 0u);
    EXPECT_EQ(frames[3].mousePosition, glm::vec2(540, 960));
    EXPECT_TRUE(frames[3].touches.empty());
}

// A tap-on is aimed when it begins, at where its object is then; an object not in view (or no
// finder at all) gives a warning and frames without a press, and the script goes on.
TEST(InputScriptPlayer, TapOnAimsAtItsObjectWhenItBeginsOrIsSkipped) {
    auto script = InputScript::Parse("tap-on ball\ntap-on gone 0.1\ntap 1 2\ntap-on\n");
    EXPECT_EQ(script.errors.size(), 1u);  // a tap-on needs a name
    // A name may hold spaces; a last word that is a number is the hold time.
    script = InputScript::Parse("tap-on Bip001 HeadNub\ntap-on Bip001 HeadNub 0.3\n");
    ASSERT_TRUE(script.ok());
    ASSERT_EQ(script.commands.size(), 2u);
    EXPECT_EQ(script.commands[0].text, "Bip001 HeadNub");
    EXPECT_EQ(script.commands[1].text, "Bip001 HeadNub");
    EXPECT_FLOAT_EQ(script.commands[1].seconds, 0.3f);
    script = InputScript::Parse("tap-on ball\ntap-on gone 0.1\ntap-on ball\n");
    ASSERT_TRUE(script.ok());
    InputScriptPlayer player(script, 0.1f);
    // Counted before a finder is set: a tap-on takes its frames whether or not it will hit. The
    // hold of 0.1 s adds one frame to press and release, hence the 3.
    EXPECT_EQ(player.pendingFrames(), 2 + 3 + 2);
    glm::vec2 ball(300, 700);
    std::vector<std::string> asked;
    // Recording each name asked for shows later that the finder runs once per command and not once
    // per frame.
    player.SetTargetFinder([&](const std::string& name) -> std::optional<glm::vec2> {
        asked.push_back(name);
        if (name == "ball") return ball;
        return std::nullopt;
    });
    LogCapture log;
    std::vector<InputSnapshot> frames;
    while (!player.finished()) {
        frames.push_back(player.NextFrame());
        ball.x += 10;  // the ball rolls on: each tap-on looks once, at its first frame
    }
    ASSERT_EQ(frames.size(), 7u);
    EXPECT_EQ(frames[0].mouseDown, 1u);
    EXPECT_EQ(frames[0].mousePosition, glm::vec2(300, 700));
    EXPECT_EQ(frames[1].mouseUp, 1u);
    // The ball is at 310 by this frame, yet the release stays at the point found for the press.
    EXPECT_EQ(frames[1].mousePosition, glm::vec2(300, 700));
    // Frames 2 to 4 belong to the missed tap-on; they pass without button events so that later
    // commands keep their timing.
    for (int i = 2; i < 5; ++i) EXPECT_EQ(frames[i].mouseDown | frames[i].mouseHeld | frames[i].mouseUp, 0u) << i;
    EXPECT_EQ(frames[5].mouseDown, 1u);
    // Five frames have gone by when the third command begins, so the ball is at 300 + 5 * 10 =
    // 350.
    EXPECT_EQ(frames[5].mousePosition, glm::vec2(350, 700));
    EXPECT_EQ(asked, (std::vector<std::string>{"ball", "gone", "ball"}));
    // One warning for the missed command, although it lasts three frames.
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);

    InputScriptPlayer blind(InputScript::Parse("tap-on ball\n"), 0.1f);
    LogCapture blindLog;
    auto blindFrames = PlayAll(blind);
    ASSERT_EQ(blindFrames.size(), 2u);
    EXPECT_EQ(blindFrames[0].mouseDown | blindFrames[1].mouseUp, 0u);
    EXPECT_EQ(blindLog.Count(LogLevel::Warning), 1);
}

TEST(InputScriptPlayer, DragWithTouchMovesEvenlyAndEndsAtTheEndPoint) {
    InputScriptPlayer player(InputScript::Parse("pointer touch\ndrag 100 200 400 200 0.3\n"), 0.1f);
    auto frames = PlayAll(player);
    // The pointer command takes no frame of its own, so all five belong to the drag.
    ASSERT_EQ(frames.size(), 5u);  // press, 3 moves, release
    const TouchPhase phases[] = {TouchPhase::Began, TouchPhase::Moved, TouchPhase::Moved, TouchPhase::Moved,
                                 TouchPhase::Ended};
    // 0.3 s at 0.1 s is three moves over 300 pixels, 100 each. The last move already reaches 400
    // and the release repeats that point.
    const float xs[] = {100, 200, 300, 400, 400};
    for (size_t i = 0; i < frames.size(); ++i) {
        ASSERT_EQ(frames[i].touches.size(), 1u) << i;
        const Touch& t = frames[i].touches[0];
        EXPECT_EQ(t.fingerId, 0);
        EXPECT_EQ(t.phase, phases[i]) << i;
        EXPECT_FLOAT_EQ(t.position.x, xs[i]) << i;
        EXPECT_FLOAT_EQ(t.position.y, 200) << i;
        // The delta is measured from the frame before, so the press and the release, which do not
        // move, have none.
        EXPECT_FLOAT_EQ(t.deltaPosition.x, i == 0 || i == 4 ? 0.0f : 100.0f) << i;
        EXPECT_EQ(frames[i].mouseDown | frames[i].mouseHeld | frames[i].mouseUp, 0u);
    }
}

// A right-button drag is the mouse's right button whatever the pointer; the wheel still scrolls.
TEST(InputScriptPlayer, RightButtonDragAndTheWheel) {
    for (const char* pointer : {"pointer mouse\n", "pointer touch\n"}) {
        InputScriptPlayer player(InputScript::Parse(std::string(pointer) + "rdrag 100 200 400 500 0.3\nscroll 0 -2\n"),
                                 0.1f);
        auto frames = PlayAll(player);
        ASSERT_EQ(frames.size(), 6u) << pointer;  // press, 3 moves, release, the wheel
        EXPECT_EQ(frames[0].mouseDown, 2u) << pointer;
        for (size_t i = 1; i < 4; ++i) {
            EXPECT_EQ(frames[i].mouseHeld, 2u) << pointer << i;
            EXPECT_FLOAT_EQ(frames[i].mousePosition.y, 200.0f + 100.0f * static_cast<float>(i)) << pointer << i;
            EXPECT_FLOAT_EQ(frames[i].mouseDelta.x, 100.0f) << pointer << i;
        }
        EXPECT_EQ(frames[4].mouseUp, 2u) << pointer;
        EXPECT_EQ(frames[4].mouseHeld, 0u) << pointer;
        for (const auto& f : frames) EXPECT_TRUE(f.touches.empty()) << pointer;
        EXPECT_EQ(frames[5].mouseScrollDelta, glm::vec2(0, -2)) << pointer;
    }
    // The left-button drag stays as it was.
    InputScriptPlayer left(InputScript::Parse("drag 1 2 3 4 0.1\n"), 0.1f);
    EXPECT_EQ(PlayAll(left)[0].mouseDown, 1u);
    LogCapture log;
    EXPECT_FALSE(InputScript::Parse("rdrag 1 2 3\n").ok());
    EXPECT_FALSE(InputScript::Parse("rdrag 1 2 3 4 -1\n").ok());
}

TEST(InputScriptPlayer, KeysTextHoldAndMouseDelta) {
    InputScriptPlayer player(InputScript::Parse("key escape 0.2\ntext abc\nmove 10 10\nmove 15 5\n"), 0.1f);
    auto f = PlayAll(player);
    // The key takes 1 press, 2 held and 1 release frame, the text one and each move one: 4 + 1 + 2
    // = 7. So f[3] is the release, f[4] the text and f[6] the second move.
    ASSERT_EQ(f.size(), 7u);
    EXPECT_EQ(f[0].keysDown, std::vector<KeyCode>{KeyCode::Escape});
    EXPECT_EQ(f[1].keysHeld, std::vector<KeyCode>{KeyCode::Escape});
    EXPECT_TRUE(f[1].keysDown.empty());
    EXPECT_EQ(f[3].keysUp, std::vector<KeyCode>{KeyCode::Escape});
    EXPECT_TRUE(f[3].keysHeld.empty());
    EXPECT_EQ(f[4].text, "abc");
    // From (10, 10) to (15, 5): the player remembers the mouse position across commands.
    EXPECT_EQ(f[6].mouseDelta, glm::vec2(5, -5));
}

TEST_F(InputTest, InstallPlaysAFileOneSnapshotPerFrameAndRejectsABadOne) {
    const std::string path = engine::testing::TestDataDir() + "/input.txt";
    { std::ofstream(path) << "tap 5 6\n"; }
    // The returned player is dropped at once and the script still plays, so the installed hook has
    // to keep it alive by itself.
    ASSERT_TRUE(InputScriptPlayer::Install(engine(), path, 1.0f / 60.0f));
    std::vector<int> downs, ups;
    engine().AddHook(FramePhase::Tweens, [&] {
        downs.push_back(Input::GetMouseButtonDown(0));
        ups.push_back(Input::GetMouseButtonUp(0));
    });
    // The tap needs two frames; the third checks that a used-up script gives no more events.
    Step(3);
    EXPECT_EQ(downs, (std::vector<int>{1, 0, 0}));
    EXPECT_EQ(ups, (std::vector<int>{0, 1, 0}));

    LogCapture log;
    EXPECT_FALSE(InputScriptPlayer::Install(engine(), engine::testing::TestDataDir() + "/missing.txt", 0.1f));
    EXPECT_TRUE(log.Contains("cannot read"));
}

TEST_F(InputTest, AScreenshotCommandTakesOneFrameAndHandsItsFileToTheHost) {
    const std::string path = engine::testing::TestDataDir() + "/shots.txt";
    { std::ofstream(path) << "screenshot shots/a.png\ntap 5 6\nscreenshot b.png # after the tap\n"; }
    std::vector<std::pair<uint64_t, std::string>> shots;
    ASSERT_TRUE(InputScriptPlayer::Install(engine(), path, 1.0f / 60.0f, [&](const std::string& file) {
        shots.emplace_back(Time::frameCount(), file);
    }));
    std::vector<int> downs;
    engine().AddHook(FramePhase::Tweens, [&] { downs.push_back(Input::GetMouseButtonDown(0)); });
    const uint64_t first = Time::frameCount();
    Step(5);
    // The five frames are the first shot, press, release, the second shot and one past the end of
    // the script.
    EXPECT_EQ(downs, (std::vector<int>{0, 1, 0, 0, 0})) << "the shot's frame has no input";
    ASSERT_EQ(shots.size(), 2u);
    EXPECT_EQ(shots[0].second, "shots/a.png");
    EXPECT_EQ(shots[1].second, "b.png");
    // The first shot's frame is followed by press and release, which puts the second shot three
    // frames later.
    EXPECT_EQ(shots[1].first - shots[0].first, 3u);
    EXPECT_GE(shots[0].first, first);

    // Without a host that takes pictures the command is skipped with a warning.
    LogCapture log;
    { std::ofstream(path) << "screenshot c.png\n"; }
    ASSERT_TRUE(InputScriptPlayer::Install(engine(), path, 1.0f / 60.0f));
    Step();
    EXPECT_TRUE(log.Contains("skipped c.png"));
    // Exactly one file name is taken: none is a bad line, and so are two.
    EXPECT_FALSE(InputScript::Parse("screenshot\n").ok());
    EXPECT_FALSE(InputScript::Parse("screenshot a.png b.png\n").ok());
}

// Away: the game is paused in one frame and resumed in the next, the clocks having jumped over the
// time away (when they follow the frames) between the two; the whole script's frames count it.
TEST_F(InputTest, AnAwayCommandPausesThenResumesAfterTheClocksJump) {
    const std::string path = engine::testing::TestDataDir() + "/away.txt";
    { std::ofstream(path) << "wait 0.1\naway 7200\nwait 0.1\n"; }
    const DateTime start = DateTime::FromParts(2027, 1, 4, 9, 0, 0, 0, DateTimeKind::Utc);
    // The away command moves the clocks only when they follow the frames, so this has to be in
    // place before the script plays.
    FrameClock::Follow(engine(), start);
    auto player = InputScriptPlayer::Install(engine(), path, 0.1f);
    ASSERT_TRUE(player);
    // One frame for each wait and two for the away command, one that pauses and one that resumes.
    EXPECT_EQ(player->pendingFrames(), 4);
    std::vector<std::pair<bool, double>> pauses;  // paused, seconds since the start when told
    engine().AddPauseListener(
        [&](bool paused) { pauses.emplace_back(paused, (DeviceClock::UtcNow() - start).TotalSeconds()); });
    Step(5);
    ASSERT_EQ(pauses.size(), 2u);
    EXPECT_TRUE(pauses[0].first);
    EXPECT_FALSE(pauses[1].first);
    // The listener is told of the return one frame after the pause, so the gap is 7200 s plus that
    // frame's delta.
    EXPECT_NEAR(pauses[1].second - pauses[0].second - 7200.0, Time::unscaledDeltaTime(), 1e-4)
        << "the time away and one frame";
    EXPECT_TRUE(player->finished());
    EXPECT_FALSE(InputScript::Parse("away\n").ok());
    EXPECT_FALSE(InputScript::Parse("away 90000\n").ok());
    // The clock sources are shared by the whole process; without these two calls later tests would
    // go on reading the frame clock.
    DeviceClock::UseSystemClock();
    MonotonicClock::UseSystemClock();
}

// The fast clock: hours of game time in coarse frames. Its first frame runs at the host's step and
// sets the time scale; every later frame runs the coarse step of game time and moves the clocks by
// it; the last sets the scale back, so the frames after it run at the host's step again.
TEST_F(InputTest, AFastWaitRunsHoursOfGameTimeInCoarseFramesAndMovesTheClocks) {
    const std::string path = engine::testing::TestDataDir() + "/fast.txt";
    { std::ofstream(path) << "wait 0.1\nfast 0.5 2\nwait 0.1\n"; }
    const DateTime start = DateTime::FromParts(2027, 1, 4, 9, 0, 0, 0, DateTimeKind::Utc);
    FrameClock::Follow(engine(), start);
    auto player = InputScriptPlayer::Install(engine(), path, 0.1f);
    ASSERT_TRUE(player);
    EXPECT_EQ(player->pendingFrames(), 1 + (1 + 900) + 1) << "half an hour in frames of 2 s";
    const double gameStart = engine().time();
    Step(2, 0.1f);  // the wait, then the fast wait's first frame
    EXPECT_FLOAT_EQ(engine().timeScale(), 20.0f);
    EXPECT_NEAR(engine().time() - gameStart, 0.2, 1e-4);
    Step(899, 0.1f);
    EXPECT_FLOAT_EQ(engine().timeScale(), 20.0f) << "one coarse frame is left";
    Step(1, 0.1f);
    EXPECT_FLOAT_EQ(engine().timeScale(), 1.0f);
    const double played = 0.2 + 900 * 2.0;
    EXPECT_NEAR(engine().time() - gameStart, played, 1e-3) << "the game's own time";
    EXPECT_NEAR((DeviceClock::UtcNow() - start).TotalSeconds(), played, 1e-3) << "the clocks with it";
    Step(1, 0.1f);
    EXPECT_TRUE(player->finished());
    EXPECT_NEAR(engine().time() - gameStart, played + 0.1, 1e-3) << "back at the host's step";
    DeviceClock::UseSystemClock();
    MonotonicClock::UseSystemClock();
}

// Without the game clock a fast wait still runs the game's time; the clocks follow the machine, and
// one warning says so.
TEST_F(InputTest, AFastWaitOnTheMachinesClockWarnsOnce) {
    const std::string path = engine::testing::TestDataDir() + "/fast_machine.txt";
    { std::ofstream(path) << "fast 0.01 1\n"; }
    LogCapture log;
    auto player = InputScriptPlayer::Install(engine(), path, 0.1f);
    ASSERT_TRUE(player);
    const double gameStart = engine().time();
    Step(1 + 36, 0.1f);
    EXPECT_TRUE(player->finished());
    EXPECT_NEAR(engine().time() - gameStart, 0.1 + 36.0, 1e-3);
    EXPECT_EQ(log.Count(LogLevel::Warning, "a fast wait runs the game's time but not its clocks"), 1);
    EXPECT_FLOAT_EQ(engine().timeScale(), 1.0f);
}

TEST(InputScriptParse, AFastWaitTakesHoursUpToAWeekAndAStepInItsRange) {
    LogCapture log;
    struct Case {
        const char* line;
        bool ok;
        float seconds, step;
    };
    const Case cases[] = {
        {"fast 10", true, 36000.0f, 1.0f},   {"fast 168 4", true, 604800.0f, 4.0f},
        {"fast 0.5 0.05", true, 1800.0f, 0.05f}, {"fast 10 # ten hours", true, 36000.0f, 1.0f},
        {"fast", false, 0, 0},                {"fast 0", false, 0, 0},
        {"fast -1", false, 0, 0},             {"fast 169", false, 0, 0},
        {"fast 1 0.01", false, 0, 0},         {"fast 1 5", false, 0, 0},
        {"fast 1 2 3", false, 0, 0},          {"fast ten", false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const InputScript script = InputScript::Parse(std::string(c.line) + "\n");
        ASSERT_EQ(script.ok(), c.ok);
        if (!c.ok) continue;
        ASSERT_EQ(script.commands.size(), 1u);
        EXPECT_EQ(script.commands[0].kind, InputScriptCommand::Kind::Fast);
        EXPECT_FLOAT_EQ(script.commands[0].seconds, c.seconds);
        EXPECT_FLOAT_EQ(script.commands[0].step, c.step);
    }
}

TEST(InputScriptParse, DurationsOverADayAreBadLines) {
    LogCapture log;
    // The fourth line is over by a single second and the last is exactly a day, which pins the
    // limit as inclusive.
    const auto script = InputScript::Parse(
        "wait 30000000\n"
        "tap 1 2 40000000\n"
        "wait 1e30\n"
        "drag 1 2 3 4 86401\n"
        "key escape 100000\n"
        "wait 86400\n",
        "long.txt");
    ASSERT_EQ(script.errors.size(), 5u);
    for (int line = 1; line <= 5; ++line) {
        const std::string& error = script.errors[static_cast<size_t>(line - 1)];
        EXPECT_NE(error.find("long.txt:" + std::to_string(line) + ":"), std::string::npos) << error;
        EXPECT_NE(error.find("a day"), std::string::npos) << error;
    }
    // Good lines stay listed beside the errors; it is the player that refuses to play a script
    // with errors.
    ASSERT_EQ(script.commands.size(), 1u);
}

TEST(InputScriptPlayer, ADayAtAFineStepCountsEveryFrame) {
    // 86400 s at 1/60000 s is more frames than an int holds.
    const auto script = InputScript::Parse("wait 86400\ntap 1 2 86400\n");
    ASSERT_TRUE(script.ok());
    InputScriptPlayer player(script, 1.0f / 60000.0f);
    // Divides by the float step widened to double, so the expected count carries the same rounding
    // as the player's step; 86400 * 60000 could differ by some frames.
    const int64_t perDay = std::llround(86400.0 / static_cast<double>(1.0f / 60000.0f));
    EXPECT_GT(perDay, int64_t{INT32_MAX});
    // A day of waiting, a day of holding, and the tap's press and release.
    EXPECT_EQ(player.pendingFrames(), 2 * perDay + 2);
    EXPECT_EQ(player.NextFrame().mouseDown, 0u);
    EXPECT_EQ(player.pendingFrames(), 2 * perDay + 1);
}

TEST_F(InputTest, OnlyARegularFileOfAtMostAMegabyteIsRead) {
    LogCapture log;
    // This device yields bytes without end, so it has to be refused by its file type before
    // anything is read; a directory is refused in the same way.
    EXPECT_FALSE(InputScriptPlayer::Install(engine(), "/dev/zero", 0.1f));
    EXPECT_TRUE(log.Contains("not a regular file"));
    EXPECT_FALSE(InputScriptPlayer::Install(engine(), engine::testing::TestDataDir(), 0.1f));
    EXPECT_EQ(log.Count(LogLevel::Error, "not a regular file"), 2);

    const std::string big = engine::testing::TestDataDir() + "/big.txt";
    {
        std::ofstream out(big);
        const std::string line = "wait 0.001\n";
        // A line is 11 bytes and the loop still writes at 95325 lines (1048575 bytes), so the file
        // ends at 1048586 bytes, just over the cap of 1048576.
        for (std::uintmax_t written = 0; written <= kMaxScriptBytes; written += line.size()) out << line;
    }
    EXPECT_FALSE(InputScriptPlayer::Install(engine(), big, 0.1f));
    EXPECT_TRUE(log.Contains("larger than"));
    // Just under the cap is read.
    std::filesystem::resize_file(big, kMaxScriptBytes - (kMaxScriptBytes % 11));
    EXPECT_TRUE(InputScriptPlayer::Install(engine(), big, 0.1f));
}

// Network: the device goes offline (or online again) for the rest of the run from the command's
// frame on.
TEST_F(InputTest, ANetworkCommandSetsTheDevicesReachabilityForTheRestOfTheRun) {
    const std::string path = engine::testing::TestDataDir() + "/network.txt";
    { std::ofstream(path) << "wait 0.1\nnetwork offline\nwait 0.2\nnetwork online\n"; }
    auto player = InputScriptPlayer::Install(engine(), path, 0.1f);
    ASSERT_TRUE(player);
    // Each network command takes one frame: 1 + 1 + 2 + 1.
    EXPECT_EQ(player->pendingFrames(), 5);
    Step(1, 0.1f);
    EXPECT_NE(Application::internetReachability(), NetworkReachability::NotReachable);
    Step(1, 0.1f);
    EXPECT_EQ(Application::internetReachability(), NetworkReachability::NotReachable);
    // Both frames of the second wait carry no request, so the offline state has to last by itself.
    Step(2, 0.1f);
    EXPECT_EQ(Application::internetReachability(), NetworkReachability::NotReachable);
    Step(1, 0.1f);
    EXPECT_NE(Application::internetReachability(), NetworkReachability::NotReachable);
    // The command takes exactly one word, offline or online.
    for (const char* bad : {"network\n", "network off\n", "network offline now\n"})
        EXPECT_FALSE(InputScript::Parse(bad).ok()) << bad;
}
