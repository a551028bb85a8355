/*
 * Gives the large-Trash alert its layout table and its launch action; everything else comes from
 * AlertWindow.
 */
#include "app/windows/wndAlertTrashSize.h"

#include "app/App.h"

namespace {

// The content is 480 wide. The launch button's right edge, 309 + 147 = 456, lines up with the
// labels' right edge, 104 + 352 = 456, leaving the same 24 of margin the icon keeps on the left.
const AlertWindowTable kTable{
    480,
    {"cvsAppIcon", 24, 15, 64, 64, false, false, false, false, 0, ""},
    {"lblHeader", 104, 15, 352, 34, true, true, true, false, 1,
     "The contents of Trash has grown to ^0 and it should be emptied."},
    {"lblDescription", 104, 57, 352, 28, true, true, true, false, 2,
     "Would you like to launch Sarventide to securely erase the contents of Trash?"},
    {"btnLaunch", 309, 105, 147, 20, false, false, true, true, 3, "Launch Sarventide"},
    {"btnCancel", 217, 105, 80, 20, false, false, true, true, 4, "Cancel"},
    {"btnSettings", 24, 105, 91, 20, true, false, false, true, 5, "Settings..."},
};

}  // namespace

// AlertWindow keeps a reference to kTable, which as a namespace-scope constant outlives every
// window.
wndAlertTrashSize::wndAlertTrashSize() : AlertWindow(kTable) {
    Constructor();
}

void wndAlertTrashSize::btnLaunch_Action(platform::PushButton&) {
    App().ShowSarventide(App::kSecureEmptyTrash);
    Close();
}

platform::ClassRecord wndAlertTrashSize::ClassRecord() {
    return AlertClassRecord("wndAlertTrashSize");
}
