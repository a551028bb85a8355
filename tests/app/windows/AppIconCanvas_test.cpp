/*
 * Tests how the app icon canvas chooses what to paint at each backing scale. FakePictureSystem
 * reads a picture file as a picture whose size is the number written in the file, and it records
 * the names it opens. FakeIcon renders the bundle's own icon only at the sizes in iconSizes, and
 * FakeGraphics records each draw. The fixture places the canvas in a window whose fake native
 * window reports the scale that PaintAt sets. It also overrides the GUI module and application
 * bundle services for its lifetime. Loaded bundle pictures outlive a fixture, so the order in
 * which the tests run matters.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/windows/AppIconCanvas.h"
#include "platform/base/Exceptions.h"
#include "platform/files/ApplicationBundle.h"
#include "platform/ui/GuiModule.h"
#include "platform/ui/PictureSystem.h"
#include "support/FakeWindowSystem.h"
#include "support/RegisteredApp.h"
#include "support/TempDir.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

class FakeGraphics : public platform::Graphics {
  public:
    // One recorded draw: the source picture's width, which identifies which picture was used, and
    // the destination rectangle. The defaulted == lets gmock compare whole records.
    struct Drawn {
        int pictureWidth;
        int x, y, width, height;
        bool operator==(const Drawn&) const = default;
    };
    // The last four int arguments are not recorded.
    void DrawPicture(const platform::Picture& picture, int x, int y, int width, int height, int,
                     int, int, int) override {
        drawn.push_back({picture.Width(), x, y, width, height});
    }
    std::vector<Drawn> drawn;
};

// A square picture of a size.
class FakePicture : public platform::Picture {
  public:
    explicit FakePicture(int size) : size_(size) {}
    int Width() const override { return size_; }
    int Height() const override { return size_; }
    platform::Graphics& Graphics() override { return graphics_; }
    platform::PicturePtr Mask(bool) override { return nullptr; }

  private:
    int size_;
    FakeGraphics graphics_;
};

// The workspace's image of an icon, rendered only at the sizes the icon has.
class FakeImage : public platform::Image {
  public:
    // Only the width matters. SetSize stores it truncated to int, and CopyPictureWithMask returns
    // a picture only if that size is in the set. For example, with sizes {64, 128}, SetSize(128,
    // 128) yields a 128 picture, while SetSize(96, 96) yields null.
    explicit FakeImage(std::set<int> sizes) : sizes_(std::move(sizes)) {}
    void SetPrefersColorMatch(bool) override {}
    void SetSize(double width, double) override { size_ = static_cast<int>(width); }
    platform::PicturePtr CopyPictureWithMask(const platform::ColorSpace*) override {
        return sizes_.count(size_) != 0 ? std::make_shared<FakePicture>(size_) : nullptr;
    }

  private:
    std::set<int> sizes_;
    int size_ = 0;
};

class FakeIcon : public platform::Icon {
  public:
    explicit FakeIcon(std::set<int> sizes) : sizes_(std::move(sizes)) {}
    bool Valid() const override { return true; }
    void DrawIconCGContext(platform::PictureContext&, double, double, double, double, int, int, int,
                           int) override {}
    platform::IconFamilyPtr IconFamily() override { return nullptr; }
    platform::PicturePtr PictureAt(int) override { return nullptr; }
    platform::ImagePtr NewImage() override { return std::make_shared<FakeImage>(sizes_); }

  private:
    std::set<int> sizes_;
};

class FakeColorSpace : public platform::ColorSpace {};

// Reads a picture file as a picture of the size that the file holds as text; keeps what it was
// asked to open. The bundle's own icon comes at the sizes in iconSizes.
class FakePictureSystem : public platform::PictureSystem {
  public:
    // Only the file name is recorded, not its folder. A file holding "128" gives a 128 picture,
    // and text that atoi reads as 0, such as "not a picture", gives null.
    platform::PicturePtr OpenPicture(const std::string& path) override {
        opened.push_back(std::filesystem::path(path).filename().string());
        int size = std::atoi(ReadFile(path).c_str());
        return size > 0 ? std::make_shared<FakePicture>(size) : nullptr;
    }
    platform::IconPtr NewIcon(const std::string&, const std::string&) override {
        return std::make_shared<FakeIcon>(iconSizes);
    }
    platform::ColorSpacePtr CreateColorSpaceWithName(const std::string&) override {
        return std::make_shared<FakeColorSpace>();
    }
    platform::PictureContextPtr NewPictureContext(int, int, const platform::ColorSpace&) override {
        return nullptr;
    }
    platform::PicturePtr QuickLook(const std::string&, int, int, bool, double) override {
        return nullptr;
    }

    // Defaults to 64 and 128, the sizes that scales 1 and 2 ask for on the 64-point canvas.
    std::set<int> iconSizes{64, 128};
    std::vector<std::string> opened;
};

// Acts as both the module and its source, so the service override in the fixture hands out this
// same object.
class FakeGuiModule : public platform::GuiModule, public platform::GuiModuleSource {
  public:
    platform::PictureSystem& Pictures() override { return pictures; }
    platform::WindowSystem& Windows() override { return windows; }
    bool CanShowWindows() override { return true; }
    platform::GuiModule* Module() override { return this; }

    FakePictureSystem pictures;
    FakeWindowSystem windows;
};

class FakeBundle : public platform::ApplicationBundle {
  public:
    platform::FolderItemPtr BundleFolder() override {
        return std::make_shared<platform::FolderItem>(Folder());
    }
    // The bundle lives in a fresh temporary directory, so each fixture starts with an empty
    // Resources folder.
    std::string Folder() const { return dir_.Path() + "/Sarventide4Helper.app"; }
    std::string Resources() const { return Folder() + "/Contents/Resources"; }

  private:
    TempDir dir_;
};

class FakeNativeWindow : public platform::NativeWindow {
  public:
    double BackingScaleFactor() override { return scale; }
    double scale = 1;
};

class AppIconCanvasTest : public ::testing::Test {
  protected:
    // Resources is created up front so that PutPicture can write into it. The canvas is looked up
    // again after adding so that the test holds a typed pointer to the window's own control.
    AppIconCanvasTest() {
        std::filesystem::create_directories(bundleFiles.Resources());
        window.AddControl("cvsAppIcon", std::make_unique<AppIconCanvas>());
        canvas = dynamic_cast<AppIconCanvas*>(window.ControlByName("cvsAppIcon"));
        window.SetNative(&native);
    }

    // What one paint at the scale draws.
    std::vector<FakeGraphics::Drawn> PaintAt(double scale) {
        native.scale = scale;
        FakeGraphics g;
        // Each paint gets a fresh FakeGraphics, so the result holds only that paint's draws.
        canvas->Event_Paint(g, {});
        return g.drawn;
    }

    void PutPicture(const char* name, const char* content) {
        WriteFile(bundleFiles.Resources() + "/" + name, content);
    }

    RegisteredApp app;
    FakeGuiModule gui;
    // Each Override replaces a service for the fixture's lifetime. Members are built in
    // declaration order and destroyed in reverse, so gui and bundleFiles exist before their
    // overrides and outlive them.
    platform::Service<platform::GuiModuleSource>::Override module{gui};
    FakeBundle bundleFiles;
    platform::Service<platform::ApplicationBundle>::Override bundle{bundleFiles};
    FakeNativeWindow native;
    platform::Window window;
    AppIconCanvas* canvas = nullptr;
};

using Drawn = FakeGraphics::Drawn;

}  // namespace

// Runs before any bundle picture has loaded in this program: once one has, it is kept.
TEST_F(AppIconCanvasTest, WithoutPicAppIconItPaintsTheBundlesOwnIcon) {
    PutPicture("picAppIcon@2x.png", "128");  // not looked at while picAppIcon is missing
    // With no picAppIcon.png, scale 1 draws the bundle icon's 64 picture and scale 2 its 128 one,
    // both into the same 64×64 rectangle at 0,0.
    EXPECT_THAT(PaintAt(1), ElementsAre(Drawn{64, 0, 0, 64, 64}));
    EXPECT_THAT(PaintAt(2), ElementsAre(Drawn{128, 0, 0, 64, 64}));
    EXPECT_THAT(gui.pictures.opened, IsEmpty());  // no picAppIcon.png to open yet

    // A file that opens to no picture leaves the bundle icon in use, and the open is tried again
    // on every paint, which is why four opens are listed below.
    PutPicture("picAppIcon.png", "not a picture");
    EXPECT_THAT(PaintAt(1), ElementsAre(Drawn{64, 0, 0, 64, 64}));
    EXPECT_THAT(gui.pictures.opened, ElementsAre("picAppIcon.png"));

    // With iconSizes {64}, scale 2 asks for 128, which the fake icon lacks, so nothing is drawn
    // and no smaller size stands in.
    gui.pictures.iconSizes = {64};
    EXPECT_THAT(PaintAt(2), IsEmpty());
    gui.pictures.iconSizes = {128};
    EXPECT_THAT(PaintAt(1), IsEmpty());
    EXPECT_THAT(PaintAt(2), IsEmpty());
    EXPECT_THAT(gui.pictures.opened, ElementsAre("picAppIcon.png", "picAppIcon.png",
                                                 "picAppIcon.png", "picAppIcon.png"));
}

// The handler copies the draws made before it runs; exactly one means the icon was drawn first.
TEST_F(AppIconCanvasTest, ItsOwnPaintEventIsRaisedLast) {
    std::vector<Drawn> drawnBefore;
    bool raised = false;
    canvas->Paint = [&](platform::Graphics& g) {
        raised = true;
        drawnBefore = dynamic_cast<FakeGraphics&>(g).drawn;
    };
    PaintAt(1);
    EXPECT_TRUE(raised);
    EXPECT_EQ(drawnBefore.size(), 1u);
}

TEST_F(AppIconCanvasTest, OpenMakesItSixtyFourSquareWhateverTheLayoutGaveIt) {
    // Open discards the layout's 100×30 and sets both sides to 64.
    canvas->Width = 100;
    canvas->Height = 30;
    canvas->Event_Open();
    EXPECT_EQ(canvas->Width, 64);
    EXPECT_EQ(canvas->Height, 64);
}

// Runs before any bundle picture has loaded in this program, as the first test does.
TEST_F(AppIconCanvasTest, WithoutApplicationObjectTheBundlesIconRaisesBeforeItsOwnPaint) {
    bool raised = false;
    canvas->Paint = [&](platform::Graphics&) { raised = true; };
    app.ExitStatus();  // no application object from here on
    FakeGraphics g;
    // The exception comes before any draw and before the Paint handler, so neither one happens.
    EXPECT_THROW(canvas->Event_Paint(g, {}), platform::NilObjectException);
    EXPECT_THAT(g.drawn, IsEmpty());
    EXPECT_FALSE(raised);
}

// This test loads the very pictures whose absence the earlier-running tests depend on.
TEST_F(AppIconCanvasTest, TheBundlePicturesByScaleKeptOnceLoaded) {
    PutPicture("picAppIcon.png", "64");
    // picAppIcon.png holds 64, so scale 1 draws a 64 picture.
    EXPECT_THAT(PaintAt(1), ElementsAre(Drawn{64, 0, 0, 64, 64}));
    // No double-size picture yet: nothing at scale 2, and no fallback to the bundle's icon.
    EXPECT_THAT(PaintAt(2), IsEmpty());

    PutPicture("picAppIcon@2x.png", "128");
    EXPECT_THAT(PaintAt(2), ElementsAre(Drawn{128, 0, 0, 64, 64}));

    // Even with both files gone and the open list cleared, the same pictures are drawn and nothing
    // is opened, so the canvas keeps each loaded picture by scale.
    std::filesystem::remove(bundleFiles.Resources() + "/picAppIcon.png");
    std::filesystem::remove(bundleFiles.Resources() + "/picAppIcon@2x.png");
    gui.pictures.opened.clear();
    EXPECT_THAT(PaintAt(1), ElementsAre(Drawn{64, 0, 0, 64, 64}));
    EXPECT_THAT(PaintAt(2), ElementsAre(Drawn{128, 0, 0, 64, 64}));
    EXPECT_THAT(gui.pictures.opened, IsEmpty());
}
