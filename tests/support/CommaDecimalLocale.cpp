#include "support/CommaDecimalLocale.h"

#include <unistd.h>

#include <filesystem>

#include "support/ChildProcess.h"

CommaDecimalLocale::CommaDecimalLocale() {
    // The locales package holds the source; localedef (libc-bin) compiles it. Its status is 1
    // for mere warnings, so what it wrote decides.
    RunChild({"localedef", "-i", "de_DE", "-f", "UTF-8", "-c", dir_.Path() + "/" + kName},
             EnvironmentWith({}), STDERR_FILENO);
    made_ = std::filesystem::exists(dir_.Path() + "/" + kName + "/LC_NUMERIC");
}
