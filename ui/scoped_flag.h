#pragma once

#include <utility>

namespace form1 {

// Sets a flag for as long as it lives, and gives it its value back after.
class ScopedFlag {
public:
    explicit ScopedFlag(bool &flag)
        : flag_(flag)
        , previous_(std::exchange(flag, true))
    { }
    ScopedFlag(const ScopedFlag &) = delete;
    ScopedFlag &operator=(const ScopedFlag &) = delete;
    ~ScopedFlag() { flag_ = previous_; }

private:
    bool &flag_;
    bool previous_;
};

} // namespace form1
