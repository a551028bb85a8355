/*
 * Checks how the Qt picture layer turns files into pictures: bundle icon families, theme
 * fallbacks, previews of image files, and the empty or odd inputs that must give no picture. The
 * fixture builds a small application bundle in a temporary folder, whose Info.plist names an icon
 * family file holding a red square at two sizes, and also writes a text file and a 200 by 100 PNG.
 * Icon() asks for an item's picture by size and source, and Seen() flattens whatever comes back
 * into one ARGB32 image so that pixels and equality can be compared. Further tests cover masks,
 * scaled drawing, drawing at scale two and the backing scale factor of windows. QT_QPA_PLATFORM is
 * set to offscreen before the first test, because Qt reads it only when it starts.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QWidget>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/files/FolderItem.h"
#include "platform/ui/PictureFile.h"
#include "platform/ui/qt/QtGraphics.h"
#include "platform/ui/qt/QtNativeWindow.h"
#include "platform/ui/qt/QtPicture.h"
#include "support/LinkedGuiModule.h"
#include "support/TempDir.h"
#include "utilities/Core.h"
#include "utilities/FolderItemIcon.h"

namespace {

// Packs the value high byte first, keeping only the low eight bits of each shifted value; for
// example 264 (0x108) gives the bytes 0, 0, 1, 8.
std::string BigEndian32(std::uint32_t value) {
    return {static_cast<char>(value >> 24), static_cast<char>(value >> 16),
            static_cast<char>(value >> 8), static_cast<char>(value)};
}

// A red square on a transparent ground, a quarter of the side from each edge.
QImage RedSquare(int side) {
    // ARGB32 keeps an alpha channel, so the margin around the square can stay fully transparent.
    QImage image(side, side, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter(&image).fillRect(side / 4, side / 4, side / 2, side / 2, Qt::red);
    return image;
}

// Encodes the image as PNG into memory and returns the bytes as a string, ready to write to a file
// or to put into an icon family.
std::string Png(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toStdString();
}

// An icon family file with the red square at 32 ("icp5") and 128 ("ic07") pixels.
std::string IcnsFile() {
    // Each entry is its four-character type, then a big-endian length that counts the 8 header
    // bytes as well as the PNG, then the PNG itself.
    std::string entries;
    for (auto [type, side] : {std::pair{"icp5", 32}, std::pair{"ic07", 128}}) {
        std::string png = Png(RedSquare(side));
        entries += type + BigEndian32(static_cast<std::uint32_t>(8 + png.size())) + png;
    }
    // The file header has the same form: the "icns" tag and a length that counts its own 8 bytes
    // plus all the entries.
    return "icns" + BigEndian32(static_cast<std::uint32_t>(8 + entries.size())) + entries;
}

// Gives a null QImage when there is no picture or when it is not a Qt picture. The conversion to
// ARGB32 lets images with different formats be compared with ==.
QImage Seen(const platform::PicturePtr& picture) {
    const gui::QtPicture* qt = picture != nullptr ? gui::AsQtPicture(*picture) : nullptr;
    return qt != nullptr ? qt->Composite().convertToFormat(QImage::Format_ARGB32) : QImage();
}

class QtPicturesTest : public ::testing::Test {
  protected:
    // The third argument 1 overwrites any value that is already set.
    static void SetUpTestSuite() { ::setenv("QT_QPA_PLATFORM", "offscreen", 1); }

    // The plist names the icon file without its extension, and the family is written under that
    // name with .icns in Contents/Resources. notes.txt is an item with no picture in it, and
    // wide.png is an image whose pixels the tests never read, only its size.
    QtPicturesTest() {
        app_ = dir_.Path() + "/Tool.app";
        WriteFile(app_ + "/Contents/Info.plist",
                  "<plist version=\"1.0\"><dict><key>CFBundleIconFile</key>"
                  "<string>AppIcon</string></dict></plist>");
        WriteFile(app_ + "/Contents/Resources/AppIcon.icns", IcnsFile());
        WriteFile(dir_.Path() + "/notes.txt", "plain text");
        WriteFile(dir_.Path() + "/wide.png", Png(QImage(200, 100, QImage::Format_RGB32)));
    }

    // The item is wrapped in a shared FolderItem for each call, so no state is carried from one
    // request to the next.
    platform::PicturePtr Icon(const std::string& path, int size, int source) {
        return FolderItemExtension::IconZVQ(std::make_shared<platform::FolderItem>(path), size,
                                            false, source);
    }

    // The GUI module is declared before the folder and path, so it is built before the constructor
    // writes any files.
    LinkedGuiModule module_;
    TempDir dir_;
    std::string app_;
};

// The red square's corner is transparent and its middle opaque red, at any size.
void ExpectRedSquare(const QImage& image, int side) {
    // Pixel (1,1) lies in the transparent margin for any side of 8 or more (for side 8 the square
    // starts at 2), and side/2 always falls inside the square, which spans side/4 up to 3*side/4.
    ASSERT_EQ(image.width(), side);
    ASSERT_EQ(image.height(), side);
    EXPECT_EQ(qAlpha(image.pixel(1, 1)), 0);
    QRgb middle = image.pixel(side / 2, side / 2);
    EXPECT_EQ(qAlpha(middle), 255);
    EXPECT_GT(qRed(middle), 200);
    EXPECT_LT(qGreen(middle), 50);
}

TEST_F(QtPicturesTest, TheBundlesIconFamilyComesWithItsMask) {
    // All three sources are expected to take the family's image together with a mask, at a size
    // (64) that the family does not hold.
    for (int source : {0, -2, 5}) {
        SCOPED_TRACE(source);
        platform::PicturePtr picture = Icon(app_, 64, source);
        ASSERT_NE(picture, nullptr);
        ASSERT_NE(picture->Mask(false), nullptr);
        ExpectRedSquare(Seen(picture), 64);
    }
}

TEST_F(QtPicturesTest, ThePlottedIconIsExactlyTheSizeWithTheIconsMask) {
    // Neither 16 nor 100 is one of the family's sizes (32 and 128), so the result must be scaled
    // to exactly the requested side.
    for (int size : {16, 64, 100}) {
        SCOPED_TRACE(size);
        ExpectRedSquare(Seen(Icon(app_, size, 1)), size);
    }
}

TEST_F(QtPicturesTest, TheFileAndWorkspaceIconsOfTheBundle) {
    ExpectRedSquare(Seen(Icon(app_, 48, 2)), 48);
    QImage workspace = Seen(Icon(app_, 64, 3));
    ExpectRedSquare(workspace, 64);
    // For the bundle, source -1 is expected to give the same image as source 3.
    EXPECT_EQ(Seen(Icon(app_, 64, -1)), workspace);
}

TEST_F(QtPicturesTest, QuickLookPreviewsWhatReadsAsAPicture) {
    // The 200 by 100 image keeps its aspect ratio inside the 64 box: 64 wide and 64 * 100 / 200 =
    // 32 high.
    QImage preview = Seen(Icon(dir_.Path() + "/wide.png", 64, 4));
    EXPECT_EQ(preview.size(), QSize(64, 32));

    std::string notes = dir_.Path() + "/notes.txt";
    QImage fallback = Seen(Icon(notes, 64, 4));
    EXPECT_FALSE(fallback.isNull());
    // A text file gives no preview, so source 4 must fall back to the same image that source 3
    // gives.
    EXPECT_EQ(fallback, Seen(Icon(notes, 64, 3)));

    // A pipe is never read, so it cannot keep the preview waiting.
    std::string pipe = dir_.Path() + "/pipe.png";
    // A FIFO with no writer would block any open or read, so a return that comes at all shows the
    // preview never read it.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
    EXPECT_EQ(Seen(Icon(pipe, 64, 4)), Seen(Icon(pipe, 64, 3)));
}

TEST_F(QtPicturesTest, AnItemWithoutIconFileHasTheThemesIcon) {
    std::string notes = dir_.Path() + "/notes.txt";
    QImage plotted = Seen(Icon(notes, 32, 1));
    EXPECT_EQ(plotted.size(), QSize(32, 32));
    EXPECT_EQ(Seen(Icon(notes, 32, 2)).size(), QSize(32, 32));
    // Without an icon family file there is no family to take an image from.
    EXPECT_EQ(Icon(notes, 32, 0), nullptr);
    ::mkdir((dir_.Path() + "/Bare.app").c_str(), 0755);
    // A bare .app folder with no Info.plist still has to give a full 32 by 32 picture from a
    // fallback.
    EXPECT_EQ(Seen(Icon(dir_.Path() + "/Bare.app", 32, 1)).size(), QSize(32, 32));
}

TEST_F(QtPicturesTest, NoPixelsMakeNoPicture) {
    // A size of 0 or a negative size gives no picture for every source, whether the item is the
    // bundle or an image file.
    for (int source : {-1, 0, 1, 2, 3, 4}) {
        EXPECT_EQ(Icon(app_, 0, source), nullptr) << source;
        EXPECT_EQ(Icon(dir_.Path() + "/wide.png", -5, source), nullptr) << source;
    }
}

TEST_F(QtPicturesTest, OpenAsPictureReadsPicturesOnly) {
    // OpenAsPicture reads the image at its own size and does not scale it to any icon box.
    platform::PicturePtr picture =
        platform::OpenAsPicture(platform::FolderItem(dir_.Path() + "/wide.png"));
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->Width(), 200);
    EXPECT_EQ(picture->Height(), 100);
    EXPECT_EQ(platform::OpenAsPicture(platform::FolderItem(dir_.Path() + "/notes.txt")), nullptr);
    EXPECT_EQ(platform::OpenAsPicture(platform::FolderItem(dir_.Path() + "/missing.png")), nullptr);
}

TEST_F(QtPicturesTest, AMaskDecidesThePicturesTransparency) {
    // A picture made from an image begins with no mask; Mask(false) only reports a mask and does
    // not create one.
    auto picture = std::make_shared<gui::QtPicture>(RedSquare(8));
    EXPECT_EQ(picture->Mask(false), nullptr);
    // Mask(true) makes a mask from the image's alpha: white where the picture is transparent, at
    // (0,0), and black where it is opaque, at (4,4). Making it leaves the picture's own pixels
    // unchanged.
    platform::PicturePtr mask = picture->Mask(true);
    ASSERT_NE(mask, nullptr);
    EXPECT_EQ(Seen(mask).pixel(0, 0), qRgb(255, 255, 255));
    EXPECT_EQ(Seen(mask).pixel(4, 4), qRgb(0, 0, 0));
    EXPECT_EQ(Seen(picture), RedSquare(8).convertToFormat(QImage::Format_ARGB32));

    QImage black(8, 8, QImage::Format_RGB32);
    black.fill(Qt::black);
    // Painting the whole mask black is then expected to make every pixel of the picture opaque,
    // which shows that the mask now decides the transparency.
    mask->Graphics().DrawPicture(gui::QtPicture(black), 0, 0);
    EXPECT_EQ(qAlpha(Seen(picture).pixel(0, 0)), 255);
}

TEST_F(QtPicturesTest, DrawPictureScalesTheSourceIntoTheDestination) {
    QImage target(16, 16, QImage::Format_ARGB32_Premultiplied);
    target.fill(Qt::transparent);
    {
        QPainter painter(&target);
        // Drawing goes through the platform::Graphics interface, so the same calls as the
        // program's own drawing are used.
        gui::QtPainterGraphics graphics(painter);
        platform::Graphics& g = graphics;
        // The whole 8 by 8 picture at its own size, then its red middle stretched over 4 by 4.
        g.DrawPicture(gui::QtPicture(RedSquare(8)), 0, 0);
        // The arguments are the destination x, y, width and height, then the source x, y, width
        // and height. Source (2,2,4,4) is the red middle of the 8 by 8 square, and it lands on
        // pixels 8 to 11, so pixel 12 stays transparent.
        g.DrawPicture(gui::QtPicture(RedSquare(8)), 8, 8, 4, 4, 2, 2, 4, 4);
    }
    EXPECT_EQ(qAlpha(target.pixel(0, 0)), 0);
    EXPECT_EQ(target.pixel(4, 4), qRgb(255, 0, 0));
    EXPECT_EQ(target.pixel(8, 8), qRgb(255, 0, 0));
    EXPECT_EQ(target.pixel(11, 11), qRgb(255, 0, 0));
    EXPECT_EQ(qAlpha(target.pixel(12, 12)), 0);
}

TEST_F(QtPicturesTest, DrawPictureZVQPaintsThePairSharplyAtScaleTwo) {
    QImage target(64, 64, QImage::Format_ARGB32_Premultiplied);
    // The 64 by 64 device pixels are 32 by 32 logical points at ratio 2.
    target.setDevicePixelRatio(2);
    target.fill(Qt::transparent);
    auto picture = std::make_shared<gui::QtPicture>(RedSquare(16));
    auto picture2x = std::make_shared<gui::QtPicture>(RedSquare(32));
    {
        QPainter painter(&target);
        gui::QtPainterGraphics g(painter);
        // At scale 2 the 32-pixel picture fills 16 points, which is 32 device pixels. Its red
        // square spans pixels 8 to 23, so pixel 7 must be fully transparent and pixel 8 fully red,
        // with no blurred edge.
        Core::DrawPictureZVQ(&g, picture, picture2x, 0, 0, 2);
    }
    // 32 device pixels across: the 2x picture one to one, its edge exactly at 8.
    EXPECT_EQ(qAlpha(target.pixel(7, 7)), 0);
    EXPECT_EQ(target.pixel(8, 8), qRgb(255, 0, 0));
    EXPECT_EQ(target.pixel(23, 23), qRgb(255, 0, 0));
    EXPECT_EQ(qAlpha(target.pixel(24, 24)), 0);
}

// The backing scale factor of a widget shown off screen, through the program's own window.
float ShownWindowFactor(double layoutScale = 1.0) {
    // Asking the module for its pictures starts the Qt application, which has to exist before a
    // QWidget is made.
    platform::Gui()->Pictures();  // the module starts Qt
    QWidget widget;
    widget.resize(64, 64);
    widget.show();
    // The layout scale given to the native window feeds into the factor that BackingScaleFactorZVQ
    // reports.
    gui::QtNativeWindow native(&widget, layoutScale);
    platform::Window window;
    window.SetNative(&native);
    return Core::BackingScaleFactorZVQ(&window);
}

TEST_F(QtPicturesTest, AWindowAnswersItsDevicePixelRatio) {
    const char* factor = std::getenv("QT_SCALE_FACTOR");
    // The exact values hold only when no other Qt scale factor is in force.
    if (factor == nullptr || std::string(factor) == "1") {
        EXPECT_EQ(ShownWindowFactor(), 1.0f);
        // A layout grown for larger text is a denser screen to the pictures.
        EXPECT_EQ(ShownWindowFactor(16.0 / 11.0), 2.0f);
    }
    // Once the widget is gone the factor cannot be learnt.
    platform::Window window;
    {
        // The native window keeps a pointer to a widget that is deleted before the factor is asked
        // for. The test expects a fallback factor of 1.0 in that case.
        auto* widget = new QWidget;
        gui::QtNativeWindow native(widget, 1.0);
        window.SetNative(&native);
        delete widget;
        EXPECT_EQ(Core::BackingScaleFactorZVQ(&window), 1.0f);
    }
}

// Qt takes its scale factor once, when it starts: the window is shown by a fresh copy of this
// program.
TEST_F(QtPicturesTest, AWindowAtScaleTwoAnswersTwo) {
    // The threadsafe style runs the child as a fresh process of this test program, so its new Qt
    // reads QT_SCALE_FACTOR=2 when it starts. std::_Exit skips destructors and atexit handlers, so
    // Qt's teardown cannot change the exit code.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            ::setenv("QT_SCALE_FACTOR", "2", 1);
            float factor = ShownWindowFactor();
            std::_Exit(factor == 2.0f ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
