#pragma once

#include <sys/types.h>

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

// Runs the program as RunChild does, but with its standard error a pipe whose reading end is
// closed before it starts, so that every write there fails; answers its exit status, as
// RunChild's.
int RunChildWithUnreadStandardError(const std::vector<std::string>& arguments,
                                    const std::map<std::string, std::string>& environment);

// Whether the process is there and has not ended: a child that has ended but was not reaped yet
// (its parent gone, say, and nobody reaping orphans) is not running.
bool IsRunning(pid_t pid);

// A process that a test started indirectly, killed at the end of the test's scope.
class KilledAtEnd {
  public:
    explicit KilledAtEnd(pid_t pid) : pid_(pid) {}
    ~KilledAtEnd();
    KilledAtEnd(const KilledAtEnd&) = delete;
    KilledAtEnd& operator=(const KilledAtEnd&) = delete;

  private:
    pid_t pid_;
};
