/*
 * Builds each job's lock path beside the helper's preference file. Once the lock is held, it has
 * the preferences service reread the helper's domain, so that every job starts from what the
 * previous holder wrote.
 */
#include "app/JobLock.h"

#include <filesystem>

#include "platform/prefs/PreferencesFiles.h"
#include "platform/prefs/PreferencesService.h"
#include "preferences/CorePreferences.h"

namespace {

using platform::PreferencesService;

// Example: for job "TrashChanged" the path is the preference file's folder, then "/", the helper
// domain, and ".TrashChanged.lock". The path is empty when no preference file path is known.
std::string JobLockPath(const std::string& job) {
    const std::string preferences = platform::PreferencesFilePath(CorePreferences::kHelperDomain,
                                                                  PreferencesService::kCurrentUser,
                                                                  PreferencesService::kAnyHost);
    if (preferences.empty()) {
        return "";
    }
    return std::filesystem::path(preferences).parent_path().string() + "/" +
           CorePreferences::kHelperDomain + "." + job + ".lock";
}

}  // namespace

// Members are initialised before the body runs, so the refresh happens only after the lock is
// taken. In the other order, a helper could read values that another is still about to change.
JobLock::JobLock(const std::string& job) : lock_(JobLockPath(job)) {
    // What the service keeps of the domain is brought up to what the last holder recorded.
    platform::Service<PreferencesService>::Get().Synchronize(CorePreferences::kHelperDomain,
                                                             PreferencesService::kCurrentUser,
                                                             PreferencesService::kAnyHost);
}
