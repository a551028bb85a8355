#pragma once

#include <map>
#include <string>
#include <vector>

#include "support/TempDir.h"

// A world of the helper's own for one end-to-end test: a temporary HOME (preferences, Trash,
// ~/Applications) and a fake osascript first on PATH that keeps every script it is handed.
class Sandbox {
  public:
    Sandbox();

    std::string Home() const { return root_.Path() + "/home"; }
    std::string Root() const { return root_.Path(); }

    // ~/Applications/<name> with a Contents/Info.plist naming the identifier.
    std::string InstallApplication(const std::string& name, const std::string& identifier);
    std::string InstallMainApplication() {
        return InstallApplication("Sarventide.app", "com.velmorsa.Sarventide4");
    }

    // From now on the fake interpreter writes message to standard error and exits with status.
    void FailScripts(const std::string& message, int status = 1);

    // From now on the fake interpreter also runs these shell lines, after it has kept the script
    // and before it answers; $root names the sandbox there.
    void AddToInterpreter(const std::string& shellLines);

    // The scripts the fake interpreter was handed, in order.
    std::vector<std::string> Scripts() const;

    struct Run {
        int exitStatus = -1;
        std::string standardError;
    };
    // Runs the built helper with these arguments (the executable path comes first by itself) and
    // the sandbox's environment plus extra.
    Run RunHelper(const std::vector<std::string>& arguments,
                  const std::map<std::string, std::string>& extra = {}) const;
    // As RunHelper, started by way of launcher: a program and its arguments that go on to run
    // the helper's command line, as `env --ignore-signal=CHLD` does or `sh -c '... exec "$0"
    // "$@"'`.
    Run RunHelperThrough(const std::vector<std::string>& launcher,
                         const std::vector<std::string>& arguments) const;
    // As RunHelper, with standard error a pipe that nobody reads; answers the exit status.
    int RunHelperWithUnreadStandardError(const std::vector<std::string>& arguments) const;

    // The helper's own preference file and the main application's.
    std::string HelperPreferencesPath() const;
    std::string MainPreferencesPath() const;

  private:
    std::map<std::string, std::string> Environment(
        const std::map<std::string, std::string>& extra) const;
    std::vector<std::string> CommandLine(const std::vector<std::string>& arguments) const;

    TempDir root_;
};

// The path of the built helper executable inside its bundle.
std::string HelperExecutable();
