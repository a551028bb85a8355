#pragma once

#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/prefs/DurableSteps.h"

// The durable steps of the system, each recorded by the names of the files it acts on before it
// is taken; the step named in failStep (one of "write", "fsync", "rename", "fsync folder") fails
// with failError instead. In place of the real steps for its lifetime.
class RecordingDurableSteps : public platform::DurableSteps {
  public:
    RecordingDurableSteps() : override_(*this) {}

    bool Write(int fd, const std::string& bytes) override {
        return Take("write " + NameOf(fd), [&] { return real_.Write(fd, bytes); });
    }
    bool SyncFile(int fd) override {
        return Take("fsync " + NameOf(fd), [&] { return real_.SyncFile(fd); });
    }
    bool Rename(const std::string& from, const std::string& to) override {
        return Take("rename " + Name(from) + " " + Name(to),
                    [&] { return real_.Rename(from, to); });
    }
    bool SyncFolder(const std::string& folder) override {
        return Take("fsync folder " + Name(folder), [&] { return real_.SyncFolder(folder); });
    }

    std::vector<std::string> steps;
    std::string failStep;
    int failError = 0;

  private:
    template <class Step>
    bool Take(const std::string& record, Step step) {
        steps.push_back(record);
        if (!failStep.empty() && record.rfind(failStep + " ", 0) == 0 &&
            (failStep != "fsync" || record.rfind("fsync folder", 0) != 0)) {
            errno = failError;
            return false;
        }
        return step();
    }
    static std::string Name(const std::string& path) {
        return std::filesystem::path(path).filename().string();
    }
    static std::string NameOf(int fd) {
        std::error_code error;
        return Name(std::filesystem::read_symlink("/proc/self/fd/" + std::to_string(fd), error));
    }

    platform::DurableSteps& real_ = platform::Service<platform::DurableSteps>::Real();
    platform::Service<platform::DurableSteps>::Override override_;
};
