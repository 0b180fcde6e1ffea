#pragma once

#include "ui/german_texts.h"

#include <exception>
#include <new>
#include <string_view>

namespace form1 {

// An error with one of the window's own messages, which the application's
// error handler shows as it is. Made without allocating, so that it can be
// thrown when memory is short.
class WindowError : public std::exception {
public:
    // `message` is one of the window's own messages (german_texts.h).
    explicit WindowError(std::string_view message)
        : message_(message)
    { }

    const char *what() const noexcept override { return message_.data(); }

private:
    std::string_view message_;
};

// Of an error being handled, the message that the error box shows, in UTF-8
// where `own` says so (the window's own messages, and where the error knows
// no better, kUnknownError and kOutOfMemory), else in the system's encoding
// of what an error from elsewhere says. Call it from a catch block; it
// takes no memory, which may be what ran out, and the message lives as long
// as that catch block.
struct ErrorMessage {
    std::string_view text;
    bool own;
};

inline ErrorMessage CurrentErrorMessage() noexcept
{
    try {
        throw;
    } catch (const std::bad_alloc &) {
        return {kOutOfMemory, true};
    } catch (const WindowError &error) {
        return {error.what(), true};
    } catch (const std::exception &error) {
        return {error.what(), false};
    } catch (...) {
        return {kUnknownError, true};
    }
}

} // namespace form1
