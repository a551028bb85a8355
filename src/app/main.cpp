#include "app/Startup.h"
#include "platform/ProcessInfo.h"

int main(int argc, char** argv) {
    platform::RecordProcessArguments(argc, argv);
    return Startup::ProgramMain();
}
