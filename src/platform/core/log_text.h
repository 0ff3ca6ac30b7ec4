#pragma once
// How a log message reads on stderr.
#include <string>
#include <string_view>

namespace engine {

// The message without the rich-text tags (colour, bold, italic, size: "<color=red>", "</color>") that
// a few messages carry for a console that colours them. Log captures keep every message as written.
std::string PlainLogText(std::string_view message);

}  // namespace engine
