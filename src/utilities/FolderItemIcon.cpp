/*
 * Produces a folder item's icon as a picture from one of several sources chosen by IconZVQ. The
 * plotted source draws the icon twice into fresh generic-RGB contexts, once as image only and once
 * as mask only, and merges that mask into the picture's own mask. The icon-family source merges
 * its family's image and mask the same way. The file and workspace sources use the platform's
 * ready-made icons, and Quick Look falls back to the workspace icon when it gives no preview. Each
 * source gives Nil when it cannot build its picture.
 */
#include "utilities/FolderItemIcon.h"

#include "platform/base/Exceptions.h"
#include "platform/ui/Icons.h"

namespace FolderItemExtension {
namespace {

constexpr char kGenericRGB[] = "kCGColorSpaceGenericRGB";

// The whole mask image drawn into the picture's own mask, which then carries its transparency.
void MergeMask(platform::Picture& picture, const platform::Picture& mask) {
    platform::PicturePtr own = platform::NotNil(picture.Mask(true));
    constexpr int kOwnSize = platform::Graphics::kPictureSize;
    // Source and destination are the same kPictureSize square at the origin, so that square of the
    // mask is copied unscaled.
    own->Graphics().DrawPicture(mask, 0, 0, kOwnSize, kOwnSize, 0, 0, kOwnSize, kOwnSize);
}

// One pass of the icon over a fresh, cleared context of size x size pixels; Nil when no context
// of that size can be made.
platform::PictureContextPtr PlotIcon(platform::Icon& icon, const platform::ColorSpace* space,
                                     int size, int flags) {
    platform::PictureContextPtr context =
        space != nullptr ? platform::NewPictureContext(size, size, *space) : nullptr;
    if (context == nullptr) {
        return nullptr;
    }
    // Cleared so that pixels the icon does not cover are transparent in the copy.
    context->ClearRect(
        platform::MakeRect(0.0, 0.0, static_cast<double>(size), static_cast<double>(size)));
    icon.DrawIconCGContext(*context, 0, 0, size, size, 0, 0, flags, 0);
    // Flushed before returning so that the copy the caller takes holds the finished drawing.
    context->Flush();
    return context;
}

platform::PicturePtr PlottedIcon(const platform::FolderItem& item, int size) {
    platform::IconPtr icon = platform::NewIcon(item);
    if (icon == nullptr || !icon->Valid()) {
        return nullptr;
    }
    platform::ColorSpacePtr space = platform::CreateColorSpaceWithName(kGenericRGB);
    platform::PictureContextPtr imagePass =
        PlotIcon(*icon, space.get(), size, platform::Icon::kPlotNoMask);
    platform::PicturePtr picture = imagePass != nullptr ? imagePass->CopyPicture() : nullptr;
    platform::PictureContextPtr maskPass =
        PlotIcon(*icon, space.get(), size, platform::Icon::kPlotNoImage);
    platform::PicturePtr mask = maskPass != nullptr ? maskPass->CopyPictureMask() : nullptr;
    // When the mask pass failed, the picture is returned without a merged mask; when the image
    // pass failed, the result is Nil.
    if (mask != nullptr && picture != nullptr) {
        MergeMask(*picture, *mask);
    }
    return picture;
}

platform::PicturePtr FileIcon(const platform::FolderItem& item, int size) {
    return platform::FileIcon(item, size, 0);
}

platform::PicturePtr WorkspaceIcon(const platform::FolderItem& item, int size) {
    platform::ImagePtr image = platform::IconForFile(item);
    if (image == nullptr) {
        return nullptr;
    }
    image->SetPrefersColorMatch(true);
    // The image is sized to size by size before the copy, so the copy comes out at that size.
    image->SetSize(static_cast<double>(size), static_cast<double>(size));
    platform::ColorSpacePtr space = platform::CreateColorSpaceWithName(kGenericRGB);
    return image->CopyPictureWithMask(space.get());
}

platform::PicturePtr IconFamilyImage(const platform::FolderItem& item, int size) {
    platform::IconPtr icon = platform::NewIcon(item);
    if (icon == nullptr || !icon->Valid()) {
        return nullptr;
    }
    platform::IconFamilyPtr family = icon->IconFamily();
    if (family == nullptr) {
        return nullptr;
    }
    platform::PicturePtr picture;
    platform::PicturePtr mask;
    // The merge happens only when GetIconImage reports success and gives both pictures; otherwise
    // picture is returned as GetIconImage left it.
    bool ok = family->GetIconImage(size, picture, mask);
    if (ok && mask != nullptr && picture != nullptr) {
        MergeMask(*picture, *mask);
    }
    return picture;
}

}  // namespace

platform::PicturePtr IconZVQ(const platform::FolderItemPtr& item, int size, bool flag,
                             int iconSource) {
    const platform::FolderItem& it = *platform::NotNil(item);
    if (!it.Exists()) {
        return nullptr;
    }
    // -1 is folded into the workspace source before dispatch.
    int s = iconSource == kIconSourceWorkspaceToo ? kIconSourceWorkspace : iconSource;
    if (s == kIconSourcePlotted) {
        return PlottedIcon(it, size);
    }
    if (s == kIconSourceFile) {
        return FileIcon(it, size);
    }
    if (s == kIconSourceWorkspace) {
        return WorkspaceIcon(it, size);
    }
    if (s == kIconSourceQuickLook) {
        platform::PicturePtr picture = platform::QuickLookPicture(it, size, size, true, 1.0);
        if (picture == nullptr) {
            // The same existing item is asked again with the workspace source, so this recursion
            // ends in WorkspaceIcon.
            picture = IconZVQ(item, size, flag, kIconSourceWorkspace);
        }
        return picture;
    }
    // Any other iconSource value, 0 included, reaches the icon family.
    return IconFamilyImage(it, size);
}

}  // namespace FolderItemExtension
