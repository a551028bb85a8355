#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/base/Service.h"
#include "platform/files/FolderItem.h"

namespace platform {

// Where installed applications are found: a bundle folder by creator code, bundle identifier and
// name. An empty creator code or name asks for none.
class ApplicationRegistry {
  public:
    virtual ~ApplicationRegistry() = default;
    virtual FolderItemPtr FindApplication(const std::string& creator,
                                          const std::string& bundleIdentifier,
                                          const std::string& name) = 0;
};

template <>
ApplicationRegistry& Service<ApplicationRegistry>::Real();

// A registry over these folders, each searched with one level of sub-folders; the real one
// searches $HOME/Applications and /Applications.
std::unique_ptr<ApplicationRegistry> NewFolderApplicationRegistry(std::vector<std::string> folders);

// The installed application's bundle, through the registry in use; Nil when it is not found.
FolderItemPtr LaunchServicesFindApplicationForInfo(const std::string& creator,
                                                   const std::string& bundleIdentifier,
                                                   const std::string& name);

}  // namespace platform
