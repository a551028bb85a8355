#include "app/Startup.h"
#include "platform/process/ProcessInfo.h"

int main(int argc, char** argv) {
    platform::RecordProcessArguments(argc, argv);
    return Startup::ProgramMain();
}
