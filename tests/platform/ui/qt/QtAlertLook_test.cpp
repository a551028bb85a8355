/*
 * Checks how the two trash alerts look when drawn by Qt's offscreen platform: text fit and eliding
 * across fonts and scales, button captions under a wide-margin style, text colours and contrast on
 * a dark palette, and the icon fallbacks. The fixture swaps in the linked GUI module and a
 * temporary picture bundle for every test. Scale, style, theme and loaded pictures are fixed once
 * Qt starts or once loaded, so tests that vary them call ExpectChildPasses. Each child is the same
 * test in a fresh process with the marker variable set. The parent either returns after its
 * children or goes on with its own cases.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QFileIconProvider>
#include <QFontInfo>
#include <QIcon>
#include <QLabel>
#include <QPainter>
#include <QPalette>
#include <QPushButton>
#include <QStyle>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "AlertHarness.h"
#include "app/windows/wndAlertTrashSize.h"
#include "app/windows/wndAlertTrashUninstall.h"
#include "platform/base/Text.h"
#include "support/FakeApplicationRegistry.h"
#include "support/FakeScriptInterpreter.h"
#include "support/RecordingLog.h"
#include "support/RegisteredApp.h"
#include "support/TempDir.h"
#include "support/XvfbServer.h"

namespace {

const char kShortName[] = "Photo Organizer";
// Long enough that the header must shrink its font and then elide.
const char kLongName[] = "Photo Organizer Professional Edition for Teams, Studios and Schools";
const char kSize[] = "52.4 MB";

// An alert of the cases: which window, and what fills its header.
struct Alert {
    bool sizeAlert;
    const char* filling;
    const char* name;  // for the screenshot's file
};

// Tests pick entries by position: 0 is the size alert, 1 the short name, 2 the long name.
const Alert kAlerts[] = {
    {true, kSize, "wndAlertTrashSize"},
    {false, kShortName, "wndAlertTrashUninstall"},
    {false, kLongName, "wndAlertTrashUninstall-long"},
};

std::unique_ptr<AlertWindow> NewAlert(const Alert& alert) {
    std::unique_ptr<AlertWindow> window;
    if (alert.sizeAlert) {
        window = std::make_unique<wndAlertTrashSize>();
    } else {
        window = std::make_unique<wndAlertTrashUninstall>();
    }
    // Fills the header's ^0 mark with the case's text before the window is shown.
    window->lblHeader()->Text = platform::Replace(window->lblHeader()->Text, "^0", alert.filling);
    return window;
}

// What the desktop hands Qt as its general font, in this program.
class DesktopFont {
  public:
    // Only the families change; the point size stays the one the desktop gave. The destructor puts
    // the previous font back.
    explicit DesktopFont(const char* family) : previous_(QApplication::font()) {
        QFont font = previous_;  // at the size the desktop gave
        font.setFamilies({QString::fromLatin1(family)});
        QApplication::setFont(font);
    }
    ~DesktopFont() { QApplication::setFont(previous_); }
    // Not copyable, so the previous font is restored exactly once.
    DesktopFont(const DesktopFont&) = delete;
    DesktopFont& operator=(const DesktopFont&) = delete;

  private:
    QFont previous_;
};

// The colours of a dark desktop theme, in this program.
class DarkPalette {
  public:
    DarkPalette() : previous_(QApplication::palette()) {
        // Roles not set here keep a default QPalette's colours.
        QPalette dark;
        dark.setColor(QPalette::Window, QColor(0x35, 0x35, 0x35));
        dark.setColor(QPalette::WindowText, QColor(0xee, 0xee, 0xec));
        dark.setColor(QPalette::Base, QColor(0x2d, 0x2d, 0x2d));
        dark.setColor(QPalette::Text, QColor(0xff, 0xff, 0xff));
        dark.setColor(QPalette::Button, QColor(0x45, 0x45, 0x45));
        dark.setColor(QPalette::ButtonText, QColor(0xee, 0xee, 0xec));
        QApplication::setPalette(dark);
    }
    ~DarkPalette() { QApplication::setPalette(previous_); }
    DarkPalette(const DarkPalette&) = delete;
    DarkPalette& operator=(const DarkPalette&) = delete;

  private:
    QPalette previous_;
};

std::vector<QLabel*> Labels(QDialog& dialog) {
    // An entry is null when a label of that name is missing; callers that dereference assert
    // first.
    return {dialog.findChild<QLabel*>("lblHeader"), dialog.findChild<QLabel*>("lblDescription")};
}

// How much the darkest or lightest ink of the labels stands out from the window's own colour.
double LabelContrast(QDialog& dialog, const QImage& shot) {
    // The device pixel ratio is truncated to a whole number. The background is sampled at logical
    // (2, 2), a point near the corner, away from the labels.
    int scale = static_cast<int>(shot.devicePixelRatio());
    QRgb background = shot.pixel(2 * scale, 2 * scale);
    // 21 is the highest possible ratio. The result is the weaker of the two labels' strongest
    // pixels, so each label must reach it somewhere.
    double least = 21;
    for (QLabel* label : Labels(dialog)) {
        // Label geometry is logical, and the shot is in device pixels, so both corner and size are
        // multiplied.
        QRect box(label->geometry().topLeft() * scale, label->geometry().size() * scale);
        least = std::min(least, MostContrastIn(shot, box, background));
    }
    return least;
}

class QtAlertLookTest : public ::testing::Test {
  protected:
    // Set before the QApplication is made; children inherit it, so none needs a display unless
    // given one.
    static void SetUpTestSuite() { ::setenv("QT_QPA_PLATFORM", "offscreen", 1); }
    void SetUp() override { platform::Gui()->Windows(); }

    // Each target is declared before its Override. The target is therefore built first and
    // destroyed last, outliving the binding that points at it.
    LinkedModule linked;
    platform::Service<platform::GuiModuleSource>::Override module{linked};
    PictureBundle bundleFiles;
    platform::Service<platform::ApplicationBundle>::Override bundle{bundleFiles};
    RegisteredApp app;
    RecordingLog log;
    FakeApplicationRegistry registry{"/apps/Sarventide.app"};
    FakeScriptInterpreter interpreter;
};

}  // namespace

TEST_F(QtAlertLookTest, EveryLabelFitsItsBox) {
    struct Case {
        const char* family;
        int scale;
        Alert alert;
    };
    // 2 families × 2 scales × 3 alerts = 12 cases; each process runs the six that match its own
    // scale.
    std::vector<Case> cases;
    for (const char* family : {"DejaVu Sans", "Cantarell"}) {
        for (int scale : {1, 2}) {
            for (const Alert& alert : kAlerts) {
                cases.push_back({family, scale, alert});
            }
        }
    }
    // Qt takes its scale once, when it starts: the other scale's cases run in a child.
    if (!InChild()) {
        // In the child InChild is true, so it skips this line and runs the 2x cases instead of
        // starting another child.
        ExpectChildPasses("QtAlertLookTest.EveryLabelFitsItsBox", {{"QT_SCALE_FACTOR", "2"}});
    }
    for (const Case& c : cases) {
        if (c.scale != ProcessScale()) {
            continue;
        }
        SCOPED_TRACE(std::string(c.family) + " at " + std::to_string(c.scale) + "x, " +
                     c.alert.filling);
        DesktopFont font(c.family);
        std::unique_ptr<AlertWindow> window = NewAlert(c.alert);
        ShowAndAct(*window, [&](QDialog& dialog) {
            for (QLabel* label : Labels(dialog)) {
                ASSERT_NE(label, nullptr);
                // The font is there, so the case is the one it names.
                EXPECT_EQ(QFontInfo(label->font()).family().toStdString(), c.family);
                auto* control = dynamic_cast<platform::Label*>(
                    window->ControlByName(label->objectName().toStdString()));
                ASSERT_NE(control, nullptr);
                ExpectLabelFits(*label, control->Text);
            }
        });
    }
}

TEST_F(QtAlertLookTest, AShortTextKeepsItsFontAndALongOneStepsDownToAnEllipsis) {
    DesktopFont font("DejaVu Sans");
    struct Case {
        Alert alert;
        int headerPixels;
        bool ellipsis;
    };
    // 13 px is the header's size when the short name fits. 10 px is the smallest size
    // ExpectLabelFits accepts, reached only together with an ellipsis.
    const Case cases[] = {
        {kAlerts[1], 13, false},
        {kAlerts[2], 10, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.alert.filling);
        std::unique_ptr<AlertWindow> window = NewAlert(c.alert);
        ShowAndAct(*window, [&](QDialog& dialog) {
            auto* header = dialog.findChild<QLabel*>("lblHeader");
            EXPECT_EQ(header->font().pixelSize(), c.headerPixels);
            EXPECT_TRUE(header->font().bold());
            EXPECT_EQ(header->text().endsWith(QChar(0x2026)), c.ellipsis);
            // The platform label's Text is the full text the ellipsis must be a prefix of.
            ExpectLabelFits(*header, window->lblHeader()->Text);
        });
    }
}

// Names in scripts and with characters whose fonts have tall lines show whole, and where their
// glyphs are no taller than Latin ones the header keeps the size a Latin name gets.
TEST_F(QtAlertLookTest, ANameInAnotherScriptFitsAsDrawn) {
    struct Name {
        const char* what;
        const char* name;
        bool latinSize;
    };
    const Name names[] = {
        // Its font's glyphs reach higher than Latin ones.
        {"tibetan", "\u0F56\u0F7C\u0F51\u0F0B\u0F61\u0F72\u0F42", false},
        {"emoji", "Photo \U0001F4F7", true},
        {"bidi", "\u202EPhoto.app", true},
    };
    for (const char* family : {"Noto Sans", "DejaVu Sans", "Cantarell"}) {
        DesktopFont font(family);
        int latinPixels = 0;
        {
            // The size a plain Latin name gets, measured separately for each font family as the
            // baseline.
            std::unique_ptr<AlertWindow> latin = NewAlert({false, "Photo Organizer", ""});
            ShowAndAct(*latin, [&](QDialog& dialog) {
                latinPixels = dialog.findChild<QLabel*>("lblHeader")->font().pixelSize();
            });
        }
        for (const Name& n : names) {
            SCOPED_TRACE(std::string(family) + ", " + n.what);
            wndAlertTrashUninstall window;
            // The name is given raw here instead of through NewAlert's ^0 mark.
            window.FillInHeader(n.name);
            ShowAndAct(window, [&](QDialog& dialog) {
                std::string file = std::string("wndAlertTrashUninstall-") + n.what + "-" + family;
                // Gives names such as wndAlertTrashUninstall-emoji-DejaVu-Sans.
                std::replace(file.begin(), file.end(), ' ', '-');
                Screenshot(dialog, file);
                auto* header = dialog.findChild<QLabel*>("lblHeader");
                ExpectLabelFits(*header, window.lblHeader()->Text);
                // The shown text must equal the full text, so none of these names may be elided.
                EXPECT_EQ(header->text().toStdString(), window.lblHeader()->Text);
                // The Tibetan name is only required to fit; its font may shrink.
                if (n.latinSize) {
                    EXPECT_EQ(header->font().pixelSize(), latinPixels);
                }
            });
        }
    }
}

namespace {

// How many rows of the button's middle hold the caption's ink: pixels that stand out from the
// button's face at least half as much as its darkest ink does.
int CaptionRows(const QImage& shot) {
    QImage image = shot.convertToFormat(QImage::Format_RGB32);
    // A band 6 logical pixels wide on each side is left out, to keep the button's frame out of the
    // count.
    int margin = static_cast<int>(6 * shot.devicePixelRatio());
    // The face colour is sampled halfway into that band, at mid-height.
    QRgb face = image.pixel(margin / 2, image.height() / 2);
    double most =
        MostContrastIn(image, QRect(margin, 0, image.width() - 2 * margin, image.height()), face);
    int rows = 0;
    for (int y = 0; y < image.height(); ++y) {
        QRect row(margin, y, image.width() - 2 * margin, 1);
        // The threshold lies halfway between no contrast and the strongest ink. With a strongest
        // ratio of 9, a row counts at 5 or more.
        if (MostContrastIn(image, row, face) >= 1 + (most - 1) / 2) {
            ++rows;
        }
    }
    return rows;
}

}  // namespace

// A style with wide margins (Adwaita's for Qt) leaves a 20-pixel button too little height for
// its caption's line: the caption still shows whole, as in a button with all the room it wants.
TEST_F(QtAlertLookTest, ButtonCaptionsShowWholeWhateverTheStylesMargins) {
    if (!InChild()) {
        // The parent does not return, so the test runs under both the default style and the
        // overridden one.
        ExpectChildPasses("QtAlertLookTest.ButtonCaptionsShowWholeWhateverTheStylesMargins",
                          {{"QT_STYLE_OVERRIDE", "Adwaita"}});
    }
    std::string style = QApplication::style()->name().toStdString();
    std::unique_ptr<AlertWindow> window = NewAlert(kAlerts[1]);
    ShowAndAct(*window, [&](QDialog& dialog) {
        // As on a desktop, where the alert comes up active: some styles grey an inactive one.
        dialog.activateWindow();
        QApplication::processEvents();
        Screenshot(dialog, "wndAlertTrashUninstall-style-" + style);
        for (const char* name : {"btnLaunch", "btnCancel", "btnSettings"}) {
            SCOPED_TRACE(style + ", " + name);
            auto* button = dialog.findChild<QPushButton*>(name);
            QImage shown = button->grab().toImage();
            QSize size = button->size();
            // Doubling the height gives the caption all the room it wants; the same row count at
            // both sizes means nothing was clipped.
            button->resize(size.width(), size.height() * 2);
            QImage roomy = button->grab().toImage();
            button->resize(size);
            EXPECT_GT(CaptionRows(roomy), 0);
            EXPECT_EQ(CaptionRows(shown), CaptionRows(roomy));
        }
    });
}

TEST_F(QtAlertLookTest, TheDefaultTextColourIsThePalettesAnyOtherAsGiven) {
    DarkPalette dark;
    struct Case {
        std::uint32_t textColor;
        QColor drawn;
    };
    // In these cases, 0x000000 stands for the default and takes the palette's window text colour.
    // Any other value is drawn exactly.
    const Case cases[] = {
        {0x000000, QColor(0xee, 0xee, 0xec)},
        {0x336699, QColor(0x33, 0x66, 0x99)},
        {0xFFFFFF, QColor(0xff, 0xff, 0xff)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.textColor);
        std::unique_ptr<AlertWindow> window = NewAlert(kAlerts[1]);
        window->lblHeader()->TextColor = c.textColor;
        window->lblDescription()->TextColor = c.textColor;
        ShowAndAct(*window, [&](QDialog& dialog) {
            for (QLabel* label : Labels(dialog)) {
                EXPECT_EQ(label->palette().color(label->foregroundRole()), c.drawn);
            }
        });
    }
}

TEST_F(QtAlertLookTest, TheLabelsReadOnADarkPalette) {
    DarkPalette dark;
    for (const Alert& alert : kAlerts) {
        SCOPED_TRACE(alert.filling);
        std::unique_ptr<AlertWindow> window = NewAlert(alert);
        ShowAndAct(*window, [&](QDialog& dialog) {
            QImage shot = dialog.grab().toImage();
            // 4.5 is the least ratio accepted for the labels' text against the window.
            EXPECT_GE(LabelContrast(dialog, shot), 4.5);
        });
    }
}

// The icon pictures are kept once loaded, so each scale runs in a program of its own.
TEST_F(QtAlertLookTest, WithoutTheBundlePicturesTheCanvasShowsTheHelpersOwnIcon) {
    if (!InChild()) {
        ExpectChildPasses("QtAlertLookTest.WithoutTheBundlePicturesTheCanvasShowsTheHelpersOwnIcon",
                          {{"QT_SCALE_FACTOR", "1"}});
        ExpectChildPasses("QtAlertLookTest.WithoutTheBundlePicturesTheCanvasShowsTheHelpersOwnIcon",
                          {{"QT_SCALE_FACTOR", "2"}});
        // The parent only starts children, one per scale; the checks run only inside them.
        return;
    }
    int scale = ProcessScale();
    // The icon family stays but the two pictures are left out. The Override replaces the fixture's
    // bundle until the end of this scope.
    PictureBundle withoutPictures(false);
    platform::Service<platform::ApplicationBundle>::Override onlyIcon{withoutPictures};
    std::unique_ptr<AlertWindow> window = NewAlert(kAlerts[1]);
    ShowAndAct(*window, [&](QDialog& dialog) {
        QImage shot =
            Screenshot(dialog, "wndAlertTrashUninstall-fallback@" + std::to_string(scale) + "x");
        // The canvas must show the opaque pixels of the resource picture that matches the scale.
        ExpectIconDrawn(shot, scale == 2 ? "picAppIcon@2x.png" : "picAppIcon.png", scale);
    });
}

// With neither the pictures nor an icon family in the bundle, the canvas shows an application's
// icon from the theme, not a folder's.
TEST_F(QtAlertLookTest, WithNoPictureAtAllTheCanvasShowsAnApplicationsIcon) {
    if (!InChild()) {
        ExpectChildPasses("QtAlertLookTest.WithNoPictureAtAllTheCanvasShowsAnApplicationsIcon",
                          {{"QT_SCALE_FACTOR", "1"}});
        // Only the 1x child runs this test.
        return;
    }
    PictureBundle bare(false, false);
    platform::Service<platform::ApplicationBundle>::Override nothing{bare};
    std::unique_ptr<AlertWindow> window = NewAlert(kAlerts[1]);
    ShowAndAct(*window, [&](QDialog& dialog) {
        Screenshot(dialog, "wndAlertTrashUninstall-no-picture");
        QImage canvas = dialog.findChild<QWidget*>("cvsAppIcon")
                            ->grab()
                            .toImage()
                            .convertToFormat(QImage::Format_ARGB32);
        // A canvas-sized image filled with the window colour stands for an empty canvas.
        QImage ground(canvas.size(), QImage::Format_ARGB32);
        ground.fill(dialog.palette().color(QPalette::Window));
        // The comparisons are of whole images, so only an exactly identical drawing fails each
        // check.
        EXPECT_NE(canvas, ground) << "nothing drawn";
        QImage folder = ground;
        {
            QPainter painter(&folder);
            QFileIconProvider().icon(QFileIconProvider::Folder).paint(&painter, folder.rect());
        }
        EXPECT_NE(canvas, folder) << "a folder's icon";
        QImage theme = ground;
        {
            QPainter painter(&theme);
            QIcon::fromTheme("folder").paint(&painter, theme.rect());
        }
        EXPECT_NE(canvas, theme) << "the theme's folder";
    });
}

namespace {

// A look: the desktop theme that Qt takes its font and colours from.
struct Look {
    const char* name;
    // Only looks with a GTK theme get the GTK platform theme and a display.
    const char* gtkTheme;  // nullptr: Qt's own look, without a platform theme
    bool dark;
};

const Look kLooks[] = {
    {"default", nullptr, false},
    {"gnome-light", "Adwaita", false},
    {"gnome-dark", "Adwaita:dark", true},
};

// Gives nullptr for a null name or one not in kLooks.
const Look* LookNamed(const char* name) {
    for (const Look& look : kLooks) {
        if (name != nullptr && std::string(name) == look.name) {
            return &look;
        }
    }
    return nullptr;
}

}  // namespace

// Writes build/screenshots/<window>-<look>@<scale>x.png for each look at both scales, and checks
// in each that the labels fit and read.
TEST_F(QtAlertLookTest, Screenshots) {
    if (!InChild()) {
        XvfbServer server;  // GTK reads its settings only with a display
        ASSERT_FALSE(server.Display().empty());
        TempDir config;
        // GNOME's interface font, as a desktop without its settings daemon reads it.
        WriteFile(config.Path() + "/gtk-3.0/settings.ini",
                  "[Settings]\ngtk-font-name=Cantarell 11\n");
        // 3 looks × 2 scales = 6 children, each given its look by name.
        for (const Look& look : kLooks) {
            for (const char* scale : {"1", "2"}) {
                SCOPED_TRACE(std::string(look.name) + " at " + scale + "x");
                std::map<std::string, std::string> environment{{"SCREENSHOT_LOOK", look.name},
                                                               {"QT_SCALE_FACTOR", scale}};
                if (look.gtkTheme != nullptr) {
                    environment.insert({{"QT_QPA_PLATFORMTHEME", "gtk3"},
                                        {"GTK_THEME", look.gtkTheme},
                                        {"XDG_CONFIG_HOME", config.Path()},
                                        {"DISPLAY", server.Display()},
                                        {"GSETTINGS_BACKEND", "memory"},
                                        {"NO_AT_BRIDGE", "1"}});
                }
                ExpectChildPasses("QtAlertLookTest.Screenshots", environment);
            }
        }
        return;
    }
    // Only children reach here; the parent returned above.
    const Look* look = LookNamed(std::getenv("SCREENSHOT_LOOK"));
    ASSERT_NE(look, nullptr);
    if (look->gtkTheme != nullptr) {
        // The theme took: its font, and its colours.
        EXPECT_EQ(QApplication::font().family().toStdString(), "Cantarell");
        // A window colour darker than mid lightness counts as a dark theme.
        EXPECT_EQ(QApplication::palette().color(QPalette::Window).lightness() < 128, look->dark);
    }
    for (const Alert& alert : kAlerts) {
        SCOPED_TRACE(alert.filling);
        std::unique_ptr<AlertWindow> window = NewAlert(alert);
        ShowAndAct(*window, [&](QDialog& dialog) {
            QImage shot = Screenshot(dialog, std::string(alert.name) + "-" + look->name + "@" +
                                                 std::to_string(ProcessScale()) + "x");
            EXPECT_GE(LabelContrast(dialog, shot), 4.5);
            ExpectIconDrawn(shot, ProcessScale() == 2 ? "picAppIcon@2x.png" : "picAppIcon.png",
                            ProcessScale());
            for (QLabel* label : Labels(dialog)) {
                auto* control = dynamic_cast<platform::Label*>(
                    window->ControlByName(label->objectName().toStdString()));
                ExpectLabelFits(*label, control->Text);
            }
        });
    }
}

// A desktop whose UI font is larger than its default 11 points grows the whole alert by as much,
// layout and fonts alike.
TEST_F(QtAlertLookTest, TheAlertGrowsWithTheDesktopsLargerText) {
    if (!InChild()) {
        XvfbServer server;  // GTK reads its settings only with a display
        ASSERT_FALSE(server.Display().empty());
        TempDir config;
        WriteFile(config.Path() + "/gtk-3.0/settings.ini",
                  "[Settings]\ngtk-font-name=Cantarell 16\n");
        ExpectChildPasses("QtAlertLookTest.TheAlertGrowsWithTheDesktopsLargerText",
                          {{"QT_QPA_PLATFORMTHEME", "gtk3"},
                           {"GTK_THEME", "Adwaita"},
                           {"XDG_CONFIG_HOME", config.Path()},
                           {"DISPLAY", server.Display()},
                           {"GSETTINGS_BACKEND", "memory"},
                           {"NO_AT_BRIDGE", "1"}});
        return;
    }
    // The child checks that Qt really took the 16-point font from settings.ini before any sizes
    // are compared.
    ASSERT_EQ(QApplication::font().pointSizeF(), 16);
    const double scale = 16.0 / 11.0;
    // Each size is scaled and rounded to the nearest pixel. 480 × 16/11 ≈ 698.2 gives 698, and 145
    // × 16/11 ≈ 210.9 gives 211.
    auto scaled = [&](int points) { return static_cast<int>(std::lround(points * scale)); };
    std::unique_ptr<AlertWindow> window = NewAlert(kAlerts[0]);
    ShowAndAct(*window, [&](QDialog& dialog) {
        Screenshot(dialog, "wndAlertTrashSize-large-text");
        EXPECT_EQ(dialog.size(), QSize(scaled(480), scaled(145)));
        struct Expected {
            const char* name;
            QRect points;
        };
        // Each rectangle component is scaled on its own. The header's x of 104 becomes 151 and its
        // width of 352 becomes 512.
        for (const Expected& want : {Expected{"cvsAppIcon", QRect(24, 15, 64, 64)},
                                     Expected{"lblHeader", QRect(104, 15, 352, 34)},
                                     Expected{"btnLaunch", QRect(309, 105, 147, 20)}}) {
            SCOPED_TRACE(want.name);
            EXPECT_EQ(dialog.findChild<QWidget*>(want.name)->geometry(),
                      QRect(scaled(want.points.x()), scaled(want.points.y()),
                            scaled(want.points.width()), scaled(want.points.height())));
        }
        auto* header = dialog.findChild<QLabel*>("lblHeader");
        EXPECT_GT(header->font().pixelSize(), 13);
        // The header grows past its normal 13 px but by no more than the font's ratio, at most 19
        // px.
        EXPECT_LE(header->font().pixelSize(), scaled(13));
        for (QLabel* label : Labels(dialog)) {
            auto* control = dynamic_cast<platform::Label*>(
                window->ControlByName(label->objectName().toStdString()));
            ExpectLabelFits(*label, control->Text);
            // At the larger size the text must still show whole, not elided.
            EXPECT_EQ(label->text().toStdString(), control->Text);
        }
        EXPECT_GT(dialog.findChild<QPushButton*>("btnLaunch")->font().pixelSize(), 13);
    });
}
