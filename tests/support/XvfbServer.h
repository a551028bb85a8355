#pragma once

#include <sys/types.h>

#include <string>

// An X server of the test's own, on a display number that no other server holds; stopped when
// the object goes.
class XvfbServer {
  public:
    XvfbServer();
    ~XvfbServer() { Stop(); }
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    void Stop();

    // Empty when the server did not start.
    const std::string& Display() const { return display_; }

    // The first shown window of the class, waited for up to 30 s; empty when none appeared.
    // A search is tried again when it fails: xdotool ends on an error when a window goes away
    // while it walks the tree, as the helper's short-lived windows do.
    std::string WaitForShownWindow(const std::string& windowClass) const;

  private:
    void Start(int number);

    pid_t pid_ = -1;
    std::string display_;
};
