#include "foundation/content_reader.h"

#include <gtest/gtest.h>

#include "platform/core/log.h"

namespace {

using engine::LogCapture;
using engine::LogLevel;

// A number of a content table that its field cannot hold fails the row, naming the field, instead
// of wrapping or converting with no defined result.
TEST(ContentReaderTest, NumbersOutOfTheFieldsRangeFailTheRow) {
    struct Case {
        const char* text;
        bool ok;
    } cases[] = {
        {R"({"count":3000000000})", false},
        {R"({"count":-3000000000})", false},
        {R"({"count":18446744073709551615})", false},
        {R"({"ratio":1e300})", false},
        {R"({"ratio":-1e39})", false},
        {R"({"big":9223372036854775807,"count":-2147483648,"ratio":3.0e38})", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const ContentJson row = ContentJson::parse(c.text);
        int count = 7;
        float ratio = 0.5f;
        int64_t big = 0;
        LogCapture log;
        RowReader reader(row, "table[0]");
        reader("count", count);
        reader("ratio", ratio);
        reader("big", big);
        EXPECT_EQ(reader.ok(), c.ok);
        EXPECT_EQ(log.Count(LogLevel::Error, "out of the field's range"), c.ok ? 0 : 1);
        if (c.ok) {
            EXPECT_EQ(big, INT64_MAX);
            EXPECT_EQ(count, INT32_MIN);
            EXPECT_EQ(ratio, 3.0e38f);
        }
    }
}

}  // namespace
