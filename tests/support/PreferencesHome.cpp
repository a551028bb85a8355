/*
 * Gives a test a temporary HOME and a preferences store that has to load again, and offers a way
 * to read property lists independently through Python. The constructor saves HOME and
 * XDG_CONFIG_HOME, points HOME at the temporary folder and drops XDG_CONFIG_HOME. The destructor
 * puts both back. Both call ForgetLoad, so CorePreferences loads from whichever home holds at its
 * next use rather than keeping what it read before.
 */
#include "support/PreferencesHome.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "preferences/CorePreferences.h"

namespace {

// Copies the value, so a later setenv cannot change what was saved. An unset variable gives
// nothing, which Put turns back into unsetenv.
std::optional<std::string> Take(const char* name) {
    const char* value = std::getenv(name);
    return value == nullptr ? std::nullopt : std::optional<std::string>(value);
}

void Put(const char* name, const std::optional<std::string>& value) {
    if (value) {
        setenv(name, value->c_str(), 1);
    } else {
        unsetenv(name);
    }
}

// Resets CorePreferences' initialized flag and its defaults pointer, so a later call has to load
// everything again.
void ForgetLoad() {
    CorePreferences::HasInitialized = false;
    CorePreferences::dPreferenceDefaults = nullptr;
}

}  // namespace

PreferencesHome::PreferencesHome()
    : savedHome_(Take("HOME")), savedConfig_(Take("XDG_CONFIG_HOME")) {
    setenv("HOME", home_.Path().c_str(), 1);
    // With XDG_CONFIG_HOME unset, the preferences fall under HOME/.config, the folder ConfigFolder
    // names.
    unsetenv("XDG_CONFIG_HOME");
    ForgetLoad();
}

PreferencesHome::~PreferencesHome() {
    // This has to come before HOME is restored, so nothing the test loaded under the temporary
    // home lasts beyond the scope.
    ForgetLoad();
    Put("HOME", savedHome_);
    Put("XDG_CONFIG_HOME", savedConfig_);
}

const char* Python() {
    // Uses /usr/bin/python3 when it is executable. Otherwise python3 is looked up on PATH.
    return ::access("/usr/bin/python3", X_OK) == 0 ? "/usr/bin/python3" : "python3";
}

std::string PythonPlistRepr(const std::string& path) {
    // The system's interpreter: a version manager's shim costs a second a call.
    const std::string command =
        std::string(Python()) +
        " -c 'import plistlib,sys; v=plistlib.load(open(sys.argv[1],\"rb\")); "
        "print(repr(dict(sorted(v.items())) if isinstance(v,dict) else v))' '" +
        path + "' 2>&1";
    // 2>&1 merges Python's errors into the output, so a file that will not load comes back as its
    // traceback text. If popen fails, the pipe is null, the loop reads nothing and the result is
    // empty.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    std::string output;
    char buffer[4096];
    size_t count;
    while (pipe && (count = fread(buffer, 1, sizeof buffer, pipe.get())) > 0) {
        output.append(buffer, count);
    }
    // Drops print's trailing newline, so for example {'b': 1, 'a': True} comes back as "{'a':
    // True, 'b': 1}" with no newline at the end.
    while (!output.empty() && output.back() == '\n') {
        output.pop_back();
    }
    return output;
}
