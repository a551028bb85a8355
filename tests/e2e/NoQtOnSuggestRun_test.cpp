#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/Sandbox.h"

using ::testing::HasSubstr;
using ::testing::Not;

// The roads that show no alert start as a plain program does: the window system stays unloaded.
TEST(NoQtOnSuggestRun, TheRoadsWithoutAlertLoadNoQtLibrary) {
    for (const char* road : {"-QuerySuggestRun", "-Scheduler"}) {
        SCOPED_TRACE(road);
        Sandbox sandbox;
        sandbox.InstallMainApplication();
        Sandbox::Run run = sandbox.RunHelper({road}, {{"LD_DEBUG", "files"}});
        EXPECT_EQ(run.exitStatus, 0);
        // The loader did report its files, so the silence about Qt means something.
        EXPECT_THAT(run.standardError, HasSubstr("libplist"));
        EXPECT_THAT(run.standardError, Not(HasSubstr("libQt6")));
        EXPECT_THAT(run.standardError, Not(HasSubstr("Sarventide4HelperGui")));
    }
}
