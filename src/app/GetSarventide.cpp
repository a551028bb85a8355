/*
 * Looks up the main application's bundle by bundle identifier and name, and answers Nil after
 * logging when it is absent.
 */
#include "app/App.h"
#include "platform/process/ApplicationRegistry.h"
#include "platform/process/SystemLog.h"

platform::FolderItemPtr App::GetSarventide() {
    platform::FolderItemPtr bundle = platform::LaunchServicesFindApplicationForInfo(
        "", "com.velmorsa.Sarventide4", "Sarventide");
    if (bundle == nullptr) {
        System::DebugLog("Failed to launch Sarventide as it could not be found!");
        return nullptr;
    }
    return bundle;
}
