/*
 * Tests Core::BackingScaleFactorZVQ against fake native windows. FakeNativeWindow returns a set
 * factor, counts how often it is asked and can throw on demand. The tests check four things: the
 * factor comes back as a float, the answer is 1 whenever no factor can be obtained, a throwing
 * window is asked only once, and under either fake system version the window is never asked.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "support/FakeSystemVersion.h"
#include "utilities/Core.h"

namespace {

class FakeNativeWindow : public platform::NativeWindow {
  public:
    explicit FakeNativeWindow(double factor) : factor_(factor) {}
    double BackingScaleFactor() override {
        // Counted before any throw, so a failing call still shows up in asked.
        ++asked;
        if (fails) {
            throw std::runtime_error("the window system failed");
        }
        return factor_;
    }
    int asked = 0;
    bool fails = false;

  private:
    double factor_;
};

// A window whose real window is not there.
class DetachedWindow : public platform::Window {
  public:
    // Reports no underlying window, which is one of the cases that must give 1.
    Window* TrueWindow() override { return nullptr; }
};

TEST(BackingScaleFactor, IsTheNativeWindowsFactor) {
    for (double factor : {1.0, 2.0, 1.25}) {
        FakeNativeWindow native(factor);
        platform::Window window;
        window.SetNative(&native);
        EXPECT_EQ(Core::BackingScaleFactorZVQ(&window), static_cast<float>(factor));
    }
    // 1.0000000001 rounds to exactly 1.0f, which shows the result is the factor converted to
    // float.
    FakeNativeWindow native(1.0000000001);
    platform::Window window;
    window.SetNative(&native);
    EXPECT_EQ(Core::BackingScaleFactorZVQ(&window), 1.0f);
}

TEST(BackingScaleFactor, IsOneWheneverItCannotBeLearnt) {
    EXPECT_EQ(Core::BackingScaleFactorZVQ(nullptr), 1.0f);

    DetachedWindow detached;
    EXPECT_EQ(Core::BackingScaleFactorZVQ(&detached), 1.0f);

    // A window that was never given a native window.
    platform::Window hidden;
    EXPECT_EQ(Core::BackingScaleFactorZVQ(&hidden), 1.0f);

    FakeNativeWindow failing(2.0);
    failing.fails = true;
    platform::Window window;
    window.SetNative(&failing);
    EXPECT_EQ(Core::BackingScaleFactorZVQ(&window), 1.0f);
    // Asked exactly once: the failure is not retried.
    EXPECT_EQ(failing.asked, 1);
}

TEST(BackingScaleFactor, OnAnOlderSystemTheWindowIsNotAsked) {
    // The first fake version is a set value and the second is no version at all. With either one,
    // both a real window and null must give 1 without the window being asked.
    for (std::optional<std::int32_t> older :
         {std::optional<std::int32_t>(0x1068), std::optional<std::int32_t>()}) {
        FakeSystemVersion system(older);
        FakeNativeWindow native(2.0);
        platform::Window window;
        window.SetNative(&native);
        EXPECT_EQ(Core::BackingScaleFactorZVQ(&window), 1.0f);
        EXPECT_EQ(Core::BackingScaleFactorZVQ(nullptr), 1.0f);
        EXPECT_EQ(native.asked, 0);
    }
}

}  // namespace
