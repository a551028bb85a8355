#include "platform/ui/qt/QtControlFont.h"

#include <QApplication>

namespace gui {
namespace {

constexpr int kSystemPixels = 13;
constexpr int kSmallSystemPixels = 11;

}  // namespace

QFont ControlFont(const std::string& name, bool bold, bool italic, bool underline) {
    // The application font is what the platform theme gives as the desktop's general font; only
    // its family is taken, since a point size would not keep to the fixed boxes.
    QFont font = QApplication::font();
    font.setPixelSize(name == "SmallSystem" ? kSmallSystemPixels : kSystemPixels);
    font.setBold(bold);
    font.setItalic(italic);
    font.setUnderline(underline);
    return font;
}

}  // namespace gui
