#include "app/App.h"
#include "app/JobLock.h"
#include "platform/base/Date.h"
#include "preferences/CorePreferences.h"

namespace {

// A Nil reference, or a date that compares as the same moment as Nil.
bool IsMissing(const platform::DatePtr& date) {
    return date == nullptr || date->Operator_Compare(nullptr) == 0;
}

}  // namespace

void App::Handle_QuerySuggestRun() {
    if (CorePreferences::GetPrefsBoolValue("AgentIgnoreLongTimeSinceScan",
                                           "com.velmorsa.Sarventide4")) {
        return;
    }

    const JobLock lock("QuerySuggestRun");
    platform::DatePtr lastSuggested =
        CorePreferences::GetPrefsDateValue("LastSuggestedScanDate", nullptr, "");
    platform::DatePtr lastScan =
        CorePreferences::GetPrefsDateValue("LastScanDate", nullptr, "com.velmorsa.Sarventide4");

    auto monthAgo = std::make_shared<platform::Date>();
    monthAgo->SetDay(monthAgo->Day() - 30);

    if (IsMissing(lastSuggested)) {
        CorePreferences::SetPrefsValue("LastSuggestedScanDate", std::make_shared<platform::Date>());
        return;
    }

    if (lastSuggested->Operator_Compare(monthAgo.get()) > 0) {
        return;
    }

    if (IsMissing(lastScan) || lastScan->Operator_Compare(monthAgo.get()) < 0) {
        // Recorded before the send, so that a failed send still waits its 30 days.
        CorePreferences::SetPrefsValue("LastSuggestedScanDate", std::make_shared<platform::Date>());
        ShowSarventide(kBeginQuorvel);
    }
}
