/*
 * Reports a window's backing scale factor: 1.0 before system 0x1070, and 1.0 whenever the window,
 * its true window or its native window is Nil, since the raise from NotNil is caught.
 */
#include "platform/base/Exceptions.h"
#include "utilities/Core.h"
#include "utilities/GlobalMethods.h"

namespace Core {

float BackingScaleFactorZVQ(platform::Window* w) {
    if (!GlobalMethods::IsAtLeastOS(0x1070)) {
        return 1.0f;
    }
    try {
        platform::Window* t = platform::NotNil(platform::NotNil(w)->TrueWindow());
        platform::NativeWindow* h = platform::NotNil(t->Native());
        double d = h->BackingScaleFactor();
        return static_cast<float>(d);
    } catch (...) {
        return 1.0f;
    }
}

}  // namespace Core
