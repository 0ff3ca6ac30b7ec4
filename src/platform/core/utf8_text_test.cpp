/*
 * Runs tables of broken and intact texts through the UTF-8 and JSON repairs, comparing the
 * repaired text and the number of replacements; the counter starts at -1, so a repair that never
 * wrote it would show.
 */
#include "platform/core/utf8_text.h"

#include <string>

#include <gtest/gtest.h>

namespace {

using engine::IsValidUtf8;
using engine::RepairJsonText;
using engine::RepairUtf8;

// A std::string rather than a literal, so the tables can join it to other pieces with +.
const std::string kFffd = "\xEF\xBF\xBD";

TEST(Utf8TextTest, BrokenSequencesAreFoundAndEachIsReplacedOnce) {
    struct Case {
        std::string text;
        std::string repaired;
        int repairs;
    };
    // An invalid byte costs one replacement and the scan moves on by one byte. "\xED\xA0\x80"
    // therefore gives three: ED refuses A0 as its second byte, then A0 and 80 are each stray.
    const Case cases[] = {
        {"Mimi", "Mimi", 0},
        {"Mi\xC3\xA9", "Mi\xC3\xA9", 0},                         // é
        {"\xF0\x9F\x90\xB1", "\xF0\x9F\x90\xB1", 0},             // a cat face, four bytes
        {"Mi\xFFmi", "Mi" + kFffd + "mi", 1},                    // a byte no sequence starts with
        {"Mi\xC3", "Mi" + kFffd, 1},                             // cut off at the end
        {"\xC0\xAF", kFffd + kFffd, 2},                          // an overlong "/"
        {"\xED\xA0\x80", kFffd + kFffd + kFffd, 3},              // an encoded surrogate
        {"\xF4\x90\x80\x80", kFffd + kFffd + kFffd + kFffd, 4},  // past U+10FFFF
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(IsValidUtf8(c.text), c.repairs == 0);
        int repairs = -1;
        EXPECT_EQ(RepairUtf8(c.text, &repairs), c.repaired);
        EXPECT_EQ(repairs, c.repairs);
        EXPECT_TRUE(IsValidUtf8(RepairUtf8(c.text)));
    }
}

TEST(Utf8TextTest, JsonTextLosesOnlyItsBrokenSequencesAndLoneSurrogateEscapes) {
    struct Case {
        std::string text;
        std::string repaired;
        int repairs;
    };
    const Case cases[] = {
        {R"({"name":"Mimi","n":1})", R"({"name":"Mimi","n":1})", 0},
        {R"({"name":"\ud83d\udc31"})", R"({"name":"\ud83d\udc31"})", 0},  // a pair stays
        {R"({"name":"a\ud83db"})", R"({"name":"a\uFFFDb"})", 1},          // high alone
        {R"({"name":"\udc31"})", R"({"name":"\uFFFD"})", 1},              // low alone
        {R"({"name":"\ud83d\ud83d\udc31"})", R"({"name":"\uFFFD\ud83d\udc31"})", 1},
        {R"({"name":"\\ud83d"})", R"({"name":"\\ud83d"})", 0},  // an escaped backslash
        {R"({"name":"\"\ud800"})", R"({"name":"\"\uFFFD"})", 1},
        {"{\"name\":\"M\xFFmi\"}", "{\"name\":\"M" + kFffd + "mi\"}", 1},
        {R"({"key":"\u0041"})", R"({"key":"\u0041"})", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        int repairs = -1;
        EXPECT_EQ(RepairJsonText(c.text, &repairs), c.repaired);
        EXPECT_EQ(repairs, c.repairs);
    }
}

}  // namespace
