#pragma once

#include <cstddef>
#include <cstdlib>

/*
 * The global operator new of a test program, which fails where a test says
 * so: a test arms it to let `allowed` more allocations succeed and to throw
 * std::bad_alloc at every one after them, until it is disarmed; or only the
 * allocations of at least `smallest` bytes, as where a program has room left
 * for small blocks but none for a copy of a large text.
 * Linked into a program, failing_allocator.cpp replaces operator new and
 * delete for all of it, and with glibc, where no sanitizer keeps the heap,
 * malloc too, which Qt's containers take their memory from.
 */

// AddressSanitizer, as GCC and clang each say it is on.
#if defined(__SANITIZE_ADDRESS__)
#define GLINTMARK_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define GLINTMARK_UNDER_ASAN 1
#endif
#endif

#if defined(__GLIBC__) && !defined(GLINTMARK_UNDER_ASAN)
#define GLINTMARK_FAILS_MALLOC 1
#else
#define GLINTMARK_FAILS_MALLOC 0
#endif

namespace failing_allocator {

// Arms the allocator for as long as it lives.
class Armed {
public:
    explicit Armed(std::size_t allowed, std::size_t smallest = 0);
    Armed(const Armed &) = delete;
    Armed &operator=(const Armed &) = delete;
    ~Armed();
};

} // namespace failing_allocator
