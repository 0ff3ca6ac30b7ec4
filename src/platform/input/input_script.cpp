#include "platform/input/input_script.h"

#include "platform/app/application.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "platform/core/engine.h"
#include "platform/core/frame_clock.h"
#include "platform/core/log.h"

namespace engine {
namespace {

// Removing '\r' lets scripts with Windows line ends parse like the others. The result is a view
// into the argument's text, so that text must outlive it.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

std::vector<std::string> Words(std::string_view s) {
    std::vector<std::string> out;
    std::istringstream in{std::string(s)};
    std::string w;
    while (in >> w) out.push_back(w);
    return out;
}

bool ParseFloat(const std::string& s, float& out) {
    try {
        size_t used = 0;
        out = std::stof(s, &used);
        // The whole word has to be used up and the value finite: "1.5s" stops after three
        // characters, and "inf" and "nan" are read by std::stof but refused here.
        return used == s.size() && std::isfinite(out);
    } catch (...) {
        return false;
    }
}

// The words of one line after its verb, and the errors they give (the caller names the line).
class LineReader {
public:
    LineReader(std::string verb, std::vector<std::string> args, std::vector<std::string>& errors)
        : verb(std::move(verb)), args(std::move(args)), errors_(errors) {}

    void Fail(const std::string& message) { errors_.push_back(message); }

    // Between `minCount` and `maxCount` words, every one a finite number (kept in `nums`).
    bool Numbers(size_t minCount, size_t maxCount) {
        if (args.size() < minCount || args.size() > maxCount) {
            Fail(verb + " takes " + std::to_string(minCount) +
                 (maxCount != minCount ? " to " + std::to_string(maxCount) : std::string()) + " numbers");
            return false;
        }
        nums.clear();
        for (const auto& a : args) {
            float v;
            if (!ParseFloat(a, v)) {
                Fail("not a number: " + a);
                return false;
            }
            nums.push_back(v);
        }
        return true;
    }

    // A duration: not negative, at most a day.
    bool Duration(float v, const char* what) {
        if (v < 0) {
            Fail(std::string(what) + " must not be negative");
            return false;
        }
        if (v > kMaxSeconds) {
            Fail(std::string(what) + " must not exceed a day (" +
                 std::to_string(static_cast<int>(kMaxSeconds)) + " seconds)");
            return false;
        }
        return true;
    }

    const std::string verb;
    const std::vector<std::string> args;
    std::vector<float> nums;

private:
    std::vector<std::string>& errors_;
};

// The commands that take one word: the network's state for the run, a screenshot's file name.
bool ReadWordCommand(LineReader& r, InputScriptCommand& c) {
    using K = InputScriptCommand::Kind;
    const auto& args = r.args;
    if (r.verb == "network") {
        if (args.size() != 1 || (args[0] != "offline" && args[0] != "online")) {
            r.Fail("network takes offline or online");
            return false;
        }
        c.kind = K::Network;
        // For this kind c.touch doubles as the online flag; NextFrame passes it on as the network
        // request.
        c.touch = args[0] == "online";
        return true;
    }
    if (r.verb == "screenshot") {
        if (args.size() != 1) {
            r.Fail("screenshot takes one file name");
            return false;
        }
        c.kind = K::Screenshot;
        c.text = args[0];
        return true;
    }
    // ReadCommand calls this for just the two verbs above, so no error is recorded here. A new
    // one-word command also has to be added to the test near the end of ReadCommand.
    return false;
}

// "fast HOURS [STEP]": hours of game time in coarse frames; false (with its error) for a bad line.
bool ReadFastCommand(LineReader& r, InputScriptCommand& c) {
    const auto& nums = r.nums;
    if (!r.Numbers(1, 2)) return false;
    if (!(nums[0] > 0) || nums[0] > kMaxFastHours) {
        r.Fail("fast takes more than 0 and at most " + std::to_string(static_cast<int>(kMaxFastHours)) +
               " hours");
        return false;
    }
    const float step = nums.size() == 2 ? nums[1] : 1.0f;
    if (step < kMinFastStep || step > kMaxFastStep) {
        r.Fail("the fast step must be 0.05 to 4 seconds");
        return false;
    }
    c.kind = InputScriptCommand::Kind::Fast;
    c.seconds = nums[0] * 3600.0f;
    c.step = step;
    return true;
}

// The command of a line other than "text"; false (with its error) for a bad line.
bool ReadCommand(LineReader& r, InputScriptCommand& c) {
    using K = InputScriptCommand::Kind;
    const auto& args = r.args;
    const auto& nums = r.nums;
    if (r.verb == "pointer") {
        if (args.size() != 1 || (args[0] != "mouse" && args[0] != "touch")) {
            r.Fail("pointer takes mouse or touch");
            return false;
        }
        c.kind = K::Pointer;
        c.touch = args[0] == "touch";
        return true;
    }
    if (r.verb == "wait") {
        if (!r.Numbers(1, 1) || !r.Duration(nums[0], "wait")) return false;
        c.kind = K::Wait;
        c.seconds = nums[0];
        return true;
    }
    if (r.verb == "tap") {
        if (!r.Numbers(2, 3) || (nums.size() == 3 && !r.Duration(nums[2], "hold"))) return false;
        c.kind = K::Tap;
        c.from = c.to = {nums[0], nums[1]};
        c.seconds = nums.size() > 2 ? nums[2] : 0.0f;
        return true;
    }
    if (r.verb == "tap-on") {
        // The name may hold spaces ("Bip001 HeadNub"); a last word that is a number is the hold.
        float hold = 0;
        std::vector<std::string> name = args;
        if (name.size() > 1 && ParseFloat(name.back(), hold)) name.pop_back();
        if (name.empty()) {
            r.Fail("tap-on takes an object's name and an optional hold time");
            return false;
        }
        if (!r.Duration(hold, "hold")) return false;
        c.kind = K::TapOn;
        for (const std::string& word : name) c.text += (c.text.empty() ? "" : " ") + word;
        c.seconds = hold;
        return true;
    }
    if (r.verb == "drag" || r.verb == "rdrag") {
        if (!r.Numbers(5, 5) || !r.Duration(nums[4], "duration")) return false;
        c.kind = K::Drag;
        c.button = r.verb == "rdrag" ? 1 : 0;
        c.from = {nums[0], nums[1]};
        c.to = {nums[2], nums[3]};
        c.seconds = nums[4];
        return true;
    }
    if (r.verb == "move") {
        if (!r.Numbers(2, 2)) return false;
        c.kind = K::Move;
        c.to = {nums[0], nums[1]};
        return true;
    }
    if (r.verb == "scroll") {
        if (!r.Numbers(1, 2)) return false;
        c.kind = K::Scroll;
        c.to = nums.size() == 2 ? glm::vec2(nums[0], nums[1]) : glm::vec2(0.0f, nums[0]);
        return true;
    }
    if (r.verb == "key") {
        if (args.empty() || args.size() > 2) {
            r.Fail("key takes a key name and an optional hold time");
            return false;
        }
        c.kind = K::Key;
        c.key = KeyCodeFromName(args[0]);
        float hold = 0;
        if (c.key == KeyCode::None) {
            r.Fail("unknown key: " + args[0]);
            return false;
        }
        if (args.size() == 2 && !ParseFloat(args[1], hold)) {
            r.Fail("bad hold time: " + args[1]);
            return false;
        }
        if (!r.Duration(hold, "hold")) return false;
        c.seconds = hold;
        return true;
    }
    if (r.verb == "away") {
        if (!r.Numbers(1, 1) || !r.Duration(nums[0], "time away")) return false;
        c.kind = K::Away;
        c.seconds = nums[0];
        return true;
    }
    if (r.verb == "fast") return ReadFastCommand(r, c);
    if (r.verb == "network" || r.verb == "screenshot") return ReadWordCommand(r, c);
    r.Fail("unknown command: " + r.verb);
    return false;
}

}  // namespace

namespace {

// The open "repeat" blocks of a script being read: where each began (its line and its first
// command) and how often it plays.
struct RepeatBlock {
    int line = 0;
    size_t first = 0;
    int times = 1;
};

// "repeat N" opens a block, "end" plays it N times in all; true when the line was one of the two
// (its errors, if any, in `errors`).
bool ReadRepeatLine(const std::string& verb, std::string_view rest, int lineNo, std::vector<RepeatBlock>& open,
                    std::vector<InputScriptCommand>& commands, std::vector<std::string>& errors) {
    if (verb != "repeat" && verb != "end") return false;
    if (size_t hash = rest.find('#'); hash != std::string_view::npos) rest = Trim(rest.substr(0, hash));
    const std::vector<std::string> args = Words(rest);
    if (verb == "repeat") {
        float times = 0;
        if (args.size() != 1 || !ParseFloat(args[0], times) || times != std::floor(times) || times < 1 ||
            times > kMaxRepeat) {
            errors.push_back("repeat takes a whole number of times from 1 to " + std::to_string(kMaxRepeat));
            open.push_back({lineNo, commands.size(), 0});  // its "end" still closes it; it plays nothing
            return true;
        }
        open.push_back({lineNo, commands.size(), static_cast<int>(times)});
        return true;
    }
    if (!args.empty()) errors.push_back("end takes nothing");
    if (open.empty()) {
        errors.push_back("end without a repeat");
        return true;
    }
    const RepeatBlock block = open.back();
    open.pop_back();
    const std::vector<InputScriptCommand> body(commands.begin() + static_cast<std::ptrdiff_t>(block.first),
                                               commands.end());
    if (block.times == 0) {
        commands.resize(block.first);
        return true;
    }
    if (commands.size() + body.size() * static_cast<size_t>(block.times - 1) > kMaxRepeatedCommands) {
        errors.push_back("the repeat from line " + std::to_string(block.line) + " makes more than " +
                         std::to_string(kMaxRepeatedCommands) + " commands");
        commands.resize(block.first);
        return true;
    }
    for (int i = 1; i < block.times; ++i) commands.insert(commands.end(), body.begin(), body.end());
    return true;
}

}  // namespace

InputScript InputScript::Parse(std::string_view text, std::string_view sourceName) {
    InputScript script;
    std::vector<RepeatBlock> repeats;
    int lineNo = 0;
    size_t pos = 0;
    while (pos <= text.size()) {
        const size_t end = std::min(text.find('\n', pos), text.size());
        const std::string_view line = Trim(text.substr(pos, end - pos));
        pos = end + 1;
        ++lineNo;
        if (!line.empty() && line.front() != '#') {
            std::vector<std::string> errors;
            const size_t space = line.find_first_of(" \t");
            std::string verb(line.substr(0, space));
            const std::string_view rest =
                space == std::string_view::npos ? std::string_view{} : Trim(line.substr(space));
            InputScriptCommand c;
            c.line = lineNo;
            bool ok = false;
            if (ReadRepeatLine(verb, rest, lineNo, repeats, script.commands, errors)) {
                // a block opened or played out; no command of its own
            } else if (verb == "text") {
                // Comments are not stripped here: the rest of the line is the text.
                ok = !rest.empty();
                if (ok) {
                    c.kind = InputScriptCommand::Kind::Text;
                    c.text = std::string(rest);
                } else {
                    errors.push_back("text needs something to type");
                }
            } else {
                std::string_view body = rest;
                if (size_t hash = body.find('#'); hash != std::string_view::npos)
                    body = Trim(body.substr(0, hash));
                LineReader reader(std::move(verb), Words(body), errors);
                ok = ReadCommand(reader, c);
            }
            if (ok) script.commands.push_back(std::move(c));
            for (const auto& e : errors)
                script.errors.push_back(std::string(sourceName) + ":" + std::to_string(lineNo) + ": " + e);
        }
        if (end == text.size()) break;
    }
    for (const RepeatBlock& block : repeats)
        script.errors.push_back(std::string(sourceName) + ":" + std::to_string(block.line) +
                                ": repeat without its end");
    for (const auto& e : script.errors) Log::Error("Input script error: " + e);
    return script;
}

InputScript InputScript::LoadFile(const std::string& path) {
    auto refuse = [&](const std::string& why) {
        InputScript s;
        s.errors.push_back(path + ":0: " + why);
        Log::Error("Input script error: " + s.errors.back());
        return s;
    };
    // A device or a folder is no script: /dev/zero would be read until memory runs out.
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    if (ec || !std::filesystem::exists(status)) return refuse("cannot read the file");
    if (!std::filesystem::is_regular_file(status)) return refuse("not a regular file");
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec) return refuse("cannot read the file");
    if (size > kMaxScriptBytes)
        return refuse("larger than " + std::to_string(kMaxScriptBytes) + " bytes (" + std::to_string(size) +
                      ")");
    std::ifstream in(path, std::ios::binary);
    if (!in) return refuse("cannot read the file");
    // Read at most one byte past the cap, in case the file grew since it was measured.
    std::string text(static_cast<size_t>(kMaxScriptBytes) + 1, '\0');
    // A file shorter than the buffer sets the eof and fail bits but not bad, so just bad() is
    // treated as an error and gcount() tells how much arrived.
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    if (in.bad()) return refuse("cannot read the file");
    text.resize(static_cast<size_t>(in.gcount()));
    if (text.size() > kMaxScriptBytes)
        return refuse("larger than " + std::to_string(kMaxScriptBytes) + " bytes");
    return Parse(text, path);
}

// Frames divides by dt_, so a step that is zero, negative or NaN is replaced by 1/60 s.
InputScriptPlayer::InputScriptPlayer(float dt) : dt_(dt > 0 ? dt : 1.0f / 60.0f) {}

InputScriptPlayer::InputScriptPlayer(InputScript script, float dt) : InputScriptPlayer(dt) {
    if (script.ok()) Enqueue(script);
}

void InputScriptPlayer::Enqueue(InputScriptCommand command) {
    queue_.push_back(std::move(command));
}

void InputScriptPlayer::Enqueue(const InputScript& script) {
    for (const auto& c : script.commands) queue_.push_back(c);
}

int64_t InputScriptPlayer::Frames(float seconds) const {
    // Parsed durations are at most a day, so even the smallest step gives a count that fits.
    return std::llround(static_cast<double>(seconds) / static_cast<double>(dt_));
}

int64_t InputScriptPlayer::FramesOf(const InputScriptCommand& c) const {
    using K = InputScriptCommand::Kind;
    switch (c.kind) {
        case K::Pointer:
            return 0;
        case K::Wait:
            return Frames(c.seconds);
        case K::Tap:
        case K::TapOn:
            return 2 + Frames(c.seconds);
        case K::Drag:
            return 2 + std::max<int64_t>(1, Frames(c.seconds));
        case K::Key:
            return 2 + Frames(c.seconds);
        case K::Away:
            return 2;
        case K::Fast:
            // The frame that sets the scale, then the coarse frames.
            return 1 + std::max<int64_t>(1, std::llround(static_cast<double>(c.seconds) / c.step));
        case K::Move:
        case K::Scroll:
        case K::Text:
        case K::Screenshot:
        case K::Network:
            return 1;
    }
    return 0;
}

int64_t InputScriptPlayer::pendingFrames() const {
    int64_t total = 0;
    bool first = true;
    for (const auto& c : queue_) {
        // Frames already played come off the front command: a tap of 8 frames with step_ at 3,
        // followed by a wait of 60, leaves 5 + 60 = 65.
        total += FramesOf(c) - (first ? step_ : 0);
        first = false;
    }
    return total;
}

InputSnapshot InputScriptPlayer::NextFrame() {
    using K = InputScriptCommand::Kind;
    // Zero-frame commands (pointer switches, empty waits) take effect at once.
    while (!queue_.empty() && step_ >= FramesOf(queue_.front())) {
        if (queue_.front().kind == K::Pointer) touchMode_ = queue_.front().touch;
        queue_.pop_front();
        step_ = 0;
    }
    InputSnapshot s;
    s.touchSupported = touchMode_;
    const glm::vec2 before = mouse_;
    if (!queue_.empty()) {
        const InputScriptCommand& c = queue_.front();
        const int64_t frames = FramesOf(c);
        const int64_t i = step_;
        switch (c.kind) {
            case K::Pointer:
            case K::Wait:
                break;
            case K::TapOn:
                if (i == 0) tapMissed_ = !AimTapOn(queue_.front());
                if (!tapMissed_) PressFrame(s, c, i, frames);
                break;
            case K::Tap:
            case K::Drag:
                PressFrame(s, c, i, frames);
                break;
            case K::Move:
                mouse_ = c.to;
                break;
            case K::Scroll:
                s.mouseScrollDelta = c.to;
                break;
            case K::Key:
                if (i == 0) s.keysDown.push_back(c.key);
                if (i == frames - 1)
                    s.keysUp.push_back(c.key);
                else
                    s.keysHeld.push_back(c.key);
                break;
            case K::Text:
                s.text = c.text;
                break;
            case K::Screenshot:
                screenshot_ = c.text;
                break;
            case K::Away:
                away_ = AwayRequest{i == 0, c.seconds};
                break;
            case K::Network:
                network_ = c.touch;
                break;
            case K::Fast: {
                FastRequest request;
                if (i == 0) request.timeScale = c.step / dt_;
                if (i == frames - 1) request.timeScale = 1.0f;
                if (i > 0) request.extraSeconds = static_cast<double>(c.step) - dt_;
                fast_ = request;
                break;
            }
        }
        if (++step_ >= frames) {
            queue_.pop_front();
            step_ = 0;
        }
    }
    s.mousePosition = mouse_;
    s.mouseDelta = mouse_ - before;
    return s;
}

// An unset finder counts as nothing found. On success the point is written into the queued command
// itself, where PressFrame reads it during the tap's frames.
bool InputScriptPlayer::AimTapOn(InputScriptCommand& c) {
    const std::optional<glm::vec2> point = findTarget_ ? findTarget_(c.text) : std::nullopt;
    if (!point) {
        Log::Warning("Input script line " + std::to_string(c.line) + ": no " + c.text +
                     " in view; the tap is skipped");
        return false;
    }
    c.from = c.to = *point;
    Log::Info("Input script line " + std::to_string(c.line) + ": " + c.text + " at " +
              std::to_string(static_cast<int>(point->x)) + " " + std::to_string(static_cast<int>(point->y)));
    return true;
}

// A frame of a tap or a drag: the press at the first frame, the release at the last, moves between.
void InputScriptPlayer::PressFrame(InputSnapshot& s, const InputScriptCommand& c, int64_t i, int64_t frames) {
    const int64_t moves = frames - 2;
    glm::vec2 p = c.from;
    if (c.kind == InputScriptCommand::Kind::Drag && i > 0) {
        const int64_t k = std::min(i, moves);
        p = c.from + (c.to - c.from) * (static_cast<float>(k) / static_cast<float>(moves));
    }
    const bool press = i == 0;
    const bool release = i == frames - 1;
    // A right-button drag is the mouse's whatever the pointer: a finger has no second button.
    if (touchMode_ && c.button == 0) {
        Touch t;
        t.fingerId = 0;
        t.position = p;
        t.deltaPosition = press ? glm::vec2(0.0f) : p - lastTouch_;
        t.deltaTime = press ? 0.0f : dt_;
        t.phase = press     ? TouchPhase::Began
                  : release ? TouchPhase::Ended
                            : (t.deltaPosition != glm::vec2(0.0f) ? TouchPhase::Moved : TouchPhase::Stationary);
        lastTouch_ = p;
        s.touches.push_back(t);
    } else {
        mouse_ = p;
        const uint32_t bit = 1u << c.button;
        if (press) s.mouseDown = bit;
        if (release)
            s.mouseUp = bit;
        else
            s.mouseHeld = bit;
    }
}

std::optional<InputScriptPlayer::AwayRequest> InputScriptPlayer::TakeAwayRequest() {
    std::optional<AwayRequest> request = away_;
    away_.reset();
    return request;
}

std::optional<std::string> InputScriptPlayer::TakeScreenshotRequest() {
    std::optional<std::string> file = std::move(screenshot_);
    // Moving from an optional leaves it engaged, so without the reset a moved-from name would be
    // taken again in the next frame.
    screenshot_.reset();
    return file;
}

std::optional<InputScriptPlayer::FastRequest> InputScriptPlayer::TakeFastRequest() {
    std::optional<FastRequest> request = fast_;
    fast_.reset();
    return request;
}

std::optional<bool> InputScriptPlayer::TakeNetworkRequest() {
    std::optional<bool> online = network_;
    network_.reset();
    return online;
}

namespace {

// The player's time away: the game is paused in one frame and resumed in the next, the clocks
// having jumped over the time away when they follow the frames.
void PlayAway(Engine& engine, const InputScriptPlayer::AwayRequest& away) {
    if (away.leave) {
        engine.NotifyPause(true);
        return;
    }
    // The jump comes before the resume notice, so whoever handles that notice finds the clocks
    // already moved. The game is resumed even when the clocks cannot skip.
    if (!FrameClock::Skip(away.seconds))
        Log::Warning("Input script: the clocks follow the machine, so " + std::to_string(away.seconds) +
                     " s away pass as a single frame");
    engine.NotifyPause(false);
}

// A frame of a fast wait: the time scale its first frame sets for the next ones (and its last sets
// back), and the clocks moved by the game time a coarse frame runs beyond the host's step.
void PlayFast(Engine& engine, const InputScriptPlayer::FastRequest& fast, bool& warned) {
    if (fast.timeScale) engine.set_timeScale(*fast.timeScale);
    if (fast.extraSeconds > 0 && !FrameClock::Skip(fast.extraSeconds) && !warned) {
        warned = true;
        Log::Warning("Input script: the clocks follow the machine, so a fast wait runs the game's time "
                     "but not its clocks");
    }
}

}  // namespace

std::shared_ptr<const InputScriptPlayer> InputScriptPlayer::Install(
    Engine& engine, const std::string& path, float fixedDt,
    std::function<void(const std::string& file)> takeScreenshot, ScreenTargetFinder findTarget) {
    InputScript script = InputScript::LoadFile(path);
    if (!script.ok()) {
        Log::Error("Input script " + path + " not played: " + std::to_string(script.errors.size()) +
                   " error(s)");
        return nullptr;
    }
    auto player = std::make_shared<InputScriptPlayer>(std::move(script), fixedDt);
    player->SetTargetFinder(std::move(findTarget));
    Log::Info("Input script " + path + ": " + std::to_string(player->pendingFrames()) + " frames");
    Engine* host = &engine;
    auto warned = std::make_shared<bool>(false);
    engine.AddHook(FramePhase::Input, [player, takeScreenshot, host, warned] {
        Input::SetSnapshot(player->NextFrame());
        if (std::optional<std::string> file = player->TakeScreenshotRequest()) {
            if (takeScreenshot)
                takeScreenshot(*file);
            else
                Log::Warning("Input script: no picture can be taken here; skipped " + *file);
        }
        if (std::optional<AwayRequest> away = player->TakeAwayRequest()) PlayAway(*host, *away);
        if (std::optional<FastRequest> fast = player->TakeFastRequest()) PlayFast(*host, *fast, *warned);
        if (std::optional<bool> online = player->TakeNetworkRequest()) {
            Application::Facts().internetReachability =
                *online ? NetworkReachability::ReachableViaLocalAreaNetwork : NetworkReachability::NotReachable;
            Log::Info(std::string("Input script: the device is ") + (*online ? "online" : "offline"));
        }
    });
    return player;
}

}  // namespace engine
