/*
 * Tests FolderItemExtension::IconZVQ, which turns a folder item, a size and a source number into a
 * picture. Fakes of the picture system, icon, image, context and icon family all append each call
 * they receive to one shared log. Each test sets knobs on FakePictureSystem, calls IconZVQ through
 * the fixture, then compares the log and the returned FakePicture. Source 1 plots the icon in two
 * context passes, and 2 takes the icon's picture at the size. Sources 3 and -1 make a workspace
 * image, 4 tries QuickLook first, and every other number reads the icon family.
 */
#include "utilities/FolderItemIcon.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/base/Exceptions.h"
#include "platform/ui/GuiModule.h"
#include "platform/ui/PictureSystem.h"
#include "support/FakePicture.h"
#include "support/TempDir.h"

namespace {

using ::testing::ElementsAre;
using Log = std::vector<std::string>;

// Truncates a coordinate to an int so the log reads "48" and not the six decimals std::to_string
// gives a double.
std::string Text(double value) {
    return std::to_string(static_cast<int>(value));
}

// A drawing surface of fixed size. CopyPicture always returns a picture of that size, while
// CopyPictureMask returns one only while withMask is set.
class FakeContext : public platform::PictureContext {
  public:
    FakeContext(Log& log, int width, int height) : log_(log), width_(width), height_(height) {}
    void ClearRect(const platform::Rect& r) override {
        log_.push_back("ClearRect " + Text(r.left) + "," + Text(r.top) + "," + Text(r.width) + "," +
                       Text(r.height));
    }
    void Flush() override { log_.push_back("Flush"); }
    platform::PicturePtr CopyPicture() override {
        log_.push_back("CopyPicture");
        return std::make_shared<FakePicture>(width_, height_);
    }
    platform::PicturePtr CopyPictureMask() override {
        log_.push_back("CopyPictureMask");
        return withMask ? std::make_shared<FakePicture>(width_, height_) : nullptr;
    }
    // Copied from FakePictureSystem::contextMask when the context is made.
    bool withMask = true;

  private:
    Log& log_;
    int width_;
    int height_;
};

class FakeImage : public platform::Image {
  public:
    explicit FakeImage(Log& log) : log_(log) {}
    void SetPrefersColorMatch(bool prefers) override {
        log_.push_back("SetPrefersColorMatch " + std::to_string(prefers));
    }
    void SetSize(double width, double height) override {
        log_.push_back("SetSize " + Text(width) + "x" + Text(height));
        // Keeps the width so CopyPictureWithMask returns a square of that side; 32 is used if
        // SetSize was never called.
        size_ = static_cast<int>(width);
    }
    platform::PicturePtr CopyPictureWithMask(const platform::ColorSpace* space) override {
        // Logs RGB for any non-nil color space, without telling which one it is.
        log_.push_back(std::string("CopyPictureWithMask ") + (space != nullptr ? "RGB" : "none"));
        return std::make_shared<FakePicture>(size_, size_);
    }

  private:
    Log& log_;
    int size_ = 32;
};

// How FakeFamily::GetIconImage answers: its return value, and whether it fills the picture and
// mask out-parameters. All three default to yes.
struct FamilyAnswer {
    bool ok = true;
    bool picture = true;
    bool mask = true;
};

class FakeFamily : public platform::IconFamily {
  public:
    FakeFamily(Log& log, FamilyAnswer answer) : log_(log), answer_(answer) {}
    // An out-parameter whose answer is no is left untouched, so the caller keeps whatever it
    // passed in.
    bool GetIconImage(int size, platform::PicturePtr& pic, platform::PicturePtr& mask) override {
        log_.push_back("GetIconImage " + std::to_string(size));
        if (answer_.picture) {
            pic = std::make_shared<FakePicture>(size, size);
        }
        if (answer_.mask) {
            mask = std::make_shared<FakePicture>(size, size);
        }
        return answer_.ok;
    }

  private:
    Log& log_;
    FamilyAnswer answer_;
};

// An icon whose validity and family answer are fixed when it is made. IconFamily makes a new
// FakeFamily on each call, or gives nil when there is no answer. PictureAt and NewImage make
// square fakes.
class FakeIcon : public platform::Icon {
  public:
    FakeIcon(Log& log, bool valid, std::optional<FamilyAnswer> family)
        : log_(log), valid_(valid), family_(family) {}
    bool Valid() const override {
        log_.push_back("Valid");
        return valid_;
    }
    // Logs every argument so the tests can tell the two plotting passes apart by their flags.
    void DrawIconCGContext(platform::PictureContext&, double x, double y, double width,
                           double height, int align, int transform, int flags,
                           int labelColor) override {
        log_.push_back("DrawIcon " + Text(x) + "," + Text(y) + "," + Text(width) + "," +
                       Text(height) + " " + std::to_string(align) + " " +
                       std::to_string(transform) + " flags " + std::to_string(flags) + " " +
                       std::to_string(labelColor));
    }
    platform::IconFamilyPtr IconFamily() override {
        log_.push_back("IconFamily");
        return family_ ? std::make_shared<FakeFamily>(log_, *family_) : nullptr;
    }
    platform::PicturePtr PictureAt(int width) override {
        log_.push_back("PictureAt " + std::to_string(width));
        return std::make_shared<FakePicture>(width, width);
    }
    platform::ImagePtr NewImage() override {
        log_.push_back("NewImage");
        return std::make_shared<FakeImage>(log_);
    }

  private:
    Log& log_;
    bool valid_;
    std::optional<FamilyAnswer> family_;
};

// The window system as the icon code sees it, keeping every call in one log.
class FakePictureSystem : public platform::PictureSystem,
                          public platform::GuiModule,
                          public platform::GuiModuleSource {
  public:
    platform::PicturePtr OpenPicture(const std::string&) override { return nullptr; }
    // The icon file is logged only when one is given, which is how the bundle test sees which file
    // was chosen.
    platform::IconPtr NewIcon(const std::string& itemPath, const std::string& iconFile) override {
        log.push_back("NewIcon " + itemPath + (iconFile.empty() ? "" : " " + iconFile));
        // Each icon reads iconValid and family as they are at this call, so a test may change them
        // between calls.
        return std::make_shared<FakeIcon>(log, iconValid, family);
    }
    platform::ColorSpacePtr CreateColorSpaceWithName(const std::string& name) override {
        log.push_back("ColorSpace " + name);
        return std::make_shared<platform::ColorSpace>();
    }
    platform::PictureContextPtr NewPictureContext(int width, int height,
                                                  const platform::ColorSpace&) override {
        log.push_back("NewPictureContext " + std::to_string(width) + "x" + std::to_string(height));
        auto context = std::make_shared<FakeContext>(log, width, height);
        context->withMask = contextMask;
        return context;
    }
    platform::PicturePtr QuickLook(const std::string& path, int maxWidth, int maxHeight,
                                   bool iconMode, double scaleFactor) override {
        log.push_back("QuickLook " + path + " " + std::to_string(maxWidth) + "x" +
                      std::to_string(maxHeight) + " " + std::to_string(iconMode) + " " +
                      Text(scaleFactor));
        return quickLook;
    }

    platform::PictureSystem& Pictures() override { return *this; }
    // Throws, so any reach into the window part of the module fails the test instead of passing
    // unnoticed.
    platform::WindowSystem& Windows() override { throw std::logic_error("no windows here"); }
    bool CanShowWindows() override { return false; }
    // Serving as its own module source lets one object be both the installed service and the
    // module it hands out.
    platform::GuiModule* Module() override { return this; }

    Log log;
    // Knobs set before calling IconZVQ: icon validity, whether contexts give a mask, the icon
    // family's answer, and the QuickLook result, which is nil unless set.
    bool iconValid = true;
    bool contextMask = true;
    std::optional<FamilyAnswer> family = FamilyAnswer{};
    platform::PicturePtr quickLook;
};

class IconZVQTest : public ::testing::Test {
  protected:
    // A real file is made because IconZVQ returns nil for a missing item.
    IconZVQTest() {
        path_ = dir_.Path() + "/file.txt";
        WriteFile(path_, "text");
        item_ = std::make_shared<platform::FolderItem>(path_);
    }

    // Forwards in IconZVQ's order (item, size, flag, source); the flag comes last here so most
    // calls can leave it out.
    platform::PicturePtr Icon(int size, int source, bool flag = false) {
        return FolderItemExtension::IconZVQ(item_, size, flag, source);
    }

    // The log the workspace path should leave at a given size: a new image is made, asked to
    // prefer color match, sized size by size, and copied with a generic RGB color space.
    Log WorkspaceSteps(int size) const {
        std::string s = std::to_string(size);
        return {"NewIcon " + path_,
                "Valid",
                "NewImage",
                "SetPrefersColorMatch 1",
                "SetSize " + s + "x" + s,
                "ColorSpace kCGColorSpaceGenericRGB",
                "CopyPictureWithMask RGB"};
    }

    TempDir dir_;
    std::string path_;
    platform::FolderItemPtr item_;
    FakePictureSystem gui_;
    // Declared after gui_ so gui_ is built before it is passed in. Members are destroyed in
    // reverse order, so this one goes before gui_ does.
    platform::Service<platform::GuiModuleSource>::Override use_{gui_};
};

TEST_F(IconZVQTest, AMissingItemIsNilForEverySourceAndAsksForNothing) {
    item_ = std::make_shared<platform::FolderItem>(dir_.Path() + "/missing");
    for (int source : {-2, -1, 0, 1, 2, 3, 4, 5}) {
        EXPECT_EQ(Icon(64, source), nullptr) << source;
    }
    // The log stays empty, so a missing item is caught before the picture system is asked
    // anything; a nil item raises instead of giving nil.
    EXPECT_TRUE(gui_.log.empty());
    EXPECT_THROW(FolderItemExtension::IconZVQ(nullptr, 64, false, 3), platform::NilObjectException);
}

TEST_F(IconZVQTest, ThePlottedIconIsAnImagePassAndAMaskPassMerged) {
    platform::PicturePtr picture = Icon(48, 1);
    // Each pass gets its own cleared 48x48 context. The first draws with flags 4 and copies the
    // picture; the second draws with flags 2 and copies only the mask.
    EXPECT_THAT(gui_.log,
                ElementsAre("NewIcon " + path_, "Valid", "ColorSpace kCGColorSpaceGenericRGB",
                            "NewPictureContext 48x48", "ClearRect 0,0,48,48",
                            "DrawIcon 0,0,48,48 0 0 flags 4 0", "Flush", "CopyPicture",
                            "NewPictureContext 48x48", "ClearRect 0,0,48,48",
                            "DrawIcon 0,0,48,48 0 0 flags 2 0", "Flush", "CopyPictureMask"));
    auto* fake = dynamic_cast<FakePicture*>(picture.get());
    ASSERT_NE(fake, nullptr);
    EXPECT_EQ(fake->Width(), 48);
    ASSERT_NE(fake->mask, nullptr);
    ASSERT_EQ(fake->mask->graphics.drawn.size(), 1u);
    // The mask is drawn once into the returned picture's mask, from a picture other than the
    // returned one.
    const RecordingGraphics::Drawn& merged = fake->mask->graphics.drawn[0];
    EXPECT_NE(merged.picture, fake);
    EXPECT_EQ(merged.width, -10000);
    EXPECT_EQ(merged.sourceHeight, -10000);
    EXPECT_EQ(merged.x, 0);
}

TEST_F(IconZVQTest, ThePlottedIconWithoutMaskOrValidIcon) {
    gui_.contextMask = false;
    platform::PicturePtr picture = Icon(32, 1);
    auto* fake = dynamic_cast<FakePicture*>(picture.get());
    ASSERT_NE(fake, nullptr);
    // When the second context gives no mask, the first pass's picture comes back with no mask
    // drawn in.
    EXPECT_EQ(fake->mask, nullptr);

    gui_.log.clear();
    gui_.iconValid = false;
    // An invalid icon stops right after Valid: no context is made and nil comes back.
    EXPECT_EQ(Icon(32, 1), nullptr);
    EXPECT_THAT(gui_.log, ElementsAre("NewIcon " + path_, "Valid"));
}

TEST_F(IconZVQTest, TheFileIconComesAsItIs) {
    platform::PicturePtr picture = Icon(40, 2);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->Width(), 40);
    EXPECT_THAT(gui_.log, ElementsAre("NewIcon " + path_, "Valid", "PictureAt 40"));
}

TEST_F(IconZVQTest, MinusOneIsTheWorkspaceIcon) {
    // Sources 3 and -1 take the same path and must leave the same log.
    for (int source : {3, -1}) {
        gui_.log.clear();
        platform::PicturePtr picture = Icon(64, source);
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->Width(), 64);
        EXPECT_EQ(gui_.log, WorkspaceSteps(64)) << source;
    }
}

TEST_F(IconZVQTest, QuickLookElseTheWorkspaceIcon) {
    auto preview = std::make_shared<FakePicture>(64, 40);
    gui_.quickLook = preview;
    EXPECT_EQ(Icon(64, 4), preview);
    // QuickLook gets size by size, icon mode on and scale factor 1. Its preview is returned as is,
    // and no icon is made.
    EXPECT_THAT(gui_.log, ElementsAre("QuickLook " + path_ + " 64x64 1 1"));

    gui_.quickLook = nullptr;
    gui_.log.clear();
    // A nil preview falls through to the workspace path, whose steps follow the QuickLook call in
    // the log.
    ASSERT_NE(Icon(64, 4), nullptr);
    Log expected = {"QuickLook " + path_ + " 64x64 1 1"};
    for (const std::string& step : WorkspaceSteps(64)) {
        expected.push_back(step);
    }
    EXPECT_EQ(gui_.log, expected);
}

TEST_F(IconZVQTest, EveryOtherSourceIsTheIconFamily) {
    // -2, 0, 5 and 1000 all end in the icon family, asked at the requested size, with the mask
    // drawn once into the picture.
    for (int source : {-2, 0, 5, 1000}) {
        gui_.log.clear();
        platform::PicturePtr picture = Icon(128, source);
        auto* fake = dynamic_cast<FakePicture*>(picture.get());
        ASSERT_NE(fake, nullptr) << source;
        EXPECT_THAT(gui_.log,
                    ElementsAre("NewIcon " + path_, "Valid", "IconFamily", "GetIconImage 128"));
        ASSERT_NE(fake->mask, nullptr);
        EXPECT_EQ(fake->mask->graphics.drawn.size(), 1u);
    }
}

TEST_F(IconZVQTest, TheIconFamilyMergesOnlyASuccessfulPictureAndMask) {
    struct Case {
        const char* name;
        std::optional<FamilyAnswer> family;
        bool picture;
        bool merged;
    };
    // Only an ok answer with both picture and mask merges. A failed answer still returns the
    // picture it filled, and no picture or no family gives nil.
    const Case cases[] = {
        {"no family", std::nullopt, false, false},
        {"failed with both", FamilyAnswer{false, true, true}, true, false},
        {"no mask", FamilyAnswer{true, true, false}, true, false},
        {"no picture", FamilyAnswer{true, false, true}, false, false},
    };
    for (const Case& c : cases) {
        gui_.family = c.family;
        platform::PicturePtr picture = Icon(16, 0);
        EXPECT_EQ(picture != nullptr, c.picture) << c.name;
        auto* fake = dynamic_cast<FakePicture*>(picture.get());
        if (fake != nullptr) {
            EXPECT_EQ(fake->mask != nullptr, c.merged) << c.name;
        }
    }
}

TEST_F(IconZVQTest, TheFlagChangesNothing) {
    for (int source : {-2, -1, 0, 1, 2, 3, 4, 5}) {
        gui_.log.clear();
        Icon(32, source, false);
        Log withoutFlag = gui_.log;
        gui_.log.clear();
        Icon(32, source, true);
        // Each source runs once without the flag and once with it, and the two logs must match.
        EXPECT_EQ(gui_.log, withoutFlag) << source;
    }
}

TEST_F(IconZVQTest, AnApplicationsIconComesFromTheFileItsBundleNames) {
    std::string app = dir_.Path() + "/Tool.app";
    // The icon file is Contents/Resources/ plus the CFBundleIconFile value with .icns added (Tool
    // becomes Tool.icns). It is passed to NewIcon after the item's path.
    WriteFile(app + "/Contents/Info.plist",
              "<plist version=\"1.0\"><dict><key>CFBundleIconFile</key><string>Tool</string>"
              "</dict></plist>");
    WriteFile(app + "/Contents/Resources/Tool.icns", "icns");
    item_ = std::make_shared<platform::FolderItem>(app);
    Icon(32, 2);
    EXPECT_EQ(gui_.log.front(), "NewIcon " + app + " " + app + "/Contents/Resources/Tool.icns");

    // A name that leaves Resources, or a file that is not there, is no icon file.
    for (const char* name : {"../Info.plist", "Missing.icns"}) {
        WriteFile(app + "/Contents/Info.plist",
                  std::string("<plist version=\"1.0\"><dict><key>CFBundleIconFile</key><string>") +
                      name + "</string></dict></plist>");
        gui_.log.clear();
        Icon(32, 2);
        // Without a usable icon file, NewIcon gets the item's path alone.
        EXPECT_EQ(gui_.log.front(), "NewIcon " + app) << name;
    }
}

TEST_F(IconZVQTest, WithoutWindowSystemThereIsNoIcon) {
    // A module source that answers nil is installed over gui_, so every source finds no picture
    // system and returns nil.
    class NoModule : public platform::GuiModuleSource {
      public:
        platform::GuiModule* Module() override { return nullptr; }
    } none;
    platform::Service<platform::GuiModuleSource>::Override use(none);
    for (int source : {-2, -1, 0, 1, 2, 3, 4, 5}) {
        EXPECT_EQ(Icon(32, source), nullptr) << source;
    }
}

}  // namespace
