#include "platform/input/input_script.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace engine {
namespace {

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
        return used == s.size() && std::isfinite(out);
    } catch (...) {
        return false;
    }
}

}  // namespace

InputScript InputScript::Parse(std::string_view text, std::string_view sourceName) {
    InputScript script;
    int lineNo = 0;
    size_t pos = 0;
    while (pos <= text.size()) {
        const size_t end = std::min(text.find('\n', pos), text.size());
        std::string_view raw = text.substr(pos, end - pos);
        pos = end + 1;
        ++lineNo;
        std::string_view line = Trim(raw);
        if (line.empty() || line.front() == '#') {
            if (end == text.size()) break;
            continue;
        }
        auto fail = [&](const std::string& message) {
            script.errors.push_back(std::string(sourceName) + ":" + std::to_string(lineNo) + ": " + message);
        };
        const size_t space = line.find_first_of(" \t");
        const std::string verb(line.substr(0, space));
        const std::string_view rest =
            space == std::string_view::npos ? std::string_view{} : Trim(line.substr(space));
        InputScriptCommand c;
        c.line = lineNo;
        if (verb == "text") {
            // Comments are not stripped here: the rest of the line is the text.
            if (rest.empty()) {
                fail("text needs something to type");
            } else {
                c.kind = InputScriptCommand::Kind::Text;
                c.text = std::string(rest);
                script.commands.push_back(c);
            }
            if (end == text.size()) break;
            continue;
        }
        std::string_view body = rest;
        if (size_t hash = body.find('#'); hash != std::string_view::npos) body = Trim(body.substr(0, hash));
        const auto args = Words(body);
        std::vector<float> nums;
        bool numbersOk = true;
        auto numbers = [&](size_t minCount, size_t maxCount) {
            if (args.size() < minCount || args.size() > maxCount) {
                fail(verb + " takes " + std::to_string(minCount) +
                     (maxCount != minCount ? " to " + std::to_string(maxCount) : std::string()) + " numbers");
                return false;
            }
            nums.clear();
            for (const auto& a : args) {
                float v;
                if (!ParseFloat(a, v)) {
                    fail("not a number: " + a);
                    numbersOk = false;
                    return false;
                }
                nums.push_back(v);
            }
            return true;
        };
        auto nonNegative = [&](float v, const char* what) {
            if (v < 0) {
                fail(std::string(what) + " must not be negative");
                return false;
            }
            if (v > kMaxSeconds) {
                fail(std::string(what) + " must not exceed a day (" +
                     std::to_string(static_cast<int>(kMaxSeconds)) + " seconds)");
                return false;
            }
            return true;
        };
        if (verb == "pointer") {
            if (args.size() == 1 && (args[0] == "mouse" || args[0] == "touch")) {
                c.kind = InputScriptCommand::Kind::Pointer;
                c.touch = args[0] == "touch";
                script.commands.push_back(c);
            } else {
                fail("pointer takes mouse or touch");
            }
        } else if (verb == "wait") {
            if (numbers(1, 1) && nonNegative(nums[0], "wait")) {
                c.kind = InputScriptCommand::Kind::Wait;
                c.seconds = nums[0];
                script.commands.push_back(c);
            }
        } else if (verb == "tap") {
            if (numbers(2, 3) && (nums.size() < 3 || nonNegative(nums[2], "hold"))) {
                c.kind = InputScriptCommand::Kind::Tap;
                c.from = c.to = {nums[0], nums[1]};
                c.seconds = nums.size() > 2 ? nums[2] : 0.0f;
                script.commands.push_back(c);
            }
        } else if (verb == "drag") {
            if (numbers(5, 5) && nonNegative(nums[4], "duration")) {
                c.kind = InputScriptCommand::Kind::Drag;
                c.from = {nums[0], nums[1]};
                c.to = {nums[2], nums[3]};
                c.seconds = nums[4];
                script.commands.push_back(c);
            }
        } else if (verb == "move") {
            if (numbers(2, 2)) {
                c.kind = InputScriptCommand::Kind::Move;
                c.to = {nums[0], nums[1]};
                script.commands.push_back(c);
            }
        } else if (verb == "scroll") {
            if (numbers(1, 2)) {
                c.kind = InputScriptCommand::Kind::Scroll;
                c.to = nums.size() == 2 ? glm::vec2(nums[0], nums[1]) : glm::vec2(0.0f, nums[0]);
                script.commands.push_back(c);
            }
        } else if (verb == "key") {
            if (args.empty() || args.size() > 2) {
                fail("key takes a key name and an optional hold time");
            } else {
                c.kind = InputScriptCommand::Kind::Key;
                c.key = KeyCodeFromName(args[0]);
                float hold = 0;
                if (c.key == KeyCode::None) {
                    fail("unknown key: " + args[0]);
                } else if (args.size() == 2 && !ParseFloat(args[1], hold)) {
                    fail("bad hold time: " + args[1]);
                } else if (nonNegative(hold, "hold")) {
                    c.seconds = hold;
                    script.commands.push_back(c);
                }
            }
        } else {
            fail("unknown command: " + verb);
        }
        (void)numbersOk;
        if (end == text.size()) break;
    }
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
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    if (in.bad()) return refuse("cannot read the file");
    text.resize(static_cast<size_t>(in.gcount()));
    if (text.size() > kMaxScriptBytes)
        return refuse("larger than " + std::to_string(kMaxScriptBytes) + " bytes");
    return Parse(text, path);
}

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
            return 2 + Frames(c.seconds);
        case K::Drag:
            return 2 + std::max<int64_t>(1, Frames(c.seconds));
        case K::Key:
            return 2 + Frames(c.seconds);
        case K::Move:
        case K::Scroll:
        case K::Text:
            return 1;
    }
    return 0;
}

int64_t InputScriptPlayer::pendingFrames() const {
    int64_t total = 0;
    bool first = true;
    for (const auto& c : queue_) {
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
            case K::Tap:
            case K::Drag: {
                const int64_t moves = frames - 2;
                glm::vec2 p = c.from;
                if (c.kind == K::Drag && i > 0) {
                    const int64_t k = std::min(i, moves);
                    p = c.from + (c.to - c.from) * (static_cast<float>(k) / static_cast<float>(moves));
                }
                const bool press = i == 0;
                const bool release = i == frames - 1;
                if (touchMode_) {
                    Touch t;
                    t.fingerId = 0;
                    t.position = p;
                    t.deltaPosition = press ? glm::vec2(0.0f) : p - lastTouch_;
                    t.deltaTime = press ? 0.0f : dt_;
                    t.phase = press     ? TouchPhase::Began
                              : release ? TouchPhase::Ended
                                        : (t.deltaPosition != glm::vec2(0.0f) ? TouchPhase::Moved
                                                                              : TouchPhase::Stationary);
                    lastTouch_ = p;
                    s.touches.push_back(t);
                } else {
                    mouse_ = p;
                    if (press) s.mouseDown = 1u;
                    if (release)
                        s.mouseUp = 1u;
                    else
                        s.mouseHeld = 1u;
                }
                break;
            }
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

bool InputScriptPlayer::Install(Engine& engine, const std::string& path, float fixedDt) {
    InputScript script = InputScript::LoadFile(path);
    if (!script.ok()) {
        Log::Error("Input script " + path + " not played: " + std::to_string(script.errors.size()) +
                   " error(s)");
        return false;
    }
    auto player = std::make_shared<InputScriptPlayer>(std::move(script), fixedDt);
    Log::Info("Input script " + path + ": " + std::to_string(player->pendingFrames()) + " frames");
    engine.AddHook(FramePhase::Input, [player] { Input::SetSnapshot(player->NextFrame()); });
    return true;
}

}  // namespace engine
