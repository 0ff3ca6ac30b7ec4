#include "host_options.h"

#include <cctype>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <type_traits>
#include <utility>

namespace velmora_host {
namespace {

// Plain decimal digits with at most one decimal point ("2", "2.5", ".5"): no sign, no exponent, no
// hexadecimal ("0x10"), no "inf" or "nan", no spaces. strtod and strtol take far more than a person
// means to type, and a number the host was not meant to take must be refused, not guessed at.
bool IsPlainDecimal(const std::string& text, bool allowPoint) {
    // A digit must turn up somewhere, which refuses both "" and a lone ".". In "1.2.3" the second
    // point finds `point` already set and falls through to the refusal.
    bool digit = false, point = false;
    for (char c : text) {
        if (c >= '0' && c <= '9') {
            digit = true;
        } else if (c == '.' && allowPoint && !point) {
            point = true;
        } else {
            return false;
        }
    }
    return digit;
}

// Whole texts only, finite and within the type's range.
template <class T>
bool ParseNumber(const std::string& text, T& out) {
    // The shape is checked before any conversion, so the C functions below see nothing but digits
    // and perhaps one point. Integer types allow no point: "5.0" is refused for a long, not cut to
    // 5.
    if (!IsPlainDecimal(text, std::is_floating_point_v<T>)) return false;
    // The library sets errno on failure but does not clear it on success. Without this reset an
    // ERANGE left by an earlier call would refuse a good number.
    errno = 0;
    char* end = nullptr;
    if constexpr (std::is_floating_point_v<T>) {
        const double value = std::strtod(text.c_str(), &end);
        // Digits alone can still overflow: a text of 400 nines passes the shape check, and strtod
        // answers with infinity and ERANGE.
        if (errno == ERANGE || !std::isfinite(value)) return false;
        out = static_cast<T>(value);
    } else {
        // Base 10 is fixed, so "010" is ten and not eight. On overflow strtol returns the nearest
        // limit and sets ERANGE, so the check below keeps a clamped number from passing as the one
        // typed.
        const long value = std::strtol(text.c_str(), &end, 10);
        if (errno == ERANGE) return false;
        out = static_cast<T>(value);
    }
    // strtod follows the locale's decimal mark. Where that is a comma it stops at the point of
    // "2.5", and this test refuses the text where 2 would otherwise be taken. `out` has been
    // written by then, so callers must look at the result before using it.
    return end && *end == '\0';
}

// "540x960".
bool ParseSize(const std::string& text, HostSize& out) {
    // The split is at the first 'x'. What follows must be one whole number, so "1000x700x2" leaves
    // "700x2" and is refused, as is "x700" with its empty width.
    const size_t x = text.find('x');
    if (x == std::string::npos) return false;
    // Both sides are read as long and narrowed to int only after the range check, so a huge number
    // cannot wrap into the allowed range. `out` is written only when both sides pass.
    long w = 0, h = 0;
    if (!ParseNumber(text.substr(0, x), w) || !ParseNumber(text.substr(x + 1), h)) return false;
    if (w < kMinSize || w > kMaxSize || h < kMinSize || h > kMaxSize) return false;
    out = {static_cast<int>(w), static_cast<int>(h)};
    return true;
}

}  // namespace

std::string HostUsage() {
    return "usage: velmora [options]\n"
           "\n"
           "With a display (DISPLAY or WAYLAND_DISPLAY set) the game opens a window and runs until it is\n"
           "closed; without one, or with --headless, it runs the same frames without a window and stops\n"
           "after 600 frames (10 s of game time) unless --frames or --seconds says otherwise.\n"
           "\n"
           "  --headless           no window, even when a display is there\n"
           "  --frames N           stop after N frames (0 to 864000000)\n"
           "  --seconds S          stop after S seconds (0 to 86400; game time headless, real time in a\n"
           "                       window); decimal numbers only, as every number here\n"
           "  --step S             headless frame time in seconds (0.0001 to 1; default 0.016667)\n"
           "  --size WxH           the window's size in points (default 540x960); headless, the screen's\n"
           "                       size in pixels (default 1080x1920); each side 100 to 8192\n"
           "  --screenshot FILE    write the last frame drawn as a PNG picture to FILE (a .png name; an\n"
           "                       existing file is replaced only when it is a PNG picture, never one in\n"
           "                       the data folder); a picture that cannot be written ends the run with 1\n"
           "  --input SCRIPT       play an input script (commands below); a bad script ends the run with 2.\n"
           "                       The run lasts until the script's last command unless --frames or\n"
           "                       --seconds says otherwise (a warning tells when it ends first). A\n"
           "                       first line '# options: ...' names options the script runs with;\n"
           "                       those given on the command line win\n"
           "  --killed             headless: end the run as a killed process ends, without the quit\n"
           "                       that saves the game (what the last autosave wrote stays)\n"
           "  --seed N             start the game's random source from N (0 or more), so a scripted\n"
           "                       run plays the same way again\n"
           "  --game-clock         the device's and the server's clocks follow the game's own frame time\n"
           "                       from a fixed Monday, 4 January 2027, 09:00 UTC (time zone UTC), not\n"
           "                       the machine's: visits, cool-downs, daily resets and offline income\n"
           "                       then run as fast as the frames, and a script's 'away' skips hours at\n"
           "                       once; a scripted run repeats exactly. Without it those timed rules\n"
           "                       follow the wall clock\n"
           "  --offline            the device has no internet connection (a script's 'network online'\n"
           "                       brings it back): what needs the network says so\n"
           "  --as-player          a development build plays by a player's rules for the run (hair balls,\n"
           "                       cool-downs, the cats on offer, boxes and buffs as a player meets\n"
           "                       them); its developer tools stay in. A build for players is unchanged\n"
           "  --data-dir DIR       keep the save and caches in DIR instead of the default data folder\n"
           "                       ($VELMORA_DATA_DIR, else $XDG_DATA_HOME/velmora, else\n"
           "                       ~/.local/share/velmora)\n"
           "  --content DIR        read the game's content from DIR instead of the built-in folder\n"
           "  --authoring-dir DIR  where the costume fitting tool writes its fits, presets and\n"
           "                       thumbnails (never the content folder); default: the folder\n"
           "                       'authoring' in the data folder\n"
           "  --edition NAME       play as the edition NAME (velmora or brambleton)\n"
           "  --cloud-server URL   keep the cloud account and saves on the cloud server at URL instead of\n"
           "                       the data folder's own store (the edition may set accounts.cloudServer)\n"
           "  --scene NAME         start in a tool scene instead of the game: showcase (the model\n"
           "                       island), gallery (every icon and skin part), camera (the world camera\n"
           "                       on the model island), rewards (the reward window over the HUD),\n"
           "                       catsuse_fishing, _pair, _leap, _party, _ride, _balloon, _rides\n"
           "                       (cats using the island); in development builds also AuthSampleTest,\n"
           "                       AuthTest and FirebaseTest (the sign-in test scenes, on a test store)\n"
           "                       and costumetool (the costume fitting tool)\n"
           "  --help, -h           this text\n"
           "\n"
           "Relative file names are meant from the folder the game (or scripts/run.sh) was started in.\n"
           "\n"
           "Input script: one command per line, '#' starts a comment; seconds are game time, screen\n"
           "points are pixels of the screen from its bottom-left corner (1080x1920 unless --size says):\n"
           "  pointer mouse|touch        the device of the pointer commands that follow (default mouse)\n"
           "  wait SECONDS               frames without input\n"
           "  tap X Y [SECONDS]          press, held for the seconds if given, then release\n"
           "  tap-on NAME [SECONDS]      a tap where the object of that name in view stands (a hair\n"
           "                             ball, a cat, a button; of several, the one nearest the\n"
           "                             screen's middle); none in view: no tap. NAME may be a\n"
           "                             path, A/B: an object B under an ancestor named A\n"
           "  drag X1 Y1 X2 Y2 SECONDS   press, move evenly to the end over the seconds, release\n"
           "  rdrag X1 Y1 X2 Y2 SECONDS  the same with the mouse's right button (whatever the pointer)\n"
           "  move X Y                   the mouse moves there, no button\n"
           "  scroll DX DY               the mouse wheel\n"
           "  key NAME [SECONDS]         a key pressed (held), then released: escape, return, space,\n"
           "                             a..z, 0..9, f1..f12, up, down, left, right, ...\n"
           "  text WORDS                 the rest of the line typed in one frame\n"
           "  screenshot FILE            write the picture on screen to FILE, as --screenshot does\n"
           "  network offline|online     the device loses or regains its internet connection\n"
           "  away SECONDS               the player leaves the game for that long: it is paused, the\n"
           "                             clocks skip the time (with --game-clock) and it resumes\n"
           "  fast HOURS [STEP]          the fast clock: the player stays in the game for that many\n"
           "                             hours (at most 168) while each frame runs STEP seconds of\n"
           "                             game time (0.05 to 4, default 1); the clocks move with it\n"
           "                             (with --game-clock). The rules are the game's own in every\n"
           "                             frame: income, visits, cool-downs, days and playing time run\n"
           "                             as in play; a facility's pay-out comes up to one step late\n"
           "  repeat N ... end           the lines between play N times (1 to 1000); blocks may nest\n"
           "\n"
           "Exit status: 0 done, 1 a picture could not be written, 2 a bad command line or script.\n";
}

namespace {

// The options that switch something on; true when `a` is one of them.
bool SetFlag(HostOptions& o, const std::string& a) {
    static const std::pair<const char*, bool HostOptions::*> flags[] = {
        {"--headless", &HostOptions::headless}, {"--killed", &HostOptions::killed},
        {"--game-clock", &HostOptions::gameClock}, {"--offline", &HostOptions::offline},
        {"--as-player", &HostOptions::asPlayer},   {"--help", &HostOptions::help},
        {"-h", &HostOptions::help}};
    for (const auto& [name, member] : flags)
        if (a == name) {
            o.*member = true;
            return true;
        }
    return false;
}

// The options that take a text as it stands; the member it goes to, or none.
std::string HostOptions::*TextOption(const std::string& a) {
    static const std::pair<const char*, std::string HostOptions::*> texts[] = {
        {"--data-dir", &HostOptions::dataDir}, {"--content", &HostOptions::contentDir},
        {"--authoring-dir", &HostOptions::authoringDir}, {"--edition", &HostOptions::edition},
        {"--input", &HostOptions::inputScript}};
    for (const auto& [name, member] : texts)
        if (a == name) return member;
    return nullptr;
}

}  // namespace

ParseOutcome ParseHostOptions(const std::vector<std::string>& args) {
    ParseOutcome out;
    HostOptions& o = out.options;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string& dst) {
            if (i + 1 >= args.size()) {
                out.error = a + " needs a value";
                return false;
            }
            dst = args[++i];
            return true;
        };
        std::string v;
        if (SetFlag(o, a)) continue;
        if (std::string HostOptions::*text = TextOption(a)) {
            if (!value(o.*text)) return out;
            continue;
        }
        if (a == "--frames") {
            long n = 0;
            if (!value(v)) return out;
            if (!ParseNumber(v, n) || n < 0 || n > kMaxFrames) {
                out.error = "--frames takes a whole number of frames from 0 to " + std::to_string(kMaxFrames);
                return out;
            }
            o.frames = n;
        } else if (a == "--seconds") {
            double s = 0;
            if (!value(v)) return out;
            if (!ParseNumber(v, s) || s < 0 || s > kMaxSeconds) {
                out.error = "--seconds takes a decimal number of seconds from 0 to " +
                            std::to_string(static_cast<int>(kMaxSeconds));
                return out;
            }
            o.seconds = s;
        } else if (a == "--seed") {
            long n = 0;
            if (!value(v)) return out;
            if (!ParseNumber(v, n) || n < 0) {
                out.error = "--seed takes a whole number from 0";
                return out;
            }
            o.seed = n;
        } else if (a == "--step") {
            double s = 0;
            if (!value(v)) return out;
            if (!ParseNumber(v, s) || s < kMinStep || s > 1) {
                out.error = "--step takes a frame time in seconds (0.0001 to 1)";
                return out;
            }
            o.fixedStep = static_cast<float>(s);
        } else if (a == "--size") {
            HostSize size;
            if (!value(v)) return out;
            if (!ParseSize(v, size)) {
                out.error = "--size takes WIDTHxHEIGHT, each " + std::to_string(kMinSize) + " to " +
                            std::to_string(kMaxSize) + " (540x960)";
                return out;
            }
            o.size = size;
        } else if (a == "--cloud-server") {
            if (!value(o.cloudServer)) return out;
            if (o.cloudServer.rfind("http://", 0) != 0 && o.cloudServer.rfind("https://", 0) != 0) {
                out.error = "--cloud-server takes an http:// or https:// address";
                return out;
            }
        } else if (a == "--scene") {
            if (!value(o.scene)) return out;
            if (o.scene.empty()) {
                out.error = "--scene takes a scene name";
                return out;
            }
        } else if (a == "--screenshot") {
            if (!value(o.screenshot)) return out;
            if (o.screenshot.empty()) {
                out.error = "--screenshot takes a file name";
                return out;
            }
        } else {
            out.error = "unknown option " + a;
            return out;
        }
    }
    return out;
}

bool DevelopmentRules(const HostOptions& options, bool developmentBuild) {
    return developmentBuild && !options.asPlayer;
}

std::vector<std::string> ScriptOptions(const std::string& scriptPath) {
    // Only a regular file's first line, and only its first kilobyte: a device or a folder named as
    // the script is refused later by the script's own reading, never read here.
    std::error_code ec;
    // The error_code overload reports a missing or unreadable path as false and does not throw.
    if (!std::filesystem::is_regular_file(scriptPath, ec)) return {};
    std::ifstream in(scriptPath, std::ios::binary);
    std::string line(1024, '\0');
    in.read(line.data(), static_cast<std::streamsize>(line.size()));
    // A file shorter than the buffer leaves zero bytes behind the text; gcount tells how many
    // bytes are real. Without a line break the next step keeps everything read, so options past
    // the first 1024 bytes are not seen.
    line.resize(static_cast<size_t>(in.gcount()));
    line = line.substr(0, line.find('\n'));
    static const std::string kPrefix = "# options:";
    // Searching backwards from position 0 can match only at the very start, so a prefix after a
    // space does not count.
    if (line.rfind(kPrefix, 0) != 0) return {};
    // Words are split at white space with no quoting, so an option value here cannot contain a
    // space. The '\r' of a Windows line ending counts as white space and drops out.
    std::istringstream words(line.substr(kPrefix.size()));
    std::vector<std::string> options;
    for (std::string w; words >> w;) options.push_back(w);
    return options;
}

std::vector<std::string> WithScriptOptions(const std::vector<std::string>& args) {
    std::string script;
    // The last --input wins, as it does in the parser, so both settle on the same script. Writing
    // the bound as i + 1 also handles an empty list, and an --input without a value is left for
    // the parser to report.
    for (size_t i = 0; i + 1 < args.size(); ++i)
        if (args[i] == "--input") script = args[i + 1];
    if (script.empty()) return args;
    // The path is resolved here because ResolvePaths works on parsed options, and parsing comes
    // after this step.
    std::vector<std::string> all = ScriptOptions(ResolveFromCaller(script, CallerDirectory()));
    for (const std::string& a : all)
        if (a == "--input") return args;  // a script naming another script is not followed
    // The script's words become ordinary arguments, so a mistake among them is reported by the
    // parser just like a typed one.
    all.insert(all.end(), args.begin(), args.end());
    return all;
}

std::string CallerDirectory() {
    // A variable that is set but empty counts as unset.
    if (const char* caller = std::getenv("VELMORA_CALLER_DIR"); caller && *caller) return caller;
    std::error_code ec;
    const auto here = std::filesystem::current_path(ec);
    // If the current folder cannot be read the result is empty, and ResolveFromCaller then leaves
    // paths as they were given.
    return ec ? std::string() : here.string();
}

std::string ResolveFromCaller(const std::string& path, const std::string& callerDir) {
    if (path.empty() || callerDir.empty()) return path;
    const std::filesystem::path p(path);
    if (p.is_absolute()) return path;
    // The ".." parts are removed from the text alone, without looking at the disk, so the file
    // need not exist yet, as with a screenshot still to be written. Symbolic links are not
    // followed.
    return (std::filesystem::path(callerDir) / p).lexically_normal().string();
}

void ResolvePaths(HostOptions& options, const std::string& callerDir) {
    for (std::string* path :
         {&options.dataDir, &options.contentDir, &options.authoringDir, &options.inputScript, &options.screenshot})
        *path = ResolveFromCaller(*path, callerDir);
}

namespace {

// "de_DE.UTF-8" -> German; "zh_TW", "zh_HK" and "zh_Hant" are written in traditional characters.
std::string LanguageOfLocaleName(std::string name) {
    // Drops the encoding and the modifier, whichever comes first: "ja_JP.eucJP@euro" becomes
    // "ja_JP".
    if (const size_t cut = name.find_first_of(".@"); cut != std::string::npos) name.resize(cut);
    // "zh-Hant" and "zh_HANT" both become "zh_hant", so the searches below need one spelling.
    // tolower is undefined for negative values, hence the cast to unsigned char.
    for (char& c : name) c = c == '-' ? '_' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const std::string code = name.substr(0, name.find('_'));
    if (code == "zh") {
        // The region or script part decides. A bare "zh" or "zh_cn" matches none of these and
        // counts as simplified.
        const bool traditional =
            name.find("_tw") != std::string::npos || name.find("_hk") != std::string::npos ||
            name.find("_mo") != std::string::npos || name.find("hant") != std::string::npos;
        return traditional ? "ChineseTraditional" : "ChineseSimplified";
    }
    // Only the part before the first '_' is compared, so "pt_br" and "pt_pt" both give Portuguese.
    static const std::pair<const char*, const char*> kLanguages[] = {
        {"ko", "Korean"}, {"en", "English"}, {"ja", "Japanese"}, {"ru", "Russian"},
        {"fr", "French"}, {"de", "German"},  {"es", "Spanish"},  {"pt", "Portuguese"}};
    for (const auto& [iso, language] : kLanguages)
        if (code == iso) return language;
    return "";
}

}  // namespace

std::string SystemLanguageFromLocale(const std::function<const char*(const char*)>& getenv) {
    for (const char* variable : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = getenv(variable);
        if (!value || !*value) continue;
        std::string first(value);
        first = first.substr(0, first.find(':'));  // LANGUAGE lists languages by preference
        const std::string language = LanguageOfLocaleName(first);
        // The first variable with a value settles the matter even if its language is not in the
        // table: LANGUAGE "nl:de" with LANG "de_DE" gives English, since neither "de" is looked
        // at.
        return language.empty() ? "English" : language;
    }
    return "English";
}

}  // namespace velmora_host
