#pragma once

#include <cstdint>
#include <string>

#include "platform/ui/Control.h"

namespace platform {

// The framework's static text.
class Label : public Control {
  public:
    Kind ControlKind() const override { return Kind::Label; }

    std::string Text;
    bool Multiline = false;  // wraps within the label's width
    bool Selectable = false;
    bool Transparent = false;
    std::uint32_t TextColor = 0x000000;  // &hRRGGBB
    int TextAlign = 0;                   // 0: the default alignment
    std::string TextFont = "System";
    int TextUnit = 0;  // 0: the framework's default unit, at the font's default size
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    std::string DataField;
    std::string DataSource;
};

}  // namespace platform
