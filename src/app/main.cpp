#include "app/Startup.h"
#include "platform/process/ProcessInfo.h"
#include "platform/process/SignalsAndLimits.h"

int main(int argc, char** argv) {
    platform::InitSignalsAndLimits();
    platform::RecordProcessArguments(argc, argv);
    return Startup::ProgramMain();
}
