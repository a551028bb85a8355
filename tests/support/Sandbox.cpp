/*
 * Builds the helper's sandbox on disk and runs the built helper inside it. The constructor lays
 * out a home, a bin folder and a scripts folder, and installs a fake osascript shell script there.
 * That script files each script it receives as a numbered text and sources optional hook and fail
 * files from the sandbox root. FailScripts and AddToInterpreter write those files, and Scripts
 * reads the kept scripts back. Each Run method builds the command line and a sandboxed
 * environment, then starts the child through ChildProcess.
 */
#include "support/Sandbox.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <stdexcept>

#include "support/ChildProcess.h"

// HELPER_BUNDLE_DIR is a compile-time string giving the built bundle's folder.
std::string HelperExecutable() {
    return std::string(HELPER_BUNDLE_DIR) + "/Contents/MacOS/Sarventide4Helper";
}

Sandbox::Sandbox() {
    std::filesystem::create_directories(Home() + "/Applications");
    std::filesystem::create_directories(Root() + "/bin");
    std::filesystem::create_directories(Root() + "/scripts");
    const std::string fake = Root() + "/bin/osascript";
    // Each kept script is named by the number of files already in scripts, zero-padded to four
    // digits (0000.txt, 0001.txt, …). That way name order matches arrival order for up to 10000
    // scripts. The hook runs after the script is kept and before the fail check. fail.status is
    // read only when fail exists.
    WriteFile(fake,
              "#!/bin/sh\n"
              "# Keeps what it is handed; answers the error in ../fail when that file exists.\n"
              "root=$(dirname \"$0\")/..\n"
              "n=$(ls \"$root/scripts\" | wc -l)\n"
              "cat > \"$root/scripts/$(printf %04d \"$n\").txt\"\n"
              "if [ -f \"$root/hook\" ]; then . \"$root/hook\"; fi\n"
              "if [ -f \"$root/fail\" ]; then\n"
              "  cat \"$root/fail\" >&2\n"
              "  exit \"$(cat \"$root/fail.status\")\"\n"
              "fi\n"
              "exit 0\n");
    ::chmod(fake.c_str(), 0755);
}

std::string Sandbox::InstallApplication(const std::string& name, const std::string& identifier) {
    std::string bundle = Home() + "/Applications/" + name;
    WriteFile(bundle + "/Contents/Info.plist",
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
              "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
              "<plist version=\"1.0\">\n<dict>\n"
              "\t<key>CFBundleIdentifier</key>\n\t<string>" +
                  identifier +
                  "</string>\n"
                  "</dict>\n</plist>\n");
    return bundle;
}

// Writes the message and the status as two files, which the fake reads on every later call. There
// is no call that clears them.
void Sandbox::FailScripts(const std::string& message, int status) {
    WriteFile(Root() + "/fail", message);
    WriteFile(Root() + "/fail.status", std::to_string(status));
}

void Sandbox::AddToInterpreter(const std::string& shellLines) {
    // Each call replaces the hook file, so only the latest lines take effect.
    WriteFile(Root() + "/hook", shellLines + "\n");
}

std::vector<std::string> Sandbox::Scripts() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(Root() + "/scripts")) {
        names.push_back(entry.path().string());
    }
    // directory_iterator yields entries in no set order. Sorting the zero-padded names puts them
    // back in the order the scripts came in.
    std::sort(names.begin(), names.end());
    std::vector<std::string> scripts;
    for (const std::string& name : names) {
        scripts.push_back(ReadFile(name));
    }
    return scripts;
}

std::string Sandbox::HelperPreferencesPath() const {
    return Home() + "/.config/com.velmorsa.Sarventide4Helper.plist";
}

std::string Sandbox::MainPreferencesPath() const {
    return Home() + "/.config/com.velmorsa.Sarventide4.plist";
}

std::map<std::string, std::string> Sandbox::Environment(
    const std::map<std::string, std::string>& extra) const {
    // Root()/bin comes first on PATH, so the fake osascript is found before any real one. An entry
    // in extra replaces the sandbox's HOME or PATH, because it is assigned after them.
    std::map<std::string, std::string> sandboxed{
        {"HOME", Home()}, {"PATH", Root() + "/bin:/usr/local/bin:/usr/bin:/bin"}};
    for (const auto& [name, value] : extra) {
        sandboxed[name] = value;
    }
    return EnvironmentWith(sandboxed, {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM",
                                       "XDG_CONFIG_HOME", "XDG_DATA_HOME", "QT_SCALE_FACTOR"});
}

std::vector<std::string> Sandbox::CommandLine(const std::vector<std::string>& arguments) const {
    std::vector<std::string> argText{HelperExecutable()};
    argText.insert(argText.end(), arguments.begin(), arguments.end());
    return argText;
}

Sandbox::Run Sandbox::RunHelper(const std::vector<std::string>& arguments,
                                const std::map<std::string, std::string>& extra) const {
    // Run stores child.text as standardError, so STDERR_FILENO selects the stream whose text is
    // captured.
    ChildOutput child = RunChild(CommandLine(arguments), Environment(extra), STDERR_FILENO);
    return Run{child.exitStatus, child.text};
}

Sandbox::Run Sandbox::RunHelperThrough(const std::vector<std::string>& launcher,
                                       const std::vector<std::string>& arguments) const {
    // The launcher's words go first and the helper's full command line follows. For example,
    // {"env", "--ignore-signal=CHLD"} with {"--x"} runs "env --ignore-signal=CHLD <helper> --x".
    // No extra environment is passed here.
    std::vector<std::string> argText = launcher;
    for (const std::string& word : CommandLine(arguments)) {
        argText.push_back(word);
    }
    ChildOutput child = RunChild(argText, Environment({}), STDERR_FILENO);
    return Run{child.exitStatus, child.text};
}

int Sandbox::RunHelperWithUnreadStandardError(const std::vector<std::string>& arguments) const {
    return RunChildWithUnreadStandardError(CommandLine(arguments), Environment({}));
}
