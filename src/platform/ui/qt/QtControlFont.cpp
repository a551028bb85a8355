#include "platform/ui/qt/QtControlFont.h"

#include <QApplication>
#include <cmath>

namespace gui {
namespace {

constexpr int kSystemPixels = 13;
constexpr int kSmallSystemPixels = 11;
constexpr double kDefaultDesktopPoints = 11;

}  // namespace

QFont ControlFont(const std::string& name, bool bold, bool italic, bool underline, double scale) {
    // The application font is what the platform theme gives as the desktop's general font; only
    // its family is taken, since a point size would not keep to the fixed boxes.
    QFont font = QApplication::font();
    int pixels = name == "SmallSystem" ? kSmallSystemPixels : kSystemPixels;
    font.setPixelSize(static_cast<int>(std::lround(pixels * scale)));
    font.setBold(bold);
    font.setItalic(italic);
    font.setUnderline(underline);
    return font;
}

double DesktopTextScale() {
    double points = QApplication::font().pointSizeF();
    return points > kDefaultDesktopPoints ? points / kDefaultDesktopPoints : 1.0;
}

}  // namespace gui
