/*
 * Helpers for the alert look tests. They build a temporary application bundle, show a window
 * modally and act on its dialog from inside the modal loop, and take screenshots. They also
 * measure pixels for icon placement, text fit and colour contrast. Tests that need settings Qt
 * reads only at startup re-run this same executable in a child process, with extra environment
 * variables and a marker variable that InChild reads.
 */
#include "AlertHarness.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetricsF>
#include <QTextLayout>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "support/ChildProcess.h"

namespace {

// Only the presence of this variable is checked, so any value, even an empty one, marks a child.
constexpr char kChildVariable[] = "GUI_TESTS_CHILD";

}  // namespace

// Info.plist is always copied. copy_file with default options throws if a source is missing or a
// target already exists, so a missing resource fails construction.
PictureBundle::PictureBundle(bool withPictures, bool withIconFamily) {
    std::string contents = Folder() + "/Contents";
    std::filesystem::create_directories(contents + "/Resources");
    std::filesystem::copy_file(ResourceFile("Info.plist"), contents + "/Info.plist");
    if (withIconFamily) {
        std::filesystem::copy_file(ResourceFile("AppIcon.icns"),
                                   contents + "/Resources/AppIcon.icns");
    }
    if (withPictures) {
        for (const char* name : {"picAppIcon.png", "picAppIcon@2x.png"}) {
            std::filesystem::copy_file(ResourceFile(name), contents + "/Resources/" + name);
        }
    }
}

// TEST_SOURCE_DIR comes from the build; the name is joined as given, and nothing checks that the
// file exists.
std::string ResourceFile(const std::string& name) {
    return std::string(TEST_SOURCE_DIR) + "/../resources/" + name;
}

// ShowModal blocks in the dialog's own event loop, so the work is queued to run from inside that
// loop rather than before or after it.
void ShowAndAct(platform::Window& window, const std::function<void(QDialog&)>& act) {
    bool acted = false;
    // The first event that the modal loop handles: the dialog is shown by then.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        // Set before act runs, so the expectation below tells apart a dialog that was never found
        // from one whose act failed.
        acted = true;
        act(*dialog);
        // Closing the dialog ends the modal loop; without this, a case whose act left the dialog
        // open would never return from ShowModal.
        if (dialog->isVisible()) {
            dialog->done(QDialog::Rejected);
        }
    });
    window.ShowModal();
    EXPECT_TRUE(acted);
}

QImage Screenshot(QDialog& dialog, const std::string& name) {
    // The image has the widget's device pixel ratio, so at scale 2 it holds twice the logical
    // width and height in pixels.
    QImage shot = dialog.grab().toImage();
    std::string folder = std::string(TEST_BINARY_DIR) + "/screenshots";
    std::filesystem::create_directories(folder);
    // The returned image is the same whether or not saving succeeds.
    shot.save(QString::fromStdString(folder + "/" + name + ".png"));
    return shot;
}

int ProcessScale() {
    const char* factor = std::getenv("QT_SCALE_FACTOR");
    // Only the exact string "2" gives 2; an unset variable or any other value, such as "1.5",
    // gives 1.
    return factor != nullptr && std::string(factor) == "2" ? 2 : 1;
}

void ExpectIconDrawn(const QImage& shot, const std::string& pictureFile, int scale) {
    QImage picture(QString::fromStdString(ResourceFile(pictureFile)));
    ASSERT_FALSE(picture.isNull());
    // The picture must match the scale: 64 pixels at 1x, 128 at 2x.
    ASSERT_EQ(picture.width(), 64 * scale);
    QImage shotArgb = shot.convertToFormat(QImage::Format_ARGB32);
    QImage pictureArgb = picture.convertToFormat(QImage::Format_ARGB32);
    int differing = 0;
    for (int y = 0; y < pictureArgb.height(); ++y) {
        for (int x = 0; x < pictureArgb.width(); ++x) {
            QRgb want = pictureArgb.pixel(x, y);
            // Only fully opaque pixels are compared, because translucent ones blend with the
            // dialog's background. At scale 2, picture pixel (0, 0) is compared with shot pixel
            // (48, 30).
            if (qAlpha(want) == 255 && shotArgb.pixel(24 * scale + x, 15 * scale + y) != want) {
                ++differing;
            }
        }
    }
    EXPECT_EQ(differing, 0);
}

// The lowest row of the image that holds a pixel other than the background's; -1 when none.
int LowestInk(const QImage& image, QRgb background) {
    // RGB32 drops alpha, so the comparison with background looks only at colour.
    QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    for (int y = rgb.height() - 1; y >= 0; --y) {
        for (int x = 0; x < rgb.width(); ++x) {
            if (rgb.pixel(x, y) != background) {
                return y;
            }
        }
    }
    return -1;
}

void ExpectLabelFits(const QLabel& label, const std::string& fullText) {
    SCOPED_TRACE(label.objectName().toStdString() + " at " +
                 std::to_string(label.font().pixelSize()) + " px in " +
                 label.font().family().toStdString() + ": " + label.text().toStdString());
    // contentsRect is in logical pixels, inside the label's margins and frame.
    QRect box = label.contentsRect();
    EXPECT_GE(label.font().pixelSize(), 10);
    // Word-wrapping the shown text at the box width should reproduce the lines the label draws.
    // Each line's natural width must not exceed the box.
    QTextLayout layout(label.text(), label.font());
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    int lines = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(box.width());
        ++lines;
        EXPECT_LE(line.naturalTextWidth(), box.width()) << "line " << lines;
    }
    layout.endLayout();
    // Drawn with all the room below it that it could want, the text still ends inside the box.
    QLabel& drawn = const_cast<QLabel&>(label);
    QSize size = drawn.size();
    drawn.resize(size.width(), size.height() * 4);
    QImage tall = drawn.grab().toImage();
    drawn.resize(size);
    double ratio = tall.devicePixelRatio();
    QRgb background = label.palette().color(label.backgroundRole()).rgb();
    int lowest = LowestInk(tall, background);
    EXPECT_GE(lowest, 0) << "nothing drawn";
    // The limit is the box's bottom row in device pixels. With bottom 33 and ratio 2, the lowest
    // ink row must be at most 66.
    EXPECT_LT(lowest, static_cast<int>(std::ceil(box.bottom() * ratio)) + 1)
        << "drawn below the box: " << lowest / ratio << " px of " << box.height();
    QString full = QString::fromStdString(fullText);
    QString shown = label.text();
    // Text the label elided must end in U+2026, and the text before it, minus trailing space, must
    // be a prefix of the full text.
    if (shown != full) {
        ASSERT_TRUE(shown.endsWith(QChar(0x2026)));
        EXPECT_TRUE(full.startsWith(shown.chopped(1).trimmed()));
    }
}

namespace {

double Luminance(QRgb rgb) {
    auto channel = [](int value) {
        double c = value / 255.0;
        // Turns an 8-bit sRGB channel into linear light: a straight slope near black and a 2.4
        // power curve above it.
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(qRed(rgb)) + 0.7152 * channel(qGreen(rgb)) +
           0.0722 * channel(qBlue(rgb));
}

}  // namespace

double Contrast(QRgb a, QRgb b) {
    double la = Luminance(a);
    double lb = Luminance(b);
    // Adding 0.05 keeps the ratio finite for black. White (1.0) against black (0.0) gives 1.05 /
    // 0.05 = 21; equal colours give 1.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

double MostContrastIn(const QImage& shot, const QRect& rect, QRgb background) {
    QImage image = shot.convertToFormat(QImage::Format_RGB32);
    // Starting at 1 means an empty rectangle reports no contrast. Bottom and right are inclusive,
    // and the rectangle is in the shot's device pixels.
    double most = 1;
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        for (int x = rect.left(); x <= rect.right(); ++x) {
            most = std::max(most, Contrast(image.pixel(x, y), background));
        }
    }
    return most;
}

void ExpectChildPasses(const std::string& test, const std::map<std::string, std::string>& extra) {
    // Reads the running executable's path from /proc, so the child is this same test program.
    std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    std::map<std::string, std::string> environment = EnvironmentWith(extra);
    environment[kChildVariable] = "1";
    ChildOutput child = RunChild({self, "--gtest_filter=" + test}, environment, STDOUT_FILENO);
    EXPECT_EQ(child.exitStatus, 0) << test << " failed in its own process:\n" << child.text;
    // A filter that matches nothing still exits 0. This line therefore requires exactly one test
    // to have run and passed.
    EXPECT_NE(child.text.find("[  PASSED  ] 1 test."), std::string::npos)
        << test << " did not run in its own process:\n"
        << child.text;
}

void ExpectChildrenPass(const std::string& filter,
                        const std::map<std::string, std::string>& extra) {
    std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    std::map<std::string, std::string> environment = EnvironmentWith(extra);
    environment[kChildVariable] = "1";
    ChildOutput child = RunChild({self, "--gtest_filter=" + filter}, environment, STDOUT_FILENO);
    EXPECT_EQ(child.exitStatus, 0) << filter << " failed in its own process:\n" << child.text;
    EXPECT_NE(child.text.find("[  PASSED  ]"), std::string::npos)
        << filter << " did not run in its own process:\n"
        << child.text;
    // Any PASSED count is accepted except zero, so a filter matching no test fails.
    EXPECT_EQ(child.text.find("[  PASSED  ] 0 tests"), std::string::npos) << filter;
}

DefaultSansSerif::DefaultSansSerif(const std::string& family) {
    // The system configuration is included first, ignored if absent. Any pattern asking for
    // sans-serif then gets family prepended with a strong binding, so it wins over the system's
    // own choice.
    WriteFile(File(),
              "<?xml version=\"1.0\"?>\n"
              "<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n"
              "<fontconfig>\n"
              "  <include ignore_missing=\"yes\">/etc/fonts/fonts.conf</include>\n"
              "  <match target=\"pattern\">\n"
              "    <test qual=\"any\" name=\"family\"><string>sans-serif</string></test>\n"
              "    <edit name=\"family\" mode=\"prepend\" binding=\"strong\"><string>" +
                  family +
                  "</string></edit>\n"
                  "  </match>\n"
                  "</fontconfig>\n");
}

bool InChild() {
    return std::getenv(kChildVariable) != nullptr;
}
