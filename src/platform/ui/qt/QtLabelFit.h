#pragma once

#include <QLabel>
#include <QString>

namespace gui {

// The smallest pixel size a label's font steps down to, at the layout's own scale.
constexpr int kLeastLabelPixels = 10;

// A label that places its lines by what their glyphs take: the label's own font's line height,
// or more where a fallback font's glyphs reach further, never the full line height of a
// fallback font whose glyphs do not need it (a Tibetan or emoji font's would push a second line
// out of a two-line box).
class FittedLabel : public QLabel {
  public:
    using QLabel::QLabel;

  protected:
    void paintEvent(QPaintEvent* event) override;
};

// Shows text in the label so that no line is cut by the label's box, as FittedLabel draws it:
// the font steps down one pixel at a time to leastPixels, and past that the last line that fits
// whole ends in an ellipsis. The label keeps its geometry.
void FitLabelText(QLabel& label, const QString& text, int leastPixels = kLeastLabelPixels);

}  // namespace gui
