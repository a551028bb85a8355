/*
 * Runs the program's start-up as its entry point does, and checks the order of its steps, the
 * single application object, and how exceptions that leave the open event are handled.
 * RunWithAppRecord repeats the entry sequence by hand so that a test can replace parts of App's
 * class record before it is registered. RecordingTrace and RecordingLog collect the steps and the
 * log lines.
 */
#include "app/Startup.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/App.h"
#include "platform/base/Exceptions.h"
#include "support/RecordingLog.h"
#include "support/RecordingTrace.h"
#include "support/TemporaryHome.h"

using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

// Runs the start-up as the process entry does, with App's class record changed by adjust.
template <class Adjust>
int RunWithAppRecord(Adjust adjust) {
    // The same order the first test's trace shows: runtime first, then registration, the run,
    // finalizing, and RuntimeExit, whose value becomes the status.
    platform::RuntimeInit();
    platform::ClassRecord record = App::ClassRecord();
    adjust(record);
    platform::RegisterClass(record);
    Startup::Main();
    Startup::ModuleFinalize();
    return platform::RuntimeExit();
}

}  // namespace

TEST(Startup, RunsEveryStepInOrderAndExitsWithZero) {
    TemporaryHome home;
    RecordingLog log;
    RecordingTrace trace;
    // ProgramMain returns 0 once the run has quit and every release step has run.
    EXPECT_EQ(Startup::ProgramMain(), 0);
    EXPECT_THAT(
        trace.steps,
        ElementsAre("RuntimeInit", "ModuleInitialize", "RegisterClass App",
                    "RegisterClass wndAlertTrashUninstall", "RegisterClass wndAlertTrashSize",
                    "RegisterClass AppIconCanvas", "RuntimeSetExceptionHelper", "EarlyStartup",
                    "RuntimeInitExternalClasses", "InitPluginEntrypoints", "NewAppInstance",
                    "RuntimeRegisterAppObject", "RunFrameworkInitialization", "LateStartup",
                    "RuntimeRun", "Quit", "RuntimeRun quit", "ModuleFinalize",
                    "ReleaseFrameworkModuleState", "CorePreferences.ReleaseDefaults",
                    "RuntimeExit"));
}

TEST(Startup, AppAnswersTheObjectThatWasConstructedOnce) {
    int constructed = 0;
    // The class keyword is spelled out because App also names a function here, which hides the
    // plain type name.
    class App* seenInOpen = nullptr;
    platform::Application* registered = nullptr;
    int status = RunWithAppRecord([&](platform::ClassRecord& record) {
        auto make = record.newInstance;
        // make is captured by value, so the wrapper still calls the record's own factory after
        // newInstance is replaced.
        record.newInstance = [&, make] {
            ++constructed;
            return make();
        };
        record.openEvent = [&](platform::Application&) {
            seenInOpen = &App();
            registered = platform::GetAppObject();
            EXPECT_EQ(&App(), seenInOpen);
            // Quitting with 0 ends the run, so start-up goes on to shutdown and returns status 0.
            platform::Quit(0);
        };
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(constructed, 1);
    ASSERT_NE(seenInOpen, nullptr);
    // The object App() answers is the one registered as the application object.
    EXPECT_EQ(static_cast<platform::Application*>(seenInOpen), registered);
}

TEST(Startup, AnExceptionLeavingOpenIsLoggedAndExitsWithOne) {
    RecordingLog log;
    RecordingTrace trace;
    int status = RunWithAppRecord([](platform::ClassRecord& record) {
        record.openEvent = [](platform::Application&) {
            throw platform::NilObjectException("nothing there");
        };
    });
    EXPECT_EQ(status, 1);
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_THAT(log.lines[0], HasSubstr("NilObjectException"));
    EXPECT_THAT(log.lines[0], HasSubstr("nothing there"));
    // Shutdown still follows, after the exception was reported.
    EXPECT_THAT(trace.steps,
                ::testing::IsSupersetOf({"UnhandledException", "ModuleFinalize", "RuntimeExit"}));
    // Gives the index of a step's first occurrence in the trace; the superset check above ensures
    // each step is there.
    auto at = [&](const char* step) {
        return std::find(trace.steps.begin(), trace.steps.end(), step) - trace.steps.begin();
    };
    EXPECT_LT(at("UnhandledException"), at("ModuleFinalize"));
    EXPECT_LT(at("ModuleFinalize"), at("RuntimeExit"));
}

TEST(Startup, AnyExceptionClassIsCaught) {
    RecordingLog log;
    int status = RunWithAppRecord([](platform::ClassRecord& record) {
        // A thrown int, which is no exception class, still ends with status 1 and exactly one log
        // line.
        record.openEvent = [](platform::Application&) { throw 42; };
    });
    EXPECT_EQ(status, 1);
    EXPECT_EQ(log.lines.size(), 1u);
}
