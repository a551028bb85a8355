#pragma once

#include <QFont>
#include <string>

namespace gui {

// The font that a control's font name stands for: "System" and "SmallSystem" are the desktop's
// UI family at 13 and 11 pixels, the sizes the fixed layouts were made for, times scale.
QFont ControlFont(const std::string& name, bool bold, bool italic, bool underline, double scale);

// How much larger than its default size (11 points) the desktop's UI font is, 1 where it is not
// larger: the fixed layouts grow by as much, so that they keep their proportions.
double DesktopTextScale();

}  // namespace gui
