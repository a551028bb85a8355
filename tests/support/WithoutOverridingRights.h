#pragma once

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

// While it lives, the calling thread (and the threads it starts) lose the power to read and
// search folders whatever their permission bits say, which root has: a folder of mode 000 is
// then closed to root too. A process without that power is left as it is.
class WithoutOverridingRights {
  public:
    WithoutOverridingRights() {
        if (Capabilities(SYS_capget, saved_) != 0) {
            return;
        }
        __user_cap_data_struct lowered[2] = {saved_[0], saved_[1]};
        lowered[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        lowered_ = Capabilities(SYS_capset, lowered) == 0;
    }
    ~WithoutOverridingRights() {
        if (lowered_) {
            Capabilities(SYS_capset, saved_);
        }
    }
    WithoutOverridingRights(const WithoutOverridingRights&) = delete;
    WithoutOverridingRights& operator=(const WithoutOverridingRights&) = delete;

  private:
    // capget and capset act on the calling thread only, which is what a test needs.
    static long Capabilities(long call, __user_cap_data_struct* data) {
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        return ::syscall(call, &header, data);
    }

    __user_cap_data_struct saved_[2] = {};
    bool lowered_ = false;
};
