/*
 * Estimates the blocks that a text change may need, and tries them out on the process heap.
 */
#include "edit_memory.h"

#include <windows.h>

#include <vector>

std::array<std::size_t, 6> BlocksForChange(std::size_t length, std::size_t replaced, bool grows)
{
    constexpr std::size_t kHeapGrowth = 4 << 20;
    return {grows ? (length + 1) * sizeof(wchar_t) : 0, replaced > 0 ? (replaced + 1) * sizeof(wchar_t) : 0, length,
        2 * length, 2 * length, kHeapGrowth};
}

bool HeapHasRoom(std::span<const std::size_t> blocks)
{
    const HANDLE heap = GetProcessHeap();
    std::vector<void *> taken;
    // Reserved first, so that push_back cannot throw and leak blocks already taken.
    taken.reserve(blocks.size());
    bool had = true;
    for (const std::size_t block : blocks) {
        if (block == 0)
            continue;
        // Each block is held until all are tried, as they must fit side by side.
        taken.push_back(HeapAlloc(heap, 0, block));
        had = taken.back() != nullptr;
        if (!had)
            break;
    }
    for (void *block : taken) {
        if (block != nullptr)
            HeapFree(heap, 0, block);
    }
    return had;
}
