#pragma once

#include <QPointer>
#include <QWidget>

#include "platform/ui/NativeWindow.h"

namespace gui {

// The native window of a shown Qt window.
class QtNativeWindow : public platform::NativeWindow {
  public:
    // scale: the widget's pixels per point of the window's layout.
    QtNativeWindow(QWidget* widget, double scale) : widget_(widget), scale_(scale) {}

    // The picture density for the widget's screen and scale: 2 for any device pixels per point
    // above 1, else 1; raises NilObjectException once the widget is gone.
    double BackingScaleFactor() override;

  private:
    QPointer<QWidget> widget_;
    double scale_;
};

}  // namespace gui
