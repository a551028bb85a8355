#pragma once

#include <string>

#include "platform/process/ExclusiveFileLock.h"

// One job's read, decision and record as one step for every helper of the user: helpers started
// together take their turns, and each decides on what the one before it recorded. Held from
// before the job reads its keys until it has recorded what it did, an alert's time included.
class JobLock {
  public:
    // Waits for the job's lock, beside the helper's preferences, then reads the helper's domain
    // afresh. Without a folder to hold the lock (an unwritable home) the job runs unlocked, as
    // it would alone.
    explicit JobLock(const std::string& job);

  private:
    platform::ExclusiveFileLock lock_;
};
