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

  private:
    void Start(int number);

    pid_t pid_ = -1;
    std::string display_;
};
