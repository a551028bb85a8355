#pragma once

#include <string>

#include "app/windows/AppIconCanvas.h"
#include "platform/process/Runtime.h"
#include "platform/ui/Label.h"
#include "platform/ui/PushButton.h"
#include "platform/ui/Window.h"

// One control of an alert: its place in the window's content, the edges it keeps, its tab place
// and its text.
struct AlertControlRecord {
    const char* name;
    int left;
    int top;
    int width;
    int height;
    bool lockLeft;
    bool lockTop;
    bool lockRight;
    bool lockBottom;
    int tabIndex;
    const char* text;  // a label's Text, a button's Caption; nothing for the canvas
};

// What one alert's layout holds beyond what both alerts share.
struct AlertWindowTable {
    int width;  // of the window's content
    // In the order of creation, which is the tab order.
    AlertControlRecord cvsAppIcon;
    AlertControlRecord lblHeader;
    AlertControlRecord lblDescription;
    AlertControlRecord btnLaunch;
    AlertControlRecord btnCancel;
    AlertControlRecord btnSettings;
};

// The twin alerts of the Trash watch: the helper's icon, a bold header whose text holds "^0", a
// question, and three buttons. The launch and settings buttons hand a job to the main
// application and then close the window; the cancel button only closes it.
class AlertWindow : public platform::Window {
  public:
    AppIconCanvas* cvsAppIcon() const;
    platform::Label* lblHeader() const;
    platform::Label* lblDescription() const;
    platform::PushButton* btnLaunch() const;
    platform::PushButton* btnCancel() const;
    platform::PushButton* btnSettings() const;

    // Replaces the first "^0" of the header's text with value, written on one line: a name that
    // holds a line break or another control character shows it as a space.
    void FillInHeader(const std::string& value);

    virtual void btnLaunch_Action(platform::PushButton& button) = 0;
    void btnCancel_Action(platform::PushButton& button);
    void btnSettings_Action(platform::PushButton& button);

  protected:
    explicit AlertWindow(const AlertWindowTable& table) : table_(table) {}

    void Layout() override;
    void CreateControls() override;
    void CreateControls0();

    // The class record of an alert class of that name.
    static platform::ClassRecord AlertClassRecord(const char* name);

  private:
    const AlertWindowTable& table_;
};
