#pragma once

#include <QFont>
#include <string>

namespace gui {

// The font that a control's font name stands for: "System" and "SmallSystem" are the desktop's
// UI family at 13 and 11 pixels, the sizes the fixed layouts were made for.
QFont ControlFont(const std::string& name, bool bold, bool italic, bool underline);

}  // namespace gui
