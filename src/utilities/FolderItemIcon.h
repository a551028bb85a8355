#pragma once

#include "platform/files/FolderItem.h"
#include "platform/ui/Picture.h"

namespace FolderItemExtension {

// The iconSource values of IconZVQ; any other value is the icon family.
inline constexpr int kIconSourcePlotted = 1;
inline constexpr int kIconSourceFile = 2;
inline constexpr int kIconSourceWorkspace = 3;
inline constexpr int kIconSourceWorkspaceToo = -1;
// The Quick Look preview, else the workspace icon.
inline constexpr int kIconSourceQuickLook = 4;

// The item's icon as a picture for size pixels, from one of five sources: 1 plotted icon, 2 file
// icon, 3 (and -1) workspace icon, 4 Quick Look preview (else the workspace icon), any other
// value the icon family. flag is not read. Nil for an item that does not exist; raises
// NilObjectException for Nil.
platform::PicturePtr IconZVQ(const platform::FolderItemPtr& item, int size, bool flag,
                             int iconSource);

}  // namespace FolderItemExtension
