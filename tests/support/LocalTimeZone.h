#pragma once

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

// The local time zone set to a POSIX TZ rule for the length of a scope (no zone database
// needed); the one before is put back afterwards.
class LocalTimeZone {
  public:
    // Central European time, with its daylight-saving changes.
    static constexpr const char* kCentralEurope = "CET-1CEST,M3.5.0,M10.5.0/3";

    explicit LocalTimeZone(const char* rule = kCentralEurope) {
        if (const char* tz = std::getenv("TZ")) {
            saved_ = tz;
        }
        setenv("TZ", rule, 1);
        tzset();
    }
    ~LocalTimeZone() {
        if (saved_) {
            setenv("TZ", saved_->c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
    }
    LocalTimeZone(const LocalTimeZone&) = delete;
    LocalTimeZone& operator=(const LocalTimeZone&) = delete;

  private:
    std::optional<std::string> saved_;
};
