#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

/*
 * The JSON that the tests exchange with chromedriver and with the page: a
 * value, its text and the reading of a text. Strings are UTF-8.
 */

namespace web_tests {

// `code`, a Unicode scalar value, as UTF-8 behind `out`.
void AppendUtf8(std::string &out, unsigned code);

// The bytes of a file.
std::string ReadFile(const std::string &path);

class Json {
public:
    using Array = std::vector<Json>;
    using Object = std::map<std::string, Json, std::less<>>;

    Json() = default;
    Json(std::nullptr_t) { }
    Json(bool value)
        : value_(value)
    { }
    Json(double value)
        : value_(value)
    { }
    Json(int value)
        : value_(static_cast<double>(value))
    { }
    Json(std::size_t value)
        : value_(static_cast<double>(value))
    { }
    Json(const char *value)
        : value_(std::string(value))
    { }
    Json(std::string_view value)
        : value_(std::string(value))
    { }
    Json(std::string value)
        : value_(std::move(value))
    { }
    Json(Array value)
        : value_(std::make_shared<Array>(std::move(value)))
    { }
    Json(Object value)
        : value_(std::make_shared<Object>(std::move(value)))
    { }

    bool isNull() const { return std::holds_alternative<std::monostate>(value_); }
    bool isObject() const { return std::holds_alternative<std::shared_ptr<Object>>(value_); }
    bool boolean() const;
    double number() const;
    std::size_t count() const { return static_cast<std::size_t>(number()); }
    const std::string &string() const;
    const Array &array() const;
    const Object &object() const;
    // The member with that name, or null where there is none.
    const Json &operator[](std::string_view name) const;
    const Json &operator[](std::size_t index) const { return array().at(index); }

    std::string Text() const;
    // Throws std::runtime_error where `text` is not JSON.
    static Json Parse(std::string_view text);

private:
    void Write(std::string &out) const;

    std::variant<std::monostate, bool, double, std::string, std::shared_ptr<Array>, std::shared_ptr<Object>> value_;
};

} // namespace web_tests
