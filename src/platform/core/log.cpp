/*
 * Passes each message to the live captures and, when its level reaches the threshold, prints it to
 * stderr without its rich-text tags. Write holds one process-wide mutex across both steps, so the
 * list of captures cannot change under its loop. A capture joins that list when constructed and
 * leaves it when destroyed; its entries have a mutex of their own, which Write takes while holding
 * the first.
 */
#include "platform/core/log.h"

#include "platform/core/log_text.h"

#include <algorithm>
#include <atomic>
#include <cstdio>

namespace engine {
namespace {

// Built on first use, so a message logged while another file's globals are being initialised finds
// the mutex ready.
std::mutex& SinkMutex() {
    static std::mutex m;
    return m;
}
std::vector<LogCapture*>& Sinks() {
    static std::vector<LogCapture*> sinks;
    return sinks;
}
std::atomic<int> g_stderrLevel{static_cast<int>(LogLevel::Info)};

const char* LevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    return "?";
}

// The tag at `text[at]` when it is one of the rich-text tags some messages carry for a console that
// colours them ("<color=red>", "</color>", "<b>", "</b>", "<i>", "</i>", "<size=20>", "</size>"): its
// length, else 0.
size_t RichTagLength(std::string_view text, size_t at) {
    if (text[at] != '<') return 0;
    const size_t end = text.find('>', at);
    if (end == std::string_view::npos) return 0;
    std::string_view tag = text.substr(at + 1, end - at - 1);
    const bool closing = !tag.empty() && tag.front() == '/';
    if (closing) tag.remove_prefix(1);
    const size_t eq = tag.find('=');
    // Without an '=' eq is npos, and substr then takes the whole tag as the name.
    const std::string_view name = tag.substr(0, eq);
    if (name != "color" && name != "b" && name != "i" && name != "size") return 0;
    // "</color>" and "<b>" stand alone; "<color=red>" and "<size=20>" carry a value.
    const bool takesValue = name == "color" || name == "size";
    // "<color=red>" has its '=' at 5 in a tag of 9 characters and passes with length 11;
    // "<color=>" has nothing after the '=' and fails.
    const bool ok = closing ? eq == std::string_view::npos
                            : (takesValue ? eq != std::string_view::npos && eq + 1 < tag.size()
                                          : eq == std::string_view::npos);
    return ok ? end - at + 1 : 0;
}

}  // namespace

std::string PlainLogText(std::string_view message) {
    std::string out;
    out.reserve(message.size());
    for (size_t i = 0; i < message.size();) {
        if (const size_t n = RichTagLength(message, i)) {
            i += n;
        } else {
            // Only the one character is copied when no tag starts here, so "<<b>" keeps its first
            // '<' and still loses the "<b>" after it.
            out += message[i++];
        }
    }
    return out;
}

void Log::Info(std::string_view message) {
    Write(LogLevel::Info, message);
}
void Log::Warning(std::string_view message) {
    Write(LogLevel::Warning, message);
}
void Log::Error(std::string_view message) {
    Write(LogLevel::Error, message);
}

void Log::Write(LogLevel level, std::string_view message) {
    // The mutex is not recursive: nothing called below may log or create a capture.
    std::lock_guard lock(SinkMutex());
    for (LogCapture* sink : Sinks()) sink->Add(level, message);
    if (static_cast<int>(level) >= g_stderrLevel.load()) {
        // The log reads plainly: a message's colour tags are for a console that shows them.
        const std::string line = PlainLogText(message);
        std::fprintf(stderr, "[%s] %s\n", LevelName(level), line.c_str());
    }
}

void Log::SetStderrLevel(LogLevel level) {
    g_stderrLevel = static_cast<int>(level);
}
LogLevel Log::StderrLevel() {
    return static_cast<LogLevel>(g_stderrLevel.load());
}

LogCapture::LogCapture() {
    std::lock_guard lock(SinkMutex());
    Sinks().push_back(this);
}

LogCapture::~LogCapture() {
    // Waits for a Write in progress, so no thread still holds this pointer when the entries are
    // freed.
    std::lock_guard lock(SinkMutex());
    auto& sinks = Sinks();
    sinks.erase(std::remove(sinks.begin(), sinks.end(), this), sinks.end());
}

void LogCapture::Add(LogLevel level, std::string_view message) {
    std::lock_guard lock(mutex_);
    entries_.push_back({level, std::string(message)});
}

// Returns a copy, so the caller can walk it while other threads go on logging.
std::vector<LogEntry> LogCapture::Entries() const {
    std::lock_guard lock(mutex_);
    return entries_;
}

int LogCapture::Count(LogLevel level, std::string_view needle) const {
    std::lock_guard lock(mutex_);
    int n = 0;
    for (const auto& e : entries_)
        if (e.level == level && (needle.empty() || e.message.find(needle) != std::string::npos)) ++n;
    return n;
}

bool LogCapture::Contains(std::string_view needle) const {
    std::lock_guard lock(mutex_);
    for (const auto& e : entries_)
        if (e.message.find(needle) != std::string::npos) return true;
    return false;
}

void LogCapture::Clear() {
    std::lock_guard lock(mutex_);
    entries_.clear();
}

}  // namespace engine
