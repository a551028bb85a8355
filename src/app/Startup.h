#pragma once

// The helper's start-up and shutdown, from the process entry to the exit status.
namespace Startup {

// The program's entry routine: answers the exit status.
int ProgramMain();

// Module initialisation: the class records, in a fixed order.
void ModuleInitialize();
// Module finalisation: the framework's state, then the preferences defaults last.
void ModuleFinalize();

// Everything between initialisation and finalisation, under one exception handler.
void Main();
void EarlyStartup();
void InitFileTypes();
void NewAppInstance();
void ApplicationAddMenuHandlers();
void LateStartup();

}  // namespace Startup
