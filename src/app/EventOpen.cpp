/*
 * Handles the Open event. It loads the preferences and quits at once when the main application's
 * bundle cannot be found. It then walks the process arguments and runs the job of each switch it
 * knows, logging the whole argument list when none was recognised. Every path ends in Quit(0).
 */
#include "app/App.h"
#include "platform/base/StringArray.h"
#include "platform/base/Text.h"
#include "platform/process/ProcessInfo.h"
#include "platform/process/SystemLog.h"
#include "preferences/CorePreferences.h"

void App::Event_Open() {
    // Loaded first, so that the handlers below read the stored values.
    CorePreferences::Load();

    if (App().GetSarventide() == nullptr) {
        System::DebugLog(std::string("Failed to find Sarventide.app. Operation halted.") +
                         platform::EndOfLine + "Fresh reinstall recommended.");
        platform::Quit(0);
        return;
    }

    platform::ProcessInfo& processInfo = platform::Service<platform::ProcessInfo>::Get();
    const int argumentCount = processInfo.argumentCount();
    platform::StringArray arguments;
    bool handled = false;

    // Index 0 is included, so the program's own path is also compared and collected for the log.
    // Several switches on one command line each run their job, in order.
    for (int index = 0; index < argumentCount; ++index) {
        const std::string argument = processInfo.argument(index);
        arguments.push_back(argument);

        if (platform::TextEquals(argument, "-TrashChanged")) {
            handled = true;
            // A false answer means the Trash folder was not found. The helper then quits without
            // looking at any later argument.
            if (!App().Handle_WatchTrash()) {
                platform::Quit(0);
                return;
            }
        } else if (platform::TextEquals(argument, "-Scheduler")) {
            handled = true;
            ShowSarventide(kRunScheduledScan);
        } else if (platform::TextEquals(argument, "-QuerySuggestRun")) {
            handled = true;
            App().Handle_QuerySuggestRun();
        }

        platform::RuntimeBackgroundTask();
    }

    // Example: started with only its own path, arguments holds that one entry, and the log lists
    // it under the message.
    if (!handled) {
        System::DebugLog(
            "Unhandled or missing required arguments: " + std::string(platform::EndOfLine) +
            platform::Join(arguments, platform::EndOfLine));
    }

    platform::Quit(0);
}
