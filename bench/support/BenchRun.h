#pragma once

#include <spawn.h>

#include <filesystem>
#include <string>
#include <vector>

namespace bench {

// One program to start again and again with a fixed environment, its output thrown away, each
// start waited for.
class Program {
  public:
    struct Run {
        double seconds = 0;
        long peakKilobytes = 0;  // the child's maximum resident set
    };

    Program(std::vector<std::string> arguments, std::vector<std::string> environment);
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    // Exits the benchmark when the program cannot start or does not exit with 0.
    Run Start();

  private:
    std::vector<std::string> arguments_;
    std::vector<std::string> environment_;
    std::vector<char*> argv_;
    std::vector<char*> envp_;
    posix_spawn_file_actions_t actions_;
};

// A scratch folder under the temporary folder, removed with everything in it at the end.
class ScratchFolder {
  public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const std::filesystem::path& Path() const { return path_; }

  private:
    std::filesystem::path path_;
};

void WriteFile(const std::filesystem::path& path, const std::string& text);

// An XML property list holding one dictionary with that body.
std::string PlistWithDictionary(const std::string& body);

// The program's path on PATH; empty when it is not there.
std::string FindOnPath(const std::string& name);

double Median(std::vector<double> values);
double Minimum(const std::vector<double>& values);

}  // namespace bench
