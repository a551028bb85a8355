#pragma once

#include <cstdint>
#include <string>

// The bit of a signal in the signal sets of /proc/<pid>/status.
inline std::uint64_t SignalBit(int signal) {
    return std::uint64_t{1} << (signal - 1);
}

// A signal set of a /proc/<pid>/status text ("SigBlk", "SigIgn"), written there in hex; a test
// failure when the text has none.
std::uint64_t SignalSet(const std::string& status, const std::string& name);

// The C library's own two signals, which its posix_spawn leaves ignored in every child.
inline std::uint64_t CLibrarySignals() {
    return SignalBit(32) | SignalBit(33);
}
