#pragma once

#include "platform/base/Service.h"
#include "platform/files/FolderItem.h"

namespace platform {

// The running helper's own application bundle.
class ApplicationBundle {
  public:
    virtual ~ApplicationBundle() = default;
    // The bundle folder ("….app"), or Nil when the executable does not run inside one.
    virtual FolderItemPtr BundleFolder() = 0;
};

template <>
ApplicationBundle& Service<ApplicationBundle>::Real();

// The running helper's bundle folder.
FolderItemPtr BundleFolder();
// The bundle's Contents/Resources folder; Nil when there is none.
FolderItemPtr GetApplicationBundleResources();
// The bundle's Contents/Frameworks folder; Nil when there is none.
FolderItemPtr GetApplicationBundleFrameworks();

}  // namespace platform
