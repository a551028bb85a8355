#pragma once

#include <optional>
#include <string>

#include "platform/process/Gestalt.h"

// Describes the running system with a given os-release text for its lifetime.
class FakeOsRelease : public platform::OsRelease {
  public:
    explicit FakeOsRelease(std::optional<std::string> text) : contents(std::move(text)) {}
    std::optional<std::string> Contents() override { return contents; }

    std::optional<std::string> contents;

  private:
    platform::Service<platform::OsRelease>::Override override_{*this};
};
