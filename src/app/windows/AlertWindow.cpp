/*
 * Shared base for the helper's alert windows. Layout sets up a movable modal window of fixed
 * height, whose width comes from the table_ record set. CreateControls0 builds an icon canvas, two
 * labels and three buttons from that table, gives each one fixed defaults, and wires the buttons
 * to their handlers. Every accessor finds its control again by name, with a class check. Callers
 * fill in the header before showing the window. Cancel closes the window, and Settings asks the
 * main application to open its preferences before closing.
 */
#include "app/windows/AlertWindow.h"

#include <memory>
#include <string>

#include "app/App.h"
#include "app/windows/OneLineText.h"
#include "platform/base/Exceptions.h"
#include "platform/base/Text.h"

namespace {

// The control held under that name as its class; Nil when there is none.
template <class ControlClass>
ControlClass* ControlAs(const platform::Window& window, const char* name) {
    // Nil only when no control has that name. A control of another class throws
    // TypeMismatchException, so a wrong table entry shows up at once instead of as Nil.
    platform::Control* control = window.ControlByName(name);
    if (control == nullptr) {
        return nullptr;
    }
    auto* typed = dynamic_cast<ControlClass*>(control);
    if (typed == nullptr) {
        throw platform::TypeMismatchException(std::string(name) + " is of another class");
    }
    return typed;
}

// The control passes to the window by name and is read back through the same lookup the accessors
// use. The reference answered is therefore to the object the window now holds.
template <class ControlClass>
ControlClass& NewControl(platform::Window& window, const AlertControlRecord& record) {
    window.AddControl(record.name, std::make_unique<ControlClass>());
    return *platform::NotNil(ControlAs<ControlClass>(window, record.name));
}

// Shared by every control: name, geometry, locks and tab order come from the record, and the
// remaining properties get the same fixed values for all.
void ApplyControlRecord(platform::Control& control, const AlertControlRecord& record) {
    control.Name = record.name;
    control.Index = INT_MIN;
    control.InitialParent = "";
    control.Left = record.left;
    control.Top = record.top;
    control.Width = record.width;
    control.Height = record.height;
    control.LockLeft = record.lockLeft;
    control.LockTop = record.lockTop;
    control.LockRight = record.lockRight;
    control.LockBottom = record.lockBottom;
    control.TabIndex = record.tabIndex;
    control.TabPanelIndex = 0;
    control.TabStop = true;
    control.Visible = true;
    control.Enabled = true;
    control.AutoDeactivate = true;
    control.HelpTag = "";
}

// The icon canvas draws without double buffering and never takes focus.
void ApplyCanvasRecord(platform::Canvas& canvas, const AlertControlRecord& record) {
    ApplyControlRecord(canvas, record);
    canvas.EraseBackground = true;
    canvas.DoubleBuffer = false;
    canvas.AcceptTabs = false;
    canvas.AcceptFocus = false;
    canvas.UseFocusRing = true;
}

// Bold and font come from the caller and the text from the record. Labels are multiline and
// selectable, so long header or description text can wrap and be copied.
void ApplyLabelRecord(platform::Label& label, const AlertControlRecord& record, bool bold,
                      const char* font) {
    ApplyControlRecord(label, record);
    label.Bold = bold;
    label.TextFont = font;
    label.Text = record.text;
    label.Multiline = true;
    label.Selectable = true;
    label.Transparent = false;
    label.TextColor = 0x000000;
    label.TextAlign = 0;
    label.Italic = false;
    label.Underline = false;
    label.DataField = "";
    label.DataSource = "";
}

// Only btnLaunch is made Default and only btnCancel is made Cancel, by the calls in
// CreateControls0. The caption comes from the record's text.
void ApplyButtonRecord(platform::PushButton& button, const AlertControlRecord& record,
                       bool isDefault, bool isCancel) {
    ApplyControlRecord(button, record);
    button.Default = isDefault;
    button.Cancel = isCancel;
    button.Caption = record.text;
    button.ButtonStyle = 0;
    button.TextFont = "System";
    button.Bold = false;
    button.Italic = false;
    button.Underline = false;
}

}  // namespace

AppIconCanvas* AlertWindow::cvsAppIcon() const {
    return ControlAs<AppIconCanvas>(*this, "cvsAppIcon");
}
platform::Label* AlertWindow::lblHeader() const {
    return ControlAs<platform::Label>(*this, "lblHeader");
}
platform::Label* AlertWindow::lblDescription() const {
    return ControlAs<platform::Label>(*this, "lblDescription");
}
platform::PushButton* AlertWindow::btnLaunch() const {
    return ControlAs<platform::PushButton>(*this, "btnLaunch");
}
platform::PushButton* AlertWindow::btnCancel() const {
    return ControlAs<platform::PushButton>(*this, "btnCancel");
}
platform::PushButton* AlertWindow::btnSettings() const {
    return ControlAs<platform::PushButton>(*this, "btnSettings");
}

// NotNil guards the header before it is dereferenced. The value passes through OneLineText before
// it replaces the marker. It must run before ShowModal, as ShowAlert calls it.
void AlertWindow::FillInHeader(const std::string& value) {
    platform::Label& header = *platform::NotNil(lblHeader());
    header.Text = platform::Replace(header.Text, "^0", OneLineText(value));
}

// Closes through TrueWindow(), whereas Settings calls Close on this window directly.
void AlertWindow::btnCancel_Action(platform::PushButton&) {
    TrueWindow()->Close();
}

// The command is sent before closing. If the bundle is missing, ShowSarventide logs and returns,
// and the alert still closes.
void AlertWindow::btnSettings_Action(platform::PushButton&) {
    App().ShowSarventide(App::kOpenPreferences);
    Close();
}

// Visible starts false, so the window stays hidden until it is shown modally. It is movable and
// modal, but cannot be resized, minimised or maximised.
void AlertWindow::Layout() {
    Placement = kPlacementParentWindowScreen;
    Width = table_.width;
    Height = 145;
    MinWidth = 64;
    MinHeight = 64;
    MaxWidth = 32000;
    MaxHeight = 32000;
    Frame = kFrameMovableModal;
    Composite = false;
    HasBackColor = false;
    BackColor = 0xFFFFFF;
    Title = "";
    Visible = false;
    FullScreen = false;
    MenuBarVisible = true;
    CloseButton = true;
    Resizeable = false;
    LiveResize = false;
    MaximizeButton = false;
    MinimizeButton = false;
    FullScreenButton = false;
    MacProcID = 0;
}

void AlertWindow::CreateControls() {
    CreateControls0();
}

// The order is canvas, header, description, then the three buttons. Each Action is attached after
// its button exists, found again through its accessor. The lambdas capture this, so the actions
// are valid only while the window lives.
void AlertWindow::CreateControls0() {
    ApplyCanvasRecord(NewControl<AppIconCanvas>(*this, table_.cvsAppIcon), table_.cvsAppIcon);

    // Each label's TextUnit is set to 0 before its record is applied.
    auto newLabel = [this](const AlertControlRecord& record) -> platform::Label& {
        platform::Label& label = NewControl<platform::Label>(*this, record);
        label.TextUnit = 0;
        return label;
    };
    ApplyLabelRecord(newLabel(table_.lblHeader), table_.lblHeader, true, "System");
    ApplyLabelRecord(newLabel(table_.lblDescription), table_.lblDescription, false, "SmallSystem");

    auto newButton = [this](const AlertControlRecord& record) -> platform::PushButton& {
        platform::PushButton& button = NewControl<platform::PushButton>(*this, record);
        button.TextUnit = 0;
        return button;
    };
    ApplyButtonRecord(newButton(table_.btnLaunch), table_.btnLaunch, true, false);
    btnLaunch()->Action = [this](platform::PushButton& button) { btnLaunch_Action(button); };
    ApplyButtonRecord(newButton(table_.btnCancel), table_.btnCancel, false, true);
    btnCancel()->Action = [this](platform::PushButton& button) { btnCancel_Action(button); };
    ApplyButtonRecord(newButton(table_.btnSettings), table_.btnSettings, false, false);
    btnSettings()->Action = [this](platform::PushButton& button) { btnSettings_Action(button); };
}

// Every alert class gets the same base and method list. Only the name differs, and each subclass
// passes its own.
platform::ClassRecord AlertWindow::AlertClassRecord(const char* name) {
    platform::ClassRecord record;
    record.name = name;
    record.base = "Window";
    record.methods = {
        {"Layout", "()"},
        {"CreateControls", "()"},
        {"CreateControls0", "()"},
        {"cvsAppIcon", "() As AppIconCanvas"},
        {"lblHeader", "() As Label"},
        {"lblDescription", "() As Label"},
        {"btnLaunch", "() As PushButton"},
        {"btnCancel", "() As PushButton"},
        {"btnSettings", "() As PushButton"},
        {"btnLaunch_Action", "(sender As PushButton)"},
        {"btnCancel_Action", "(sender As PushButton)"},
        {"btnSettings_Action", "(sender As PushButton)"},
    };
    return record;
}
