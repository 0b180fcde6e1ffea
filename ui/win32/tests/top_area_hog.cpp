#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

/*
 * Takes the free address space of the area that 64-bit Wine reserves at the
 * top of every process at its start, from 0x7ffffe000000 on (32 MB, for
 * top-down allocations and Wine's own heap), away from another process,
 * and gives it back, for scripts/oom-windows.sh:
 *   top_area_hog reserve PID FILE    FILE lists what it reserved
 *   top_area_hog release PID FILE
 * The oom-hog tool's hog.exe takes the free address space below 4 GB, and
 * `prlimit --as` keeps the process from mapping more above it; this area is
 * mapped already, so neither takes it, and the process allocates from it
 * where all else is gone: a headroom of some 30 MB beyond the one chosen.
 */

namespace {

constexpr ULONG_PTR kTopArea = 0x7ffffe000000;
constexpr ULONG_PTR kGranularity = 0x10000;

int Reserve(HANDLE process, std::FILE *list)
{
    MEMORY_BASIC_INFORMATION region {};
    SIZE_T taken = 0;
    for (ULONG_PTR at = kTopArea; VirtualQueryEx(process, reinterpret_cast<void *>(at), &region, sizeof region);
         at = reinterpret_cast<ULONG_PTR>(region.BaseAddress) + region.RegionSize) {
        if (region.State != MEM_FREE)
            continue;
        const ULONG_PTR start
            = (reinterpret_cast<ULONG_PTR>(region.BaseAddress) + kGranularity - 1) & ~(kGranularity - 1);
        const ULONG_PTR end = reinterpret_cast<ULONG_PTR>(region.BaseAddress) + region.RegionSize;
        if (end <= start)
            continue;
        if (void *reserved
            = VirtualAllocEx(process, reinterpret_cast<void *>(start), end - start, MEM_RESERVE, PAGE_NOACCESS)) {
            std::fprintf(list, "%llx\n", static_cast<unsigned long long>(reinterpret_cast<ULONG_PTR>(reserved)));
            taken += end - start;
        }
    }
    std::printf("top area: %.1f MB reserved\n", static_cast<double>(taken) / (1 << 20));
    return 0;
}

int Release(HANDLE process, std::FILE *list)
{
    unsigned long long address = 0;
    while (std::fscanf(list, "%llx", &address) == 1)
        VirtualFreeEx(process, reinterpret_cast<void *>(static_cast<ULONG_PTR>(address)), 0, MEM_RELEASE);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    const bool reserve = argc == 4 && std::strcmp(argv[1], "reserve") == 0;
    if (argc != 4 || (!reserve && std::strcmp(argv[1], "release") != 0)) {
        std::fprintf(stderr, "usage: top_area_hog reserve|release PID FILE\n");
        return 2;
    }
    const HANDLE process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_QUERY_INFORMATION, FALSE,
        static_cast<DWORD>(std::strtoul(argv[2], nullptr, 10)));
    std::FILE *list = std::fopen(argv[3], reserve ? "w" : "r");
    if (process == nullptr || list == nullptr) {
        std::fprintf(stderr, "top_area_hog: no process %s, or no file %s\n", argv[2], argv[3]);
        return 1;
    }
    const int status = reserve ? Reserve(process, list) : Release(process, list);
    std::fclose(list);
    CloseHandle(process);
    return status;
}
