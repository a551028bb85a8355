#pragma once

namespace platform {

// The window system's own window behind a shown `Window`: what a platform message would ask of
// it.
class NativeWindow {
  public:
    virtual ~NativeWindow() = default;
    // Device pixels per point along each axis.
    virtual double BackingScaleFactor() = 0;
};

}  // namespace platform
