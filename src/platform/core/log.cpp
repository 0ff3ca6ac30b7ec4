#include "platform/core/log.h"

#include <algorithm>
#include <atomic>
#include <cstdio>

namespace engine {
namespace {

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
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "?";
}

}  // namespace

void Log::Info(std::string_view message) { Write(LogLevel::Info, message); }
void Log::Warning(std::string_view message) { Write(LogLevel::Warning, message); }
void Log::Error(std::string_view message) { Write(LogLevel::Error, message); }

void Log::Write(LogLevel level, std::string_view message) {
    std::lock_guard lock(SinkMutex());
    for (LogCapture* sink : Sinks()) sink->Add(level, message);
    if (static_cast<int>(level) >= g_stderrLevel.load()) {
        std::fprintf(stderr, "[%s] %.*s\n", LevelName(level), static_cast<int>(message.size()), message.data());
    }
}

void Log::SetStderrLevel(LogLevel level) { g_stderrLevel = static_cast<int>(level); }
LogLevel Log::StderrLevel() { return static_cast<LogLevel>(g_stderrLevel.load()); }

LogCapture::LogCapture() {
    std::lock_guard lock(SinkMutex());
    Sinks().push_back(this);
}

LogCapture::~LogCapture() {
    std::lock_guard lock(SinkMutex());
    auto& sinks = Sinks();
    sinks.erase(std::remove(sinks.begin(), sinks.end(), this), sinks.end());
}

void LogCapture::Add(LogLevel level, std::string_view message) {
    std::lock_guard lock(mutex_);
    entries_.push_back({level, std::string(message)});
}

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
