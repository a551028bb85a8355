/*
 * Checks that OpenAsPicture answers nullptr when the GuiModuleSource service yields no module, and
 * that a missing path, a FIFO and a folder are turned away before the service is asked. NoModule
 * counts how often it is asked, so the count of 1 after all four paths shows only the regular file
 * reached it.
 */
#include "platform/ui/PictureFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/files/FolderItem.h"
#include "platform/ui/GuiModule.h"
#include "support/TempDir.h"

namespace {

using platform::OpenAsPicture;

class PictureFileTest : public ::testing::Test {
  protected:
    std::string At(const std::string& name) const { return dir_.Path() + "/" + name; }
    TempDir dir_;
};

// Counts each call to Module() and answers nullptr every time.
class NoModule : public platform::GuiModuleSource {
  public:
    platform::GuiModule* Module() override {
        ++asked;
        return nullptr;
    }
    int asked = 0;
};

TEST_F(PictureFileTest, OpenAsPictureWithoutWindowSystemIsNil) {
    NoModule none;
    platform::Service<platform::GuiModuleSource>::Override use(none);
    WriteFile(At("picture.png"), "not really");
    EXPECT_EQ(OpenAsPicture(platform::FolderItem(At("picture.png"))), nullptr);
    EXPECT_EQ(none.asked, 1);
    // Nothing to read: the window system is not even asked.
    EXPECT_EQ(OpenAsPicture(platform::FolderItem(At("missing.png"))), nullptr);
    // A FIFO with no writer, which a blocking open for reading would wait on.
    ASSERT_EQ(::mkfifo(At("pipe.png").c_str(), 0644), 0);
    EXPECT_EQ(OpenAsPicture(platform::FolderItem(At("pipe.png"))), nullptr);
    EXPECT_EQ(OpenAsPicture(platform::FolderItem(dir_.Path())), nullptr);
    EXPECT_EQ(none.asked, 1);
}

}  // namespace
