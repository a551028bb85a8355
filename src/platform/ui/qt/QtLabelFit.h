#pragma once

#include <QLabel>
#include <QString>

namespace gui {

// The smallest pixel size a label's font steps down to.
constexpr int kLeastLabelPixels = 10;

// Shows text in the label so that no line is cut by the label's box: the font steps down one
// pixel at a time to kLeastLabelPixels, and past that the last line that fits whole ends in an
// ellipsis. The label keeps its geometry.
void FitLabelText(QLabel& label, const QString& text);

}  // namespace gui
