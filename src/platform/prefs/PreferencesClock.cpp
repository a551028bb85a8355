/*
 * Gives the preferences clock its real form: wall time in nanoseconds since 1970 and a plain
 * thread sleep, one static instance handed out by Service.
 */
#include "platform/prefs/PreferencesClock.h"

#include <thread>

namespace platform {

namespace {

class SystemClock : public PreferencesClock {
  public:
    std::int64_t NowNs() override {
        // The system clock, not a steady one, so that the count compares with file times.
        return std::chrono::duration_cast<std::chrono::nanoseconds>(
                   std::chrono::system_clock::now().time_since_epoch())
            .count();
    }
    void Sleep(std::chrono::milliseconds duration) override {
        std::this_thread::sleep_for(duration);
    }
};

}  // namespace

template <>
PreferencesClock& Service<PreferencesClock>::Real() {
    static SystemClock clock;
    return clock;
}

}  // namespace platform
