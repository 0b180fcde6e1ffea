#include "ui/tests/failing_allocator.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <memory>
#include <new>

namespace {

// Armed to let `allowed` allocations succeed, the allocator lets exactly
// that many succeed: of operator new, and where it fails malloc too, of
// malloc.
TEST(FailingAllocator, LetsExactlyTheAllowedAllocationsSucceed)
{
    for (const std::size_t allowed : {0u, 1u, 3u}) {
        SCOPED_TRACE(allowed);
        std::array<std::unique_ptr<int>, 8> blocks;
        std::size_t made = 0;
        {
            const failing_allocator::Armed armed(allowed);
            try {
                for (; made < blocks.size(); ++made)
                    blocks[made] = std::make_unique<int>();
            } catch (const std::bad_alloc &) { }
        }
        EXPECT_EQ(made, allowed) << "by operator new";
        if (GLINTMARK_FAILS_MALLOC) {
            std::array<void *, 8> taken {};
            std::size_t succeeded = 0;
            {
                const failing_allocator::Armed armed(allowed);
                for (void *&block : taken) {
                    block = std::malloc(16);
                    succeeded += block != nullptr ? 1 : 0;
                }
            }
            for (void *block : taken)
                std::free(block);
            EXPECT_EQ(succeeded, allowed) << "by malloc";
        }
    }
}

} // namespace
