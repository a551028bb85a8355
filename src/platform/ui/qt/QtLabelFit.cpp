#include "platform/ui/qt/QtLabelFit.h"

#include <QFontMetricsF>
#include <QTextLayout>
#include <QTextOption>
#include <algorithm>
#include <vector>

namespace gui {
namespace {

const QChar kEllipsis(0x2026);

struct LaidOutLine {
    int textStart;
    double bottom;
};

std::vector<LaidOutLine> LayOut(const QString& text, const QFont& font, double width, bool wrap) {
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(wrap ? QTextOption::WordWrap : QTextOption::NoWrap);
    layout.setTextOption(option);
    std::vector<LaidOutLine> lines;
    double y = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        line.setPosition(QPointF(0, y));
        y += line.height();
        lines.push_back({line.textStart(), y});
    }
    layout.endLayout();
    return lines;
}

// Whether the label, as it stands, shows its whole text inside its box. The label's own measure
// is asked as well as a plain layout, so that neither way of drawing it cuts a line.
bool Fits(const QLabel& label) {
    QRect box = label.contentsRect();
    std::vector<LaidOutLine> lines =
        LayOut(label.text(), label.font(), box.width(), label.wordWrap());
    if (!lines.empty() && lines.back().bottom > box.height()) {
        return false;
    }
    int needed = label.wordWrap() ? label.heightForWidth(label.width()) : -1;
    return needed <= label.height();
}

// The text cut after the first kept lines, the last of them ended by an ellipsis.
QString Shortened(const QString& text, const QFont& font, double width,
                  const std::vector<LaidOutLine>& lines, size_t kept) {
    int lastStart = lines[kept - 1].textStart;
    QString rest = text.mid(lastStart).trimmed();
    QFontMetricsF metrics(font);
    QString last = rest;
    // Whole words are dropped from the end until the line and its ellipsis fit.
    while (!last.isEmpty() && metrics.horizontalAdvance(last + kEllipsis) > width) {
        int space = last.lastIndexOf(QLatin1Char(' '));
        last = space > 0 ? last.left(space).trimmed() : last.left(last.size() - 1);
    }
    return text.left(lastStart) + last + kEllipsis;
}

}  // namespace

void FitLabelText(QLabel& label, const QString& text) {
    label.setText(text);
    QFont font = label.font();
    int pixels = font.pixelSize();
    while (!Fits(label) && pixels > kLeastLabelPixels) {
        font.setPixelSize(--pixels);
        label.setFont(font);
    }
    if (Fits(label)) {
        return;
    }
    QRect box = label.contentsRect();
    std::vector<LaidOutLine> lines = LayOut(text, font, box.width(), label.wordWrap());
    size_t kept = 0;
    while (kept < lines.size() && lines[kept].bottom <= box.height()) {
        ++kept;
    }
    // A box too low for one whole line still shows the first.
    for (kept = std::max<size_t>(kept, 1); kept >= 1; --kept) {
        label.setText(Shortened(text, font, box.width(), lines, kept));
        if (Fits(label) || kept == 1) {
            return;
        }
    }
}

}  // namespace gui
