#include "app/windows/AppIconCanvas.h"

#include "app/App.h"
#include "app/windows/BundlePictures.h"
#include "platform/base/Exceptions.h"
#include "platform/files/ApplicationBundle.h"
#include "utilities/Core.h"
#include "utilities/FolderItemIcon.h"

namespace {

// The window's backing scale factor as the whole number that drawing takes.
int Scale(const AppIconCanvas& canvas) {
    return static_cast<int>(Core::BackingScaleFactorZVQ(platform::NotNil(canvas.Window())));
}

// The bundle folder of the running helper, as its application object knows it.
platform::FolderItemPtr BundleFolderOf(const platform::Application& /*app*/) {
    return platform::BundleFolder();
}

}  // namespace

void AppIconCanvas::Event_Open() {
    Width = 64;
    Height = 64;
}

void AppIconCanvas::Event_Paint(platform::Graphics& g, const std::vector<platform::Rect>&) {
    if (picAppIcon() != nullptr) {
        platform::PicturePtr pic = picAppIcon();
        platform::PicturePtr pic2x = picAppIcon2x();
        Core::DrawPictureZVQ(&g, pic, pic2x, 0, 0, Scale(*this));
    } else {
        // The icon the desktop shows for the helper's own bundle, made afresh at every paint.
        platform::PicturePtr icon =
            FolderItemExtension::IconZVQ(platform::NotNil(BundleFolderOf(App())), 64, false,
                                         FolderItemExtension::kIconSourceWorkspaceToo);
        platform::PicturePtr icon2x =
            FolderItemExtension::IconZVQ(platform::NotNil(BundleFolderOf(App())), 128, false,
                                         FolderItemExtension::kIconSourceWorkspaceToo);
        if (icon != nullptr) {
            Core::DrawPictureZVQ(&g, icon, icon2x, 0, 0, Scale(*this));
        }
    }
    if (Paint) {
        Paint(g);
    }
}

platform::ClassRecord AppIconCanvas::ClassRecord() {
    platform::ClassRecord record;
    record.name = "AppIconCanvas";
    record.base = "Canvas";
    record.methods = {
        {"Event_Paint", "(g As Graphics, areas() As Rect)"},
        {"Event_Open", "()"},
    };
    return record;
}
