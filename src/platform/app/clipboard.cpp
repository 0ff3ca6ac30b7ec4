/*
 * Keeps one text for the whole process, empty until SetText; text() returns a reference to it, so
 * a later SetText changes what that reference shows.
 */
#include "platform/app/clipboard.h"

namespace engine {

namespace {
std::string& Stored() {
    static std::string text;
    return text;
}
}  // namespace

void Clipboard::SetText(const std::string& text) { Stored() = text; }
const std::string& Clipboard::text() { return Stored(); }

}  // namespace engine
