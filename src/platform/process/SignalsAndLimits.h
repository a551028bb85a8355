#pragma once

namespace platform {

// The first step of the process entry, whatever the parent left: a write to a pipe nobody reads
// or past the file-size limit then fails instead of killing the helper, its children can be
// waited for, no signal is held back, and it may open as many descriptors as the hard limit
// allows.
void InitSignalsAndLimits();

}  // namespace platform
