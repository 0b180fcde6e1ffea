/*
 * Turns JSON text into Json values and back, with helpers that encode UTF-8 and read whole files.
 * Parsing is a recursive descent over a single position: the first character picks the kind of
 * value, and arrays and objects call back for their contents. Writing walks the value the same way
 * and appends to one string. Text that does not parse throws std::runtime_error, while reading a
 * value as the wrong type throws std::bad_variant_access.
 */
#include "json.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace web_tests {

namespace {

void WriteString(std::string &out, std::string_view text)
{
    out += '"';
    for (const char character : text) {
        const auto byte = static_cast<unsigned char>(character);
        if (character == '"' || character == '\\') {
            out += '\\';
            out += character;
        } else if (byte < 0x20) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", byte);
            out += escape;
        } else {
            out += character;
        }
    }
    out += '"';
}

// The methods that read a value start at at_ and leave it just past what they took, or throw. The
// text is only viewed, so it must outlive the reader.
class Reader {
public:
    explicit Reader(std::string_view text)
        : text_(text)
    { }

    Json Value()
    {
        Blanks();
        if (at_ >= text_.size())
            Fail();
        switch (text_[at_]) {
        case '{':
            return Members();
        case '[':
            return Elements();
        case '"':
            return String();
        case 't':
            return Word("true", true);
        case 'f':
            return Word("false", false);
        case 'n':
            return Word("null", nullptr);
        default:
            return Number();
        }
    }

    void End()
    {
        Blanks();
        if (at_ != text_.size())
            Fail();
    }

private:
    [[noreturn]] void Fail() const
    {
        throw std::runtime_error("not JSON at " + std::to_string(at_) + ": " + std::string(text_.substr(0, 200)));
    }

    void Blanks()
    {
        while (
            at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\n' || text_[at_] == '\r' || text_[at_] == '\t'))
            ++at_;
    }

    bool Take(char character)
    {
        Blanks();
        if (at_ < text_.size() && text_[at_] == character) {
            ++at_;
            return true;
        }
        return false;
    }

    void Expect(char character)
    {
        if (!Take(character))
            Fail();
    }

    Json Word(std::string_view word, Json value)
    {
        if (text_.substr(at_, word.size()) != word)
            Fail();
        at_ += word.size();
        return value;
    }

    Json Number()
    {
        const std::size_t start = at_;
        // The scan only finds where the number may end; from_chars must then use all of it, so
        // "1-2" fails. A character that begins no JSON value also comes here, with nothing
        // scanned, and fails.
        while (at_ < text_.size() && std::string_view("+-0123456789.eE").find(text_[at_]) != std::string_view::npos)
            ++at_;
        double number = 0;
        const auto [end, error] = std::from_chars(text_.data() + start, text_.data() + at_, number);
        if (error != std::errc() || end != text_.data() + at_)
            Fail();
        return number;
    }

    unsigned Hex4()
    {
        if (at_ + 4 > text_.size())
            Fail();
        unsigned code = 0;
        const auto [end, error] = std::from_chars(text_.data() + at_, text_.data() + at_ + 4, code, 16);
        if (error != std::errc() || end != text_.data() + at_ + 4)
            Fail();
        at_ += 4;
        return code;
    }

    std::string String()
    {
        Expect('"');
        std::string out;
        while (at_ < text_.size() && text_[at_] != '"') {
            const char character = text_[at_++];
            if (character != '\\') {
                out += character;
                continue;
            }
            if (at_ >= text_.size())
                Fail();
            const char escaped = text_[at_++];
            switch (escaped) {
            case 'n':
                out += '\n';
                break;
            case 't':
                out += '\t';
                break;
            case 'r':
                out += '\r';
                break;
            case 'b':
                out += '\b';
                break;
            case 'f':
                out += '\f';
                break;
            case 'u': {
                unsigned code = Hex4();
                // A high surrogate and a low one are one character; an
                // unpaired one stays as it is.
                if (code >= 0xD800 && code < 0xDC00 && text_.substr(at_, 2) == "\\u") {
                    // Kept so that a second escape that is no low surrogate is read again on its
                    // own.
                    const std::size_t next = at_;
                    at_ += 2;
                    const unsigned low = Hex4();
                    if (low >= 0xDC00 && low < 0xE000)
                        code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
                    else
                        at_ = next;
                }
                AppendUtf8(out, code);
                break;
            }
            default:
                out += escaped;
            }
        }
        Expect('"');
        return out;
    }

    Json Elements()
    {
        Expect('[');
        Json::Array elements;
        // An empty array is settled before the first Value, which fails on a bracket that closes;
        // "[1,]" fails for that reason.
        if (!Take(']')) {
            do
                elements.push_back(Value());
            while (Take(','));
            Expect(']');
        }
        return elements;
    }

    Json Members()
    {
        Expect('{');
        Json::Object members;
        if (!Take('}')) {
            do {
                Blanks();
                std::string name = String();
                Expect(':');
                members.emplace(std::move(name), Value());
            } while (Take(','));
            Expect('}');
        }
        return members;
    }

    std::string_view text_;
    std::size_t at_ = 0;
};

const Json kNull;

} // namespace

// The first byte tells the length, and each later one carries six bits. 0x20AC takes the third
// case and gives E2 82 AC. The codes from Reader stay within four bytes, as a surrogate pair
// reaches 0x10FFFF at most.
void AppendUtf8(std::string &out, unsigned code)
{
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | code >> 6);
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | code >> 12);
        out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | code >> 18);
        out += static_cast<char>(0x80 | (code >> 12 & 0x3F));
        out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

std::string ReadFile(const std::string &path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        throw std::runtime_error("cannot read " + path);
    std::ostringstream contents;
    contents << file.rdbuf();
    return contents.str();
}

// This and the accessors below need the value to hold that type; a caller that is not sure tests
// it first, as Browser::Requests does with isNull.
bool Json::boolean() const
{
    return std::get<bool>(value_);
}

double Json::number() const
{
    return std::get<double>(value_);
}

const std::string &Json::string() const
{
    return std::get<std::string>(value_);
}

const Json::Array &Json::array() const
{
    return *std::get<std::shared_ptr<Array>>(value_);
}

const Json::Object &Json::object() const
{
    return *std::get<std::shared_ptr<Object>>(value_);
}

// A missing member, or a value that is no object, gives kNull, so lookups can be chained without
// checks between them. A member found is a reference into this object: one looked up in a
// temporary must be copied, as Browser::Requests does with its event.
const Json &Json::operator[](std::string_view name) const
{
    if (!isObject())
        return kNull;
    const auto found = object().find(name);
    return found == object().end() ? kNull : found->second;
}

std::string Json::Text() const
{
    std::string out;
    Write(out);
    return out;
}

void Json::Write(std::string &out) const
{
    if (isNull()) {
        out += "null";
    } else if (const bool *flag = std::get_if<bool>(&value_)) {
        out += *flag ? "true" : "false";
    } else if (const double *value = std::get_if<double>(&value_)) {
        char number[32];
        // Whole numbers below 1e15 are written without fraction or exponent, 42 as "42". Others
        // get 17 significant digits, enough to read the same double back, so 0.1 becomes
        // 0.10000000000000001.
        if (std::floor(*value) == *value && std::fabs(*value) < 1e15)
            std::snprintf(number, sizeof number, "%.0f", *value);
        else
            std::snprintf(number, sizeof number, "%.17g", *value);
        out += number;
    } else if (const auto *text = std::get_if<std::string>(&value_)) {
        WriteString(out, *text);
    } else if (isObject()) {
        out += '{';
        bool first = true;
        for (const auto &[name, member] : object()) {
            if (!first)
                out += ',';
            first = false;
            WriteString(out, name);
            out += ':';
            member.Write(out);
        }
        out += '}';
    } else {
        // Reached by elimination: a further kind of value would need its own branch above, or
        // array() would throw for it.
        out += '[';
        bool first = true;
        for (const Json &element : array()) {
            if (!first)
                out += ',';
            first = false;
            element.Write(out);
        }
        out += ']';
    }
}

Json Json::Parse(std::string_view text)
{
    Reader reader(text);
    Json value = reader.Value();
    // Without this, text after the first value would go unnoticed: "1 2" would parse as 1.
    reader.End();
    return value;
}

} // namespace web_tests
