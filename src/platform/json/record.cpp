/*
 * Checks JSON text in one pass, reads values straight out of it, writes values back as text and
 * words the messages for values that do not fit. ScanText comes first: its answer tells whether
 * the text is fit for TextReader, needs the document parser (repeated or escaped keys, numbers out
 * of range) or is refused. TextReader leaves out most syntax checks and relies on that scan having
 * passed. The Append functions write the same text as the document writer, and ReadContext counts
 * and logs the problems met while reading.
 */
#include "platform/json/record.h"

#include <charconv>
#include <cstring>
#include <fstream>
#include <sstream>
#include <unordered_set>

#include "platform/core/log.h"
#include "platform/core/utf8_text.h"

namespace engine::json {

namespace detail {
namespace {

// Length of the valid UTF-8 sequence at p (1..4), or 0 when the bytes are not valid UTF-8
// (overlong forms, surrogates and code points past U+10FFFF are invalid, as for the parser).
size_t Utf8Length(const unsigned char* p, const unsigned char* end) {
    return engine::Utf8SequenceLength(
        std::string_view(reinterpret_cast<const char*>(p), static_cast<size_t>(end - p)), 0);
}

// Gives -1 for any other character. The scanner turns that into a refusal; TextReader does not
// test for it, because its digits have been scanned before.
int HexDigit(unsigned char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool IsDigit(unsigned char c) {
    return c >= '0' && c <= '9';
}

// Strict JSON as the document parser takes it: an optional byte order mark, one value, then only
// whitespace (or a NUL byte, which the parser treats as the end).
class Scanner {
public:
    explicit Scanner(std::string_view text)
        : p_(reinterpret_cast<const unsigned char*>(text.data())), end_(p_ + text.size()) {}

    Scan Run() {
        // No JSON value starts with this byte, so it has to open the complete three-byte mark or
        // the text is invalid.
        if (p_ < end_ && *p_ == 0xEF) {
            if (end_ - p_ < 3 || p_[1] != 0xBB || p_[2] != 0xBF) return Scan::Invalid;
            p_ += 3;
        }
        Space();
        // Too deep a nesting comes back as a plain false like a syntax error, so the flag is
        // needed to tell the two apart.
        if (!Value(0)) return tooDeep_ ? Scan::TooDeep : Scan::Invalid;
        Space();
        // What follows a NUL byte is not looked at, so a value, a NUL and then arbitrary bytes
        // still pass.
        if (p_ < end_ && *p_ != '\0') return Scan::Invalid;
        // Reported only now, because a text with a repeated key may still turn out invalid further
        // on.
        return needTree_ ? Scan::NeedTree : Scan::Valid;
    }

private:
    void Space() {
        while (p_ < end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t')) ++p_;
    }

    // The length test comes first so that memcmp stays inside the text. The character after the
    // word is left to the caller: "nullx" passes here and fails where a comma, a bracket or the
    // end is expected.
    bool Literal(std::string_view word) {
        if (static_cast<size_t>(end_ - p_) < word.size() || std::memcmp(p_, word.data(), word.size()) != 0)
            return false;
        p_ += word.size();
        return true;
    }

    // `depth` is the number of containers around this value. The caller has skipped the whitespace
    // before it, and p_ ends just past the value without skipping what follows.
    bool Value(int depth) {
        if (p_ >= end_) return false;
        switch (*p_) {
            case '{':
                return Object(depth + 1);
            case '[':
                return Array(depth + 1);
            case '"':
                return String();
            case 't':
                return Literal("true");
            case 'f':
                return Literal("false");
            case 'n':
                return Literal("null");
            default:
                // Takes whatever is left; a character that is neither a minus nor a digit is
                // refused there.
                return Number();
        }
    }

    bool Object(int depth) {
        // The outermost container has depth 1, so exactly kMaxDepth levels pass. Testing before
        // going further down also bounds the recursion of Value, Object and Array.
        if (depth > kMaxDepth) {
            tooDeep_ = true;
            return false;
        }
        ++p_;
        Space();
        if (p_ < end_ && *p_ == '}') {
            ++p_;
            return true;
        }
        // A new set for each object: the same key in an outer and an inner object is not a repeat.
        ObjectKeys keys;
        for (;;) {
            const unsigned char* keyStart = p_;
            if (p_ >= end_ || *p_ != '"' || !String()) return false;
            // escaped_ must be read before the member's value is scanned, since each text scanned
            // resets it. Once needTree_ is set the keys no longer matter and are not collected.
            if (!needTree_ && (escaped_ || !keys.Add(KeyText(keyStart)))) needTree_ = true;
            Space();
            if (p_ >= end_ || *p_ != ':') return false;
            ++p_;
            Space();
            if (!Value(depth)) return false;
            Space();
            if (p_ >= end_) return false;
            if (*p_ == '}') {
                ++p_;
                return true;
            }
            if (*p_ != ',') return false;
            // After a comma the loop demands a quote again, so {"a":1,} is refused.
            ++p_;
            Space();
        }
    }

    // The key just scanned, without its quotes.
    std::string_view KeyText(const unsigned char* quote) const {
        // p_ stands just past the closing quote: for "ab" it is 4 bytes after the opening one, and
        // 4 - 2 gives the length 2. Call this before p_ moves on. The view points into the scanned
        // text.
        return {reinterpret_cast<const char*>(quote + 1), static_cast<size_t>(p_ - quote - 2)};
    }

    // The keys of one object. A key that repeats within its object (or one written with escapes,
    // which may spell an earlier key differently) sends the whole text to the document parser,
    // which keeps the last of repeated members; the direct reader would read each in turn onto the
    // same field.
    class ObjectKeys {
    public:
        // False when `key` is there already.
        bool Add(std::string_view key) {
            // The first 16 keys stay in a fixed array, so an object of usual size needs no
            // allocation here.
            if (count_ < kLinearKeys) {
                // One bit per key, chosen by length and last letter: a key whose bit is not yet set
                // cannot repeat an earlier one, so most keys are never compared.
                const uint64_t bit = uint64_t{1} << ((key.size() * 7 + static_cast<unsigned char>(
                                                                           key.empty() ? 0 : key.back())) &
                                                     63);
                // "id" has length 2 and ends in 'd' (100): 2 * 7 + 100 = 114, and 114 & 63 picks
                // bit 50. "ad" picks the same bit without being the same key, so a set bit calls
                // for the comparison and does not prove a repeat.
                if ((mask_ & bit) != 0)
                    for (size_t i = 0; i < count_; ++i)
                        if (small_[i] == key) return false;
                mask_ |= bit;
                small_[count_++] = key;
                return true;
            }
            // Many members (a large map): look them up instead of comparing each with each.
            if (large_.empty()) large_.insert(small_.begin(), small_.end());
            // The set holds the first 16 keys too by now, so the seventeenth is checked against
            // all before it. A key already there is not inserted and gives false.
            return large_.insert(key).second;
        }

    private:
        static constexpr size_t kLinearKeys = 16;
        std::array<std::string_view, kLinearKeys> small_;
        size_t count_ = 0;
        uint64_t mask_ = 0;
        std::unordered_set<std::string_view> large_;
    };

    bool Array(int depth) {
        if (depth > kMaxDepth) {
            tooDeep_ = true;
            return false;
        }
        ++p_;
        Space();
        if (p_ < end_ && *p_ == ']') {
            ++p_;
            return true;
        }
        for (;;) {
            if (!Value(depth)) return false;
            Space();
            if (p_ >= end_) return false;
            if (*p_ == ']') {
                ++p_;
                return true;
            }
            if (*p_ != ',') return false;
            // A value must follow the comma: in [1,] the closing bracket reaches Number, which
            // refuses it.
            ++p_;
            Space();
        }
    }

    // Moves p_ only when all four digits are good. "00e9" gives 0xE9.
    bool Hex4(unsigned& code) {
        if (end_ - p_ < 4) return false;
        code = 0;
        for (int i = 0; i < 4; ++i) {
            const int d = HexDigit(p_[i]);
            if (d < 0) return false;
            code = code * 16 + static_cast<unsigned>(d);
        }
        p_ += 4;
        return true;
    }

    // Starts at the opening quote and ends past the closing one. It checks without decoding;
    // decoding is left to ReadString.
    bool String() {
        ++p_;
        // Reset for each text, so that after a key the flag speaks of that key alone.
        escaped_ = false;
        for (;;) {
            while (p_ < end_ && *p_ >= 0x20 && *p_ < 0x80 && *p_ != '"' && *p_ != '\\') ++p_;
            // The end of the text came before a closing quote.
            if (p_ >= end_) return false;
            const unsigned char c = *p_;
            if (c == '"') {
                ++p_;
                return true;
            }
            // Control characters must be written as escapes.
            if (c < 0x20) return false;
            if (c == '\\') {
                escaped_ = true;
                if (++p_ >= end_) return false;
                const unsigned char e = *p_++;
                if (e == 'u') {
                    unsigned code = 0;
                    if (!Hex4(code)) return false;
                    // A low surrogate with no high one before it stands for no character.
                    if (code >= 0xDC00 && code <= 0xDFFF) return false;
                    if (code >= 0xD800 && code <= 0xDBFF) {
                        unsigned low = 0;
                        if (end_ - p_ < 2 || p_[0] != '\\' || p_[1] != 'u') return false;
                        p_ += 2;
                        if (!Hex4(low) || low < 0xDC00 || low > 0xDFFF) return false;
                    }
                } else if (e != '"' && e != '\\' && e != '/' && e != 'b' && e != 'f' && e != 'n' &&
                           e != 'r' && e != 't') {
                    return false;
                }
                continue;
            }
            // Plain characters, quotes, backslashes and control characters are dealt with above,
            // so a byte of 0x80 or more starts here.
            const size_t n = Utf8Length(p_, end_);
            if (n == 0) return false;
            p_ += n;
        }
    }

    // Checks the form and keeps no value; the caller sees to what follows the number.
    bool Number() {
        const unsigned char* start = p_;
        if (*p_ == '-') ++p_;
        if (p_ >= end_) return false;
        // A leading zero stands alone: of "01" only the 0 is taken, and the 1 left over makes the
        // caller refuse the text.
        if (*p_ == '0') {
            ++p_;
        } else if (*p_ >= '1' && *p_ <= '9') {
            while (p_ < end_ && IsDigit(*p_)) ++p_;
        } else {
            return false;
        }
        bool exponent = false;
        if (p_ < end_ && *p_ == '.') {
            ++p_;
            if (p_ >= end_ || !IsDigit(*p_)) return false;
            while (p_ < end_ && IsDigit(*p_)) ++p_;
        }
        if (p_ < end_ && (*p_ == 'e' || *p_ == 'E')) {
            exponent = true;
            ++p_;
            if (p_ < end_ && (*p_ == '+' || *p_ == '-')) ++p_;
            if (p_ >= end_ || !IsDigit(*p_)) return false;
            while (p_ < end_ && IsDigit(*p_)) ++p_;
        }
        // Only exponents and very long numbers can leave a double's range (the parser refuses
        // overflow, and underflow reads differently through from_chars): those go to the parser.
        if (exponent || p_ - start > 20) {
            // The conversion is done only to learn whether the number fits a double. 1e5 fits and
            // changes nothing; 1e400 is out of range and sets needTree_.
            double value = 0;
            const auto r = std::from_chars(reinterpret_cast<const char*>(start),
                                           reinterpret_cast<const char*>(p_), value);
            if (r.ec != std::errc()) needTree_ = true;
        }
        return true;
    }

    const unsigned char* p_;
    const unsigned char* end_;
    bool tooDeep_ = false;
    // Once set it stays set, and the scan goes on because the rest still has to be valid.
    bool needTree_ = false;
    bool escaped_ = false;  // the last text scanned held an escape
};

// Expects a code point up to 0x10FFFF with surrogate pairs already joined. 0xE9 takes the two-byte
// branch: 0xC0 | 3 and 0x80 | 0x29 give C3 A9.
void AppendUtf8(std::string& out, unsigned code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

}  // namespace

Scan ScanText(std::string_view text) {
    return Scanner(text).Run();
}

// Keeps pointers into `text` without copying it, so the text must outlive the reader and the views
// it returns.
TextReader::TextReader(std::string_view text) : p_(text.data()), end_(text.data() + text.size()) {
    // The first byte is enough, since the scan has refused an incomplete mark.
    if (end_ - p_ >= 3 && static_cast<unsigned char>(p_[0]) == 0xEF) p_ += 3;  // byte order mark
}

// Returns where the value starts and leaves p_ just past it, so [start, p_) is its exact text
// without the whitespace before it.
const char* TextReader::SkipValue() {
    SkipSpace();
    const char* start = p_;
    if (p_ >= end_) return start;
    auto skipString = [&] {
        ++p_;
        while (p_ < end_ && *p_ != '"') p_ += (*p_ == '\\') ? 2 : 1;
        if (p_ < end_) ++p_;
    };
    const char c = *p_;
    if (c == '"') {
        skipString();
    } else if (c == '{' || c == '[') {
        // One count serves both kinds of bracket because the scan has made sure that they pair up.
        // In [{"a":"]"}] it goes 1, 2, 1, 0; the bracket inside the text is skipped with the text.
        int depth = 0;
        do {
            const char d = *p_;
            if (d == '"') {
                skipString();
                // Jumps to the loop condition, where depth is still above zero because the text
                // lies inside a container.
                continue;
            }
            if (d == '{' || d == '[') ++depth;
            if (d == '}' || d == ']') --depth;
            ++p_;
        } while (depth > 0 && p_ < end_);
    } else {
        // A number, true, false or null ends at the first separator, closing bracket or
        // whitespace.
        while (p_ < end_ && *p_ != ',' && *p_ != ']' && *p_ != '}' && *p_ != ' ' && *p_ != '\n' &&
               *p_ != '\r' && *p_ != '\t')
            ++p_;
    }
    return start;
}

Value TextReader::TakeTree() {
    // Moves past the value before parsing it, so even after a failure reading goes on with what
    // follows.
    const char* start = SkipValue();
    try {
        return Value::parse(start, p_);
    } catch (const std::exception& e) {
        // Not reachable for a scanned text; a null makes the reader log the value as unreadable.
        Log::Error(std::string("json: cannot parse a value: ") + e.what());
        return Value();
    }
}

// p_ must stand on the opening quote. Earlier content of `out` is replaced, and p_ ends past the
// closing quote.
void TextReader::ReadString(std::string& out) {
    out.clear();
    ++p_;  // the opening quote
    for (;;) {
        const char* run = p_;
        while (p_ < end_ && *p_ != '"' && *p_ != '\\') ++p_;
        // Everything up to the next quote or backslash is copied in one piece, so a text without
        // escapes takes a single append.
        out.append(run, p_);
        if (p_ >= end_) return;
        if (*p_ == '"') {
            ++p_;
            return;
        }
        ++p_;  // the backslash
        if (p_ >= end_) return;
        const char e = *p_++;
        switch (e) {
            case 'b':
                out += '\b';
                break;
            case 'f':
                out += '\f';
                break;
            case 'n':
                out += '\n';
                break;
            case 'r':
                out += '\r';
                break;
            case 't':
                out += '\t';
                break;
            case 'u': {
                auto hex4 = [&] {
                    unsigned code = 0;
                    for (int i = 0; i < 4 && p_ < end_; ++i, ++p_)
                        code = code * 16 + static_cast<unsigned>(HexDigit(static_cast<unsigned char>(*p_)));
                    return code;
                };
                unsigned code = hex4();
                if (code >= 0xD800 && code <= 0xDBFF) {
                    p_ += 2;  // "\u" of the low half, checked by the scan
                    const unsigned low = hex4();
                    // Each half carries ten bits. D83D and DE00 give 0x10000 + (0x3D << 10) +
                    // 0x200 = 0x1F600.
                    code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
                }
                AppendUtf8(out, code);
                break;
            }
            default:
                out += e;
                break;  // " \ /
        }
    }
}

// Without escapes the key comes back as a view into the text itself; otherwise it is decoded into
// `scratch`, and the view is good only until `scratch` changes.
std::string_view TextReader::ReadKey(std::string& scratch) {
    SkipSpace();
    const char* start = p_ + 1;
    const char* q = start;
    while (q < end_ && *q != '"' && *q != '\\') ++q;
    if (q < end_ && *q == '"') {
        p_ = q + 1;
        return std::string_view(start, static_cast<size_t>(q - start));
    }
    // Only q has moved so far, so p_ is still on the opening quote, where ReadString has to start.
    ReadString(scratch);
    return scratch;
}

// Finds where the number begins and ends and what form it has, without converting it. When no
// number is next it returns false, with `number` untouched and only whitespace skipped.
bool TextReader::TakeNumber(Number& number) {
    SkipSpace();
    if (p_ >= end_ || !(*p_ == '-' || IsDigit(static_cast<unsigned char>(*p_)))) return false;
    number.begin = p_;
    number.negative = *p_ == '-';
    number.integer = true;
    if (number.negative) ++p_;
    while (p_ < end_ && IsDigit(static_cast<unsigned char>(*p_))) ++p_;
    if (p_ < end_ && *p_ == '.') {
        // Judged by spelling, not value: 1.0 and 1e3 both count as not integer.
        number.integer = false;
        ++p_;
        while (p_ < end_ && IsDigit(static_cast<unsigned char>(*p_))) ++p_;
    }
    if (p_ < end_ && (*p_ == 'e' || *p_ == 'E')) {
        number.integer = false;
        ++p_;
        if (p_ < end_ && (*p_ == '+' || *p_ == '-')) ++p_;
        while (p_ < end_ && IsDigit(static_cast<unsigned char>(*p_))) ++p_;
    }
    number.end = p_;
    return true;
}

void AppendInteger(std::string& out, std::int64_t value) {
    // The longest value, the lowest 64-bit one, takes 20 characters with its sign, so the
    // conversion cannot run out of room and its error code needs no test. No NUL is written; r.ptr
    // marks the end.
    char buffer[24];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, r.ptr);
}

void AppendUnsigned(std::string& out, std::uint64_t value) {
    // The largest value has 20 digits, so this fits as well.
    char buffer[24];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, r.ptr);
}

// `value` must be finite, as the library's conversion requires; FiniteOrZero below replaces other
// values. A whole number keeps its fraction: 1 is written as 1.0.
void AppendDouble(std::string& out, double value) {
    // The same conversion the document writer uses, so both texts agree digit for digit.
    std::array<char, 64> buffer{};
    const char* end = nlohmann::detail::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    out.append(buffer.data(), static_cast<size_t>(end - buffer.data()));
}

void AppendString(std::string& out, std::string_view text) {
    // The length before the opening quote, so that a text found invalid halfway can be taken back
    // completely.
    const size_t mark = out.size();
    out += '"';
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const auto* end = p + text.size();
    while (p < end) {
        const auto* run = p;
        while (p < end && *p >= 0x20 && *p < 0x80 && *p != '"' && *p != '\\') ++p;
        out.append(reinterpret_cast<const char*>(run), static_cast<size_t>(p - run));
        if (p >= end) break;
        const unsigned char c = *p;
        if (c >= 0x80) {
            const size_t n = Utf8Length(p, end);
            if (n == 0) {
                // Invalid UTF-8: let the document writer replace it exactly as DumpJson does.
                out.resize(mark);
                out += DumpJson(Value(std::string(text)));
                return;
            }
            // Valid characters beyond ASCII are copied as they are, not escaped.
            out.append(reinterpret_cast<const char*>(p), n);
            p += n;
            continue;
        }
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\f':
                out += "\\f";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default: {
                static const char kHex[] = "0123456789abcdef";
                out += "\\u00";
                out += kHex[c >> 4];
                out += kHex[c & 0xF];
            }
        }
        ++p;
    }
    out += '"';
}

}  // namespace detail

// Returns an empty text when the nesting is within the limit, otherwise the message.
std::string DepthProblem(std::string_view text) {
    // Counts brackets outside texts, whether or not the rest is valid: the parser decides that. A
    // NUL byte outside a text is where the parser ends (and where the direct reader ends): nothing
    // after it is read, so nothing after it is counted.
    int depth = 0;
    bool inText = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (!inText && c == '\0') break;
        if (inText) {
            // The character after a backslash is skipped, so \" does not end the text and the
            // brackets after it are not counted.
            if (c == '\\')
                ++i;
            else if (c == '"')
                inText = false;
        } else if (c == '"') {
            inText = true;
        } else if (c == '{' || c == '[') {
            // Counts as the scanner does: kMaxDepth levels pass and one more is refused.
            if (++depth > kMaxDepth)
                return "not accepted: nested deeper than " + std::to_string(kMaxDepth) + " levels";
        } else if (c == '}' || c == ']') {
            // A stray closing bracket can take the count below zero; the parser refuses such a
            // text anyway.
            --depth;
        }
    }
    return {};
}

std::optional<Value> ParseJson(std::string_view text, std::string* error) {
    return ParseJsonAs<Value>(text, error);
}

std::optional<Value> ParseJsonFile(const std::string& path, std::string* error) {
    std::optional<std::string> text = detail::ReadFile(path, error);
    if (!text) return std::nullopt;
    std::string parseError;
    std::optional<Value> value = ParseJson(*text, &parseError);
    // The path is added only to parse errors, since the messages of ReadFile name it already.
    if (!value && error) *error = path + ": " + parseError;
    return value;
}

std::string DumpJson(const Value& value, int indent) {
    try {
        // With `replace`, invalid UTF-8 becomes the replacement character instead of throwing; the
        // false keeps characters beyond ASCII unescaped.
        return value.dump(indent, ' ', false, Value::error_handler_t::replace);
    } catch (const std::exception& e) {
        // Only reachable through memory exhaustion; the caller gets an empty text and a log line.
        Log::Error(std::string("json: cannot write a document: ") + e.what());
        return {};
    }
}

namespace detail {

std::optional<std::string> ReadFile(const std::string& path, std::string* error) {
    // Binary mode keeps the bytes as they are on disk, without newline translation.
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        if (error) *error = "cannot open " + path;
        return std::nullopt;
    }
    std::ostringstream text;
    text << file.rdbuf();
    // Looks at the file's own state. Copying an empty file sets the fail state on `text` instead,
    // so an empty file gives an empty text and no error.
    if (file.bad()) {
        if (error) *error = "cannot read " + path;
        return std::nullopt;
    }
    return std::move(text).str();
}

std::string PathText(const Path* path) {
    // Each Path knows only its parent, so the steps are collected from the inside out and written
    // in reverse, as in items[2].name.
    std::vector<const Path*> chain;
    for (const Path* p = path; p; p = p->parent) chain.push_back(p);
    std::string text;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        const Path* p = *it;
        // An empty key marks a list element, which is named by its index.
        if (p->key.empty()) {
            text += '[';
            text += std::to_string(p->index);
            text += ']';
        } else {
            if (!text.empty()) text += '.';
            text += p->key;
        }
    }
    // A null path, or one that gives no text, stands for the whole document.
    return text.empty() ? std::string("(document)") : text;
}

namespace {

// Texts, lists and objects are named by kind without their content, which keeps log lines short
// whatever the document holds.
std::string Describe(const Value& v) {
    switch (v.type()) {
        case Value::value_t::null:
            return "null";
        case Value::value_t::boolean:
            return v.get<bool>() ? "true" : "false";
        case Value::value_t::string:
            return "a text";
        case Value::value_t::number_integer:
        case Value::value_t::number_unsigned:
        case Value::value_t::number_float:
            return "the number " + v.dump();
        case Value::value_t::array:
            return "a list";
        case Value::value_t::object:
            return "an object";
        default:
            return "an unreadable value";
    }
}

std::string Prefix(std::string_view label) {
    if (label.empty()) return "json: ";
    return "json (" + std::string(label) + "): ";
}

}  // namespace

// Returns false, as Report does, so a reader can log and fail in one return statement.
bool ReadContext::Fail(const Path* path, std::string_view expected, const Value& found,
                       std::string_view outcome) {
    std::string problem = "expected " + std::string(expected) + ", found " + Describe(found);
    // A given outcome takes the place of the usual ending. Without one, a null path adds no ending
    // at all, and a member's message reads like "expected a number, found null; keeping the
    // default".
    if (!outcome.empty()) {
        problem += "; ";
        problem += outcome;
    } else if (path) {
        problem += "; keeping the default";
    }
    return Report(path, problem);
}

bool ReadContext::Report(const Path* path, std::string_view problem) {
    ++errors_;
    // Only the latest problem is kept as text; the earlier ones remain in the count and in the
    // log.
    lastError_ = "'" + PathText(path) + "': " + std::string(problem);
    Log::Error(Prefix(label_) + lastError_);
    return false;
}

void LogReadFailure(std::string_view label, std::string_view error) {
    Log::Error(Prefix(label) + "cannot read: " + std::string(error));
}

double FloatToNumber(float value) {
    // JSON has no form for infinity or NaN, so they are replaced before any digits are made.
    if (!std::isfinite(value)) {
        Log::Warning("json: a float that is not a finite number is written as 0");
        return 0.0;
    }
    char buffer[64];
    // Goes through the shortest decimal digits of the float, so 0.1f is written as 0.1; a plain
    // cast to double would give 0.10000000149011612.
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, value);
    double shortest = 0.0;
    const auto parsed = std::from_chars(buffer, written.ptr, shortest);
    // Should the shortest float digits ever round differently through a double, write the exact value.
    if (written.ec != std::errc() || parsed.ec != std::errc() || static_cast<float>(shortest) != value)
        return static_cast<double>(value);
    return shortest;
}

double FiniteOrZero(double value) {
    if (std::isfinite(value)) return value;
    Log::Warning("json: a number that is not finite is written as 0");
    return 0.0;
}

}  // namespace detail
}  // namespace engine::json
