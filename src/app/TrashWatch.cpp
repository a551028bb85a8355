#include <memory>
#include <string>
#include <utility>

#include "app/App.h"
#include "app/JobLock.h"
#include "app/TrashUninstallerHistory.h"
#include "app/windows/wndAlertTrashSize.h"
#include "app/windows/wndAlertTrashUninstall.h"
#include "platform/base/Date.h"
#include "platform/base/Text.h"
#include "platform/files/SpecialFolder.h"
#include "platform/process/SystemLog.h"
#include "platform/ui/WindowSystem.h"
#include "preferences/CorePreferences.h"
#include "utilities/BundleIdentifier.h"
#include "utilities/FolderItemSize.h"
#include "utilities/FormatFileSize.h"

namespace {

// The main application's preference domain, which is also its bundle identifier.
constexpr char kSarventide[] = "com.velmorsa.Sarventide4";
// 50 MiB: the growth that warns, and the least size that the five-day rule warns about.
constexpr double kWarnSize = 52428800;

void BringHelperToFront() {
    platform::Service<platform::WindowSystem>::Get().ActivateIgnoringOtherApps(true);
}

// Shows the alert with the first "^0" of its header replaced; returns once it has closed.
void ShowAlert(AlertWindow& window, const std::string& value) {
    platform::Service<platform::WindowSystem>::Get().SetAnimationBehavior(window, 3);
    window.FillInHeader(value);
    window.ShowModal();
}

// More than a minute ahead of the clock: recorded while the clock was wrong. Such a warning
// counts as older than any limit, lest none come again until the clock catches up.
bool DatedInTheFuture(const platform::Date& time) {
    auto oneMinuteAhead = std::make_shared<platform::Date>();
    oneMinuteAhead->SetMinute(oneMinuteAhead->Minute() + 1);
    return time.Operator_Compare(oneMinuteAhead.get()) > 0;
}

// The growth rule, cancelled within a minute of the last warning; then the five-day rule, which
// looks at the size alone.
bool SizeWarningHolds(double size, double lastWarnSize, const platform::DatePtr& lastWarnTime) {
    const bool longAgo = lastWarnTime != nullptr && DatedInTheFuture(*lastWarnTime);

    auto fiveDaysAgo = std::make_shared<platform::Date>();
    fiveDaysAgo->SetDay(fiveDaysAgo->Day() - 5);

    bool sizeWarning = false;
    if (size > lastWarnSize + kWarnSize) {
        sizeWarning = true;
        if (lastWarnTime != nullptr && !longAgo) {
            auto oneMinuteAgo = std::make_shared<platform::Date>();
            oneMinuteAgo->SetMinute(oneMinuteAgo->Minute() - 1);
            if (lastWarnTime->Operator_Compare(oneMinuteAgo.get()) > 0) {
                sizeWarning = false;
            }
        }
    }
    if (lastWarnTime != nullptr &&
        (longAgo || fiveDaysAgo->Operator_Compare(lastWarnTime.get()) > 0) && size > kWarnSize) {
        sizeWarning = true;
    }
    return sizeWarning;
}

// The size alert, unless the main application ignores the size; shown or not, the size and the
// time after the alert closed are recorded.
void WarnAboutSize(double size) {
    if (!CorePreferences::GetPrefsBoolValue("AgentIgnoreTrashSize", kSarventide)) {
        BringHelperToFront();
        auto window = std::make_unique<wndAlertTrashSize>();
        ShowAlert(*window, FolderItemExtension::FormatFileSize(size, 0, true));
    }
    CorePreferences::SetPrefsValue("TrashLastWarnSizeSize", size, false);
    CorePreferences::SetPrefsValue("TrashLastWarnSizeTime", std::make_shared<platform::Date>());
}

// The application check: the applications seen replace the history, and the last new one in
// the listing, unless it is the main application, is announced.
void CheckTrashedApplications(const platform::FolderItemPtr& trash) {
    CorePreferences::StoredStrArray stored =
        CorePreferences::GetPrefsStrArrayAsStored("TrashUninstallerHistory");
    const bool storedAsWritten = stored.asWritten;
    TrashUninstallerHistory history(std::move(stored.texts));
    int count = trash->Count();
    for (int i = 1; i <= count; ++i) {
        platform::FolderItemPtr item = trash->TrueItem(i);
        if (item != nullptr && item->Exists() && platform::isApplication(*item)) {
            history.SawApplication(item->Name(), i);
        }
    }
    const TrashUninstallerHistory::Outcome seen = history.Record();
    // The last new application in listing order that is not the main application.
    std::string announcedName;
    bool found = false;
    for (int i : seen.newApplications) {
        platform::FolderItemPtr item = trash->TrueItem(i);
        if (!platform::TextEquals(FolderItemExtension::BundleIDZVQ(item), kSarventide)) {
            announcedName = item->DisplayName();
            found = true;
            break;
        }
    }
    // A Trash that could not be listed says nothing of what it holds: the history stays,
    // lest every application in it be announced again once it can be read.
    if (trash->Listed()) {
        if (storedAsWritten && seen.namesAsStored) {
            CorePreferences::FlushPrefsValues();  // the same names again would change nothing
        } else {
            CorePreferences::SetPrefsValue("TrashUninstallerHistory", seen.names);
        }
    }
    if (found &&
        !CorePreferences::GetPrefsBoolValue("AgentIgnoreAppsDraggedToTrash", kSarventide)) {
        BringHelperToFront();
        auto window = std::make_unique<wndAlertTrashUninstall>();
        ShowAlert(*window, announcedName);
    }
}

}  // namespace

bool App::Handle_WatchTrash() {
    platform::FolderItemPtr trash = platform::SpecialFolder::Trash();
    if (trash == nullptr || !trash->Exists()) {
        System::DebugLog("Coult not check Trash as folder was not found!");
        return false;
    }

    const JobLock lock("TrashChanged");
    double size = FolderItemExtension::SizeZVQ(trash);
    double lastWarnSize = CorePreferences::GetPrefsNumberValue("TrashLastWarnSizeSize");
    platform::DatePtr lastWarnTime =
        CorePreferences::GetPrefsDateValue("TrashLastWarnSizeTime", nullptr, "");

    if (SizeWarningHolds(size, lastWarnSize, lastWarnTime)) {
        WarnAboutSize(size);
    } else {
        CheckTrashedApplications(trash);
    }
    return true;
}
