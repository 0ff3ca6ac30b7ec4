#pragma once
// Scripted input for the headless host (--input FILE) and for tests.
//
// One command per line; '#' starts a comment; times are seconds of game time, turned into frames
// at the host's fixed step (rounded to the nearest frame). Screen points are pixels from the
// bottom-left corner.
//
//   pointer mouse|touch        device of the pointer commands that follow (default mouse)
//   wait 0.5                   frames without input events
//   tap 540 960 [0.1]          press, optionally held for the given seconds, then release
//   tap-on hairBall(Clone) [0.1]  a tap where the named object is on screen (the first active
//                              object of that name whose middle is in view, found when the tap
//                              begins: a hair ball, a button; the name may hold spaces, a last
//                              word that is a number is the hold); none in view: a warning, no tap
//   drag 100 200 400 200 0.3   press at the start, move evenly to the end over the seconds, release
//   rdrag 100 200 400 200 0.3  the same with the mouse's right button, whatever the pointer
//   move 300 400               the mouse moves there (no button)
//   scroll 0 -1                mouse wheel
//   key escape [0.1]           key down (held for the seconds), then up; names as KeyCodeFromName
//   text hello world           the rest of the line is typed in one frame
//   screenshot shots/a.png     one frame without input in which the host writes the picture on
//                              screen (the last frame drawn) to that file
//   network offline|online     the device loses (or regains) its internet connection for the rest
//                              of the run, from this frame on (one frame without input)
//   away 7200                  the player leaves the game for that many seconds: one frame in which
//                              the game is paused, then (when the clocks follow the frames, see
//                              FrameClock) both clocks jump forward and the next frame resumes it
//   fast 10 [1]                the fast clock: the player stays in the game for that many hours
//                              (at most a week) while the frames run at a coarse step of game time
//                              (seconds, default 1, 0.05 to 4): one frame at the host's step sets
//                              the engine's time scale to step / host step, then every frame runs
//                              that much game time and (when the clocks follow the frames) moves
//                              the device's and the server's clocks with it; the last frame sets
//                              the scale back. The game's rules run unchanged in each frame: the
//                              facilities earn, visits and cool-downs run out, the days turn and
//                              the playing time grows as in play, not as time away. A facility's
//                              countdown pays once per interval and restarts whole, so a coarse
//                              step pays it up to one step late each time (at 1 s, a 6-second
//                              facility every 7 s); the default keeps that under a quarter.
//   repeat 11                  the lines up to the matching "end" are played that many times (1 to
//   ...                        1000); blocks may nest, to at most kMaxRepeatedCommands commands in
//   end                        all. A "repeat" without its "end", or an "end" without its "repeat",
//                              is a bad line
//
// Frames produced: a tap is one press frame, the held frames, one release frame. A drag is one press
// frame at the start, max(1, round(seconds / dt)) move frames (the last one at the end point), one
// release frame at the end point. With "pointer mouse" the left button is pressed and the mouse
// moves; with "pointer touch" finger 0 goes Began, Moved (or Stationary while held still), Ended.
// A bad script is rejected whole: every bad line is logged with its number and nothing plays.
// Durations (waits, holds, drags, time away) are at most a day; longer ones are bad lines. A fast
// wait is counted in hours and may last a week. A file is read
// only when it is a regular file of at most kMaxScriptBytes.
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "platform/input/input.h"

namespace engine {

class Engine;

// The longest duration a command may give, in seconds: a day.
inline constexpr float kMaxSeconds = 86400.0f;
// The longest fast wait, in hours (a week), and the range of its step of game time per frame.
inline constexpr float kMaxFastHours = 168.0f;
inline constexpr float kMinFastStep = 0.05f;
inline constexpr float kMaxFastStep = 4.0f;
// The largest script file read.
inline constexpr std::uintmax_t kMaxScriptBytes = 1024 * 1024;
// The most times a "repeat" block plays, and the most commands a script may hold once its blocks
// are written out: a typing slip ("repeat 1000" nested thrice) is a bad script, not a hang.
inline constexpr int kMaxRepeat = 1000;
inline constexpr size_t kMaxRepeatedCommands = 200000;

struct InputScriptCommand {
    enum class Kind {
        Pointer,
        Wait,
        Tap,
        TapOn,
        Drag,
        Move,
        Scroll,
        Key,
        Text,
        Screenshot,
        Away,
        Network,
        Fast
    };
    Kind kind = Kind::Wait;
    glm::vec2 from{0.0f};
    glm::vec2 to{0.0f};
    float seconds = 0.0f;  // for Fast: the game time it lasts
    float step = 0.0f;     // for Fast: the game time of each of its frames
    KeyCode key = KeyCode::None;
    std::string text;    // for Text; the file for Screenshot; the object for TapOn
    bool touch = false;  // for Pointer; for Network: true is online
    int button = 0;      // for Drag: the mouse button (0 left, 1 right)
    int line = 0;
};

struct InputScript {
    std::vector<InputScriptCommand> commands;
    std::vector<std::string> errors;  // "name:line: message"
    bool ok() const { return errors.empty(); }

    // Parses a script; errors are logged and listed.
    static InputScript Parse(std::string_view text, std::string_view sourceName = "input script");
    // Reads and parses a file; an unreadable file is an error too.
    static InputScript LoadFile(const std::string& path);
};

// Where an object named in a tap-on command is on screen, in pixels from bottom-left; nothing when
// no object of that name is in view.
using ScreenTargetFinder = std::function<std::optional<glm::vec2>(const std::string& name)>;

// Turns commands into one snapshot per frame.
class InputScriptPlayer {
public:
    explicit InputScriptPlayer(float dt = 1.0f / 60.0f);
    InputScriptPlayer(InputScript script, float dt);

    void Enqueue(InputScriptCommand command);
    void Enqueue(const InputScript& script);
    // Finds the objects of tap-on commands; without it they are skipped with a warning.
    void SetTargetFinder(ScreenTargetFinder finder) { findTarget_ = std::move(finder); }
    // The snapshot of the next frame (no events once the commands are used up).
    InputSnapshot NextFrame();
    bool finished() const { return queue_.empty(); }
    // Frames still to play.
    int64_t pendingFrames() const;
    float dt() const { return dt_; }

    // The file of the screenshot command played in the last NextFrame(), once.
    std::optional<std::string> TakeScreenshotRequest();
    // What an away command asked of the last NextFrame(), once: leave the game (pause), or come back
    // after `seconds` (the clocks skip forward, then the game resumes).
    struct AwayRequest {
        bool leave = true;
        float seconds = 0.0f;
    };
    std::optional<AwayRequest> TakeAwayRequest();
    // What a fast command asked of the last NextFrame(), once: the time scale to run the next frames
    // at (set at its first frame, 1 at its last), and the game time the clocks must skip beyond the
    // frame's own host step (every frame but the first).
    struct FastRequest {
        std::optional<float> timeScale;
        double extraSeconds = 0.0;
    };
    std::optional<FastRequest> TakeFastRequest();
    // What a network command asked of the last NextFrame(), once: true online, false offline.
    std::optional<bool> TakeNetworkRequest();

    // The host's call for --input FILE: loads the script and plays it, one snapshot per frame from an
    // Input hook of `engine`; `takeScreenshot` writes the picture for each screenshot command (without
    // it those commands are logged and skipped); away commands pause and resume `engine`. The player
    // (so the host can tell whether it has played to the end), or null (logged) when the script cannot
    // be read or is bad.
    static std::shared_ptr<const InputScriptPlayer> Install(
        Engine& engine, const std::string& path, float fixedDt,
        std::function<void(const std::string& file)> takeScreenshot = nullptr,
        ScreenTargetFinder findTarget = nullptr);

private:
    int64_t FramesOf(const InputScriptCommand& c) const;
    int64_t Frames(float seconds) const;
    // At the first frame of a tap-on: aims it at its object, or false (logged) when none is in view.
    bool AimTapOn(InputScriptCommand& c);
    void PressFrame(InputSnapshot& s, const InputScriptCommand& c, int64_t i, int64_t frames);
    ScreenTargetFinder findTarget_;
    bool tapMissed_ = false;  // the tap-on being played found nothing: its frames give no events
    float dt_;
    std::deque<InputScriptCommand> queue_;
    int64_t step_ = 0;  // frame index within the front command
    bool touchMode_ = false;
    glm::vec2 mouse_{0.0f};
    glm::vec2 lastTouch_{0.0f};
    std::optional<std::string> screenshot_;
    std::optional<AwayRequest> away_;
    std::optional<bool> network_;
    std::optional<FastRequest> fast_;
};

}  // namespace engine
