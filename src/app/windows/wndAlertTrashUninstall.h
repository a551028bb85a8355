#pragma once

#include "app/windows/AlertWindow.h"

// The alert for an application that was moved to the Trash instead of being uninstalled.
class wndAlertTrashUninstall : public AlertWindow {
  public:
    // A new, invisible window with its six controls.
    wndAlertTrashUninstall();

    void btnLaunch_Action(platform::PushButton& button) override;

    static platform::ClassRecord ClassRecord();
};
