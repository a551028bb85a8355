#pragma once

#include <functional>
#include <vector>

#include "platform/process/Runtime.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Picture.h"

// The helper's icon at the left of each alert: the bundle's pictures by the window's backing
// scale factor, or else the icon of the helper's own bundle.
class AppIconCanvas : public platform::Canvas {
  public:
    void Event_Paint(platform::Graphics& g, const std::vector<platform::Rect>& areas) override;
    void Event_Open() override;

    // The canvas's own Paint event, raised last at every paint.
    std::function<void(platform::Graphics& g)> Paint;

    static platform::ClassRecord ClassRecord();
};
