#pragma once
// The system clipboard as the game uses it (copying a text for the player to paste elsewhere). The
// desktop host has no window system's clipboard of its own: the text is kept for the run and logged.
#include <string>

namespace engine {

class Clipboard {
public:
    static void SetText(const std::string& text);
    static const std::string& text();
};

}  // namespace engine
