/*
 * Runs a table of messages through PlainLogText and compares each result with the expected text,
 * naming the written message on failure.
 */
#include "platform/core/log_text.h"

#include <gtest/gtest.h>

namespace {

TEST(PlainLogText, ColourAndStyleTagsAreLeftOut) {
    struct Case {
        const char* written;
        const char* shown;
    };
    // The look-alikes cover an unknown name, a missing or empty value, a value on a closing tag
    // and a tag that never ends.
    const Case cases[] = {
        {"<color=red>lastSavedTime 1, now: 2</color>", "lastSavedTime 1, now: 2"},
        {"<color=green>!!!Fix Data.canAddFavoriteCat!!!</color>", "!!!Fix Data.canAddFavoriteCat!!!"},
        {"<color=#FF8800>---event info: x</color>", "---event info: x"},
        {"<b>bold</b> and <i>slanted</i> <size=20>big</size>", "bold and slanted big"},
        // Anything else that looks like a tag is the message's own text.
        {"a < b and c > d", "a < b and c > d"},
        {"<unknown> <color> <color=> </color=red> <b", "<unknown> <color> <color=> </color=red> <b"},
        {"SetResolustion:1080X1920", "SetResolustion:1080X1920"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(engine::PlainLogText(c.written), c.shown) << c.written;
}

}  // namespace
