#include "platform/ui/qt/QtLabelFit.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QPainter>
#include <QRawFont>
#include <QStyle>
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

// How far the line's glyphs reach above and below its baseline.
struct Ink {
    double above = 0;
    double below = 0;
};

Ink InkOf(const QTextLine& line) {
    Ink ink;
    double baseline = line.y() + line.ascent();
    for (const QGlyphRun& run : line.glyphRuns()) {
        QRawFont font = run.rawFont();
        QList<quint32> glyphs = run.glyphIndexes();
        QList<QPointF> positions = run.positions();
        for (qsizetype i = 0; i < glyphs.size() && i < positions.size(); ++i) {
            QRectF box = font.boundingRect(glyphs[i]).translated(positions[i]);
            if (box.isEmpty()) {
                continue;
            }
            ink.above = std::max(ink.above, baseline - box.top());
            ink.below = std::max(ink.below, box.bottom() - baseline);
        }
    }
    return ink;
}

QTextOption LabelOption(const QLabel& label) {
    QTextOption option;
    option.setWrapMode(label.wordWrap() ? QTextOption::WordWrap : QTextOption::NoWrap);
    option.setTextDirection(label.layoutDirection());
    option.setAlignment(QStyle::visualAlignment(label.layoutDirection(), label.alignment()) &
                        Qt::AlignHorizontal_Mask);
    return option;
}

// Lays the text out in width, each line under the one before by the font's own line height, or
// by what the glyphs of the two lines need where that is more.
std::vector<LaidOutLine> LayOut(QTextLayout& layout, double width) {
    QFontMetricsF metrics(layout.font());
    std::vector<LaidOutLine> lines;
    double baseline = 0;
    double below = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        line.setPosition(QPointF(0, 0));
        Ink ink = InkOf(line);
        double above = std::max(metrics.ascent(), ink.above);
        baseline = lines.empty() ? above : baseline + std::max(metrics.height(), below + above);
        below = std::max(metrics.descent(), ink.below);
        line.setPosition(QPointF(0, baseline - line.ascent()));
        lines.push_back({line.textStart(), baseline + below});
    }
    layout.endLayout();
    return lines;
}

std::vector<LaidOutLine> LayOut(const QLabel& label, const QString& text, const QFont& font) {
    QTextLayout layout(text, font);
    layout.setTextOption(LabelOption(label));
    return LayOut(layout, label.contentsRect().width());
}

// Whether the label, as it stands, shows its whole text inside its box.
bool Fits(const QLabel& label) {
    std::vector<LaidOutLine> lines = LayOut(label, label.text(), label.font());
    return lines.empty() || lines.back().bottom <= label.contentsRect().height();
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

void FitLabelText(QLabel& label, const QString& text, int leastPixels) {
    label.setText(text);
    QFont font = label.font();
    int pixels = font.pixelSize();
    while (!Fits(label) && pixels > leastPixels) {
        font.setPixelSize(--pixels);
        label.setFont(font);
    }
    if (Fits(label)) {
        return;
    }
    QRect box = label.contentsRect();
    std::vector<LaidOutLine> lines = LayOut(label, text, font);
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

void FittedLabel::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    QRect box = contentsRect();
    QTextLayout layout(text(), font());
    layout.setTextOption(LabelOption(*this));
    LayOut(layout, box.width());
    QList<QTextLayout::FormatRange> selections;
    if (hasSelectedText()) {
        QTextLayout::FormatRange selected;
        selected.start = selectionStart();
        selected.length = static_cast<int>(selectedText().size());
        selected.format.setBackground(palette().brush(QPalette::Highlight));
        selected.format.setForeground(palette().brush(QPalette::HighlightedText));
        selections.append(selected);
    }
    painter.setPen(palette().color(foregroundRole()));
    painter.setClipRect(box);
    layout.draw(&painter, box.topLeft(), selections);
}

}  // namespace gui
