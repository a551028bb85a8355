/*
 * Checks that the helper's Trash size check sums a deep and wide Trash tree in full even when the
 * process may hold at most 64 file descriptors. The tree comes from DeepWideTree, and a sparse
 * file is added so the total passes the warning size. The TrashLastWarnSizeSize the helper records
 * must then equal the tree's total plus that file on each of three runs.
 */
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "support/ChildProcess.h"
#include "support/DeepWideTree.h"
#include "support/PlistFile.h"
#include "support/Sandbox.h"

namespace {

// The helper's Trash check, its data folder dataHome, run by a shell that first lowers the
// descriptor limit, soft and hard, to 64.
ChildOutput TrashCheckWithFewDescriptors(const Sandbox& sandbox, const std::string& dataHome) {
    // XDG_DATA_HOME is set to the tree's root, so the helper's Trash is tree.Root()/Trash, where
    // the big file is placed.
    std::map<std::string, std::string> environment = EnvironmentWith(
        {{"HOME", sandbox.Home()},
         {"XDG_DATA_HOME", dataHome},
         {"PATH", sandbox.Root() + "/bin:/usr/bin:/bin"}},
        {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_CONFIG_HOME", "QT_SCALE_FACTOR"});
    // sh -c receives the helper as $0 and -TrashChanged as $1. Because of &&, a failing ulimit
    // runs nothing. exec replaces the shell, so the helper inherits the lowered limit.
    return RunChild({"/bin/sh", "-c", "ulimit -n 64 && exec \"$0\" \"$@\"", HelperExecutable(),
                     "-TrashChanged"},
                    environment, STDERR_FILENO);
}

TEST(FewDescriptors, ADeepWideTrashIsSummedWhole) {
    Sandbox sandbox;
    sandbox.InstallMainApplication();
    const DeepWideTree tree("Trash/files/tree");
    // Past the warning size, so that the helper records the size it found.
    const std::uint64_t big = 60 * 1000 * 1000;
    const std::string bigFile = tree.Root() + "/Trash/files/big";
    // ftruncate gives the file a length of 60,000,000 bytes without writing any data.
    int fd = ::open(bigFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, static_cast<off_t>(big)), 0);
    ::close(fd);
    const std::uint64_t expected = tree.Total() + big;

    for (int run = 0; run < 3; ++run) {
        // The preferences file is removed before each run, so every run starts with no recorded
        // size.
        std::filesystem::remove(sandbox.HelperPreferencesPath());
        ChildOutput check = TrashCheckWithFewDescriptors(sandbox, tree.Root());
        ASSERT_EQ(check.exitStatus, 0) << check.text;
        // The comparison is an exact double comparison, which holds while the total stays below
        // 2^53.
        EXPECT_EQ(ReadPlistReal(sandbox.HelperPreferencesPath(), "TrashLastWarnSizeSize"),
                  static_cast<double>(expected))
            << "run " << run << "\n"
            << check.text;
    }
}

}  // namespace
