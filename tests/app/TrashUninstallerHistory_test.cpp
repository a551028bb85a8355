/*
 * Pins how TrashUninstallerHistory picks the application names to remember from the Trash and
 * decides which of them are new. Check builds a history from the stored names and a budget of
 * bytes and count. It reports each application with its 1-based listing index through
 * SawApplication and takes the Outcome from Record. NamesAt turns the outcome's indices back into
 * names. The cases show stored names taking the room first, stored names matching in any letter
 * case, and only names that fit being reported as new.
 */
#include "app/TrashUninstallerHistory.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "preferences/CorePreferences.h"
#include "support/PreferencesHome.h"
#include "support/TemporaryHome.h"

using ::testing::ElementsAreArray;

namespace {

using Names = std::vector<std::string>;

// One check: the stored names and the applications of the Trash in listing order.
TrashUninstallerHistory::Outcome Check(const Names& stored, const Names& trash,
                                       TrashUninstallerHistory::Budget budget) {
    // Indices start at 1; NamesAt undoes this with i - 1.
    TrashUninstallerHistory history(stored, budget);
    for (std::size_t i = 0; i < trash.size(); ++i) {
        history.SawApplication(trash[i], static_cast<int>(i) + 1);
    }
    return history.Record();
}

Names NamesAt(const Names& trash, const std::vector<int>& indices) {
    Names names;
    for (int i : indices) {
        names.push_back(trash[static_cast<std::size_t>(i) - 1]);
    }
    return names;
}

// Room for that many of the names below, which all take the same room.
std::size_t BytesFor(std::size_t names) {
    // Every name used with BytesFor has five bytes, like "A.app", so n names cost exactly n times
    // its count.
    return names * TrashUninstallerHistory::WrittenBytesAtMost("A.app");
}

// Large enough never to limit either the bytes or the count.
constexpr std::size_t kAny = 1000;

TEST(TrashUninstallerHistory, RemembersWhatFitsTheNamesAlreadyKnownFirst) {
    struct Case {
        const char* what;
        Names stored;
        Names trash;
        TrashUninstallerHistory::Budget budget;
        Names names;            // stored afterwards
        Names newApplications;  // the last first
    };
    // "b.APP" matches B.app in another letter case, so B is known and not new; Old.app and
    // notes.txt are not in the Trash and drop out. With room for two, the known C.app is placed
    // first and A.app takes the second place; B.app does not fit, so it is not new either. A
    // single byte short of two names leaves room for only one, so a name fits only whole.
    const Case cases[] = {
        {"everything fits",
         {"b.APP", "Old.app", "notes.txt"},
         {"A.app", "B.app", "C.app"},
         {BytesFor(kAny), kAny},
         {"A.app", "B.app", "C.app"},
         {"C.app", "A.app"}},
        {"the bytes run out",
         {"C.app"},
         {"A.app", "B.app", "C.app"},
         {BytesFor(2), kAny},
         {"A.app", "C.app"},
         {"A.app"}},
        {"the bytes run out within a name",
         {},
         {"A.app", "B.app"},
         {BytesFor(2) - 1, kAny},
         {"A.app"},
         {"A.app"}},
        {"the count runs out",
         {"C.app"},
         {"A.app", "B.app", "C.app"},
         {BytesFor(kAny), 2},
         {"A.app", "C.app"},
         {"A.app"}},
        {"more known than fit",
         {"A.app", "B.app", "C.app"},
         {"A.app", "B.app", "C.app"},
         {BytesFor(2), kAny},
         {"A.app", "B.app"},
         {}},
        {"an empty Trash", {"A.app"}, {}, {BytesFor(kAny), kAny}, {}, {}},
    };
    // With more known names than room, the first ones by listing are kept, and a known name that
    // is dropped is not reported as new.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TrashUninstallerHistory::Outcome outcome = Check(c.stored, c.trash, c.budget);
        EXPECT_THAT(outcome.names, ElementsAreArray(c.names));
        // New applications come back as listing indices, last in the listing first.
        EXPECT_THAT(NamesAt(c.trash, outcome.newApplications), ElementsAreArray(c.newApplications));
    }
}

// Only names the same bytes in the same order as those stored leave the history to stand; the
// names are then the stored ones all the same.
TEST(TrashUninstallerHistory, TellsWhenTheNamesAreTheStoredOnes) {
    struct Case {
        const char* what;
        Names stored;
        Names trash;
        TrashUninstallerHistory::Budget budget;
        bool asStored;
    };
    // namesAsStored is true only for equal bytes in equal order, so another case, a duplicate or a
    // cut by the budget each make it false. A new name that does not fit leaves the names equal to
    // the stored ones.
    const Case cases[] = {
        {"the same names", {"A.app", "B.app"}, {"A.app", "B.app"}, {BytesFor(kAny), kAny}, true},
        {"nothing stored, nothing seen", {}, {}, {BytesFor(kAny), kAny}, true},
        {"another order", {"B.app", "A.app"}, {"A.app", "B.app"}, {BytesFor(kAny), kAny}, false},
        {"another case", {"A.app", "b.app"}, {"A.app", "B.app"}, {BytesFor(kAny), kAny}, false},
        {"a name stored twice", {"A.app", "A.app"}, {"A.app"}, {BytesFor(kAny), kAny}, false},
        {"a name gone", {"A.app", "B.app"}, {"A.app"}, {BytesFor(kAny), kAny}, false},
        {"a new name", {"A.app"}, {"A.app", "B.app"}, {BytesFor(kAny), kAny}, false},
        {"the same names cut by the budget",
         {"A.app", "B.app"},
         {"A.app", "B.app"},
         {BytesFor(1), kAny},
         false},
        {"a new name that does not fit", {"A.app"}, {"A.app", "B.app"}, {BytesFor(1), kAny}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TrashUninstallerHistory::Outcome outcome = Check(c.stored, c.trash, c.budget);
        EXPECT_EQ(outcome.namesAsStored, c.asStored);
        // The names are compared with the stored ones only when the outcome claims they are the
        // same.
        if (c.asStored) {
            EXPECT_THAT(outcome.names, ElementsAreArray(c.stored));
        }
    }
}

// However many applications the Trash holds, none is announced twice while it stays there.
TEST(TrashUninstallerHistory, NoApplicationIsNewTwiceWhileItStaysInTheTrash) {
    // Room for three of the five names.
    const TrashUninstallerHistory::Budget budget{BytesFor(3), kAny};
    Names trash = {"A.app", "B.app", "C.app", "D.app", "E.app"};
    Names stored;
    std::map<std::string, int> announced;
    // Each run feeds the previous outcome back in as the stored names, as repeated checks would.
    auto run = [&] {
        TrashUninstallerHistory::Outcome outcome = Check(stored, trash, budget);
        if (!outcome.newApplications.empty()) {
            ++announced[NamesAt(trash, outcome.newApplications).front()];
        }
        stored = outcome.names;
    };
    // The first run keeps A, B and C and reports all three as new, C first, so C is announced. The
    // next runs find those three known, and D and E have no room.
    for (int i = 0; i < 3; ++i) {
        run();
    }
    EXPECT_EQ(announced, (std::map<std::string, int>{{"C.app", 1}}));
    // Room made in the Trash lets one more in, once.
    trash.erase(trash.begin());
    for (int i = 0; i < 3; ++i) {
        run();
    }
    EXPECT_EQ(announced, (std::map<std::string, int>{{"C.app", 1}, {"D.app", 1}}));
}

// What the budget counts for a name is never less than what the preference file takes for it.
TEST(TrashUninstallerHistory, ANameNeverTakesMoreThanItsCount) {
    // A fresh store and home, so the file's growth comes from this array alone.
    PreferencesHome freshPreferences;
    TemporaryHome home;
    CorePreferences::Load();
    const std::string file = home.PreferencesPath(CorePreferences::kHelperDomain);
    const Names names = {
        "Plain Name.app",
        "&<>\"'.app",
        std::string(255, '&'),
        "\r\n\t\x01\x1f\x7f.app",
        "\xff\xfe\x80 not UTF-8.app",
        "\xEF\x9C\xA9 private use.app",  // U+F729
        "\xEF\xBF\xBE\xEF\xBF\xBF.app",  // U+FFFE U+FFFF
        "\xC3\x89t\xC3\xA9 \xF0\x9F\x98\x80.app",
    };
    CorePreferences::SetPrefsValue("TrashUninstallerHistory", Names{});
    // The size of the file holding an empty array, so that only the names' share is compared.
    const auto empty = std::filesystem::file_size(file);
    std::size_t counted = 0;
    Names many;
    // Eighty names in all, each counted as the budget would count it.
    for (int copy = 0; copy < 10; ++copy) {
        for (const std::string& name : names) {
            many.push_back(name);
            counted += TrashUninstallerHistory::WrittenBytesAtMost(name);
        }
    }
    CorePreferences::SetPrefsValue("TrashUninstallerHistory", many);
    // Every name is read back, so none was dropped in the write.
    ASSERT_EQ(CorePreferences::GetPrefsStrArrayValue("TrashUninstallerHistory").size(),
              many.size());
    // The growth over the empty array stays within the summed counts.
    EXPECT_LE(std::filesystem::file_size(file) - empty, counted);
}

}  // namespace
