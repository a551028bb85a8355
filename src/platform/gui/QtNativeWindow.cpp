/*
 * Reports the widget's device pixel ratio, passing the widget pointer through NotNil first.
 */
#include "platform/gui/QtNativeWindow.h"

#include "platform/Exceptions.h"

namespace gui {

double QtNativeWindow::BackingScaleFactor() {
    return platform::NotNil(widget_.data())->devicePixelRatioF();
}

}  // namespace gui
