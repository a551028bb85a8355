#pragma once

#include <cstdint>

namespace platform {

// The framework's colour value: red, green and blue in &hRRGGBB.
struct Color {
    std::uint32_t rgb = 0;
    bool operator==(const Color&) const = default;
};

}  // namespace platform
