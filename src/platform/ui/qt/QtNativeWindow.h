#pragma once

#include <QPointer>
#include <QWidget>

#include "platform/ui/NativeWindow.h"

namespace gui {

// The native window of a shown Qt window.
class QtNativeWindow : public platform::NativeWindow {
  public:
    explicit QtNativeWindow(QWidget* widget) : widget_(widget) {}

    // The picture density for the widget's screen: 2 for any device pixel ratio above 1, else 1;
    // raises NilObjectException once the widget is gone.
    double BackingScaleFactor() override;

  private:
    QPointer<QWidget> widget_;
};

}  // namespace gui
