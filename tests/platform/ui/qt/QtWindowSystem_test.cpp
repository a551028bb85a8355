
/*
 * Drives the two trash alert windows under offscreen Qt. It checks each control's geometry and
 * text, the window frame and its fonts, which script each key, click or close sends, the icon
 * pictures at several screen scales, how a handler's exception ends ShowModal, and how the window
 * behaves while a script is still being sent. The fixture replaces the GUI module, the application
 * bundle, the registry, the log and the script interpreter with test versions, and ShowAndAct
 * hands the shown dialog to a callback. Runs that need a different font setup or scale factor are
 * repeated in child processes with the environment they need, and the child checks InChild so it
 * does not spawn again.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QFontInfo>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <QWindow>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "AlertHarness.h"
#include "app/windows/wndAlertTrashSize.h"
#include "app/windows/wndAlertTrashUninstall.h"
#include "platform/base/Exceptions.h"
#include "platform/base/Text.h"
#include "platform/files/ApplicationBundle.h"
#include "platform/ui/GuiModule.h"
#include "support/FakeApplicationRegistry.h"
#include "support/FakeScriptInterpreter.h"
#include "support/RecordingLog.h"
#include "support/RegisteredApp.h"
#include "support/TempDir.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// The bundle path that the fake registry is given and that every expected script names.
const char kSarventide[] = "/apps/Sarventide.app";

// For example, ScriptFor("OpenPreferences") gives four lines: the tell line naming kSarventide,
// activate, OpenPreferences and end tell.
std::string ScriptFor(const std::string& command) {
    return std::string("tell application \"") + kSarventide + "\"\nactivate\n" + command +
           "\nend tell";
}

class QtWindowSystemTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { ::setenv("QT_QPA_PLATFORM", "offscreen", 1); }

    // Shows both alerts, checks their icons and writes their pictures for the scale.
    void ShowBothAtScale(int scale) {
        // The suffix only names the screenshot file. Each alert must be exactly its point size
        // times the scale, for example 480 by 145 becoming 960 by 290 at scale 2, with the icon
        // drawn from the picture made for that scale.
        std::string suffix = scale == 2 ? "@2x" : "@1x";
        std::string picture = scale == 2 ? "picAppIcon@2x.png" : "picAppIcon.png";
        wndAlertTrashSize size;
        size.lblHeader()->Text = platform::Replace(size.lblHeader()->Text, "^0", "52.4 MB");
        ShowAndAct(size, [&](QDialog& dialog) {
            QImage shot = Screenshot(dialog, "wndAlertTrashSize" + suffix);
            EXPECT_EQ(shot.size(), QSize(480 * scale, 145 * scale));
            ExpectIconDrawn(shot, picture, scale);
        });
        wndAlertTrashUninstall uninstall;
        uninstall.lblHeader()->Text =
            platform::Replace(uninstall.lblHeader()->Text, "^0", "Photo Organizer");
        ShowAndAct(uninstall, [&](QDialog& dialog) {
            QImage shot = Screenshot(dialog, "wndAlertTrashUninstall" + suffix);
            EXPECT_EQ(shot.size(), QSize(512 * scale, 145 * scale));
            ExpectIconDrawn(shot, picture, scale);
        });
    }

    // The module makes the Qt application on first use, so that a timer can be set.
    void SetUp() override { platform::Gui()->Windows(); }

    // Members are built in declaration order, and each Override takes a reference to the member
    // just above it, so linked must come before module and bundleFiles before bundle.
    LinkedModule linked;
    platform::Service<platform::GuiModuleSource>::Override module{linked};
    PictureBundle bundleFiles;
    platform::Service<platform::ApplicationBundle>::Override bundle{bundleFiles};
    RegisteredApp app;
    RecordingLog log;
    FakeApplicationRegistry registry{kSarventide};
    FakeScriptInterpreter interpreter;
};

void PressKey(QDialog& dialog, Qt::Key key) {
    // Keys go to the focused widget, as a real key would; the dialog takes them only when nothing
    // has focus.
    QWidget* target = dialog.focusWidget() != nullptr ? dialog.focusWidget() : &dialog;
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
    // The release is sent as well because a push button acts on Space only when the key is
    // released.
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(target, &release);
}

struct ExpectedWidget {
    const char* name;
    QRect geometry;
    const char* text;
};

void ExpectWidgets(QDialog& dialog, const std::vector<ExpectedWidget>& expected) {
    for (const ExpectedWidget& want : expected) {
        SCOPED_TRACE(want.name);
        // Widgets are found by object name, so these names have to match the names the window
        // gives its controls.
        auto* widget = dialog.findChild<QWidget*>(want.name);
        ASSERT_NE(widget, nullptr);
        EXPECT_EQ(widget->geometry(), want.geometry);
        EXPECT_TRUE(widget->isVisible());
        // Labels must show plain, word-wrapped and mouse-selectable text. That is why markup in a
        // replaced name shows as literal text.
        if (auto* label = qobject_cast<QLabel*>(widget)) {
            EXPECT_EQ(label->text().toStdString(), want.text);
            EXPECT_TRUE(label->wordWrap());
            EXPECT_EQ(label->textFormat(), Qt::PlainText);
            EXPECT_TRUE(label->textInteractionFlags() & Qt::TextSelectableByMouse);
        } else if (auto* button = qobject_cast<QPushButton*>(widget)) {
            EXPECT_EQ(button->text().toStdString(), want.text);
        }
    }
    QList<QWidget*> order;
    // Walks the focus chain from the icon canvas, collecting only widgets that have a name, until
    // six are found. The second must be the header and the sixth the Settings button.
    for (QWidget* w = dialog.findChild<QWidget*>("cvsAppIcon"); order.size() < 6;
         w = w->nextInFocusChain()) {
        if (!w->objectName().isEmpty()) {
            order.push_back(w);
        }
    }
    EXPECT_EQ(order.at(1)->objectName(), "lblHeader");
    EXPECT_EQ(order.at(5)->objectName(), "btnSettings");
}

void ExpectWindowFrame(QDialog& dialog, QSize size) {
    EXPECT_TRUE(dialog.isModal());
    EXPECT_EQ(dialog.size(), size);
    // Setting the minimum and maximum size equal to the size keeps the window fixed.
    EXPECT_EQ(dialog.minimumSize(), size);  // not resizable
    EXPECT_EQ(dialog.maximumSize(), size);
    EXPECT_TRUE(dialog.windowTitle().isEmpty());
    Qt::WindowFlags flags = dialog.windowFlags();
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
    EXPECT_FALSE(flags & Qt::WindowFullscreenButtonHint);
    auto* header = dialog.findChild<QLabel*>("lblHeader");
    auto* description = dialog.findChild<QLabel*>("lblDescription");
    EXPECT_TRUE(header->font().bold());
    EXPECT_FALSE(description->font().bold());
    // The desktop's family, at the pixel sizes the boxes were made for or, for a wider font,
    // a little smaller, and the texts whole in their boxes.
    EXPECT_LE(header->font().pixelSize(), 13);
    EXPECT_LE(description->font().pixelSize(), 11);
    ExpectLabelFits(*header, header->text().toStdString());
    ExpectLabelFits(*description, description->text().toStdString());
    EXPECT_EQ(header->font().family(), QApplication::font().family());
    EXPECT_EQ(description->font().family(), QApplication::font().family());
    // Being the default button is what makes Return fire Launch when the focus is on a control
    // that is not a button.
    EXPECT_TRUE(dialog.findChild<QPushButton*>("btnLaunch")->isDefault());
}

}  // namespace

TEST_F(QtWindowSystemTest, TheSizeAlertShowsEveryControlInItsPlace) {
    wndAlertTrashSize window;
    // "^0" in the header text is the slot that the amount fills.
    window.lblHeader()->Text = platform::Replace(window.lblHeader()->Text, "^0", "52.4 MB");
    ShowAndAct(window, [](QDialog& dialog) {
        ExpectWindowFrame(dialog, QSize(480, 145));
        ExpectWidgets(
            dialog,
            {
                {"cvsAppIcon", QRect(24, 15, 64, 64), ""},
                {"lblHeader", QRect(104, 15, 352, 34),
                 "The contents of Trash has grown to 52.4 MB and it should be emptied."},
                {"lblDescription", QRect(104, 57, 352, 28),
                 "Would you like to launch Sarventide to securely erase the contents of Trash?"},
                {"btnLaunch", QRect(309, 105, 147, 20), "Launch Sarventide"},
                {"btnCancel", QRect(217, 105, 80, 20), "Cancel"},
                {"btnSettings", QRect(24, 105, 91, 20), "Settings..."},
            });
    });
}

TEST_F(QtWindowSystemTest, TheUninstallAlertShowsEveryControlInItsPlace) {
    wndAlertTrashUninstall window;
    // A name is shown as it stands, never read as markup.
    window.lblHeader()->Text = platform::Replace(window.lblHeader()->Text, "^0", "<b>Foo</b>");
    ShowAndAct(window, [](QDialog& dialog) {
        ExpectWindowFrame(dialog, QSize(512, 145));
        ExpectWidgets(dialog, {
                                  {"cvsAppIcon", QRect(24, 15, 64, 64), ""},
                                  {"lblHeader", QRect(104, 15, 384, 34),
                                   "You have attempted to remove the application \"<b>Foo</b>\" "
                                   "by simply moving it to Trash."},
                                  {"lblDescription", QRect(104, 57, 384, 28),
                                   "Would you like to launch Sarventide to uninstall the "
                                   "application correctly, along with all of its related "
                                   "components?"},
                                  {"btnLaunch", QRect(341, 105, 147, 20), "Launch Sarventide"},
                                  {"btnCancel", QRect(249, 105, 80, 20), "Cancel"},
                                  {"btnSettings", QRect(24, 105, 91, 20), "Settings..."},
                              });
    });
}

// Whatever the machine's default sans-serif, the window tests hold.
TEST(QtWindowTestsUnderEachFont, PassWithEachDefaultSansSerif) {
    // The parent runs the filtered tests once for each family in child processes. A child that
    // reached this test again would spawn without end.
    if (InChild()) {
        GTEST_SKIP() << "runs in the parent only";
    }
    for (const char* family : {"Noto Sans", "DejaVu Sans", "Cantarell"}) {
        SCOPED_TRACE(family);
        DefaultSansSerif fonts(family);
        // Less the tests whose own runs need a desktop's settings.
        ExpectChildrenPass(
            "QtWindowSystemTest.*:QtAlertLookTest.*:QtFontTest.*-QtAlertLookTest.Screenshots:"
            "QtAlertLookTest.TheAlertGrowsWithTheDesktopsLargerText",
            {{"FONTCONFIG_FILE", fonts.File()}, {"EXPECT_DEFAULT_FAMILY", family}});
    }
}

TEST_F(QtWindowSystemTest, ReturnEscapeTheCloseBoxAndTheButtons) {
    struct Case {
        const char* what;
        bool sizeAlert;
        std::function<void(QDialog&)> act;
        const char* command;  // "": nothing sent
    };
    auto click = [](const char* name) {
        return [name](QDialog& dialog) { dialog.findChild<QPushButton*>(name)->click(); };
    };
    // The focus moved to the button, as Tab or Shift+Tab moves it, then the key.
    auto focusThen = [](const char* name, Qt::Key key) {
        return [name, key](QDialog& dialog) {
            dialog.findChild<QWidget*>(name)->setFocus(Qt::TabFocusReason);
            PressKey(dialog, key);
        };
    };
    // The Launch command depends on the alert: SecureEmptyTrash in the size alert,
    // UninstallTrashedApps in the uninstall alert. A focused button takes Return, Enter and Space
    // itself, so Cancel sends nothing, while Return on the header goes to the default Launch
    // button.
    const Case cases[] = {
        {"Return with the focus on Cancel", true, focusThen("btnCancel", Qt::Key_Return), ""},
        {"Enter with the focus on Cancel", true, focusThen("btnCancel", Qt::Key_Enter), ""},
        {"Return with the focus on Settings", true, focusThen("btnSettings", Qt::Key_Return),
         "OpenPreferences"},
        {"Return with the focus on Launch", false, focusThen("btnLaunch", Qt::Key_Return),
         "UninstallTrashedApps"},
        {"Return with the focus on the header", true, focusThen("lblHeader", Qt::Key_Return),
         "SecureEmptyTrash"},
        {"Space with the focus on Cancel", true, focusThen("btnCancel", Qt::Key_Space), ""},
        {"Space with the focus on Settings", false, focusThen("btnSettings", Qt::Key_Space),
         "OpenPreferences"},
        {"Space with the focus on Launch", true, focusThen("btnLaunch", Qt::Key_Space),
         "SecureEmptyTrash"},
        {"Return in the size alert", true, [](QDialog& d) { PressKey(d, Qt::Key_Return); },
         "SecureEmptyTrash"},
        {"Return in the uninstall alert", false, [](QDialog& d) { PressKey(d, Qt::Key_Return); },
         "UninstallTrashedApps"},
        {"Escape in the size alert", true, [](QDialog& d) { PressKey(d, Qt::Key_Escape); }, ""},
        {"Escape in the uninstall alert", false, [](QDialog& d) { PressKey(d, Qt::Key_Escape); },
         ""},
        {"the close box", true, [](QDialog& d) { d.close(); }, ""},
        {"Settings", true, click("btnSettings"), "OpenPreferences"},
        {"Settings", false, click("btnSettings"), "OpenPreferences"},
        {"Cancel", false, click("btnCancel"), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The interpreter belongs to the fixture and is shared across cases, so scripts from the
        // last case are cleared first.
        interpreter.scripts.clear();
        std::unique_ptr<platform::Window> window;
        if (c.sizeAlert) {
            window = std::make_unique<wndAlertTrashSize>();
        } else {
            window = std::make_unique<wndAlertTrashUninstall>();
        }
        bool closedByItself = false;
        ShowAndAct(*window, [&](QDialog& dialog) {
            c.act(dialog);
            // Visibility is read right after the action inside the callback, so the check shows
            // the action closed the window itself.
            closedByItself = !dialog.isVisible();
        });
        EXPECT_TRUE(closedByItself);
        if (*c.command != '\0') {
            EXPECT_THAT(interpreter.scripts, ElementsAre(ScriptFor(c.command)));
        } else {
            EXPECT_THAT(interpreter.scripts, IsEmpty());
        }
        // Once closed, the window no longer holds a native window.
        EXPECT_EQ(window->Native(), nullptr);
    }
    // No case may write to the log, checked once over the whole table.
    EXPECT_THAT(log.lines, IsEmpty());
}

TEST_F(QtWindowSystemTest, TheIconCanvasIs64By64AfterOpen) {
    wndAlertTrashSize window;
    // A size set before opening must not last: the canvas is shown at 64 by 64, and that size is
    // written back into Width and Height.
    window.cvsAppIcon()->Width = 100;
    window.cvsAppIcon()->Height = 30;
    ShowAndAct(window, [&](QDialog& dialog) {
        EXPECT_EQ(dialog.findChild<QWidget*>("cvsAppIcon")->geometry(), QRect(24, 15, 64, 64));
        EXPECT_EQ(window.cvsAppIcon()->Width, 64);
        EXPECT_EQ(window.cvsAppIcon()->Height, 64);
        ASSERT_NE(window.Native(), nullptr);
    });
}

TEST_F(QtWindowSystemTest, PicturesAtScaleOne) {
    // The pictures expected at scale 1 hold only in a process whose scale is 1.
    if (ProcessScale() != 1) {
        GTEST_SKIP() << "runs at scale 1 only";
    }
    ShowBothAtScale(1);
}

class QtWindowSystemAtScaleTwo : public QtWindowSystemTest {
  protected:
    // The fixture's SetUp is skipped so that the parent, which only spawns the child, does not
    // start Qt. The child starts it after QT_SCALE_FACTOR=2 is in place.
    void SetUp() override {}
};

TEST_F(QtWindowSystemAtScaleTwo, PicturesAtScaleTwo) {
    if (!InChild()) {
        ExpectChildPasses("QtWindowSystemAtScaleTwo.PicturesAtScaleTwo",
                          {{"QT_SCALE_FACTOR", "2"}});
        return;
    }
    platform::Gui()->Windows();
    ShowBothAtScale(2);
}

TEST_F(QtWindowSystemTest, WhatAHandlerRaisesClosesTheWindowAndLeavesShowModal) {
    wndAlertTrashSize window;
    // The handler throws from inside the modal loop. The test expects the exception to close the
    // dialog and then come out of ShowModal.
    window.btnLaunch()->Action = [](platform::PushButton&) {
        throw platform::NilObjectException("from the handler");
    };
    bool closed = false;
    // The timer fires once the modal loop is running, when the alert is the active modal widget.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->findChild<QPushButton*>("btnLaunch")->click();
        closed = !dialog->isVisible();
    });
    EXPECT_THROW(window.ShowModal(), platform::NilObjectException);
    EXPECT_TRUE(closed);
    EXPECT_EQ(window.Native(), nullptr);
}

namespace {

// An interpreter that keeps the script and then holds the send until the test lets it go (or a
// minute has passed, so that a window that never comes back fails rather than hangs).
class HeldInterpreter : public platform::ScriptInterpreter {
  public:
    // The override registers this object as the script interpreter for as long as it lives. It is
    // declared last, so it is built after the state it uses and destroyed before that state.
    HeldInterpreter() : override_(*this) {}

    // Records the script, wakes any waiter, then blocks until LetGo or for one minute. released_
    // is true only if LetGo came before the wait ran out, and nullptr means the send reports no
    // error.
    platform::ScriptErrorPtr Run(const std::string& script) override {
        std::unique_lock<std::mutex> lock(mutex_);
        scripts_.push_back(script);
        changed_.notify_all();
        released_ = changed_.wait_for(lock, std::chrono::minutes(1), [&] { return letGo_; });
        return nullptr;
    }

    // True from the moment a script has arrived until the test lets it go.
    bool Sending() {
        std::lock_guard<std::mutex> lock(mutex_);
        return !scripts_.empty() && !letGo_;
    }
    void LetGo() {
        std::lock_guard<std::mutex> lock(mutex_);
        letGo_ = true;
        changed_.notify_all();
    }
    std::vector<std::string> Scripts() {
        std::lock_guard<std::mutex> lock(mutex_);
        return scripts_;
    }
    bool ReleasedByTheTest() {
        std::lock_guard<std::mutex> lock(mutex_);
        return released_;
    }

  private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::string> scripts_;
    bool letGo_ = false;
    bool released_ = false;
    platform::Service<platform::ScriptInterpreter>::Override override_;
};

// Sends a real press and release at the widget's centre. Unlike QPushButton::click(), this goes
// through event handling, so a window that takes no input can ignore it.
void Click(QWidget& widget) {
    QPoint centre = widget.rect().center();
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        // The buttons held are LeftButton during the press and none at the release, as with a real
        // mouse.
        QMouseEvent event(type, centre, widget.mapToGlobal(centre), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                          Qt::NoModifier);
        QApplication::sendEvent(&widget, &event);
    }
}

}  // namespace

// While the main application takes its time, the window paints, takes no second press and keeps
// its close box waiting; it closes once the script has been sent.
TEST_F(QtWindowSystemTest, TheWindowPaintsAndTakesNoInputWhileACommandIsSent) {
    struct Case {
        const char* what;
        std::function<void(QDialog&)> meanwhile;
    };
    const Case cases[] = {
        {"a second click", [](QDialog& d) { Click(*d.findChild<QPushButton*>("btnLaunch")); }},
        {"a click on Settings",
         [](QDialog& d) { Click(*d.findChild<QPushButton*>("btnSettings")); }},
        {"Return", [](QDialog& d) { PressKey(d, Qt::Key_Return); }},
        {"Escape", [](QDialog& d) { PressKey(d, Qt::Key_Escape); }},
        {"the close box", [](QDialog& d) { d.close(); }},
    };
    // A new interpreter and a new window for each case, so no state from one case carries into the
    // next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HeldInterpreter interpreter;
        wndAlertTrashSize window;
        int paints = 0;
        window.cvsAppIcon()->Paint = [&](platform::Graphics&) { ++paints; };
        bool checkedWhileSending = false;
        // The timer runs on the main thread every 10 ms. It can fire only if the main thread keeps
        // handling events while the send is held.
        QTimer poll;
        poll.setInterval(10);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            // A window paints only once the window system has exposed it, which may come after
            // the first press on a busy machine.
            if (dialog == nullptr || !interpreter.Sending() || checkedWhileSending ||
                dialog->windowHandle() == nullptr || !dialog->windowHandle()->isExposed()) {
                return;
            }
            // The check runs once, only while a script is being held and the dialog is exposed.
            checkedWhileSending = true;
            int before = paints;
            // repaint() paints at once, so the counter shows whether the canvas still paints
            // during the send.
            dialog->findChild<QWidget*>("cvsAppIcon")->repaint();
            EXPECT_GT(paints, before) << "no paint while sending";
            c.meanwhile(*dialog);
            // The input must neither close the window nor start a second send before the first one
            // is let go.
            EXPECT_TRUE(dialog->isVisible());
            interpreter.LetGo();
        });
        poll.start();
        bool closed = false;
        ShowAndAct(window, [&](QDialog& dialog) {
            dialog.findChild<QPushButton*>("btnLaunch")->click();
            closed = !dialog.isVisible();
        });
        EXPECT_TRUE(checkedWhileSending);
        // If the wait had run out its minute, the poll never reached LetGo, which means the main
        // thread was not running events.
        EXPECT_TRUE(interpreter.ReleasedByTheTest()) << "the main thread did not run meanwhile";
        EXPECT_TRUE(closed);
        // Exactly one script must be sent, whatever input came in between.
        EXPECT_THAT(interpreter.Scripts(), ElementsAre(ScriptFor("SecureEmptyTrash")));
    }
}

// In the runs of PassWithEachDefaultSansSerif: the fontconfig file took, so each run is the case
// it names.
TEST(QtFontTest, TheDesktopFontIsTheDefaultSansSerifAsked) {
    const char* family = std::getenv("EXPECT_DEFAULT_FAMILY");
    if (family == nullptr) {
        GTEST_SKIP() << "only under PassWithEachDefaultSansSerif";
    }
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    LinkedModule linked;
    platform::Service<platform::GuiModuleSource>::Override module{linked};
    platform::Gui()->Windows();
    // QFontInfo gives the family that was actually matched, not the family that was asked for, so
    // the fontconfig file has to have taken effect.
    EXPECT_EQ(QFontInfo(QApplication::font()).family().toStdString(), family);
}

namespace {

// How far the opaque pixels of the reference stand from the shot, on average over the channels.
double MeanDifference(const QImage& shot, const QImage& reference) {
    // Only the area shared by both images is compared, and reference pixels that are not fully
    // opaque are skipped.
    QImage a = shot.convertToFormat(QImage::Format_ARGB32);
    QImage b = reference.convertToFormat(QImage::Format_ARGB32);
    double total = 0;
    int counted = 0;
    for (int y = 0; y < b.height() && y < a.height(); ++y) {
        for (int x = 0; x < b.width() && x < a.width(); ++x) {
            QRgb want = b.pixel(x, y);
            if (qAlpha(want) != 255) {
                continue;
            }
            QRgb got = a.pixel(x, y);
            total += std::abs(qRed(got) - qRed(want)) + std::abs(qGreen(got) - qGreen(want)) +
                     std::abs(qBlue(got) - qBlue(want));
            counted += 3;
        }
    }
    // The result is the sum of absolute channel differences divided by the number of channels
    // counted. For example, one opaque pixel off by 30 in red alone gives 30 / 3 = 10. With
    // nothing counted it returns 255, the largest difference, so such a test fails.
    return counted > 0 ? total / counted : 255;
}

}  // namespace

// On any screen denser than the normal one the double picture, scaled to the screen's pixels,
// fills the icon's 64 points.
TEST(QtIconAtAnyScale, TheDoublePictureFillsTheIconsBox) {
    const char* factor = std::getenv("QT_SCALE_FACTOR");
    // The parent, or a child with no scale factor set, spawns one child for each of these
    // non-integer and large scales.
    if (!InChild() || factor == nullptr) {
        for (const char* scale : {"1.25", "1.5", "3"}) {
            ExpectChildPasses("QtIconAtAnyScale.TheDoublePictureFillsTheIconsBox",
                              {{"QT_SCALE_FACTOR", scale}});
        }
        return;
    }
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    LinkedModule linked;
    platform::Service<platform::GuiModuleSource>::Override module{linked};
    PictureBundle bundleFiles;
    platform::Service<platform::ApplicationBundle>::Override bundle{bundleFiles};
    RegisteredApp app;
    platform::Gui()->Windows();
    wndAlertTrashUninstall window;
    window.FillInHeader("Photo Organizer");
    ShowAndAct(window, [&](QDialog& dialog) {
        Screenshot(dialog, std::string("wndAlertTrashUninstall@") + factor + "x");
        QImage canvas = dialog.findChild<QWidget*>("cvsAppIcon")->grab().toImage();
        // The canvas measures 64 points times the factor in pixels, rounded: 80 at 1.25, 96 at 1.5
        // and 192 at 3.
        int pixels = static_cast<int>(std::lround(64 * std::atof(factor)));
        ASSERT_EQ(canvas.size(), QSize(pixels, pixels));
        QImage twice(QString::fromStdString(ResourceFile("picAppIcon@2x.png")));
        QImage once(QString::fromStdString(ResourceFile("picAppIcon.png")));
        QImage wantTwice =
            twice.scaled(pixels, pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        QImage wantOnce =
            once.scaled(pixels, pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        double fromTwice = MeanDifference(canvas, wantTwice);
        // The canvas must be close to the double picture scaled to its pixels, and closer to it
        // than to the single picture scaled up the same way.
        EXPECT_LT(fromTwice, 8) << "the icon does not fill its box as the double picture";
        EXPECT_LT(fromTwice, MeanDifference(canvas, wantOnce));
    });
}
