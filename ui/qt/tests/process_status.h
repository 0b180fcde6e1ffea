#pragma once

#include <fstream>
#include <string>
#include <string_view>

// A figure of this process that Linux gives in KiB in /proc/self/status, by
// its field's name: "VmRSS" (its resident memory), "VmSize" (its address
// space); 0 where there is none.
inline long ProcessStatusKiB(std::string_view field)
{
    std::ifstream status("/proc/self/status");
    std::string key;
    long kib = 0;
    while (status >> key) {
        if (key.size() == field.size() + 1 && key.starts_with(field) && key.back() == ':' && status >> kib)
            return kib;
        status.ignore(1 << 16, '\n');
    }
    return 0;
}
