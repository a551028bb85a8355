/*
 * Process entry. It opens any closed standard descriptors and sets up signals and limits. It
 * records argc and argv for the later argument lookups, then hands over to the startup sequence,
 * whose result becomes the exit status.
 */
#include "app/Startup.h"
#include "platform/process/ProcessInfo.h"
#include "platform/process/SignalsAndLimits.h"
#include "platform/process/StandardDescriptors.h"

int main(int argc, char** argv) {
    platform::OpenClosedStandardDescriptors();
    platform::InitSignalsAndLimits();
    platform::RecordProcessArguments(argc, argv);
    return Startup::ProgramMain();
}
