#include "ui/tests/failing_allocator.h"

#include <cerrno>
#include <cstdlib>
#include <new>

namespace {

// The tests that arm it run on one thread.
struct State {
    bool armed = false;
    std::size_t allowed = 0;
    std::size_t smallest = 0;
};
State state;

// Whether an allocation of `size` bytes fails.
bool Fails(std::size_t size)
{
    if (!state.armed || size < state.smallest)
        return false;
    if (state.allowed == 0)
        return true;
    --state.allowed;
    return false;
}

} // namespace

namespace failing_allocator {

Armed::Armed(std::size_t allowed, std::size_t smallest)
{
    state = {true, allowed, smallest};
}

Armed::~Armed()
{
    state.armed = false;
}

} // namespace failing_allocator

#if GLINTMARK_FAILS_MALLOC
// glibc's own allocator, which the replaced malloc below hands on to.
extern "C" {
void *__libc_malloc(std::size_t size);
void *__libc_calloc(std::size_t count, std::size_t size);
void *__libc_realloc(void *block, std::size_t size);
void __libc_free(void *block);
}
#endif

// operator new for the C++ standard library's containers: it asks Fails()
// once, and then a malloc that does not ask again.
void *operator new(std::size_t size)
{
    if (Fails(size))
        throw std::bad_alloc();
#if GLINTMARK_FAILS_MALLOC
    void *block = __libc_malloc(size == 0 ? 1 : size);
#else
    void *block = std::malloc(size == 0 ? 1 : size);
#endif
    if (block != nullptr)
        return block;
    throw std::bad_alloc();
}

void *operator new[](std::size_t size)
{
    return ::operator new(size);
}

void *operator new(std::size_t size, const std::nothrow_t &) noexcept
{
    try {
        return ::operator new(size);
    } catch (const std::bad_alloc &) {
        return nullptr;
    }
}

void *operator new[](std::size_t size, const std::nothrow_t &) noexcept
{
    return ::operator new(size, std::nothrow);
}

void operator delete(void *block) noexcept
{
    std::free(block);
}

void operator delete[](void *block) noexcept
{
    std::free(block);
}

void operator delete(void *block, std::size_t) noexcept
{
    std::free(block);
}

void operator delete[](void *block, std::size_t) noexcept
{
    std::free(block);
}

void operator delete(void *block, const std::nothrow_t &) noexcept
{
    std::free(block);
}

void operator delete[](void *block, const std::nothrow_t &) noexcept
{
    std::free(block);
}

#if GLINTMARK_FAILS_MALLOC
// malloc for Qt's containers, which take their memory from it: glibc's
// own, where the test lets it have the memory.
extern "C" {
void *malloc(std::size_t size)
{
    if (Fails(size)) {
        errno = ENOMEM;
        return nullptr;
    }
    return __libc_malloc(size);
}

void *calloc(std::size_t count, std::size_t size)
{
    if (Fails(count * size)) {
        errno = ENOMEM;
        return nullptr;
    }
    return __libc_calloc(count, size);
}

void *realloc(void *block, std::size_t size)
{
    // glibc's realloc to no size frees the block, which takes no memory.
    if ((block == nullptr || size > 0) && Fails(size)) {
        errno = ENOMEM;
        return nullptr;
    }
    return __libc_realloc(block, size);
}

void free(void *block)
{
    __libc_free(block);
}
}
#endif
