/*
 * Copies the process arguments once into a function-local singleton and serves it as the real
 * ProcessInfo, so later reads no longer need argv.
 */
#include "platform/process/ProcessInfo.h"

#include <vector>

namespace platform {
namespace {

class CommandLine : public ProcessInfo {
  public:
    // A negative argc is taken as zero.
    void Record(int argc, char** argv) { arguments_.assign(argv, argv + (argc > 0 ? argc : 0)); }
    int argumentCount() override { return static_cast<int>(arguments_.size()); }
    std::string argument(int index) override {
        // Any index outside the recorded range answers an empty string.
        return index >= 0 && index < argumentCount() ? arguments_[static_cast<size_t>(index)] : "";
    }

  private:
    std::vector<std::string> arguments_;
};

CommandLine& TheCommandLine() {
    static CommandLine commandLine;
    return commandLine;
}

}  // namespace

template <>
ProcessInfo& Service<ProcessInfo>::Real() {
    return TheCommandLine();
}

void RecordProcessArguments(int argc, char** argv) {
    TheCommandLine().Record(argc, argv);
}

}  // namespace platform
