#include <fcntl.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <ctime>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/Date.h"
#include "support/PlistFile.h"
#include "support/Sandbox.h"
#include "support/ScriptsAndDates.h"
#include "support/TempDir.h"

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

namespace {

using Entries = std::vector<std::pair<std::string, std::string>>;

// A domain file as another program writes it: each key holding the XML of one value.
void WriteDomain(const std::string& path, const Entries& entries) {
    std::string xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
        "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
        "<plist version=\"1.0\">\n<dict>\n";
    for (const auto& [key, value] : entries) {
        xml += "\t<key>" + key + "</key>\n\t" + value + "\n";
    }
    WriteFile(path, xml + "</dict>\n</plist>\n");
}

// A date element for the moment that many days before now.
std::string DateElementDaysAgo(int days) {
    const std::time_t moment = std::time(nullptr) - days * 86400;
    std::tm fields{};
    gmtime_r(&moment, &fields);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &fields);
    return std::string("<date>") + text + "</date>";
}

// A kind of value that neither the helper nor the main application writes, stored under every
// key the helper reads.
struct Kind {
    const char* name;
    std::string xml;
    // The commands a run of "-TrashChanged -QuerySuggestRun -Scheduler" sends.
    std::vector<std::string> commands;
};

std::vector<Kind> Kinds() {
    return {
        // A date is a moment: the last suggestion and the last scan are forty days old.
        {"date", DateElementDaysAgo(40), {"BeginQuorvel", "RunScheduledScan"}},
        // Anything else counts as missing: the first suggestion run only records its date.
        {"data", "<data>AAEC</data>", {"RunScheduledScan"}},
        {"array",
         "<array><string>a</string><date>2024-07-01T10:00:30Z</date></array>",
         {"RunScheduledScan"}},
        {"dictionary",
         "<dict><key>values</key><array><date>2024-07-01T10:00:30Z</date></array></dict>",
         {"RunScheduledScan"}},
    };
}

std::string Trash(const Sandbox& sandbox) {
    return sandbox.Home() + "/.local/share/Trash";
}

// Every key the helper reads, in both domains, holding the value.
void StoreEverywhere(const Sandbox& sandbox, const std::string& value) {
    WriteDomain(sandbox.MainPreferencesPath(), {{"AgentIgnoreTrashSize", value},
                                                {"AgentIgnoreAppsDraggedToTrash", value},
                                                {"AgentIgnoreLongTimeSinceScan", value},
                                                {"LastScanDate", value}});
    WriteDomain(sandbox.HelperPreferencesPath(), {{"TrashLastWarnSizeSize", value},
                                                  {"TrashLastWarnSizeTime", value},
                                                  {"TrashUninstallerHistory", value},
                                                  {"LastSuggestedScanDate", value}});
}

// A sparse file of 60 MB in the Trash: a size warning.
void TrashBigFile(const Sandbox& sandbox) {
    std::filesystem::create_directories(Trash(sandbox) + "/files");
    int fd =
        ::open((Trash(sandbox) + "/files/big.iso").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, 60 * 1000 * 1000), 0);
    ::close(fd);
}

void TrashApplication(const Sandbox& sandbox) {
    WritePlistFile(Trash(sandbox) + "/files/Photo Organizer.app/Contents/Info.plist",
                   {{"CFBundleIdentifier", std::string("com.example.photo-organizer")}});
}

}  // namespace

TEST(ForeignPreferenceValues, EveryJobRunsToItsEndWhateverKindTheKeysHold) {
    for (const Kind& kind : Kinds()) {
        SCOPED_TRACE(kind.name);
        Sandbox sandbox;
        const std::string bundle = sandbox.InstallMainApplication();

        // The size warning reads the warned size and time and the main application's flag.
        TrashBigFile(sandbox);
        StoreEverywhere(sandbox, kind.xml);
        Sandbox::Run run = sandbox.RunHelper({"-TrashChanged", "-QuerySuggestRun", "-Scheduler"});
        EXPECT_EQ(run.exitStatus, 0) << run.standardError;
        EXPECT_THAT(run.standardError, HasSubstr("No display available to show the alert.\n"));
        std::vector<std::string> expected;
        for (const std::string& command : kind.commands) {
            expected.push_back(Script(bundle, command));
        }
        EXPECT_THAT(sandbox.Scripts(), ElementsAreArray(expected));
        EXPECT_EQ(ReadPlistReal(sandbox.HelperPreferencesPath(), "TrashLastWarnSizeSize"),
                  60000000);
        EXPECT_TRUE(ReadPlistReal(sandbox.HelperPreferencesPath(), "LastSuggestedScanDate"));

        // The application check reads the history and the main application's other flag.
        std::filesystem::remove(Trash(sandbox) + "/files/big.iso");
        TrashApplication(sandbox);
        StoreEverywhere(sandbox, kind.xml);
        run = sandbox.RunHelper({"-TrashChanged", "-Scheduler"});
        EXPECT_EQ(run.exitStatus, 0) << run.standardError;
        EXPECT_THAT(run.standardError, HasSubstr("No display available to show the alert.\n"));
        EXPECT_EQ(sandbox.Scripts().size(), expected.size() + 1);
        EXPECT_EQ(sandbox.Scripts().back(), Script(bundle, "RunScheduledScan"));
        EXPECT_THAT(ReadFile(sandbox.HelperPreferencesPath()),
                    HasSubstr("<string>Photo Organizer.app</string>"));
    }
}

TEST(ForeignPreferenceValues, AWholeNumberOfSecondsIsTheLastScanInFull) {
    struct Case {
        int scannedDaysAgo;
        bool suggested;
    };
    const Case cases[] = {{2, false}, {40, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scannedDaysAgo);
        Sandbox sandbox;
        const std::string bundle = sandbox.InstallMainApplication();
        const double suggested = DaysAgo(31);
        WritePlistFile(sandbox.HelperPreferencesPath(), {{"LastSuggestedScanDate", suggested}});
        // Some four thousand million seconds since 1904: more than 32 bits hold.
        const long long scanned = std::llround(DaysAgo(c.scannedDaysAgo));
        WriteDomain(sandbox.MainPreferencesPath(),
                    {{"LastScanDate", "<integer>" + std::to_string(scanned) + "</integer>"}});

        Sandbox::Run run = sandbox.RunHelper({"-QuerySuggestRun"});
        EXPECT_EQ(run.exitStatus, 0) << run.standardError;
        if (c.suggested) {
            EXPECT_THAT(sandbox.Scripts(), ElementsAre(Script(bundle, "BeginQuorvel")));
            EXPECT_GT(ReadPlistReal(sandbox.HelperPreferencesPath(), "LastSuggestedScanDate"),
                      suggested);
        } else {
            EXPECT_THAT(sandbox.Scripts(), IsEmpty());
            EXPECT_EQ(ReadPlistReal(sandbox.HelperPreferencesPath(), "LastSuggestedScanDate"),
                      suggested);
        }
    }
}
