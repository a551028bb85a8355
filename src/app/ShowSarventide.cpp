/*
 * Sends a command to the main application through AppleScript. It builds a tell block that names
 * the bundle by its path, activates it and gives the single command that the mode selects. It then
 * compiles and runs the block, and logs the message and the script only for errors that do not
 * report success.
 */
#include "app/App.h"
#include "platform/base/Text.h"
#include "platform/process/ScriptRunner.h"
#include "platform/process/SystemLog.h"

namespace {

// The path between double quotes, its backslashes and double quotes escaped, so that the
// interpreter reads exactly that path whatever it holds.
std::string AppleScriptStringLiteral(const std::string& text) {
    // Example: the path a"b becomes "a\"b", and a backslash is doubled the same way.
    std::string literal = "\"";
    for (char c : text) {
        if (c == '\\' || c == '"') {
            literal += '\\';
        }
        literal += c;
    }
    return literal + "\"";
}

}  // namespace

void App::ShowSarventide(int mode) {
    platform::FolderItemPtr bundle = App().GetSarventide();
    // GetSarventide has already logged the missing bundle, so this returns without another
    // message.
    if (bundle == nullptr) {
        return;
    }

    const std::string eol = platform::EndOfLine;
    std::string script = "tell application " + AppleScriptStringLiteral(bundle->AbsolutePath()) +
                         eol + "activate" + eol;
    if (mode == kSecureEmptyTrash) {
        script += "SecureEmptyTrash" + eol;
    } else if (mode == kOpenPreferences) {
        script += "OpenPreferences" + eol;
    } else if (mode == kUninstallTrashedApps) {
        script += "UninstallTrashedApps" + eol;
    } else if (mode == kRunScheduledScan) {
        script += "RunScheduledScan" + eol;
    } else if (mode == kBeginQuorvel) {
        script += "BeginQuorvel" + eol;
    } else {
        // An unknown mode is logged, and nothing is compiled or sent.
        System::DebugLog("Failed to launch Sarventide due to an unknown argument.");
        return;
    }
    script += "end tell";

    platform::ScriptRunner runner;
    runner.Compile(script);
    runner.Execute();
    platform::ScriptErrorPtr error = runner.Error();

    if (error == nullptr) {
        return;
    }
    // An error with an available code of 0, or one whose message InStr finds "no error" in, is
    // taken as success and not logged.
    if (error->ErrorCodeAvailable() && error->Errorcode() == 0) {
        return;
    }
    if (platform::InStr(0, error->Message(), "no error") != 0) {
        return;
    }
    // The full script follows the message, so the log shows which command failed.
    System::DebugLog("AppleScript Error: " + error->Message());
    System::DebugLog("AppleScript Code:");
    System::DebugLog(script);
}
