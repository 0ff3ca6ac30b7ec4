/*
 * Checks how records that list their members in a static Fields() tuple become JSON and come back
 * unchanged. There are two routes: ToJsonText and FromJsonText work directly on text, while
 * ToJson, DumpJson, ParseJson and FromJson pass through a document tree. Early tests pin down the
 * format, the defaults and the error rules, and later ones run both routes on the same text and
 * compare results, records and log messages. Everything and Filled() are the shared sample type
 * and data. A LogCapture has to exist before the read whose messages it counts, so it is created
 * just ahead of the call.
 */
#include "platform/json/record.h"

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <set>

#include <gtest/gtest.h>

#include "platform/core/log.h"

namespace {

using engine::LogCapture;
using engine::LogLevel;
using engine::SerializableDictionary;
using engine::json::FromJson;
using engine::json::FromJsonText;
using engine::json::ParseJson;
using engine::json::ReadResult;
using engine::json::ToJson;
using engine::json::ToJsonText;
using engine::json::Value;

// The gap before 7 separates an enumerator's value from its position: C has to appear in the text
// as 7, never as 2.
enum class Kind { A = 0, B = 1, C = 7 };
// An unscoped enumeration stored in one byte, so a number such as 300 is a valid JSON integer that
// does not fit it.
enum Plain : uint8_t { PlainZero, PlainOne, PlainTwo };

// The defaults are neither zero nor empty, so a field that was left alone (5, "inner") can be told
// from one overwritten with an empty value. Tests build it as Inner{3, "late"}, which ties them to
// the member order.
struct Inner {
    int count = 5;
    std::string label = "inner";
    bool operator==(const Inner&) const = default;
    // The tuple order is the order of the written keys, and the strings are the keys themselves.
    // Renaming a member leaves the text alone, while changing a string here changes the format.
    static constexpr auto Fields() {
        using engine::json::Field;
        return std::tuple{Field("count", &Inner::count), Field("label", &Inner::label)};
    }
};

// Holds one member for each supported shape of value. A new member needs an entry in Fields() and
// a value other than its default in Filled(); without the second, the round trip would pass even
// if the member were never written.
struct Everything {
    std::string key;
    int level = 0;
    int64_t big = 0;
    uint32_t unsignedValue = 0;
    bool flag = false;
    float ratio = 0.0f;
    double precise = 0.0;
    Kind kind = Kind::A;
    Plain plain = PlainZero;
    std::vector<int> favoriteSlots;
    std::vector<std::vector<int>> grid;
    std::vector<std::string> names;
    // std::vector<bool> packs its elements as bits and hands out proxies instead of bool
    // references, so it cannot be filled the way the other lists are.
    std::vector<bool> flags;
    std::vector<Kind> kinds;
    Inner nested;
    std::vector<Inner> inners;
    SerializableDictionary<std::string, int> counts;
    SerializableDictionary<int, Inner> byId;
    // Joins an enumeration key with a list value, so both conversions have to work inside one
    // dictionary.
    SerializableDictionary<Kind, std::vector<int>> byKind;
    // A plain std::map is read from an object whose member names are the map keys, unlike the
    // dictionaries above with their separate key and value arrays.
    std::map<std::string, double> weights;

    // Compares members exactly, floating-point ones included. A NaN is unequal to itself, so
    // sample data for round trips must not contain one.
    bool operator==(const Everything&) const = default;

    static constexpr auto Fields() {
        using engine::json::Field;
        return std::tuple{
            Field("key", &Everything::key),         Field("level", &Everything::level),
            Field("big", &Everything::big),         Field("unsignedValue", &Everything::unsignedValue),
            Field("flag", &Everything::flag),       Field("ratio", &Everything::ratio),
            Field("precise", &Everything::precise), Field("kind", &Everything::kind),
            Field("plain", &Everything::plain),     Field("favoriteSlots", &Everything::favoriteSlots),
            Field("grid", &Everything::grid),       Field("names", &Everything::names),
            Field("flags", &Everything::flags),     Field("kinds", &Everything::kinds),
            Field("nested", &Everything::nested),   Field("inners", &Everything::inners),
            Field("counts", &Everything::counts),   Field("byId", &Everything::byId),
            Field("byKind", &Everything::byKind),   Field("weights", &Everything::weights)};
    }
};

// Gives each member a value different from its default, so a field lost on the way shows up as an
// inequality. Tests also call it again to get the reference for an untouched record, so it must
// return the same data on each call.
Everything Filled() {
    Everything e;
    // Mixes a two-byte UTF-8 character with a quote, a backslash and a newline; the last three
    // must be escaped in JSON text.
    e.key = "caf\xc3\xa9 \"quoted\" \\ line\nbreak";
    e.level = -42;
    // 9223372036854775806 has no exact double, so passing through floating point would round it to
    // 2^63 and fail the comparison.
    e.big = std::numeric_limits<int64_t>::max() - 1;
    e.unsignedValue = std::numeric_limits<uint32_t>::max();
    e.flag = true;
    e.ratio = 0.1f;
    e.precise = 1e300;
    e.kind = Kind::C;
    e.plain = PlainTwo;
    e.favoriteSlots = {3, 1, 2};
    // The empty middle row must come back as a row of its own; dropping it would move {3} to index
    // 1.
    e.grid = {{1, 2}, {}, {3}};
    // An empty string between two others has to keep its slot.
    e.names = {"a", "", "c"};
    e.flags = {true, false, true};
    e.kinds = {Kind::B, Kind::C};
    e.nested = {9, "nine"};
    e.inners = {{1, "one"}, {2, "two"}};
    e.counts.Add("fish", 3);
    // A value equal to the type's default still has to be written, because the entry itself
    // carries meaning.
    e.counts.Add("yarn", 0);
    e.byId.Add(10, {10, "ten"});
    e.byKind.Add(Kind::B, {4, 5});
    e.weights = {{"x", 0.5}, {"y", -2.25}};
    return e;
}

TEST(JsonRecordTest, EveryTypeRoundTripsThroughText) {
    const Everything original = Filled();
    const std::string text = ToJsonText(original);
    // Starts from defaults, so whatever equals the original afterwards must have come from the
    // text.
    Everything loaded;
    LogCapture log;
    const ReadResult r = FromJsonText(text, loaded);
    // A failed parse ends the test here, since the comparisons below would only repeat the same
    // failure.
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.fieldErrors, 0);
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
    EXPECT_EQ(loaded, original);
    // Writing what was read gives the same text.
    EXPECT_EQ(ToJsonText(loaded), text);
}

TEST(JsonRecordTest, KeysFollowDeclarationOrder) {
    // Iterating the document yields members in insertion order, which is what makes this
    // comparison of sequences meaningful.
    const Value v = ToJson(Filled());
    std::vector<std::string> keys;
    for (const auto& [k, _] : v.items()) keys.push_back(k);
    std::vector<std::string> declared;
    // The fold over the comma operator runs left to right, so the names are collected in tuple
    // order.
    std::apply([&](const auto&... f) { (declared.emplace_back(f.name), ...); }, Everything::Fields());
    EXPECT_EQ(keys, declared);
    // Also in the text itself, not only in the document.
    const std::string text = ToJsonText(Filled());
    // Searching backwards from position 0 can match only at the very start, which makes this a
    // prefix check.
    EXPECT_EQ(text.rfind("{\"key\":", 0), 0u) << text;
    EXPECT_LT(text.find("\"favoriteSlots\""), text.find("\"grid\""));
    EXPECT_LT(text.find("\"byKind\""), text.find("\"weights\""));
}

// Integers must survive beyond the 53 bits a double holds exactly, and floating-point values must
// come back bit for bit, including denormals and the sign of zero.
TEST(JsonRecordTest, NumbersAreExactAtTheirLimits) {
    struct Numbers {
        int32_t i32 = 0;
        int64_t i64 = 0;
        uint64_t u64 = 0;
        float f = 0;
        double d = 0;
        static constexpr auto Fields() {
            using engine::json::Field;
            return std::tuple{Field("i32", &Numbers::i32), Field("i64", &Numbers::i64),
                              Field("u64", &Numbers::u64), Field("f", &Numbers::f), Field("d", &Numbers::d)};
        }
    };
    // Each row fills i32, i64, u64, f and d in that order. 18446744073709551557 is above the int64
    // maximum, so only an unsigned path can carry it. The literal 16777217.0f is 2^24 + 1, which a
    // float already rounds to 16777216 before anything is written.
    const std::vector<Numbers> cases = {
        {std::numeric_limits<int32_t>::min(), std::numeric_limits<int64_t>::min(), 0, 0.1f, 0.1},
        {std::numeric_limits<int32_t>::max(), std::numeric_limits<int64_t>::max(),
         std::numeric_limits<uint64_t>::max(), std::numeric_limits<float>::max(), 1e300},
        {-1, 9007199254740993LL /* 2^53 + 1: not a double */, 18446744073709551557ULL,
         std::numeric_limits<float>::denorm_min(), std::numeric_limits<double>::denorm_min()},
        {0, -9007199254740993LL, 1, -1.17549435e-38f, -2.2250738585072014e-308},
        {7, 1, 2, 3.14159274f, 0.30000000000000004},
        {0, 0, 0, 16777217.0f, 123456789012345678.0},
        {0, 0, 0, -0.0f, 1.0},
    };
    for (const Numbers& n : cases) {
        const std::string text = ToJsonText(n);
        // Starts at ones because several rows contain zeros: a skipped field would stay 1 and
        // fail, where a zero start would hide it.
        Numbers back{1, 1, 1, 1, 1};
        ASSERT_TRUE(FromJsonText(text, back).ok) << text;
        EXPECT_EQ(back.i32, n.i32) << text;
        EXPECT_EQ(back.i64, n.i64) << text;
        EXPECT_EQ(back.u64, n.u64) << text;
        EXPECT_EQ(back.f, n.f) << text;
        // -0.0f == 0.0f is true, so the equality above cannot notice a lost sign.
        EXPECT_EQ(std::signbit(back.f), std::signbit(n.f)) << text;
        EXPECT_EQ(back.d, n.d) << text;
    }
}

TEST(JsonRecordTest, FloatsUseTheirOwnShortestDigits) {
    struct F {
        float f = 0.1f;
        double d = 0.1;
        static constexpr auto Fields() {
            using engine::json::Field;
            return std::tuple{Field("f", &F::f), Field("d", &F::d)};
        }
    };
    // Widening 0.1f to double before printing would give 0.10000000149011612. The float has to be
    // formatted with the fewest digits that identify it as a float.
    EXPECT_EQ(ToJsonText(F{}), R"({"f":0.1,"d":0.1})");
    EXPECT_EQ(ToJsonText(F{2.5f, 1e300}), R"({"f":2.5,"d":1e+300})");
    // Whole values keep their ".0", so they still look like real numbers in the text.
    EXPECT_EQ(ToJsonText(F{1.0f, 100.0}), R"({"f":1.0,"d":100.0})");
    // The tree stores numbers as doubles, so FloatValue has to choose the double that prints as
    // 0.3. The next check makes sure that narrowing it again gives the same float.
    EXPECT_EQ(engine::json::DumpJson(engine::json::FloatValue(0.3f)), "0.3");
    EXPECT_EQ(static_cast<float>(engine::json::FloatValue(0.3f).get<double>()), 0.3f);
}

// JSON has no spelling for NaN or infinity. Both are written as 0.0 with a warning each, which
// accounts for the two warnings counted at the end.
TEST(JsonRecordTest, NothingIsWrittenAsNull) {
    struct Empties {
        std::string text;
        std::vector<int> list;
        Inner inner;
        SerializableDictionary<std::string, int> map;
        float nan = std::numeric_limits<float>::quiet_NaN();
        double inf = std::numeric_limits<double>::infinity();
        static constexpr auto Fields() {
            using engine::json::Field;
            return std::tuple{Field("text", &Empties::text),   Field("list", &Empties::list),
                              Field("inner", &Empties::inner), Field("map", &Empties::map),
                              Field("nan", &Empties::nan),     Field("inf", &Empties::inf)};
        }
    };
    LogCapture log;
    // Empty members are still written out: an empty dictionary keeps its three arrays, and the
    // nested record shows its defaults 5 and "inner".
    EXPECT_EQ(ToJsonText(Empties{}),
              R"({"text":"","list":[],"inner":{"count":5,"label":"inner"},)"
              R"("map":{"_keys":[],"_values":[],"_keyValues":[]},"nan":0.0,"inf":0.0})");
    EXPECT_EQ(log.Count(LogLevel::Warning), 2);
}

TEST(JsonRecordTest, AbsentKeysKeepDefaultsAndEmptyObjectIsANewRecord) {
    Everything fromEmpty;
    ASSERT_TRUE(FromJsonText("{}", fromEmpty).ok);
    // An empty object reads successfully and sets nothing, so the result equals a freshly
    // constructed record.
    EXPECT_EQ(fromEmpty, Everything{});

    // Has defaults that are not empty, so a reader that cleared absent fields would be caught,
    // above all on the list {1, 2}.
    struct Defaults {
        int a = 11;
        std::string b = "bee";
        std::vector<int> c = {1, 2};
        Inner d;
        static constexpr auto Fields() {
            using engine::json::Field;
            return std::tuple{Field("a", &Defaults::a), Field("b", &Defaults::b), Field("c", &Defaults::c),
                              Field("d", &Defaults::d)};
        }
    };
    Defaults partial;
    // Leaves out "a" and "c", gives only half of "d", and adds "zzz", which matches no field and
    // is ignored. The rule for absent keys applies inside the nested record too: its count stays 5
    // while its label becomes "x".
    ASSERT_TRUE(FromJsonText(R"({"b":"read","d":{"label":"x"},"zzz":[1,2,3]})", partial).ok);
    EXPECT_EQ(partial.a, 11);
    EXPECT_EQ(partial.b, "read");
    EXPECT_EQ(partial.c, (std::vector<int>{1, 2}));
    EXPECT_EQ(partial.d.count, 5);
    EXPECT_EQ(partial.d.label, "x");
}

TEST(JsonRecordTest, KeysInAnyOrderAreRead) {
    Inner inner;
    // Members are matched by name, so the reversed order still puts 3 in count and "late" in
    // label.
    ASSERT_TRUE(FromJsonText(R"({"label":"late","count":3})", inner).ok);
    EXPECT_EQ(inner, (Inner{3, "late"}));
}

// A value of the wrong type or out of range costs only its own field: the read succeeds overall,
// counts one field error and logs one message with the field's path.
TEST(JsonRecordTest, WrongTypesAreLoggedAndKeepDefaults) {
    struct Target {
        int level = 4;
        std::string name = "keep";
        bool flag = true;
        float ratio = 0.5f;
        uint8_t small = 9;
        Kind kind = Kind::B;
        std::vector<int> list = {7};
        Inner inner;
        // Comes last in each text, so its becoming 1 proves that reading went on past the bad
        // value.
        int after = 0;
        static constexpr auto Fields() {
            using engine::json::Field;
            return std::tuple{Field("level", &Target::level), Field("name", &Target::name),
                              Field("flag", &Target::flag),   Field("ratio", &Target::ratio),
                              Field("small", &Target::small), Field("kind", &Target::kind),
                              Field("list", &Target::list),   Field("inner", &Target::inner),
                              Field("after", &Target::after)};
        }
    };
    // The expected field keeps its quotes, so the search matches a complete path such as
    // 'inner.count' and not just part of a longer one.
    struct Case {
        const char* what;
        std::string text;
        std::string field;  // named in the error
    };
    // The range cases sit right at the edges: 2147483648 is one above the int32 maximum,
    // -2147483649 one below the minimum, and 256 one above what uint8_t holds. 1e300 is a fine
    // double but too large for a float. Conversions that look harmless are refused as well, such
    // as "5" for 5 or 1 for true.
    const std::vector<Case> cases = {
        {"text for int", R"({"level":"5","after":1})", "'level'"},
        {"fraction for int", R"({"level":2.5,"after":1})", "'level'"},
        {"null for int", R"({"level":null,"after":1})", "'level'"},
        {"int32 overflow", R"({"level":2147483648,"after":1})", "'level'"},
        {"int32 underflow", R"({"level":-2147483649,"after":1})", "'level'"},
        {"int for text", R"({"name":12,"after":1})", "'name'"},
        {"null for text", R"({"name":null,"after":1})", "'name'"},
        {"int for bool", R"({"flag":1,"after":1})", "'flag'"},
        {"text for float", R"({"ratio":"0.5","after":1})", "'ratio'"},
        {"float overflow", R"({"ratio":1e300,"after":1})", "'ratio'"},
        {"uint8 overflow", R"({"small":256,"after":1})", "'small'"},
        {"negative for unsigned", R"({"small":-1,"after":1})", "'small'"},
        {"text for enum", R"({"kind":"B","after":1})", "'kind'"},
        {"object for list", R"({"list":{},"after":1})", "'list'"},
        {"null for list", R"({"list":null,"after":1})", "'list'"},
        {"list for record", R"({"inner":[1],"after":1})", "'inner'"},
        {"nested wrong type", R"({"inner":{"count":"x"},"after":1})", "'inner.count'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Target t;
        LogCapture log;
        // The third argument names what is being read; that name must turn up in the log message,
        // as checked below.
        const ReadResult r = FromJsonText(c.text, t, "target");
        // ok reports whether the text could be read as a record at all, so it stays true here, and
        // bad fields are counted in fieldErrors.
        ASSERT_TRUE(r.ok) << r.error;
        EXPECT_EQ(r.fieldErrors, 1);
        EXPECT_EQ(log.Count(LogLevel::Error), 1);
        // Together with the total of one above, this shows that the single error logged is the one
        // naming the field.
        EXPECT_EQ(log.Count(LogLevel::Error, c.field), 1)
            << (log.Entries().empty() ? "" : log.Entries()[0].message);
        EXPECT_TRUE(log.Contains("target"));
        // The bad field kept its default, the rest still read.
        EXPECT_EQ(t.level, 4);
        EXPECT_EQ(t.name, "keep");
        EXPECT_TRUE(t.flag);
        EXPECT_EQ(t.ratio, 0.5f);
        EXPECT_EQ(t.small, 9);
        EXPECT_EQ(t.kind, Kind::B);
        // When the value is not an array at all, the whole list keeps its default {7} instead of
        // being emptied.
        EXPECT_EQ(t.list, std::vector<int>{7});
        EXPECT_EQ(t.inner, Inner{});
        EXPECT_EQ(t.after, 1);
    }
}

// A bad element becomes its type's default instead of being dropped, because positions can carry
// meaning: [1,"two",3] reads as {1, 0, 3}, and dropping "two" would move 3 to index 1.
TEST(JsonRecordTest, BadListElementsKeepTheirPlaces) {
    Everything e;
    LogCapture log;
    const ReadResult r = FromJsonText(
        R"({"favoriteSlots":[1,"two",3],"grid":[[1],[2,null]],"inners":[{"count":1},5,{"count":3}]})", e);
    ASSERT_TRUE(r.ok);
    // One error for each bad element: "two", the null inside the grid and the 5 among the records.
    EXPECT_EQ(r.fieldErrors, 3);
    EXPECT_EQ(e.favoriteSlots, (std::vector<int>{1, 0, 3}));
    EXPECT_EQ(e.grid, (std::vector<std::vector<int>>{{1}, {2, 0}}));
    // The size is asserted first because the lines below index into the list.
    ASSERT_EQ(e.inners.size(), 3u);
    EXPECT_EQ(e.inners[1], Inner{});
    EXPECT_EQ(e.inners[2].count, 3);
    // Paths carry the index at each level, so a message leads straight to the bad element.
    EXPECT_TRUE(log.Contains("'favoriteSlots[1]'"));
    EXPECT_TRUE(log.Contains("'grid[1][1]'"));
    EXPECT_TRUE(log.Contains("'inners[1]'"));
}

// Reading is all or nothing when the syntax is broken. In {"level":1,} a valid member comes before
// the fault, yet level must still be -42 afterwards, so nothing may reach the record until the
// whole text has proved well formed.
TEST(JsonRecordTest, MalformedTextIsAnErrorAndLeavesTheRecord) {
    const std::vector<std::string> texts = {
        "",         "{",       "{\"key\":}",     "{\"key\":\"x\"} trailing",
        "not json", "{'a':1}", "{\"level\":1,}", "\xff\xfe{}"};
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        // Starts from filled data, since a record of defaults could not show whether it had been
        // reset.
        Everything e = Filled();
        LogCapture log;
        const ReadResult r = FromJsonText(text, e, "savedata");
        EXPECT_FALSE(r.ok);
        // The result converts to bool explicitly, and that conversion has to agree with ok.
        EXPECT_FALSE(static_cast<bool>(r));
        EXPECT_NE(r.error.find("parse error"), std::string::npos) << r.error;
        EXPECT_EQ(e, Filled());
        EXPECT_EQ(log.Count(LogLevel::Error, "savedata"), 1);
    }
}

// These texts are valid JSON, so the failure is about the kind of value and not the syntax, and
// the error wording differs accordingly.
TEST(JsonRecordTest, TopLevelOfTheWrongKindIsAnError) {
    for (const char* text : {"[]", "3", "null", "\"text\"", "true"}) {
        SCOPED_TRACE(text);
        Everything e = Filled();
        const ReadResult r = FromJsonText(text, e);
        EXPECT_FALSE(r.ok);
        EXPECT_NE(r.error.find("expected an object"), std::string::npos) << r.error;
        EXPECT_EQ(e, Filled());
    }
    std::vector<Inner> list = {Inner{1, "x"}};
    // The reverse case: a list needs an array at the top, and on refusal it keeps its one element.
    EXPECT_FALSE(FromJsonText("{}", list).ok);
    EXPECT_EQ(list.size(), 1u);
}

// Carries members it has no field for. The store is not listed in Fields(); KeepUnknown() returns
// a pointer to the member that receives them, so text from a newer format can be read and written
// without losing data.
struct Versioned {
    int known = 0;
    Inner nested;
    engine::json::UnknownMembers unknown;
    static constexpr auto Fields() {
        using engine::json::Field;
        return std::tuple{Field("known", &Versioned::known), Field("nested", &Versioned::nested)};
    }
    static constexpr auto KeepUnknown() { return &Versioned::unknown; }
};

TEST(JsonRecordTest, UnknownMembersAreKeptAndWrittenBack) {
    const std::string newer =
        R"({"future":{"deep":[1,{"x":null}]},"known":3,"nested":{"count":1,"extra":true},"later":"v2"})";
    Versioned v;
    ASSERT_TRUE(FromJsonText(newer, v).ok);
    EXPECT_EQ(v.known, 3);
    // Only "future" and "later" are counted. "extra" sits inside the nested record and is not
    // collected by the outer one.
    ASSERT_EQ(v.unknown.size(), 2u);
    ASSERT_NE(v.unknown.Find("later"), nullptr);
    EXPECT_EQ(*v.unknown.Find("later"), "v2");
    // Known fields first, in declaration order, then the unknown ones in the order they came.
    // Inner keeps no unknown members, so its "extra" is dropped.
    EXPECT_EQ(
        ToJsonText(v),
        R"({"known":3,"nested":{"count":1,"label":"inner"},"future":{"deep":[1,{"x":null}]},"later":"v2"})");

    // Reading again replaces what was kept.
    ASSERT_TRUE(FromJsonText(R"({"known":4})", v).ok);
    EXPECT_TRUE(v.unknown.empty());

    // Records without KeepUnknown drop them.
    Inner inner;
    ASSERT_TRUE(FromJsonText(R"({"count":2,"other":1})", inner).ok);
    EXPECT_EQ(ToJsonText(inner), R"({"count":2,"label":"inner"})");
}

// Entry i pairs _keys[i] with _values[i]. The order is that of insertion, so "b" stays ahead of
// "a", and _keyValues is written as an empty array.
TEST(JsonRecordTest, DictionaryIsWrittenAsThreeArrays) {
    SerializableDictionary<std::string, int> map;
    map.Add("b", 2);
    map.Add("a", 1);
    EXPECT_EQ(ToJsonText(map), R"({"_keys":["b","a"],"_values":[2,1],"_keyValues":[]})");
    SerializableDictionary<Kind, Inner> byKind;
    // An enumeration key is written as its number, 7 here.
    byKind.Add(Kind::C, Inner{1, "c"});
    EXPECT_EQ(ToJsonText(byKind), R"({"_keys":[7],"_values":[{"count":1,"label":"c"}],"_keyValues":[]})");
}

// Pairs are formed up to the shorter of the two arrays, and a mismatch in length counts as one
// error however many entries are left over: three keys with one value give one pair and one error.
// A bad key drops its pair because nothing could look it up, while a bad value keeps its key with
// the default 0.
TEST(JsonRecordTest, DictionaryReading) {
    struct Case {
        const char* what;
        std::string text;
        // A vector of pairs instead of a map, so the order of the entries is compared too.
        std::vector<std::pair<std::string, int>> expected;
        int errors;
    };
    const std::vector<Case> cases = {
        {"pairs", R"({"_keys":["x","y"],"_values":[1,2],"_keyValues":[]})", {{"x", 1}, {"y", 2}}, 0},
        {"keyValues ignored",
         R"({"_keys":["x"],"_values":[1],"_keyValues":[{"k":"z","v":9}]})",
         {{"x", 1}},
         0},
        {"no keyValues", R"({"_keys":["x"],"_values":[1]})", {{"x", 1}}, 0},
        {"more keys", R"({"_keys":["x","y","z"],"_values":[1]})", {{"x", 1}}, 1},
        {"more values", R"({"_keys":["x"],"_values":[1,2,3]})", {{"x", 1}}, 1},
        {"repeated key keeps first", R"({"_keys":["x","x"],"_values":[1,2]})", {{"x", 1}}, 1},
        {"bad key skipped", R"({"_keys":[5,"y"],"_values":[1,2]})", {{"y", 2}}, 1},
        {"bad value defaulted", R"({"_keys":["x"],"_values":["one"]})", {{"x", 0}}, 1},
        {"values absent", R"({"_keys":["x"]})", {}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SerializableDictionary<std::string, int> map;
        // None of the expected results contains "old", so a successful read has to replace the
        // earlier contents and not merge with them.
        map.Add("old", 1);
        LogCapture log;
        const ReadResult r = FromJsonText(c.text, map);
        ASSERT_TRUE(r.ok) << r.error;
        EXPECT_EQ(r.fieldErrors, c.errors);
        EXPECT_EQ(log.Count(LogLevel::Error), c.errors);
        EXPECT_EQ(map.Items(), c.expected);
    }
    // An object with neither array is like an absent field.
    SerializableDictionary<std::string, int> kept;
    kept.Add("old", 1);
    ASSERT_TRUE(FromJsonText("{}", kept).ok);
    EXPECT_TRUE(kept.ContainsKey("old"));
    // Integer and enumeration keys.
    SerializableDictionary<int, std::string> byInt;
    // Integer keys are plain JSON numbers in the array, negative ones included, with no detour
    // through text.
    ASSERT_TRUE(FromJsonText(R"({"_keys":[-3,40],"_values":["a","b"],"_keyValues":[]})", byInt).ok);
    EXPECT_EQ(byInt[-3], "a");
    EXPECT_EQ(byInt[40], "b");
    SerializableDictionary<Kind, int> byKind;
    ASSERT_TRUE(FromJsonText(R"({"_keys":[1,7],"_values":[10,70]})", byKind).ok);
    EXPECT_EQ(byKind[Kind::C], 70);
}

TEST(JsonRecordTest, ListOfRecordsForContentTables) {
    // The optional is dereferenced without a check, which relies on the literal being valid JSON.
    const Value table = *ParseJson(R"([{"count":1,"label":"a"},{"count":2},{"label":"c"}])");
    std::vector<Inner> rows;
    ASSERT_TRUE(FromJson(table, rows, "InnerTable").ok);
    // Each missing member falls back to the row's own default: the second row gets "inner" and the
    // third gets 5, with nothing carried over from the row before.
    EXPECT_EQ(rows, (std::vector<Inner>{{1, "a"}, {2, "inner"}, {5, "c"}}));
}

TEST(JsonRecordTest, ParseJsonReportsTheParserMessage) {
    std::string error;
    // The error argument is optional; the call below leaves it out and learns of the failure from
    // the empty result alone.
    EXPECT_FALSE(ParseJson("[1,2", &error).has_value());
    EXPECT_NE(error.find("parse error"), std::string::npos) << error;
    // A complete value followed by anything but whitespace is refused, so the whole text has to be
    // one value.
    EXPECT_FALSE(ParseJson("{}garbage").has_value());
    const auto ok = ParseJson(R"({"b":1,"a":2})");
    ASSERT_TRUE(ok.has_value());
    EXPECT_EQ(ok->begin().key(), "b");  // order kept
}

// An absent member returns the fallback silently, while a member of the wrong type returns it and
// logs an error. That is why the count is checked for zero before "bad" is read.
TEST(JsonRecordTest, ValueOrReadsMembersByHand) {
    const Value v = *ParseJson(R"({"n":3,"s":"text","bad":"x"})");
    LogCapture log;
    EXPECT_EQ(engine::json::ValueOr(v, "n", 0), 3);
    EXPECT_EQ(engine::json::ValueOr<std::string>(v, "s", ""), "text");
    // With a string literal as fallback and no type named, the result still compares as text and
    // not as a pointer.
    EXPECT_EQ(engine::json::ValueOr(v, "s", "fallback"), "text");
    EXPECT_EQ(engine::json::ValueOr(v, "none", "fallback"), "fallback");
    EXPECT_EQ(engine::json::ValueOr(v, "missing", 8), 8);
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
    EXPECT_EQ(engine::json::ValueOr(v, "bad", 9), 9);
    EXPECT_EQ(log.Count(LogLevel::Error, "'bad'"), 1);
}

TEST(JsonRecordTest, FileHelpers) {
    namespace fs = std::filesystem;
    // The process id in the name keeps test runs going on at the same time out of each other's
    // directory.
    const fs::path dir = fs::temp_directory_path() / ("velmora-json-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string path = (dir / "table.json").string();
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before it is read below.
    std::ofstream(path) << R"([{"count":4}])";
    std::vector<Inner> rows;
    ASSERT_TRUE(engine::json::FromJsonFile(path, rows).ok);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].count, 4);

    LogCapture log;
    const ReadResult missing = engine::json::FromJsonFile((dir / "none.json").string(), rows);
    EXPECT_FALSE(missing.ok);
    EXPECT_NE(missing.error.find("cannot open"), std::string::npos);
    // A file that cannot be opened leaves the target alone, so the row read earlier is still
    // there.
    EXPECT_EQ(rows.size(), 1u);
    fs::remove_all(dir);
}

// The byte 0xFF cannot occur in UTF-8. It is replaced by U+FFFD, the bytes EF BF BD, so writing
// gives valid text instead of throwing.
TEST(JsonRecordTest, InvalidUtf8IsReplacedNotThrown) {
    Inner inner{1, "bad \xff byte"};
    const std::string text = ToJsonText(inner);
    EXPECT_EQ(text, "{\"count\":1,\"label\":\"bad \xef\xbf\xbd byte\"}");
}

// ToJsonText/FromJsonText go straight between records and text; the document functions go through
// a tree. Both must give the same text, the same record and the same errors.
struct Pair {
    Everything record;
    ReadResult result;
    std::vector<engine::LogEntry> log;
};

// The direct route. The record starts from defaults and the capture covers just this one read.
Pair ReadByText(const std::string& text) {
    Pair p;
    LogCapture log;
    p.result = FromJsonText(text, p.record);
    p.log = log.Entries();
    return p;
}

// The tree route. If parsing fails, FromJson is never called: the record stays at its defaults and
// the parser's message becomes the result's error, which makes it comparable with the direct
// route.
Pair ReadByTree(const std::string& text) {
    Pair p;
    LogCapture log;
    std::string error;
    const auto value = ParseJson(text, &error);
    if (value) {
        p.result = FromJson(*value, p.record);
    } else {
        p.result.error = error;
    }
    p.log = log.Entries();
    return p;
}

// Checks only that both routes agree, not that the outcome is right, so it also suits texts that
// must fail. It returns void because ASSERT_EQ leaves by a plain return; that ends this helper,
// not the calling test.
void ExpectSameReading(const std::string& text) {
    SCOPED_TRACE(text);
    const Pair a = ReadByText(text);
    const Pair b = ReadByTree(text);
    ASSERT_EQ(a.result.ok, b.result.ok) << a.result.error << " | " << b.result.error;
    EXPECT_EQ(a.result.fieldErrors, b.result.fieldErrors);
    EXPECT_EQ(a.record, b.record);
    if (!a.result.ok) {
        EXPECT_EQ(a.result.error, b.result.error);
    }
    // Same messages (the order may differ where members come in another order).
    std::multiset<std::string> ma, mb;
    // A multiset keeps duplicates, so a message logged twice by one route and once by the other
    // counts as a difference.
    for (const auto& e : a.log) ma.insert(e.message);
    for (const auto& e : b.log) mb.insert(e.message);
    // A failed direct read logs its own error, while the tree route above receives the parser's
    // message through a string. The logs are therefore comparable only when the reading succeeded.
    if (a.result.ok) {
        EXPECT_EQ(ma, mb);
    }
}

TEST(JsonRecordTest, DirectTextMatchesTheDocumentTree) {
    std::vector<Everything> records = {Everything{}, Filled()};
    Everything odd = Filled();
    // Covers control characters, DEL, a tab and a NUL, then a three-byte and a four-byte UTF-8
    // character. The NUL is appended as a separate string because building from a literal would
    // stop at it.
    odd.key =
        std::string("ctl \x01\x1f \x7f tab\t nul") + std::string(1, '\0') + "\xe4\xb8\xad\xf0\x9f\x90\xb1";
    // Three kinds of invalid UTF-8: C3 without its continuation byte, ED A0 80 encoding a
    // surrogate, and F4 90 80 80 beyond U+10FFFF. Both writers must replace the same bytes in the
    // same way.
    odd.names = {"\xc3\x28 invalid", "\xed\xa0\x80 surrogate", "\xf4\x90\x80\x80 too high", "ok"};
    odd.ratio = -0.0f;
    odd.favoriteSlots = {std::numeric_limits<int>::min(), -1, 0, 7, std::numeric_limits<int>::max()};
    odd.precise = 5e-324;
    // Very large and very small values test that both writers switch to exponents at the same
    // point, and the keys include an empty one and one that needs escaping.
    odd.weights = {{"", 1e21}, {"\"", 1e-7}, {"k", 123456789.125}};
    records.push_back(odd);
    for (const Everything& e : records) {
        EXPECT_EQ(ToJsonText(e), engine::json::DumpJson(ToJson(e)));
        // The two readings are compared with each other and not with the source record, since
        // replaced bytes in the odd one cannot come back as they were.
        ExpectSameReading(ToJsonText(e));
    }
}

TEST(JsonRecordTest, DirectReadingMatchesTheDocumentTree) {
    // The texts are chosen where a direct reader could drift from the parser: a byte order mark,
    // escapes and surrogate pairs, numbers at or past the integer limits, repeated keys,
    // dictionary arrays in either order, and broken syntax such as 01 or 1. as numbers. Texts
    // holding a NUL pass their length explicitly: {"level":3} is 11 bytes, the NUL 1 and
    // "trailing" 8, hence 20.
    const std::vector<std::string> texts = {
        R"({})",
        "\xef\xbb\xbf{\"level\":2}",
        std::string("{\"level\":3}\0trailing", 20),
        R"( { "level" : 1 , "key" : "a\u00e9\ud83d\udc31\n\/" } )",
        R"({"level":-0,"ratio":-0,"precise":-0.0,"big":-9223372036854775808,"unsignedValue":4294967296})",
        R"({"big":9223372036854775808,"level":1e2,"ratio":1e-50,"precise":1e-400})",
        R"({"precise":1e400})",
        R"({"level":123456789012345678901234567890})",
        R"({"kind":3.5,"plain":300,"flag":"yes","names":[1,null,"x"],"flags":[true,0]})",
        R"({"counts":{"_keys":["a","b","a"],"_values":[1,2,3,4],"_keyValues":[7]}})",
        R"({"counts":{"_keys":"a","_values":[1]}})",
        R"({"counts":{"_values":[1],"_keys":["z"],"_keys":["y"]}})",
        R"({"byId":{"_keys":[1.5,2,"3",4],"_values":[{"count":1},{"count":"x"},{},[]]}})",
        R"({"byKind":{"_keys":[1,99999999999],"_values":[[1],[2]]}})",
        R"({"weights":{"a":1,"b":"x"},"nested":{"label":7},"inners":[{},{"count":2.0}]})",
        R"({"grid":[[1,[2]],3],"nested":[],"inners":{}})",
        R"({"key":"x","key":"y","unknownKey":{"deep":[[[]]]}})",
        R"({"level":5,"level":"x"})",
        R"({"nested":{"count":1},"nested":{"label":"a"}})",
        R"({"nested":{"count":1,"count":2,"label":"\u0061","l\u0061bel":"b"}})",
        R"([])",
        R"("just text")",
        R"({"level":)",
        R"({"level":1,})",
        R"({"key":"\ud800"})",
        R"({"key":"\udc00"})",
        R"({"key":"tab	inside"})",
        R"({"level":01})",
        R"({"level":1.})",
        R"({"level":-})",
        R"({"level":.5})",
        R"({"level":1e})",
        R"({"flag":tru})",
        "{\"key\":\"\xc0\xaf\"}",
        "\xef\xbb{}",
        "",
        "   ",
        std::string("\0{}", 3),
    };
    for (const std::string& text : texts) ExpectSameReading(text);
}

TEST(JsonRecordTest, MutatedTextsReadTheSameBothWays) {
    // Every single-byte change, deletion and insertion of structural characters in a real text
    // reads alike through both readers (catches the direct reader taking what the parser refuses).
    Everything small;
    // Fills only a few members to keep the text short: the number of variants grows with its
    // length, and so does the cost of reading each one.
    small.key = "k\u00e9";
    small.level = 12;
    small.ratio = 0.5f;
    small.names = {"a"};
    small.inners = {Inner{1, "x"}};
    small.counts.Add("c", 3);
    const std::string text = ToJsonText(small);
    // Holds brackets, separators, quote and backslash, characters of numbers and escapes, a space,
    // and C3, a lead byte that is invalid unless a continuation byte follows.
    const std::string replacements = "{}[]\",:0-9.e\"\\tnx \xc3";
    // Each position gives one deletion, 19 changes and 19 insertions, so 39 comparisons for every
    // byte of the text.
    for (size_t i = 0; i < text.size(); ++i) {
        std::string erased = text;
        erased.erase(i, 1);
        ExpectSameReading(erased);
        for (char c : replacements) {
            std::string changed = text;
            changed[i] = c;
            ExpectSameReading(changed);
            std::string inserted = text;
            inserted.insert(i, 1, c);
            ExpectSameReading(inserted);
        }
    }
}

TEST(JsonRecordTest, ARepeatedKeyReadsOnlyItsLastValue) {
    struct Case {
        const char* text;
        int level;
        Inner nested;
        int fieldErrors;
    };
    const Case cases[] = {
        {R"({"level":5,"level":"x"})", 0, Inner{}, 1},
        {R"({"level":5,"level":6})", 6, Inner{}, 0},
        {R"({"nested":{"count":1},"nested":{"label":"a"}})", 0, Inner{5, "a"}, 0},
        {R"({"l\u0065vel":5,"level":7})", 7, Inner{}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Everything e;
        LogCapture log;
        const ReadResult r = FromJsonText(c.text, e);
        ASSERT_TRUE(r.ok);
        EXPECT_EQ(e.level, c.level);
        EXPECT_EQ(e.nested, c.nested);
        EXPECT_EQ(r.fieldErrors, c.fieldErrors);
    }
    // An object of many members is checked too.
    std::string many = R"({"level":5,)";
    // Puts a hundred other members between the two "level" keys, so the repeat has to be found
    // across a large object.
    for (int i = 0; i < 100; ++i) many += "\"unknown" + std::to_string(i) + "\":1,";
    many += R"("level":"x"})";
    Everything e;
    LogCapture log;
    EXPECT_EQ(FromJsonText(many, e).fieldErrors, 1);
    EXPECT_EQ(e.level, 0);
    ExpectSameReading(many);
}

TEST(JsonRecordTest, DeepNestingIsRefused) {
    // A reader that recursed once for each of 100000 brackets could run out of stack, so depth has
    // to be refused with an ordinary error.
    std::string deep(100000, '[');
    deep += std::string(100000, ']');
    std::string error;
    EXPECT_FALSE(ParseJson(deep, &error).has_value());
    EXPECT_NE(error.find("nested deeper"), std::string::npos) << error;
    Everything e = Filled();
    // The same depth inside a known field makes the whole read fail instead of counting as a field
    // error, and the record stays as it was.
    const std::string text = "{\"grid\":" + deep + "}";
    const ReadResult r = FromJsonText(text, e);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(e, Filled());
    // Nesting a save could really have is fine.
    std::string fine(200, '[');
    fine += std::string(200, ']');
    // 200 levels are accepted here and 300 are refused in the next test, so the limit lies between
    // them.
    EXPECT_TRUE(ParseJson(fine).has_value());
}

TEST(JsonRecordTest, ANulByteEndsTheTextForBothReaders) {
    // The parser takes a NUL byte for the end of the text: what follows it, however deep, is never
    // read, by either reader.
    const std::string deepAfter = std::string("{\"level\":3}") + '\0' + std::string(300, '[');
    // The 300 open brackets after the NUL are both too deep and unclosed, so either reader would
    // fail if it looked past the end.
    ExpectSameReading(deepAfter);
    Everything e;
    EXPECT_TRUE(FromJsonText(deepAfter, e).ok);
    EXPECT_EQ(e.level, 3);
    EXPECT_TRUE(ParseJson(deepAfter).has_value());
    // Nesting too deep before the NUL is refused by both.
    const std::string deepBefore = std::string(300, '[') + '\0' + std::string(300, ']');
    // Besides agreeing on the failure, both routes must give the same error text, which
    // ExpectSameReading compares for failed reads.
    ExpectSameReading(deepBefore);
    EXPECT_FALSE(ParseJson(deepBefore).has_value());
}

TEST(JsonRecordTest, NumbersBeyondAFieldsRangeAreNeverTakenAsInfinite) {
    LogCapture log;
    // Beyond a double the whole text is unreadable, by both readers alike.
    for (const char* text : {R"({"precise":1e400})", R"({"precise":-1e400})"}) {
        Everything e;
        // 1e400 exceeds the largest double, about 1.8e308, so it is an error of the text and not
        // of the field.
        EXPECT_FALSE(FromJsonText(text, e).ok) << text;
        ExpectSameReading(text);
    }
    // Beyond a float, the float field keeps its default.
    for (const char* text : {R"({"ratio":1e39})", R"({"ratio":-3.5e38})"}) {
        SCOPED_TRACE(text);
        Everything e;
        // 1e39 and -3.5e38 are ordinary doubles but lie outside a float's range of about 3.4028e38
        // either way, so here only the field is refused and the read itself succeeds.
        const ReadResult r = FromJsonText(text, e);
        ASSERT_TRUE(r.ok);
        EXPECT_EQ(r.fieldErrors, 1);
        EXPECT_EQ(e.ratio, 0.0f);
        ExpectSameReading(text);
    }
}

// Has no Fields(), so its JSON form comes entirely from the Codec specialization below.
struct Stamp {
    int64_t ticks = 0;
    bool operator==(const Stamp&) const = default;
};

}  // namespace

// A specialization has to be declared in a namespace enclosing the template and before the first
// use that would instantiate it. That is why the unnamed namespace is closed above and reopened
// before WithStamp.
template <>
struct engine::json::Codec<Stamp> {
    // Writes a tick count of 5 as the text "T5".
    static void Write(const Stamp& v, Value& out) { out = "T" + std::to_string(v.ticks); }
    // Returns false with a reason and leaves v untouched on bad input; the caller turns the reason
    // into a logged field error.
    static bool Read(const Value& in, Stamp& v, std::string& error) {
        // The type test comes first, so the reference to the string is taken only when the value
        // really is one.
        if (!in.is_string() || in.get_ref<const std::string&>().rfind("T", 0) != 0) {
            error = "expected a stamp text";
            return false;
        }
        // Drops the leading T before converting: "T5" becomes "5" and then 5.
        v.ticks = std::stoll(in.get_ref<const std::string&>().substr(1));
        return true;
    }
};

namespace {

// Uses the type both alone and inside a list, so the codec has to be found in either place.
struct WithStamp {
    Stamp at;
    std::vector<Stamp> history;
    static constexpr auto Fields() {
        using engine::json::Field;
        return std::tuple{Field("at", &WithStamp::at), Field("history", &WithStamp::history)};
    }
};

TEST(JsonRecordTest, CodecForTypesOfOurOwn) {
    WithStamp w{{5}, {{1}, {2}}};
    const std::string text = ToJsonText(w);
    EXPECT_EQ(text, R"({"at":"T5","history":["T1","T2"]})");
    WithStamp back;
    ASSERT_TRUE(FromJsonText(text, back).ok);
    EXPECT_EQ(back.at, w.at);
    EXPECT_EQ(back.history, w.history);

    LogCapture log;
    WithStamp bad;
    // 77 is not the type's default, so finding it unchanged shows that a refused value keeps what
    // the field held before the read.
    bad.at.ticks = 77;
    EXPECT_EQ(FromJsonText(R"({"at":5})", bad).fieldErrors, 1);
    EXPECT_EQ(bad.at.ticks, 77);
    // The codec's own wording has to reach the log.
    EXPECT_EQ(log.Count(LogLevel::Error, "expected a stamp text"), 1);
}

struct Base {
    int a = 1;
    static constexpr auto Fields() {
        using engine::json::Field;
        return std::tuple{Field("a", &Base::a)};
    }
};
// This Fields() hides the one in Base, so the base's tuple is joined in explicitly; without that,
// a would be neither written nor read.
struct Derived : Base {
    int b = 2;
    static constexpr auto Fields() {
        using engine::json::Field;
        return std::tuple_cat(Base::Fields(), std::tuple{Field("b", &Derived::b)});
    }
};

// An empty tuple is a valid field list; the record still has to be written as {} and accept an
// object.
struct NoFields {
    static constexpr auto Fields() { return std::tuple<>{}; }
};
struct HoldsEmpty {
    NoFields empty;
    std::vector<NoFields> empties;
    static constexpr auto Fields() {
        using engine::json::Field;
        return std::tuple{Field("empty", &HoldsEmpty::empty), Field("empties", &HoldsEmpty::empties)};
    }
};

TEST(JsonRecordTest, RecordsWithoutFields) {
    HoldsEmpty h;
    h.empties.resize(2);
    EXPECT_EQ(ToJsonText(h), R"({"empty":{},"empties":[{},{}]})");
    HoldsEmpty back;
    // Members of a record without fields are all unknown, so they are skipped without costing the
    // list an element.
    ASSERT_TRUE(FromJsonText(R"({"empty":{"x":1},"empties":[{},{"y":[]}]})", back).ok);
    EXPECT_EQ(back.empties.size(), 2u);
}

TEST(JsonRecordTest, DerivedRecordsListTheBaseFieldsFirst) {
    Derived d;
    d.a = 10;
    d.b = 20;
    EXPECT_EQ(ToJsonText(d), R"({"a":10,"b":20})");
    Derived back;
    // The base field comes second here, so lookup by name has to work across the joined tuple.
    ASSERT_TRUE(FromJsonText(R"({"b":3,"a":4})", back).ok);
    EXPECT_EQ(back.a, 4);
    EXPECT_EQ(back.b, 3);
}

}  // namespace

// Holds its records through shared pointers. Comparing such pointers compares addresses, so the
// test looks at the records behind them.
struct Shelf {
    std::vector<std::shared_ptr<Inner>> items;
    static constexpr auto Fields() { return std::tuple{engine::json::Field("items", &Shelf::items)}; }
};

TEST(JsonRecordTest, SharedRecordsAreWrittenAsRecordsAndNeverReadAsEmpty) {
    Shelf shelf;
    shelf.items.push_back(std::make_shared<Inner>());
    shelf.items.back()->label = "kept";
    shelf.items.push_back(nullptr);  // written as a record of defaults, never as null
    const std::string text = engine::json::ToJsonText(shelf);
    EXPECT_EQ(text.find("null"), std::string::npos) << text;
    // The tree route has to treat the null pointer in the same way and give identical text.
    EXPECT_EQ(engine::json::DumpJson(engine::json::ToJson(shelf)), text);

    Shelf back;
    ASSERT_TRUE(engine::json::FromJsonText(text, back).ok);
    ASSERT_EQ(back.items.size(), 2u);
    // The slot that was null when written comes back as a real record, so code using the list
    // after a read need not expect a null there.
    ASSERT_TRUE(back.items[0] && back.items[1]);
    EXPECT_EQ(back.items[0]->label, "kept");
    EXPECT_NE(back.items[0], shelf.items[0]) << "reading makes fresh records";

    // A bad element keeps its place as a record of defaults, on both reading paths.
    engine::LogCapture logs;
    const std::string bad = R"({"items":[5,{"label":"x"}]})";
    Shelf viaText, viaTree;
    engine::json::FromJsonText(bad, viaText);
    engine::json::FromJson(*ParseJson(bad), viaTree);
    for (const Shelf* s : {&viaText, &viaTree}) {
        ASSERT_EQ(s->items.size(), 2u);
        ASSERT_TRUE(s->items[0] && s->items[1]);
        // The 5 could not be read as a record, so its slot holds a new one whose label is "inner".
        EXPECT_EQ(s->items[0]->label, Inner{}.label);
        EXPECT_EQ(s->items[1]->label, "x");
    }
}
