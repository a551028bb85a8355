#include "utilities/FolderItemSize.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/base/Exceptions.h"
#include "support/TempDir.h"

namespace {

double SizeOf(const std::string& path) {
    return FolderItemExtension::SizeZVQ(std::make_shared<platform::FolderItem>(path));
}

TEST(SizeZVQ, AFileIsItsDataLength) {
    TempDir dir;
    WriteFile(dir.Path() + "/file", std::string(1234, 'x'));
    WriteFile(dir.Path() + "/empty", "");
    EXPECT_EQ(SizeOf(dir.Path() + "/file"), 1234.0);
    EXPECT_EQ(SizeOf(dir.Path() + "/empty"), 0.0);
    EXPECT_EQ(SizeOf(dir.Path() + "/missing"), 0.0);
}

TEST(SizeZVQ, AFolderIsEverythingInsideItNotItsOwnLength) {
    TempDir dir;
    ::mkdir((dir.Path() + "/empty").c_str(), 0755);
    EXPECT_EQ(SizeOf(dir.Path() + "/empty"), 0.0);
    WriteFile(dir.Path() + "/a/b/c", std::string(100, 'c'));
    WriteFile(dir.Path() + "/a/.d", std::string(23, 'd'));
    EXPECT_EQ(SizeOf(dir.Path() + "/a"), 123.0);
}

TEST(SizeZVQ, NilRaises) {
    EXPECT_THROW(FolderItemExtension::SizeZVQ(nullptr), platform::NilObjectException);
}

}  // namespace
