#pragma once

#include <string>
#include <vector>

#include "platform/process/ApplicationRegistry.h"

// Puts itself in place of the application registry for its lifetime: answers a bundle at the
// path given (or Nil while the path is empty) and keeps every lookup.
class FakeApplicationRegistry : public platform::ApplicationRegistry {
  public:
    explicit FakeApplicationRegistry(std::string bundlePath = "")
        : bundlePath(std::move(bundlePath)), override_(*this) {}

    struct Lookup {
        std::string creator;
        std::string bundleIdentifier;
        std::string name;
    };

    platform::FolderItemPtr FindApplication(const std::string& creator,
                                            const std::string& bundleIdentifier,
                                            const std::string& name) override {
        lookups.push_back({creator, bundleIdentifier, name});
        if (bundlePath.empty()) {
            return nullptr;
        }
        return std::make_shared<platform::FolderItem>(bundlePath);
    }

    std::string bundlePath;
    std::vector<Lookup> lookups;

  private:
    platform::Service<platform::ApplicationRegistry>::Override override_;
};
