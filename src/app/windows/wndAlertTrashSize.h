#pragma once

#include "app/windows/AlertWindow.h"

// The alert for a Trash that has grown large.
class wndAlertTrashSize : public AlertWindow {
  public:
    // A new, invisible window with its six controls.
    wndAlertTrashSize();

    void btnLaunch_Action(platform::PushButton& button) override;

    static platform::ClassRecord ClassRecord();
};
