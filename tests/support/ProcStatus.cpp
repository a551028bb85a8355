/*
 * Finds the line "name:" in a /proc status text and parses the rest as hex. For example,
 * "SigIgn:\t0000000000001000" gives bit 13, which is signal 13. When no such line exists, the test
 * fails and 0 comes back.
 */
#include "support/ProcStatus.h"

#include <gtest/gtest.h>

#include <sstream>

std::uint64_t SignalSet(const std::string& status, const std::string& name) {
    std::istringstream lines(status);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind(name + ":", 0) == 0) {
            return std::stoull(line.substr(name.size() + 1), nullptr, 16);
        }
    }
    ADD_FAILURE() << "no " << name << " in " << status;
    return 0;
}
