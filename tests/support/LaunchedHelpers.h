#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "support/Sandbox.h"
#include "support/XvfbServer.h"

// The helper as desktop agents and schedulers start it: through a launcher of the test's own,
// several at once, on a display of the test's own.

// A sparse file of that many bytes in the sandbox's Trash.
void PutInTrash(const Sandbox& sandbox, const std::string& name, off_t bytes);

// A launcher that runs the helper's command line with the shell redirections given, such as
// "2>&-" to start it with standard error closed.
std::vector<std::string> ShellLauncher(const std::string& redirections);

// The helper run on the display, through launcher (which must pass DISPLAY on), with its alert
// answered by key; shown tells whether an alert appeared. When none appears, or the helper has
// not ended a minute after the key, the server is stopped, which ends the helper.
struct AnsweredRun {
    Sandbox::Run run;
    bool shown = false;
};
AnsweredRun RunAnsweringAlert(const Sandbox& sandbox, XvfbServer& server,
                              const std::vector<std::string>& launcher,
                              const std::vector<std::string>& arguments, const char* key);

// Starts count helpers with these arguments and environment ("NAME=value" texts on top of the
// sandbox's), holds each at a barrier until all have started, releases them together and
// answers their runs once all have ended.
std::vector<Sandbox::Run> RunReleasedTogether(const Sandbox& sandbox, int count,
                                              const std::vector<std::string>& arguments,
                                              const std::vector<std::string>& environment = {});

// The ids of the helper's windows that are on the display now.
std::vector<std::string> ShownAlerts(const XvfbServer& server);

// Presses key in the window; false when it is gone.
bool PressKeyIn(const XvfbServer& server, const std::string& window, const char* key);

// How many times text occurs in within.
int Occurrences(const std::string& within, const std::string& text);
