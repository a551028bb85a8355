#include "platform/ui/qt/QtNativeWindow.h"

#include "platform/base/Exceptions.h"

namespace gui {

double QtNativeWindow::BackingScaleFactor() {
    return platform::NotNil(widget_.data())->devicePixelRatioF();
}

}  // namespace gui
