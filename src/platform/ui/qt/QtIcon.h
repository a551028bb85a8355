#pragma once

#include <QIcon>
#include <QImage>
#include <QString>
#include <vector>

#include "platform/ui/Icon.h"

namespace gui {

// The icon of an item: the images of an icon family file, or the theme's icon for its type.
class QtIcon : public platform::Icon {
  public:
    // The images of an icon family file; none when it cannot be read.
    static std::vector<QImage> ReadIconFile(const QString& iconFile);
    // The theme's icon for the item's type; an application's for an application bundle.
    static QIcon ThemeIconFor(const QString& itemPath);

    QtIcon(QIcon icon, std::vector<QImage> familyImages)
        : icon_(std::move(icon)), familyImages_(std::move(familyImages)) {}

    bool Valid() const override { return !icon_.isNull(); }
    void DrawIconCGContext(platform::PictureContext& context, double x, double y, double width,
                           double height, int align, int transform, int flags,
                           int labelColor) override;
    platform::IconFamilyPtr IconFamily() override;
    platform::PicturePtr PictureAt(int width) override;
    platform::ImagePtr NewImage() override;

  private:
    QIcon icon_;
    std::vector<QImage> familyImages_;
};

// The icon drawn to fill width x height, its proportions kept, centred on a transparent ground.
QImage RenderIcon(const QIcon& icon, int width, int height);

}  // namespace gui
