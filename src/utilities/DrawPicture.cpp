#include <cmath>
#include <limits>
#include <optional>

#include "platform/base/Exceptions.h"
#include "utilities/Core.h"

namespace Core {
namespace {

// A drawn size from pixels over the scale, the fraction dropped; none when the quotient is no
// number an Integer can hold (a scale of 0).
std::optional<int> PointSize(int pixels, int scale) {
    double quotient = static_cast<double>(pixels) / static_cast<double>(scale);
    if (!std::isfinite(quotient) || std::abs(quotient) > std::numeric_limits<int>::max()) {
        return std::nullopt;
    }
    return static_cast<int>(quotient);
}

}  // namespace

void DrawPictureZVQ(platform::Graphics* g, const platform::PicturePtr& picture,
                    const platform::PicturePtr& picture2x, int x, int y, int scale) {
    if (picture == nullptr) {
        return;
    }
    const platform::PicturePtr& chosen = scale == 2 ? picture2x : picture;
    if (chosen == nullptr) {
        return;
    }
    int W = chosen->Width();
    int H = chosen->Height();
    std::optional<int> width = PointSize(W, scale);
    std::optional<int> height = PointSize(H, scale);
    platform::Graphics& graphics = *platform::NotNil(g);
    if (!width.has_value() || !height.has_value()) {
        return;
    }
    graphics.DrawPicture(*chosen, x, y, *width, *height, 0, 0, W, H);
}

}  // namespace Core
