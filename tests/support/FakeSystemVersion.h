#pragma once

#include <cstdint>
#include <optional>

#include "platform/process/Gestalt.h"

// Gives the program a system of that version (none: a system that names none) for its lifetime.
class FakeSystemVersion : public platform::SystemVersion {
  public:
    explicit FakeSystemVersion(std::optional<std::int32_t> answer) : version(answer) {}
    std::optional<std::int32_t> Version() override { return version; }

    std::optional<std::int32_t> version;

  private:
    platform::Service<platform::SystemVersion>::Override override_{*this};
};
