#include "host_options.h"

#include <gtest/gtest.h>

using velmora_host::ParseHostOptions;

TEST(HostOptions, ReadsEveryOption) {
    auto r = ParseHostOptions({"--headless", "--frames", "600", "--data-dir", "/tmp/x", "--edition",
                               "brambleton", "--input", "taps.txt", "--step", "0.02", "--content", "/c",
                               "--screenshot", "shot.png", "--scene", "showcase"});
    ASSERT_EQ(r.error, "");
    EXPECT_TRUE(r.options.headless);
    EXPECT_EQ(r.options.frames, 600);
    EXPECT_EQ(r.options.dataDir, "/tmp/x");
    EXPECT_EQ(r.options.edition, "brambleton");
    EXPECT_EQ(r.options.inputScript, "taps.txt");
    EXPECT_EQ(r.options.contentDir, "/c");
    EXPECT_FLOAT_EQ(r.options.fixedStep, 0.02f);
    EXPECT_EQ(r.options.screenshot, "shot.png");
    EXPECT_EQ(r.options.scene, "showcase");
}

TEST(HostOptions, RejectsBadValues) {
    const std::vector<std::vector<std::string>> bad = {
        {"--frames"}, {"--frames", "ten"}, {"--frames", "-1"},   {"--seconds", "x"}, {"--step", "0"},
        {"--what"},   {"--screenshot"},    {"--screenshot", ""}, {"--scene"},        {"--scene", ""}};
    for (const auto& args : bad) EXPECT_NE(ParseHostOptions(args).error, "") << args[0];
}

TEST(HostOptions, SecondsAndDefaults) {
    auto r = ParseHostOptions({"--seconds", "2.5"});
    ASSERT_EQ(r.error, "");
    EXPECT_FALSE(r.options.headless);
    EXPECT_DOUBLE_EQ(*r.options.seconds, 2.5);
    EXPECT_FALSE(r.options.frames.has_value());
    EXPECT_TRUE(r.options.dataDir.empty());
    EXPECT_TRUE(r.options.screenshot.empty());
}

TEST(HostOptions, RefusesNumbersOutOfRangeOrNotFinite) {
    const std::vector<std::vector<std::string>> bad = {
        {"--seconds", "inf"},      {"--seconds", "1e300"}, {"--seconds", "nan"},
        {"--seconds", "86401"},    {"--step", "nan"},      {"--step", "1e-300"},
        {"--step", "inf"},         {"--step", "0.00001"},  {"--frames", "99999999999999999999999"},
        {"--frames", "864000001"}, {"--frames", " 5"}};
    for (const auto& args : bad) {
        const auto r = ParseHostOptions(args);
        EXPECT_NE(r.error, "") << args[0] << " " << args[1];
        EXPECT_NE(r.error.find(args[0]), std::string::npos) << r.error;
    }
    // The edges themselves are fine.
    EXPECT_EQ(ParseHostOptions({"--seconds", "86400", "--step", "0.0001"}).error, "");
    EXPECT_EQ(ParseHostOptions({"--frames", "864000000"}).error, "");
}
