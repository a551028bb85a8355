#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/process/Application.h"

// The framework's runtime: class records, the application object, the event loop and the exit
// status.
namespace platform {

// Kept for the framework's introspection, which this program never asks: nothing reads it.
struct MethodRecord {
    std::string name;
    std::string signature;
};

// What the framework knows of a class for its introspection. An application class also says how
// to make an instance and which handler its Open event runs.
struct ClassRecord {
    std::string name;
    std::string base;                   // kept, never read
    std::vector<MethodRecord> methods;  // kept, never read
    std::function<std::shared_ptr<Application>()> newInstance;
    std::function<void(Application&)> openEvent;
};

void RuntimeInit();
// Answers the process exit status: the code given to Quit, or 1 after an unhandled exception.
int RuntimeExit();

void RegisterClass(ClassRecord record);
const ClassRecord* FindClass(const std::string& name);

// Calls routine(argument) and answers the exception it raised, or nothing.
using ExceptionHelper = std::exception_ptr (*)(void (*routine)(void*), void* argument);
std::exception_ptr CallFunctionWithExceptionHandling(void (*routine)(void*), void* argument);
void RuntimeSetExceptionHelper(ExceptionHelper helper);

void RuntimeInitExternalClasses();
void InitPluginEntrypoints();

void RuntimeRegisterAppObject(std::shared_ptr<Application> app, const ClassRecord& record);
Application* GetAppObject();

void RunFrameworkInitialization(void (*lateStartup)());

// Raises the application's Open event once and returns when the application has quit.
void RuntimeRun();
void Quit(int code);
// The yield point between passes of a long loop on the main thread.
void RuntimeBackgroundTask();

// Reports an exception that nothing caught.
void UnhandledException(std::exception_ptr exception);

// Releases the framework's own module state: class records and the like.
void ReleaseFrameworkModuleState();

}  // namespace platform
