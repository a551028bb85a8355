#pragma once

#include <ctime>

#include "platform/base/Clock.h"

// Holds the program's clock at one moment for its lifetime: every new date is made at that
// moment, however long the code under test takes.
class FrozenClock : public platform::Clock {
  public:
    explicit FrozenClock(std::time_t at) : moment(at) {}
    std::time_t Now() override { return moment; }

    std::time_t moment;

  private:
    platform::Service<platform::Clock>::Override override_{*this};
};
