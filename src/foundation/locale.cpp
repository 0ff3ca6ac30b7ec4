/*
 * Reads a tab-separated string table into rows with one text per language, keeps the current
 * language, and turns a key with arguments into finished text. LoadStored parses the rows first
 * and then counts the talk lines from their keys, so that order matters. Locale::Init takes the
 * language from the saved setting or else from the device, and then tells the listeners. The
 * language, the initialized flag and the listeners live in one shared state. SetLocale changes and
 * saves the language without notifying anyone; a caller that wants listeners to know must also
 * call SendLanguageChangeEvent.
 */
#include "foundation/locale.h"

#include <algorithm>
#include <cctype>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "platform/app/application.h"
#include "platform/core/log.h"
#include "platform/core/resources.h"
#include "platform/core/static_state.h"
#include "platform/storage/player_prefs.h"
#include "foundation/plural.h"
#include "foundation/prefs_keys.h"

namespace {

struct LocaleState {
    // Until Init or SetLocale runs this is enum value 0, for which Code() gives "af".
    SystemLanguage currentLanguage = static_cast<SystemLanguage>(0);
    bool initialized = false;
    // Id and callback, kept in the order of subscription, which is also the order of the calls.
    std::vector<std::pair<int, std::function<void()>>> listeners;
    int nextListenerId = 0;
};
engine::EngineStatic<LocaleState> state;

std::string Unescape(const std::string& field) {
    std::string out;
    out.reserve(field.size());
    for (size_t i = 0; i < field.size(); ++i) {
        // A backslash at the very end has no partner and is kept as it is.
        if (field[i] == '\\' && i + 1 < field.size()) {
            const char next = field[i + 1];
            if (next == 'n') {
                out += '\n';
                ++i;
                continue;
            }
            if (next == 't') {
                out += '\t';
                ++i;
                continue;
            }
            if (next == '\\') {
                out += '\\';
                ++i;
                continue;
            }
        }
        // An unknown escape such as \q also ends up here: the backslash is copied now and the q in
        // the next round.
        out += field[i];
    }
    return out;
}

// Keeps empty fields: "a", tab, tab, "b" gives three fields, and a trailing tab gives an empty
// last one. The result has at least one field even for an empty line, so callers may read index 0.
std::vector<std::string> SplitTabs(const std::string& line) {
    std::vector<std::string> fields;
    size_t start = 0;
    while (true) {
        const size_t tab = line.find('\t', start);
        fields.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
        if (tab == std::string::npos) break;
        start = tab + 1;
    }
    return fields;
}

// Returns a pointer into the given row, valid only as long as that row stays in place. Names must
// match exactly, including case; null means there is no such column.
std::string* ColumnOf(StringData& row, const std::string& name) {
    if (name == "Korean") return &row.Korean;
    if (name == "English") return &row.English;
    if (name == "Japanese") return &row.Japanese;
    if (name == "ChineseSimplified") return &row.ChineseSimplified;
    if (name == "ChineseTraditional") return &row.ChineseTraditional;
    if (name == "Russian") return &row.Russian;
    if (name == "French") return &row.French;
    if (name == "German") return &row.German;
    if (name == "Spanish") return &row.Spanish;
    if (name == "Portuguese") return &row.Portuguese;
    return nullptr;
}

}  // namespace

// ---- StringData / LocaleData ------------------------------------------------------------------

const std::string& StringData::Column(SystemLanguage language) const {
    switch (language) {
        case SystemLanguage::French: return French;
        case SystemLanguage::German: return German;
        case SystemLanguage::Japanese: return Japanese;
        case SystemLanguage::Korean: return Korean;
        case SystemLanguage::Portuguese: return Portuguese;
        case SystemLanguage::Russian: return Russian;
        case SystemLanguage::Spanish: return Spanish;
        case SystemLanguage::ChineseSimplified: return ChineseSimplified;
        case SystemLanguage::ChineseTraditional: return ChineseTraditional;
        // A language without a column of its own reads English. An empty cell in an existing
        // column is returned empty, with no fallback.
        default: return English;
    }
}

const std::vector<std::string>& LocaleData::ColumnNames() {
    static const std::vector<std::string> names = {"Korean", "English", "Japanese", "ChineseSimplified",
                                                   "ChineseTraditional", "Russian", "French", "German",
                                                   "Spanish", "Portuguese"};
    return names;
}

// A bad header gives no rows at all, while a bad line costs only that line. Repeated keys are not
// checked here: each one becomes its own row.
std::vector<StringData> LocaleData::ParseTsv(const std::string& text, const std::string& source) {
    std::vector<StringData> rows;
    std::vector<std::string> lines;
    {
        size_t start = 0;
        // The "or equal" lets an empty text, or a text ending in a line break, give one last empty
        // line. It is skipped later, or reported when it is the header.
        while (start <= text.size()) {
            size_t end = text.find('\n', start);
            std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
            // Files with Windows line ends would otherwise keep a carriage return in the last
            // field, and the last column name would not match.
            if (!line.empty() && line.back() == '\r') line.pop_back();
            lines.push_back(std::move(line));
            if (end == std::string::npos) break;
            start = end + 1;
        }
    }
    if (lines.empty() || lines.front().empty()) {
        engine::Log::Error("[LocaleData] " + source + ": no header line");
        return rows;
    }
    std::string header = lines.front();
    // Drops a UTF-8 byte order mark, which would otherwise stick to the first column name and make
    // the "key" check fail.
    if (header.rfind("\xEF\xBB\xBF", 0) == 0) header.erase(0, 3);
    const std::vector<std::string> columns = SplitTabs(header);
    if (columns.empty() || columns[0] != "key") {
        engine::Log::Error("[LocaleData] " + source + ": the header must begin with \"key\"");
        return rows;
    }
    for (size_t c = 1; c < columns.size(); ++c) {
        // An empty row used only to ask whether the column name is known. Unknown columns are
        // reported once here and passed over silently in each line.
        StringData probe;
        if (!ColumnOf(probe, columns[c]))
            engine::Log::Warning("[LocaleData] " + source + ": unknown column \"" + columns[c] + "\" ignored");
    }
    for (size_t i = 1; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        if (line.empty()) continue;
        std::vector<std::string> fields = SplitTabs(line);
        const std::string where = source + " line " + std::to_string(i + 1);
        // Also keeps columns[c] in range below. Fewer fields are allowed: with the columns key,
        // Korean and English, a line of two fields fills Korean and leaves English empty.
        if (fields.size() > columns.size()) {
            engine::Log::Error("[LocaleData] " + where + ": more fields than columns; skipped");
            continue;
        }
        if (fields[0].empty()) {
            engine::Log::Error("[LocaleData] " + where + ": empty key; skipped");
            continue;
        }
        StringData row;
        // The key is stored as written; only the texts are unescaped.
        row.stringKey = fields[0];
        for (size_t c = 1; c < fields.size(); ++c)
            if (std::string* column = ColumnOf(row, columns[c])) *column = Unescape(fields[c]);
        rows.push_back(std::move(row));
    }
    return rows;
}

// The result is never null. If the table is missing, an error is logged and the caller gets data
// without rows.
std::shared_ptr<LocaleData> LocaleData::LoadStored() {
    auto data = std::make_shared<LocaleData>();
    auto text = engine::Resources::LoadText(TablePath);
    if (!text) {
        engine::Log::Error("[LocaleData] missing string table: " + TablePath);
        return data;
    }
    data->stringList = ParseTsv(*text, TablePath);
    data->InitCatTalkLength();
    return data;
}

// Counts the numbered lines of each situation and character pair into a flat table, at situation *
// 5 + character: situation 2 with character 3 goes to 13. The two sizes must cover the enum
// values, since the write has no range check, and GetCatTalkLenth repeats the 5.
void LocaleData::InitCatTalkLength() {
    constexpr int kSituations = 21;
    constexpr int kCharacters = 5;
    std::unordered_set<std::string> keys;
    for (const auto& row : stringList) keys.insert(row.stringKey);
    talkLength.assign(kSituations * kCharacters, 0);
    for (CatTalkSituation s : Enums::Get<CatTalkSituation>()) {
        for (CatCharacter c : Enums::Get<CatCharacter>()) {
            const std::string prefix = "catTalk." + Enums::Name(s) + "." + Enums::Name(c) + "#";
            // Numbers start at 0 and must have no gaps: with #0, #1 and #3 present, the count is 2
            // and #3 is not counted.
            for (int n = 0; n < 100; ++n) {
                if (!keys.count(prefix + std::to_string(n))) {
                    talkLength[static_cast<int>(s) * kCharacters + static_cast<int>(c)] = n;
                    break;
                }
            }
        }
    }
}

int LocaleData::GetCatTalkLenth(CatTalkSituation situation, CatCharacter catCharacter) const {
    const int index = static_cast<int>(situation) * 5 + static_cast<int>(catCharacter);
    // Values outside the table, or a table not yet filled, log an error and give 0.
    if (index < 0 || index >= static_cast<int>(talkLength.size())) {
        engine::Log::Error("[LocaleData] no talk length for situation " + Enums::Name(situation) + " and " +
                           Enums::Name(catCharacter));
        return 0;
    }
    return talkLength[index];
}

// ---- LanguageHelper ---------------------------------------------------------------------------

std::string LanguageHelper::Get2LetterISOCodeFromLanguage(SystemLanguage language) {
    // Indexed by the numeric value of the language, so the order must follow the enum. Three
    // entries are ZH, so the code alone can't tell those languages apart.
    static const char* const codes[] = {"AF", "AR", "EU", "BY", "BG", "CA", "ZH", "CS", "DA", "NL", "EN",
                                        "ET", "FO", "FI", "FR", "DE", "EL", "IW", "HU", "IS", "IN", "IT",
                                        "JA", "KO", "LV", "LT", "NO", "PL", "PT", "RO", "RU", "SH", "SK",
                                        "SL", "ES", "SV", "TH", "TR", "UK", "VI", "ZH", "ZH"};
    const int n = static_cast<int>(language);
    // Needed because a stored language is cast from a plain number without a check.
    if (n < 0 || n >= static_cast<int>(std::size(codes))) return "EN";
    return codes[n];
}

std::string LanguageHelper::Get2LetterISOCodeFromSystemLanguage() {
    // Uses the device's language, not the one the player has chosen.
    return Get2LetterISOCodeFromLanguage(Locale::DeviceLanguage());
}

// ---- Locale -----------------------------------------------------------------------------------

const std::vector<SystemLanguage>& Locale::availableLanguage() {
    using L = SystemLanguage;
    // The ten languages of the string table.
    static const std::vector<SystemLanguage> languages = {
        L::Korean,  L::English, L::Japanese, L::ChineseSimplified, L::ChineseTraditional,
        L::Russian, L::French,  L::German,   L::Spanish,           L::Portuguese};
    return languages;
}

// Should list the same languages as availableLanguage and StringData::Column; a language missing
// here is replaced by English in SetLocale.
bool Locale::IsSupported(SystemLanguage language) {
    using L = SystemLanguage;
    switch (language) {
        case L::English:
        case L::French:
        case L::German:
        case L::Japanese:
        case L::Korean:
        case L::Portuguese:
        case L::Russian:
        case L::Spanish:
        case L::ChineseSimplified:
        case L::ChineseTraditional: return true;
        default: return false;
    }
}

SystemLanguage Locale::currentLanguage() { return state->currentLanguage; }
bool Locale::Initialized() { return state->initialized; }

SystemLanguage Locale::DeviceLanguage() {
    // The platform gives the language as a name. A name the enum doesn't have becomes Unknown,
    // which SetLocale then turns into English.
    return Enums::Parse<SystemLanguage>(engine::Application::systemLanguage()).value_or(SystemLanguage::Unknown);
}

// Runs once; later calls return without notifying anyone.
void Locale::Init() {
    auto& s = *state;
    if (s.initialized) return;
    if (engine::PlayerPrefs::HasKey(PrefsKeys::LANGUAGE)) {
        // Used as stored: a language outside the supported list reads the English column.
        s.currentLanguage = static_cast<SystemLanguage>(engine::PlayerPrefs::GetInt(PrefsKeys::LANGUAGE));
    } else {
        // Also saves the choice, so from the next start the stored value is used even if the
        // device language changes.
        SetLocale(DeviceLanguage());
    }
    // Set before the event, so a listener that asks Initialized() gets true and one that calls
    // Init() returns at once.
    s.initialized = true;
    SendLanguageChangeEvent();
}

void Locale::SetLocale(SystemLanguage language) {
    // The state must be set before saving, because SaveLanguageSetting ignores its argument and
    // writes the state. An unsupported language is therefore stored as English.
    state->currentLanguage = IsSupported(language) ? language : SystemLanguage::English;
    SaveLanguageSetting(language);
}

void Locale::SaveLanguageSetting(SystemLanguage /*language*/) {
    engine::PlayerPrefs::SetInt(PrefsKeys::LANGUAGE, static_cast<int>(state->currentLanguage));
}

void Locale::SendLanguageChangeEvent() {
    // A copy: listeners may subscribe or unsubscribe while the event runs.
    const auto listeners = state->listeners;
    // Because of the copy, a listener removed during the event may still be called this once, and
    // one added waits for the next event. Empty callbacks are skipped, since calling one would
    // throw.
    for (const auto& [id, listener] : listeners)
        if (listener) listener();
}

int Locale::AddLanguageChangeListener(std::function<void()> listener) {
    auto& s = *state;
    // The counter is raised first, so ids start at 1 and 0 is never given out.
    s.listeners.emplace_back(++s.nextListenerId, std::move(listener));
    return s.nextListenerId;
}

void Locale::RemoveLanguageChangeListener(int id) {
    auto& l = state->listeners;
    // An unknown id removes nothing, and the remaining listeners keep their order.
    l.erase(std::remove_if(l.begin(), l.end(), [id](const auto& entry) { return entry.first == id; }), l.end());
}

int Locale::LanguageChangeListenerCount() { return static_cast<int>(state->listeners.size()); }

std::string Locale::GetArgs(SystemLanguage language, const std::string& key, const std::vector<engine::FormatArg>& args) {
    const StringData* row = StringData::Find(key);
    if (!row) {
        engine::Log::Error("No exist locale key: " + key);
        // A missing key shows up on screen as the key in brackets, so "shop.title" reads
        // "[shop.title]".
        return engine::Format("[{0}]", key);
    }
    // A counted word takes its form first ("{0} {0|gift|gifts}"), then the placeholders are filled.
    const std::string text = plural::ChooseForms(row->Column(language), language, args);
    return engine::Format(text, std::span<const engine::FormatArg>(args.data(), args.size()));
}

bool Locale::IsExist(const std::string& key) { return StringData::IsExist(key); }

std::string Locale::Code() {
    std::string code = LanguageHelper::Get2LetterISOCodeFromLanguage(currentLanguage());
    // The detour through unsigned char is needed because tolower is undefined for negative char
    // values.
    std::transform(code.begin(), code.end(), code.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return code;
}

// The enum's numeric value, not a position in availableLanguage().
int Locale::Index() { return static_cast<int>(currentLanguage()); }
