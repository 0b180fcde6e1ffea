#pragma once

#include <cstddef>

/*
 * The global operator new of a test program, which fails where a test says
 * so: a test arms it to let `allowed` more allocations succeed and to throw
 * std::bad_alloc at every one after them, until it is disarmed. It also
 * counts the allocations asked for while it is armed, failed ones included.
 * Linked into a program, failing_allocator.cpp replaces operator new and
 * delete for all of it.
 */
namespace failing_allocator {

// Arms the allocator for as long as it lives.
class Armed {
public:
    explicit Armed(std::size_t allowed);
    Armed(const Armed &) = delete;
    Armed &operator=(const Armed &) = delete;
    ~Armed();

    // The allocations asked for since it was armed.
    std::size_t asked() const;
};

} // namespace failing_allocator
