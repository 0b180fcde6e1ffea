#include "ui/tests/failing_allocator.h"

#include <cstdlib>
#include <new>

namespace {

// The tests that arm it run on one thread.
struct State {
    bool armed = false;
    std::size_t allowed = 0;
    std::size_t asked = 0;
};
State state;

void *Allocate(std::size_t size)
{
    if (state.armed) {
        ++state.asked;
        if (state.allowed == 0)
            throw std::bad_alloc();
        --state.allowed;
    }
    if (void *block = std::malloc(size == 0 ? 1 : size))
        return block;
    throw std::bad_alloc();
}

} // namespace

namespace failing_allocator {

Armed::Armed(std::size_t allowed)
{
    state = {true, allowed, 0};
}

Armed::~Armed()
{
    state.armed = false;
}

std::size_t Armed::asked() const
{
    return state.asked;
}

} // namespace failing_allocator

void *operator new(std::size_t size)
{
    return Allocate(size);
}
void *operator new[](std::size_t size)
{
    return Allocate(size);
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
