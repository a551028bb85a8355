#include "platform/ui/qt/QtNativeWindow.h"

#include "platform/base/Exceptions.h"

namespace gui {

double QtNativeWindow::BackingScaleFactor() {
    // Pictures come at two densities: a screen denser than the normal one takes the double
    // picture, scaled to its own pixels, since the normal one would be stretched.
    return platform::NotNil(widget_.data())->devicePixelRatioF() * scale_ > 1.0 ? 2.0 : 1.0;
}

}  // namespace gui
