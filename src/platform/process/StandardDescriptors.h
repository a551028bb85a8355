#pragma once

namespace platform {

// Opens /dev/null on each of descriptors 0, 1 and 2 that the parent left closed, so that the
// first file, pipe or display connection the helper opens never takes their place and receives
// what is meant for standard error. The very first step of the process entry.
void OpenClosedStandardDescriptors();

}  // namespace platform
