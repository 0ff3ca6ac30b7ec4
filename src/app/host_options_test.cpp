#include "host_options.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>

using velmora_host::ParseHostOptions;

TEST(HostOptions, ReadsEveryOption) {
    auto r = ParseHostOptions(
        {"--headless", "--frames", "600",      "--data-dir", "/tmp/x",    "--edition", "brambleton",
         "--input",    "taps.txt", "--step",   "0.02",       "--content", "/c",        "--screenshot",
         "shot.png",   "--scene",  "showcase", "--seed",     "42",        "--killed",  "--game-clock"});
    // ASSERT ends the test here if parsing failed, since the checks below would then compare
    // half-filled options.
    ASSERT_EQ(r.error, "");
    EXPECT_TRUE(r.options.headless);
    // Comparing the optional with a number also proves it is set, because an empty optional equals
    // no number.
    EXPECT_EQ(r.options.frames, 600);
    EXPECT_EQ(r.options.dataDir, "/tmp/x");
    EXPECT_EQ(r.options.edition, "brambleton");
    EXPECT_EQ(r.options.inputScript, "taps.txt");
    EXPECT_EQ(r.options.contentDir, "/c");
    EXPECT_FLOAT_EQ(r.options.fixedStep, 0.02f);
    EXPECT_EQ(r.options.screenshot, "shot.png");
    EXPECT_EQ(r.options.scene, "showcase");
    EXPECT_EQ(r.options.seed, 42);
    EXPECT_TRUE(r.options.killed);
    EXPECT_TRUE(r.options.gameClock);
    // An empty command line must leave the switches off and the seed unset; otherwise the checks
    // above could pass on defaults alone.
    EXPECT_FALSE(ParseHostOptions({}).options.gameClock);
    EXPECT_FALSE(ParseHostOptions({}).options.seed.has_value());
    EXPECT_FALSE(ParseHostOptions({}).options.killed);
    EXPECT_TRUE(ParseHostOptions({"--offline"}).options.offline);
    EXPECT_FALSE(ParseHostOptions({}).options.offline);
}

// --as-player takes away a development build's rules for the run and nothing else; a build for
// players plays by a player's rules with or without it.
TEST(HostOptions, AsPlayerTurnsADevelopmentBuildsRulesOffOnly) {
    const auto plain = ParseHostOptions({"--headless"});
    const auto asPlayer = ParseHostOptions({"--headless", "--as-player", "--seed", "2"});
    ASSERT_EQ(asPlayer.error, "");
    EXPECT_FALSE(plain.options.asPlayer);
    EXPECT_TRUE(asPlayer.options.asPlayer);
    EXPECT_EQ(asPlayer.options.seed, 2);
    struct Case {
        bool developmentBuild;
        bool asPlayer;
        bool developmentRules;
    };
    for (const Case c : {Case{true, false, true}, Case{true, true, false}, Case{false, false, false},
                         Case{false, true, false}}) {
        const auto& options = c.asPlayer ? asPlayer.options : plain.options;
        EXPECT_EQ(velmora_host::DevelopmentRules(options, c.developmentBuild), c.developmentRules)
            << "development build " << c.developmentBuild << ", --as-player " << c.asPlayer;
    }
}

TEST(HostOptions, RejectsBadValues) {
    // Three kinds of mistake are mixed here: an option at the end with no value, a value that is
    // refused, and an unknown name. "--step 0" reads well as a number but lies below the smallest
    // step.
    const std::vector<std::vector<std::string>> bad = {
        {"--frames"}, {"--frames", "ten"}, {"--frames", "-1"},   {"--seconds", "x"}, {"--step", "0"},
        {"--what"},   {"--screenshot"},    {"--screenshot", ""}, {"--scene"},        {"--scene", ""},
        {"--seed"},   {"--seed", "-3"},    {"--seed", "x"}};
    for (const auto& args : bad) EXPECT_NE(ParseHostOptions(args).error, "") << args[0];
}

TEST(HostOptions, SecondsAndDefaults) {
    auto r = ParseHostOptions({"--seconds", "2.5"});
    ASSERT_EQ(r.error, "");
    EXPECT_FALSE(r.options.headless);
    EXPECT_DOUBLE_EQ(*r.options.seconds, 2.5);
    // Giving seconds must not fill in a frame count: the two limits are stored separately, and
    // each stays unset until its own option is read.
    EXPECT_FALSE(r.options.frames.has_value());
    EXPECT_TRUE(r.options.dataDir.empty());
    EXPECT_TRUE(r.options.screenshot.empty());
}

TEST(HostOptions, RefusesNumbersOutOfRangeOrNotFinite) {
    // Different guards stop these. "inf", "nan", "1e300" and " 5" fail on their characters, the
    // long row of nines overflows in strtol, and 86401, 0.00001 and 864000001 are good numbers
    // just outside their option's range.
    const std::vector<std::vector<std::string>> bad = {
        {"--seconds", "inf"},      {"--seconds", "1e300"}, {"--seconds", "nan"},
        {"--seconds", "86401"},    {"--step", "nan"},      {"--step", "1e-300"},
        {"--step", "inf"},         {"--step", "0.00001"},  {"--frames", "99999999999999999999999"},
        {"--frames", "864000001"}, {"--frames", " 5"}};
    for (const auto& args : bad) {
        const auto r = ParseHostOptions(args);
        EXPECT_NE(r.error, "") << args[0] << " " << args[1];
        // The message must name the option, so a person can tell which of several values was
        // wrong.
        EXPECT_NE(r.error.find(args[0]), std::string::npos) << r.error;
    }
    // The edges themselves are fine.
    EXPECT_EQ(ParseHostOptions({"--seconds", "86400", "--step", "0.0001"}).error, "");
    EXPECT_EQ(ParseHostOptions({"--frames", "864000000"}).error, "");
}

TEST(HostOptions, NumbersAreDecimalOnly) {
    // strtod reads "0x10" as sixteen and strtol takes a sign or a leading space: none of it is meant.
    const std::vector<std::vector<std::string>> bad = {
        {"--seconds", "0x10"}, {"--seconds", "0X1p4"}, {"--seconds", "1e3"}, {"--seconds", "+2"},
        {"--seconds", "-0"},   {"--seconds", ".."},    {"--seconds", "."},   {"--seconds", "1.2.3"},
        {"--frames", "0x10"},  {"--frames", "+5"},     {"--frames", "5.0"},  {"--frames", "5 "},
        {"--step", "0x1p-6"},  {"--step", "1e-2"}};
    // "-0" is refused for its sign although its value would be in range, ".." for its second
    // point, "." for having no digit, and "5.0" because a frame count allows no point.
    for (const auto& args : bad) EXPECT_NE(ParseHostOptions(args).error, "") << args[0] << " " << args[1];
    // The accepted side of the same rule: a number may start with the point, and leading zeros do
    // no harm.
    const auto r = ParseHostOptions({"--seconds", ".5", "--frames", "007", "--step", "0.02"});
    ASSERT_EQ(r.error, "");
    EXPECT_DOUBLE_EQ(*r.options.seconds, 0.5);
    EXPECT_EQ(*r.options.frames, 7);
}

TEST(HostOptions, SizeIsWidthByHeight) {
    const auto r = ParseHostOptions({"--size", "1000x700"});
    ASSERT_EQ(r.error, "");
    // The sides differ, so width and height swapped by mistake would fail here.
    EXPECT_EQ(*r.options.size, (velmora_host::HostSize{1000, 700}));
    EXPECT_FALSE(ParseHostOptions({}).options.size.has_value());
    // "99x700" and "1000x8193" are each one step outside the limits of 100 and 8192. The others
    // have a side missing, no 'x', or something after the height.
    for (const char* bad : {"1000", "1000x", "x700", "99x700", "1000x8193", "1000*700", "1000x700x2", ""})
        EXPECT_NE(ParseHostOptions({"--size", bad}).error, "") << bad;
}

TEST(HostOptions, UsageListsEveryOptionAndTheScriptCommands) {
    const std::string usage = velmora_host::HostUsage();
    for (const char* option :
         {"--headless", "--frames", "--seconds", "--step", "--size", "--screenshot", "--input", "--data-dir",
          "--content", "--authoring-dir", "--edition", "--cloud-server", "--scene", "--seed", "--killed", "--game-clock", "--offline", "--as-player", "--help", "540x960",
          "1080x1920", ".local/share/velmora"})
        EXPECT_NE(usage.find(option), std::string::npos) << option;
    for (const char* command :
         {"pointer", "wait", "tap", "tap-on", "drag", "rdrag", "move", "scroll", "key", "text", "screenshot FILE", "away", "fast HOURS", "repeat N",
          "network offline|online"})
        EXPECT_NE(usage.find("\n  " + std::string(command)), std::string::npos) << command;
    // Every option the parser takes is in the text, and nothing in the text is refused as unknown.
    for (size_t at = usage.find("\n  --"); at != std::string::npos; at = usage.find("\n  --", at + 1)) {
        const std::string option = usage.substr(at + 3, usage.find_first_of(" ,\n", at + 3) - at - 3);
        EXPECT_EQ(ParseHostOptions({option}).error.find("unknown option"), std::string::npos) << option;
    }
}

TEST(HostOptions, RelativePathsAreMeantFromTheCallersFolder) {
    using velmora_host::ResolveFromCaller;
    EXPECT_EQ(ResolveFromCaller("shot.png", "/home/me/work"), "/home/me/work/shot.png");
    EXPECT_EQ(ResolveFromCaller("../shots/a.png", "/home/me/work"), "/home/me/shots/a.png");
    EXPECT_EQ(ResolveFromCaller("/tmp/a.png", "/home/me/work"), "/tmp/a.png");
    EXPECT_EQ(ResolveFromCaller("", "/home/me/work"), "");
    auto r =
        ParseHostOptions({"--screenshot", "a.png", "--input", "s.txt", "--data-dir", "d", "--content", "/c"});
    ASSERT_EQ(r.error, "");
    velmora_host::ResolvePaths(r.options, "/caller");
    EXPECT_EQ(r.options.screenshot, "/caller/a.png");
    EXPECT_EQ(r.options.inputScript, "/caller/s.txt");
    EXPECT_EQ(r.options.dataDir, "/caller/d");
    EXPECT_EQ(r.options.contentDir, "/c");
    // The authoring tools' folder is meant from the caller's folder too.
    auto a = ParseHostOptions({"--authoring-dir", "fits"});
    ASSERT_EQ(a.error, "");
    velmora_host::ResolvePaths(a.options, "/caller");
    EXPECT_EQ(a.options.authoringDir, "/caller/fits");
    EXPECT_NE(ParseHostOptions({"--authoring-dir"}).error, "");
}

TEST(HostOptions, TheRunScriptHandsOverTheCallersFolder) {
    ASSERT_EQ(setenv("VELMORA_CALLER_DIR", "/where/i/was", 1), 0);
    EXPECT_EQ(velmora_host::CallerDirectory(), "/where/i/was");
    // This both sets up the second check, the fall back to the current folder, and takes the
    // variable away again for later tests in the same process.
    ASSERT_EQ(unsetenv("VELMORA_CALLER_DIR"), 0);
    EXPECT_EQ(velmora_host::CallerDirectory(), std::filesystem::current_path().string());
}

// The desktop's locale settings give the first start's language; the first variable set decides.
TEST(HostOptions, TheSystemLanguageComesFromTheLocaleSettings) {
    // `environment` holds the variables of one imagined desktop. A name not in the map is an unset
    // variable, while a name with "" is one that is set but empty.
    struct Case {
        std::map<std::string, std::string> environment;
        std::string language;
    };
    // The later rows build up the order of precedence: LC_MESSAGES beats LANG, LC_ALL beats both,
    // and LANGUAGE beats LANG with its first entry, so "ru:en" gives Russian.
    const Case cases[] = {
        {{}, "English"},
        {{{"LANG", "C.UTF-8"}}, "English"},
        {{{"LANG", "POSIX"}}, "English"},
        {{{"LANG", "de_DE.UTF-8"}}, "German"},
        {{{"LANG", "pt_BR.UTF-8"}}, "Portuguese"},
        {{{"LANG", "ko_KR.UTF-8"}}, "Korean"},
        {{{"LANG", "zh_CN.UTF-8"}}, "ChineseSimplified"},
        {{{"LANG", "zh_TW.UTF-8"}}, "ChineseTraditional"},
        {{{"LANG", "zh_HK"}}, "ChineseTraditional"},
        {{{"LANG", "ja_JP.eucJP@euro"}}, "Japanese"},
        {{{"LANG", "nl_NL.UTF-8"}}, "English"},  // a language the game is not written in
        {{{"LANG", "de_DE.UTF-8"}, {"LC_MESSAGES", "fr_FR.UTF-8"}}, "French"},
        {{{"LANG", "de_DE.UTF-8"}, {"LC_ALL", "es_ES.UTF-8"}, {"LC_MESSAGES", "fr_FR"}}, "Spanish"},
        {{{"LANG", "de_DE.UTF-8"}, {"LANGUAGE", "ru:en"}}, "Russian"},
        {{{"LANG", "ru_RU.UTF-8"}, {"LANGUAGE", ""}}, "Russian"},  // set but empty counts as unset
    };
    for (const Case& c : cases) {
        // Stands in for the real getenv, so the result does not depend on the machine's own
        // locale. The pointer it returns belongs to the string in the map, which outlives the
        // call.
        const auto getenv = [&c](const char* name) -> const char* {
            const auto it = c.environment.find(name);
            return it == c.environment.end() ? nullptr : it->second.c_str();
        };
        EXPECT_EQ(velmora_host::SystemLanguageFromLocale(getenv), c.language)
            << (c.environment.empty() ? "nothing set" : c.environment.begin()->second);
    }
}

// A script's first line names the host options it runs with; they stand before the command line's
// own, so those given there win, and a script cannot name another script.
TEST(HostOptions, AScriptsFirstLineNamesItsOptionsAndTheCommandLineWins) {
    // The folder has a fixed name and may remain from a run that stopped early; create_directories
    // accepts one that is already there.
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "velmora_script_options";
    std::filesystem::create_directories(dir);
    const std::string script = (dir / "road.txt").string();
    // The unnamed stream is destroyed at the end of the statement, which writes and closes the
    // file before it is read below.
    std::ofstream(script) << "# options: --seed 2 --game-clock --step 0.05\nwait 1\n";
    // The joined list is --seed 2 --game-clock --step 0.05 --input (script) --step 0.02. The later
    // step replaces the first, while the seed and the clock, not typed again, stay as the script
    // set them.
    auto r = ParseHostOptions(velmora_host::WithScriptOptions({"--input", script, "--step", "0.02"}));
    ASSERT_EQ(r.error, "");
    EXPECT_EQ(r.options.seed, 2);
    EXPECT_TRUE(r.options.gameClock);
    EXPECT_FLOAT_EQ(r.options.fixedStep, 0.02f);
    EXPECT_EQ(r.options.inputScript, script);

    const std::string plain = (dir / "plain.txt").string();
    std::ofstream(plain) << "# a comment, no options\n# options: --seed 3\n";
    // Only the first line counts, so the seed named on the second one is ignored.
    EXPECT_TRUE(velmora_host::ScriptOptions(plain).empty());
    EXPECT_TRUE(velmora_host::ScriptOptions((dir / "missing.txt").string()).empty());
    EXPECT_TRUE(velmora_host::ScriptOptions("/dev/zero").empty()) << "a device is not read";
    EXPECT_TRUE(velmora_host::ScriptOptions(dir.string()).empty()) << "nor a folder";

    const std::string loop = (dir / "loop.txt").string();
    std::ofstream(loop) << "# options: --input other.txt --seed 9\n";
    const std::vector<std::string> args = {"--input", loop};
    // The script is dropped as a source of options altogether: its --seed 9 does not come through
    // either, and other.txt, which does not exist, is not needed.
    EXPECT_EQ(velmora_host::WithScriptOptions(args), args);
    std::filesystem::remove_all(dir);
}
