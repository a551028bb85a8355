#include <xcb/xcb.h>

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QEventLoop>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QTimer>
#include <QTransform>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <thread>
#include <utility>
#include <vector>

#include "platform/ui/Canvas.h"
#include "platform/ui/Label.h"
#include "platform/ui/PushButton.h"
#include "platform/ui/Window.h"
#include "platform/ui/qt/QtControlFont.h"
#include "platform/ui/qt/QtGraphics.h"
#include "platform/ui/qt/QtGuiModule.h"
#include "platform/ui/qt/QtLabelFit.h"
#include "platform/ui/qt/QtNativeWindow.h"
#include "platform/ui/qt/QtWindowIcon.h"

namespace gui {
namespace {

// Whatever the program's handlers raise must not pass through Qt's event dispatch: it is kept,
// the window closes, and ShowModal raises it to its caller.
class HandlerFailure {
  public:
    template <class Handler>
    void Run(QDialog& dialog, Handler handler) {
        try {
            handler();
        } catch (...) {
            if (!failure_) {
                failure_ = std::current_exception();
            }
            dialog.done(QDialog::Rejected);
        }
    }

    void RaiseIfAny() const {
        if (failure_) {
            std::rethrow_exception(failure_);
        }
    }

  private:
    std::exception_ptr failure_;
};

// A window's Qt dialog, with the keys of the desktop: Return presses the focused button, and the
// default button while no other has the focus; Space the focused button (the button's own
// handling); Escape the cancel button. The close box closes it without pressing anything.
//
// A pressed button's handler may wait for the main application for a long time: it runs on a
// worker thread while the dialog goes on painting and answering the window manager, taking no
// input, so that nothing is pressed twice; the close box waits for the handler to end.
class AlertDialog : public QDialog {
  public:
    QPointer<QPushButton> defaultButton;
    QPointer<QPushButton> cancelButton;
    // The layout's points to the dialog's: above 1 where the desktop asks for larger text.
    double scale = 1.0;

    int Scaled(int points) const { return static_cast<int>(std::lround(points * scale)); }

    // Runs handler to its end, the dialog painting meanwhile; what it raises is raised here.
    template <class Handler>
    void RunWhilePainting(Handler handler) {
        if (busy_) {
            return;
        }
        busy_ = true;
        QEventLoop waiting;
        std::exception_ptr raised;
        std::thread worker([&] {
            try {
                handler();
            } catch (...) {
                raised = std::current_exception();
            }
            QMetaObject::invokeMethod(&waiting, &QEventLoop::quit, Qt::QueuedConnection);
        });
        waiting.exec();
        worker.join();
        busy_ = false;
        if (raised) {
            std::rethrow_exception(raised);
        }
        if (closeAsked_ && isVisible()) {
            close();
        }
    }

    bool Busy() const { return busy_; }

  protected:
    void keyPressEvent(QKeyEvent* event) override {
        Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
        if (modifiers == Qt::NoModifier) {
            QPushButton* pressed = nullptr;
            if (event->key() == Qt::Key_Escape) {
                pressed = cancelButton;
            } else if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
                auto* focused = qobject_cast<QPushButton*>(focusWidget());
                pressed = focused != nullptr ? focused : defaultButton.data();
            }
            if (pressed != nullptr && pressed->isVisible() && pressed->isEnabled()) {
                pressed->click();
                return;
            }
        }
        QDialog::keyPressEvent(event);
    }

    void closeEvent(QCloseEvent* event) override {
        if (busy_) {
            closeAsked_ = true;
            event->ignore();
            return;
        }
        QDialog::closeEvent(event);
    }

    // A window manager that minimises, maximises or fills the screen with the fixed alert
    // anyway gets it back as it was: a minimised modal alert would be lost.
    void changeEvent(QEvent* event) override {
        QDialog::changeEvent(event);
        if (event->type() == QEvent::WindowStateChange && windowState() != Qt::WindowNoState) {
            QTimer::singleShot(0, this, [this] {
                setWindowState(Qt::WindowNoState);
                showNormal();
                raise();
                activateWindow();
            });
        }
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        // While a handler runs, input is dropped, not kept for later.
        if (busy_ && (event->isInputEvent() || event->type() == QEvent::ShortcutOverride ||
                      event->type() == QEvent::Shortcut)) {
            return true;
        }
        return QDialog::eventFilter(watched, event);
    }

  public:
    AlertDialog() { qApp->installEventFilter(this); }
    ~AlertDialog() override { qApp->removeEventFilter(this); }
    AlertDialog(const AlertDialog&) = delete;
    AlertDialog& operator=(const AlertDialog&) = delete;

  private:
    bool busy_ = false;
    bool closeAsked_ = false;
};

// A push button whose caption always shows whole: where the style's margins leave less height
// than a line of the caption's font, the caption is drawn in the height it needs (within the
// button) instead of cut.
class CaptionButton : public QPushButton {
  public:
    using QPushButton::QPushButton;

  protected:
    void paintEvent(QPaintEvent* event) override {
        QStyleOptionButton option;
        initStyleOption(&option);
        QRect contents = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
        int needed = fontMetrics().height();
        if (contents.height() >= needed || needed > height()) {
            QPushButton::paintEvent(event);
            return;
        }
        QStylePainter painter(this);
        painter.drawControl(QStyle::CE_PushButtonBevel, option);
        QStyleOptionButton label = option;
        label.rect = QRect(contents.left(), (height() - needed) / 2, contents.width(), needed);
        painter.drawControl(QStyle::CE_PushButtonLabel, label);
    }
};

// A canvas's widget: its paints go to the canvas.
class CanvasWidget : public QWidget {
  public:
    CanvasWidget(platform::Canvas& canvas, AlertDialog& dialog, HandlerFailure& failure)
        : QWidget(&dialog), canvas_(canvas), dialog_(dialog), failure_(failure) {}

  protected:
    void paintEvent(QPaintEvent* event) override {
        QPainter painter(this);
        // The canvas draws in the layout's points.
        painter.scale(dialog_.scale, dialog_.scale);
        QtPainterGraphics g(painter);
        std::vector<platform::Rect> areas;
        for (const QRect& rect : event->region()) {
            QRect drawn = QTransform::fromScale(dialog_.scale, dialog_.scale)
                              .inverted()
                              .mapRect(QRectF(rect))
                              .toAlignedRect();
            areas.push_back(
                platform::MakeRect(drawn.x(), drawn.y(), drawn.width(), drawn.height()));
        }
        failure_.Run(dialog_, [&] { canvas_.Event_Paint(g, areas); });
    }

  private:
    platform::Canvas& canvas_;
    AlertDialog& dialog_;
    HandlerFailure& failure_;
};

constexpr std::uint32_t kDefaultTextColor = 0x000000;

QColor RgbColor(std::uint32_t rgb) {
    return QColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

Qt::Alignment LabelAlignment(int textAlign) {
    switch (textAlign) {
        case 2:
            return Qt::AlignHCenter | Qt::AlignTop;
        case 3:
            return Qt::AlignRight | Qt::AlignTop;
        default:
            return Qt::AlignLeft | Qt::AlignTop;
    }
}

QWidget* NewLabelWidget(platform::Label& label, AlertDialog& parent) {
    auto* widget = new FittedLabel(&parent);
    // Texts are shown as they stand: a name in the header is never read as markup.
    widget->setTextFormat(Qt::PlainText);
    widget->setText(QString::fromStdString(label.Text));
    widget->setWordWrap(label.Multiline);
    widget->setAlignment(LabelAlignment(label.TextAlign));
    widget->setFont(
        ControlFont(label.TextFont, label.Bold, label.Italic, label.Underline, parent.scale));
    if (label.Selectable) {
        widget->setTextInteractionFlags(Qt::TextSelectableByMouse);
    }
    widget->setAutoFillBackground(!label.Transparent);
    // The default black stands for the palette's text colour, so that a dark theme reads.
    if (label.TextColor != kDefaultTextColor) {
        QPalette palette = widget->palette();
        palette.setColor(QPalette::WindowText, RgbColor(label.TextColor));
        widget->setPalette(palette);
    }
    return widget;
}

QWidget* NewButtonWidget(platform::PushButton& button, AlertDialog& dialog,
                         HandlerFailure& failure) {
    auto* widget = new CaptionButton(QString::fromStdString(button.Caption), &dialog);
    widget->setFont(
        ControlFont(button.TextFont, button.Bold, button.Italic, button.Underline, dialog.scale));
    // The default button keeps the default's look while another has the focus; Return goes to
    // the focused one (AlertDialog).
    widget->setAutoDefault(false);
    widget->setDefault(button.Default);
    if (button.Default) {
        dialog.defaultButton = widget;
    }
    if (button.Cancel) {
        dialog.cancelButton = widget;
    }
    QObject::connect(widget, &QPushButton::clicked, &dialog, [&button, &dialog, &failure] {
        failure.Run(dialog, [&] { dialog.RunWhilePainting([&button] { button.Push(); }); });
    });
    return widget;
}

QWidget* NewControlWidget(platform::Control& control, AlertDialog& dialog,
                          HandlerFailure& failure) {
    QWidget* widget = nullptr;
    switch (control.ControlKind()) {
        case platform::Control::Kind::Label:
            widget = NewLabelWidget(static_cast<platform::Label&>(control), dialog);
            break;
        case platform::Control::Kind::PushButton:
            widget = NewButtonWidget(static_cast<platform::PushButton&>(control), dialog, failure);
            break;
        case platform::Control::Kind::Canvas: {
            auto& canvas = static_cast<platform::Canvas&>(control);
            widget = new CanvasWidget(canvas, dialog, failure);
            widget->setAttribute(Qt::WA_OpaquePaintEvent, !canvas.EraseBackground);
            widget->setFocusPolicy(canvas.AcceptFocus ? Qt::StrongFocus : Qt::NoFocus);
            break;
        }
    }
    widget->setObjectName(QString::fromStdString(control.Name));
    if (!control.TabStop) {
        widget->setFocusPolicy(Qt::NoFocus);
    }
    widget->setEnabled(control.Enabled);
    widget->setToolTip(QString::fromStdString(control.HelpTag));
    return widget;
}

void ApplyWindowRecord(const platform::Window& window, AlertDialog& dialog) {
    Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (window.CloseButton) {
        flags |= Qt::WindowCloseButtonHint;
    }
    if (window.MinimizeButton) {
        flags |= Qt::WindowMinimizeButtonHint;
    }
    if (window.MaximizeButton || window.FullScreenButton) {
        flags |= Qt::WindowMaximizeButtonHint;
    }
    dialog.setWindowFlags(flags);
    dialog.setWindowTitle(QString::fromStdString(window.Title));
    if (window.Resizeable) {
        dialog.setMinimumSize(dialog.Scaled(window.MinWidth), dialog.Scaled(window.MinHeight));
        dialog.setMaximumSize(dialog.Scaled(window.MaxWidth), dialog.Scaled(window.MaxHeight));
        dialog.resize(dialog.Scaled(window.Width), dialog.Scaled(window.Height));
    } else {
        dialog.setFixedSize(dialog.Scaled(window.Width), dialog.Scaled(window.Height));
    }
    if (window.HasBackColor) {
        QPalette palette = dialog.palette();
        palette.setColor(QPalette::Window, RgbColor(window.BackColor));
        dialog.setPalette(palette);
        dialog.setAutoFillBackground(true);
    }
    dialog.setModal(true);
}

xcb_atom_t Atom(xcb_connection_t* connection, const char* name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name),
        nullptr);
    xcb_atom_t atom = reply != nullptr ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return atom;
}

// Where the title is empty, Qt hands the X server the application's name instead; a window
// without a title shows none.
void KeepTitleEmpty(const platform::Window& window, QWidget& widget) {
    if (!window.Title.empty() || QGuiApplication::platformName() != QLatin1String("xcb")) {
        return;
    }
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 != nullptr ? x11->connection() : nullptr;
    if (connection == nullptr) {
        return;
    }
    xcb_atom_t name = Atom(connection, "_NET_WM_NAME");
    xcb_atom_t utf8 = Atom(connection, "UTF8_STRING");
    if (name == XCB_ATOM_NONE || utf8 == XCB_ATOM_NONE) {
        return;
    }
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE,
                        static_cast<xcb_window_t>(widget.winId()), name, utf8, 8, 0, nullptr);
    xcb_flush(connection);
}

void PlaceWindow(const platform::Window& window, AlertDialog& dialog) {
    QScreen* screen = QGuiApplication::primaryScreen();
    if (window.Placement != platform::Window::kPlacementParentWindowScreen || screen == nullptr) {
        return;
    }
    QRect area = screen->availableGeometry();
    dialog.move(area.center() - dialog.rect().center());
}

// The window's native window, for the length of its showing.
class NativeWindowScope {
  public:
    NativeWindowScope(platform::Window& window, AlertDialog& dialog)
        : window_(window), native_(&dialog, dialog.scale) {
        window_.SetNative(&native_);
    }
    ~NativeWindowScope() { window_.SetNative(nullptr); }
    NativeWindowScope(const NativeWindowScope&) = delete;
    NativeWindowScope& operator=(const NativeWindowScope&) = delete;

  private:
    platform::Window& window_;
    QtNativeWindow native_;
};

class QtWindowSystem : public platform::WindowSystem {
  public:
    void ShowModal(platform::Window& window) override {
        AlertDialog dialog;
        dialog.scale = DesktopTextScale();
        HandlerFailure failure;
        ApplyWindowRecord(window, dialog);
        NativeWindowScope native(window, dialog);

        std::vector<std::pair<platform::Control*, QWidget*>> widgets;
        for (const auto& control : window.Controls()) {
            widgets.emplace_back(control.get(), NewControlWidget(*control, dialog, failure));
        }
        for (auto& [control, widget] : widgets) {
            failure.Run(dialog, [control = control] { control->Event_Open(); });
            // Open may have moved or resized the control.
            widget->setGeometry(dialog.Scaled(control->Left), dialog.Scaled(control->Top),
                                dialog.Scaled(control->Width), dialog.Scaled(control->Height));
            if (auto* label = qobject_cast<QLabel*>(widget)) {
                FitLabelText(*label, label->text(), dialog.Scaled(kLeastLabelPixels));
            }
            widget->setVisible(control->Visible);
        }
        std::stable_sort(widgets.begin(), widgets.end(), [](const auto& a, const auto& b) {
            return a.first->TabIndex < b.first->TabIndex;
        });
        for (size_t i = 1; i < widgets.size(); ++i) {
            QWidget::setTabOrder(widgets[i - 1].second, widgets[i].second);
        }
        failure.RaiseIfAny();

        shown_.emplace_back(&window, &dialog);
        // So that a taskbar can show the alert as the helper's; the title stays as it is.
        QIcon icon = BundleWindowIcon(ModuleFile());
        if (!icon.isNull()) {
            dialog.setWindowIcon(icon);
        }
        PlaceWindow(window, dialog);
        KeepTitleEmpty(window, dialog);
        dialog.show();
        if (activate_) {
            dialog.raise();
            dialog.activateWindow();
        }
        dialog.exec();
        shown_.erase(std::find(shown_.begin(), shown_.end(),
                               std::pair<platform::Window*, QDialog*>(&window, &dialog)));
        failure.RaiseIfAny();
    }

    // Called from a handler, which runs on a worker thread: the dialog closes on its own thread.
    void Close(platform::Window& window) override {
        for (auto& [shownWindow, dialog] : shown_) {
            if (shownWindow == &window) {
                QMetaObject::invokeMethod(
                    dialog, [dialog = dialog] { dialog->done(QDialog::Accepted); },
                    Qt::AutoConnection);
            }
        }
    }

    void ActivateIgnoringOtherApps(bool flag) override { activate_ = flag; }

    // Qt opens and closes windows as the desktop does; there is nothing to choose.
    void SetAnimationBehavior(platform::Window&, int) override {}

  private:
    std::vector<std::pair<platform::Window*, QDialog*>> shown_;
    bool activate_ = false;
};

}  // namespace

std::unique_ptr<platform::WindowSystem> MakeQtWindowSystem() {
    return std::make_unique<QtWindowSystem>();
}

}  // namespace gui
