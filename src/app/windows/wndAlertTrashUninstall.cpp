/*
 * Gives the alert for an application moved to the Trash its layout table, and a launch action that
 * asks the application to uninstall trashed applications; the rest is AlertWindow's.
 */
#include "app/windows/wndAlertTrashUninstall.h"

#include "app/App.h"

namespace {

// The content is 512 wide, 32 more than the size alert. The labels widen to 384 and both
// right-hand buttons shift right by 32, so 341 + 147 = 488 = 104 + 384, again 24 from the edge.
const AlertWindowTable kTable{
    512,
    {"cvsAppIcon", 24, 15, 64, 64, false, false, false, false, 0, ""},
    {"lblHeader", 104, 15, 384, 34, true, true, true, false, 1,
     "You have attempted to remove the application \"^0\" by simply moving it to Trash."},
    {"lblDescription", 104, 57, 384, 28, true, true, true, false, 2,
     "Would you like to launch Sarventide to uninstall the application correctly, along with all "
     "of its related components?"},
    {"btnLaunch", 341, 105, 147, 20, false, false, true, true, 3, "Launch Sarventide"},
    {"btnCancel", 249, 105, 80, 20, false, false, true, true, 4, "Cancel"},
    {"btnSettings", 24, 105, 91, 20, true, false, false, true, 5, "Settings..."},
};

}  // namespace

wndAlertTrashUninstall::wndAlertTrashUninstall() : AlertWindow(kTable) {
    Constructor();
}

void wndAlertTrashUninstall::btnLaunch_Action(platform::PushButton&) {
    App().ShowSarventide(App::kUninstallTrashedApps);
    Close();
}

platform::ClassRecord wndAlertTrashUninstall::ClassRecord() {
    return AlertClassRecord("wndAlertTrashUninstall");
}
