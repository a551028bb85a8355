#pragma once

#include <map>
#include <string>
#include <vector>

// This process's environment with extra set on top and the names in removed taken out.
std::map<std::string, std::string> EnvironmentWith(const std::map<std::string, std::string>& extra,
                                                   const std::vector<std::string>& removed = {});

struct ChildOutput {
    int exitStatus = -1;  // 128 + the signal when a signal ended it; -1 when it did not start
    std::string text;     // what it wrote to the captured stream
};

// Runs the program (a path, or a name looked up on PATH) with that environment and /dev/null as
// its standard input, and answers what it wrote to captured (STDOUT_FILENO or STDERR_FILENO).
ChildOutput RunChild(const std::vector<std::string>& arguments,
                     const std::map<std::string, std::string>& environment, int captured);
