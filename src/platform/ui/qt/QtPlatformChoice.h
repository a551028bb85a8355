#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace gui {

// The window platforms to try, in order: those QT_QPA_PLATFORM names (a list such as
// "wayland;xcb", each entry as given, options included), else Wayland where WAYLAND_DISPLAY names
// a compositor and then X where DISPLAY names a server. A null text is an unset variable.
std::vector<std::string> PlatformCandidates(const char* qpaPlatform, const char* waylandDisplay,
                                            const char* display);

// The first candidate that starts; nothing when none does.
std::optional<std::string> ChoosePlatform(const std::vector<std::string>& candidates,
                                          const std::function<bool(const std::string&)>& starts);

// Whether Qt starts on the platform: tried in a child process of its own, which Qt may abort
// (a plugin missing or that cannot be mapped, a display that does not answer) without harm to
// the helper. A child that has not answered within a while counts as not starting.
bool PlatformStarts(const std::string& platform);

}  // namespace gui
