/*
 * Checks the two Trash alert windows: the window and label values they share, each control's
 * frame, edge locks and tab order, their texts, and what each button press does. ExpectAlert
 * combines the width check, ExpectSharedValues and ExpectControls, so each layout test lists only
 * what differs between the windows. The button tests call ShowModal with two fakes. The fake
 * window system presses a named button and records each window it closes, and the fake interpreter
 * records each script sent. An empty bundle path in the fake registry stands for a missing main
 * application, which must log one line, send nothing and still close the window.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/windows/wndAlertTrashSize.h"
#include "app/windows/wndAlertTrashUninstall.h"
#include "support/FakeApplicationRegistry.h"
#include "support/FakeScriptInterpreter.h"
#include "support/FakeWindowSystem.h"
#include "support/RecordingLog.h"
#include "support/RegisteredApp.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// One row of a layout table: the control's name, its frame, and which of its four edges are locked
// to the window.
struct ExpectedControl {
    const char* name;
    int left, top, width, height;
    bool lockLeft, lockTop, lockRight, lockBottom;
};

// Matches controls to rows by position, so the table's order is also the tab order, and row i must
// have TabIndex i. The size check is an ASSERT so that neither vector is indexed past its end, and
// SCOPED_TRACE reports each later mismatch under the control's name.
void ExpectControls(const AlertWindow& window, const std::vector<ExpectedControl>& expected) {
    ASSERT_EQ(window.Controls().size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        const platform::Control& control = *window.Controls()[i];
        const ExpectedControl& want = expected[i];
        SCOPED_TRACE(want.name);
        EXPECT_EQ(control.Name, want.name);
        EXPECT_EQ(control.TabIndex, static_cast<int>(i));
        EXPECT_EQ(control.Window(), &window);
        EXPECT_EQ(control.Left, want.left);
        EXPECT_EQ(control.Top, want.top);
        EXPECT_EQ(control.Width, want.width);
        EXPECT_EQ(control.Height, want.height);
        EXPECT_EQ(control.LockLeft, want.lockLeft);
        EXPECT_EQ(control.LockTop, want.lockTop);
        EXPECT_EQ(control.LockRight, want.lockRight);
        EXPECT_EQ(control.LockBottom, want.lockBottom);
        EXPECT_EQ(control.Index, INT_MIN);
        EXPECT_TRUE(control.TabStop && control.Visible && control.Enabled);
    }
}

// Holds the values both alerts must agree on: the window flags, the two labels' fonts and styles,
// the three captions, and which button is the default and which the cancel one.
void ExpectSharedValues(const AlertWindow& window) {
    EXPECT_EQ(window.Placement, 3);
    EXPECT_EQ(window.Height, 145);
    EXPECT_EQ(window.Frame, 1);
    EXPECT_EQ(window.Title, "");
    EXPECT_FALSE(window.Visible);
    EXPECT_TRUE(window.CloseButton);
    EXPECT_FALSE(window.Resizeable);
    EXPECT_FALSE(window.MaximizeButton);
    EXPECT_FALSE(window.MinimizeButton);
    EXPECT_FALSE(window.FullScreenButton);
    EXPECT_FALSE(window.FullScreen);

    platform::Label& header = *window.lblHeader();
    EXPECT_TRUE(header.Bold);
    EXPECT_EQ(header.TextFont, "System");
    platform::Label& description = *window.lblDescription();
    EXPECT_FALSE(description.Bold);
    EXPECT_EQ(description.TextFont, "SmallSystem");
    // The braced list of two pointers lets both labels go through the same checks.
    for (platform::Label* label : {&header, &description}) {
        EXPECT_TRUE(label->Multiline);
        EXPECT_TRUE(label->Selectable);
        EXPECT_EQ(label->TextColor, 0x000000u);
        EXPECT_EQ(label->TextUnit, 0);
    }

    EXPECT_EQ(window.btnLaunch()->Caption, "Launch Sarventide");
    EXPECT_EQ(window.btnCancel()->Caption, "Cancel");
    EXPECT_EQ(window.btnSettings()->Caption, "Settings...");
    EXPECT_TRUE(window.btnLaunch()->Default);
    EXPECT_FALSE(window.btnLaunch()->Cancel);
    EXPECT_FALSE(window.btnCancel()->Default);
    EXPECT_TRUE(window.btnCancel()->Cancel);
    EXPECT_FALSE(window.btnSettings()->Default || window.btnSettings()->Cancel);
    // This is an ASSERT so that the next line never dereferences a null canvas. The canvas must
    // not accept focus, even though ExpectControls also requires TabStop on it.
    ASSERT_NE(window.cvsAppIcon(), nullptr);
    EXPECT_FALSE(window.cvsAppIcon()->AcceptFocus);
}

}  // namespace

namespace {

// The window's values, its controls in tab order and its two texts.
void ExpectAlert(const AlertWindow& window, int width, const std::vector<ExpectedControl>& controls,
                 const std::string& header, const std::string& description) {
    // Width is the only window value in which the two alerts differ.
    EXPECT_EQ(window.Width, width);
    ExpectSharedValues(window);
    ExpectControls(window, controls);
    EXPECT_EQ(window.lblHeader()->Text, header);
    EXPECT_EQ(window.lblDescription()->Text, description);
}

}  // namespace

// Worked layout at width 512: the labels span 104 to 488 (104+384), leaving a 24-pixel right
// margin equal to the icon's left inset. btnLaunch ends at 341+147 = 488, and btnCancel ends at
// 249+80 = 329, 12 pixels before btnLaunch. The ^0 stays in the header text as it is.
TEST(AlertWindows, TheUninstallAlertHasItsLayoutAndTexts) {
    ExpectAlert(wndAlertTrashUninstall(), 512,
                {
                    {"cvsAppIcon", 24, 15, 64, 64, false, false, false, false},
                    {"lblHeader", 104, 15, 384, 34, true, true, true, false},
                    {"lblDescription", 104, 57, 384, 28, true, true, true, false},
                    {"btnLaunch", 341, 105, 147, 20, false, false, true, true},
                    {"btnCancel", 249, 105, 80, 20, false, false, true, true},
                    {"btnSettings", 24, 105, 91, 20, true, false, false, true},
                },
                "You have attempted to remove the application \"^0\" by simply moving it to Trash.",
                "Would you like to launch Sarventide to uninstall the application correctly, along "
                "with all of its related components?");
}

// The controls locked on the right move left by 32 (512 to 480), and each label narrows by 32 (384
// to 352). The icon and btnSettings keep their places. So btnLaunch ends at 309+147 = 456 =
// 480-24, the same right margin as the wider alert.
TEST(AlertWindows, TheSizeAlertIsTheUninstallAlertMadeNarrower) {
    ExpectAlert(wndAlertTrashSize(), 480,
                {
                    {"cvsAppIcon", 24, 15, 64, 64, false, false, false, false},
                    {"lblHeader", 104, 15, 352, 34, true, true, true, false},
                    {"lblDescription", 104, 57, 352, 28, true, true, true, false},
                    {"btnLaunch", 309, 105, 147, 20, false, false, true, true},
                    {"btnCancel", 217, 105, 80, 20, false, false, true, true},
                    {"btnSettings", 24, 105, 91, 20, true, false, false, true},
                },
                "The contents of Trash has grown to ^0 and it should be emptied.",
                "Would you like to launch Sarventide to securely erase the contents of Trash?");
}

namespace {

// The fake registry reports this path, and ScriptFor puts it into every expected script, so each
// script must name the application by this path.
const char kBundle[] = "/home/user/Applications/Sarventide.app";

// For "OpenPreferences" this gives tell application "<kBundle>", activate, OpenPreferences and end
// tell, each on its own line.
std::string ScriptFor(const std::string& command) {
    return std::string("tell application \"") + kBundle + "\"\nactivate\n" + command + "\nend tell";
}

class AlertButtonsTest : public ::testing::Test {
  protected:
    RegisteredApp app;
    RecordingLog log;
    FakeApplicationRegistry registry{kBundle};
    FakeScriptInterpreter interpreter;
    FakeWindowSystem windows;
};

// One row of the press table: which alert to open, which button the fake window system presses,
// and the command expected in the script.
struct Press {
    const char* window;
    const char* button;
    const char* command;  // "": nothing is sent
};

// Only the exact name wndAlertTrashSize selects the size alert; every other name yields the
// uninstall alert.
std::unique_ptr<AlertWindow> NewAlert(const std::string& name) {
    if (name == "wndAlertTrashSize") {
        return std::make_unique<wndAlertTrashSize>();
    }
    return std::make_unique<wndAlertTrashUninstall>();
}

}  // namespace

TEST_F(AlertButtonsTest, EachButtonSendsItsCommandThenClosesTheWindow) {
    const Press presses[] = {
        {"wndAlertTrashSize", "btnLaunch", "SecureEmptyTrash"},
        {"wndAlertTrashSize", "btnSettings", "OpenPreferences"},
        {"wndAlertTrashSize", "btnCancel", ""},
        {"wndAlertTrashUninstall", "btnLaunch", "UninstallTrashedApps"},
        {"wndAlertTrashUninstall", "btnSettings", "OpenPreferences"},
        {"wndAlertTrashUninstall", "btnCancel", ""},
    };
    // The fakes live for the whole test, so their scripts and closed windows are cleared for each
    // press; otherwise earlier presses would show up in later expectations.
    for (const Press& press : presses) {
        SCOPED_TRACE(std::string(press.window) + " " + press.button);
        interpreter.scripts.clear();
        windows.closed.clear();
        std::unique_ptr<AlertWindow> window = NewAlert(press.window);
        windows.press = press.button;
        // The script has gone out by the time the window closes.
        size_t sentAtClose = 0;
        // The close callback captures how many scripts had been sent at that moment, so a count of
        // 1 proves the command went out before the window closed.
        windows.onClose = [&] { sentAtClose = interpreter.scripts.size(); };
        window->ShowModal();
        EXPECT_THAT(windows.closed, ElementsAre(window.get()));
        // An empty command string starts with '\0', which marks Cancel: no script may be sent.
        if (*press.command != '\0') {
            EXPECT_THAT(interpreter.scripts, ElementsAre(ScriptFor(press.command)));
            EXPECT_EQ(sentAtClose, 1u);
        } else {
            EXPECT_THAT(interpreter.scripts, IsEmpty());
        }
    }
    // No press, Cancel included, may write to the log while the main application can be found.
    EXPECT_THAT(log.lines, IsEmpty());
}

TEST_F(AlertButtonsTest, WithTheMainApplicationMissingTheWindowStillCloses) {
    // With an empty bundle path the registry finds no main application.
    registry.bundlePath = "";
    // Cancel is left out because it sends nothing whether or not the application exists.
    for (const char* button : {"btnLaunch", "btnSettings"}) {
        SCOPED_TRACE(button);
        log.lines.clear();
        windows.closed.clear();
        windows.press = button;
        wndAlertTrashSize window;
        window.ShowModal();
        EXPECT_THAT(windows.closed, ElementsAre(&window));
        // Each failing button must log exactly one line; log.lines is cleared for each button so
        // that the count holds per press.
        EXPECT_THAT(log.lines,
                    ElementsAre("Failed to launch Sarventide as it could not be found!"));
        EXPECT_THAT(interpreter.scripts, IsEmpty());
    }
}
