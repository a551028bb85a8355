#include "support/Sandbox.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <stdexcept>

extern char** environ;

std::string HelperExecutable() {
    return std::string(HELPER_BUNDLE_DIR) + "/Contents/MacOS/Sarventide4Helper";
}

Sandbox::Sandbox() {
    std::filesystem::create_directories(Home() + "/Applications");
    std::filesystem::create_directories(Root() + "/bin");
    std::filesystem::create_directories(Root() + "/scripts");
    const std::string fake = Root() + "/bin/osascript";
    WriteFile(fake,
              "#!/bin/sh\n"
              "# Keeps what it is handed; answers the error in ../fail when that file exists.\n"
              "root=$(dirname \"$0\")/..\n"
              "n=$(ls \"$root/scripts\" | wc -l)\n"
              "cat > \"$root/scripts/$(printf %04d \"$n\").txt\"\n"
              "if [ -f \"$root/fail\" ]; then\n"
              "  cat \"$root/fail\" >&2\n"
              "  exit \"$(cat \"$root/fail.status\")\"\n"
              "fi\n"
              "exit 0\n");
    ::chmod(fake.c_str(), 0755);
}

std::string Sandbox::InstallApplication(const std::string& name, const std::string& identifier) {
    std::string bundle = Home() + "/Applications/" + name;
    WriteFile(bundle + "/Contents/Info.plist",
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
              "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
              "<plist version=\"1.0\">\n<dict>\n"
              "\t<key>CFBundleIdentifier</key>\n\t<string>" +
                  identifier +
                  "</string>\n"
                  "</dict>\n</plist>\n");
    return bundle;
}

void Sandbox::FailScripts(const std::string& message, int status) {
    WriteFile(Root() + "/fail", message);
    WriteFile(Root() + "/fail.status", std::to_string(status));
}

std::vector<std::string> Sandbox::Scripts() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(Root() + "/scripts")) {
        names.push_back(entry.path().string());
    }
    std::sort(names.begin(), names.end());
    std::vector<std::string> scripts;
    for (const std::string& name : names) {
        scripts.push_back(ReadFile(name));
    }
    return scripts;
}

std::string Sandbox::HelperPreferencesPath() const {
    return Home() + "/.config/com.velmorsa.Sarventide4Helper.plist";
}

std::string Sandbox::MainPreferencesPath() const {
    return Home() + "/.config/com.velmorsa.Sarventide4.plist";
}

Sandbox::Run Sandbox::RunHelper(const std::vector<std::string>& arguments,
                                const std::map<std::string, std::string>& extra) const {
    std::map<std::string, std::string> env;
    for (char** item = environ; *item != nullptr; ++item) {
        std::string entry = *item;
        size_t eq = entry.find('=');
        if (eq != std::string::npos) {
            env[entry.substr(0, eq)] = entry.substr(eq + 1);
        }
    }
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_CONFIG_HOME",
                             "XDG_DATA_HOME", "QT_SCALE_FACTOR"}) {
        env.erase(name);
    }
    env["HOME"] = Home();
    env["PATH"] = Root() + "/bin:/usr/local/bin:/usr/bin:/bin";
    for (const auto& [name, value] : extra) {
        env[name] = value;
    }

    std::vector<std::string> envText;
    for (const auto& [name, value] : env) {
        envText.push_back(name + "=" + value);
    }
    std::vector<std::string> argText{HelperExecutable()};
    argText.insert(argText.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& a : argText) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (std::string& e : envText) {
        envp.push_back(e.data());
    }
    envp.push_back(nullptr);

    int pipeFds[2];
    if (::pipe(pipeFds) != 0) {
        throw std::runtime_error("pipe failed");
    }
    pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(pipeFds[1], STDERR_FILENO);
        ::close(pipeFds[0]);
        ::close(pipeFds[1]);
        int devNull = ::open("/dev/null", O_RDONLY);
        ::dup2(devNull, STDIN_FILENO);
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    ::close(pipeFds[1]);
    Run run;
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0) {
        run.standardError.append(buffer, static_cast<size_t>(n));
    }
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    run.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return run;
}
