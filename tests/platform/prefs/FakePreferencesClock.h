#pragma once

#include <chrono>
#include <functional>

#include "platform/prefs/PreferencesClock.h"

// A clock that stands still but for the waits it is asked for, each of which moves it on and
// runs onSleep (another program's next step, say); in place of the real one for its lifetime.
class FakePreferencesClock : public platform::PreferencesClock {
  public:
    explicit FakePreferencesClock(std::chrono::nanoseconds ahead = {})
        : now_(std::chrono::duration_cast<std::chrono::nanoseconds>(
                   std::chrono::system_clock::now().time_since_epoch() + ahead)
                   .count()),
          override_(*this) {}

    std::int64_t NowNs() override { return now_; }
    void Sleep(std::chrono::milliseconds duration) override {
        ++sleeps;
        now_ += std::chrono::duration_cast<std::chrono::nanoseconds>(duration).count();
        if (onSleep) {
            onSleep(sleeps);
        }
    }

    int sleeps = 0;
    std::function<void(int)> onSleep;  // given the number of waits so far

  private:
    std::int64_t now_;
    platform::Service<platform::PreferencesClock>::Override override_;
};
