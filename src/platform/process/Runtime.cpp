/*
 * Holds the state of the single run in one function-local RuntimeState. Start-up registers class
 * records and the application object, RuntimeRun raises that object's Open handler, and Quit and
 * UnhandledException set what RuntimeExit answers as the status. RuntimeInit resets everything, so
 * it comes first; ReleaseFrameworkModuleState drops the class records after RuntimeExit. Each step
 * reports its name to the StartupTrace service, which does nothing unless a test replaces it.
 */
#include "platform/process/Runtime.h"

#include <cxxabi.h>

#include <cstdlib>
#include <deque>
#include <typeinfo>

#include "platform/base/Exceptions.h"
#include "platform/process/StartupTrace.h"
#include "platform/process/SystemLog.h"

namespace platform {
namespace {

// The framework's state for the one run of the process.
struct RuntimeState {
    // A deque keeps earlier elements in place on push_back, so the pointer FindClass answers and
    // appClass holds stays valid until classes is cleared.
    std::deque<ClassRecord> classes;  // stable addresses for appClass
    std::shared_ptr<Application> app;
    const ClassRecord* appClass = nullptr;
    ExceptionHelper exceptionHelper = nullptr;  // kept as start-up sets it; never called
    bool quitRequested = false;
    int quitCode = 0;
    bool unhandledException = false;
};

RuntimeState& State() {
    static RuntimeState state;
    return state;
}

std::string Demangled(const char* name) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> text(
        abi::__cxa_demangle(name, nullptr, nullptr, &status), std::free);
    // A name that fails to demangle is returned as given.
    return status == 0 && text ? std::string(text.get()) : std::string(name);
}

class NoTrace : public StartupTrace {
  public:
    void Step(const char*) override {}
};

}  // namespace

template <>
StartupTrace& Service<StartupTrace>::Real() {
    static NoTrace trace;
    return trace;
}

void RuntimeInit() {
    TraceStep("RuntimeInit");
    // Replaces every field with its default, so a second run starts with no classes, no
    // application and status 0.
    State() = RuntimeState{};
}

int RuntimeExit() {
    TraceStep("RuntimeExit");
    RuntimeState& state = State();
    // An unhandled exception wins over any Quit code; with neither, the status is 0.
    int status = state.unhandledException ? 1 : state.quitCode;
    state.app.reset();
    state.appClass = nullptr;
    return status;
}

void RegisterClass(ClassRecord record) {
    TraceStep(("RegisterClass " + record.name).c_str());
    State().classes.push_back(std::move(record));
}

const ClassRecord* FindClass(const std::string& name) {
    for (const ClassRecord& record : State().classes) {
        // With duplicate names, the first registered record is found.
        if (record.name == name) {
            return &record;
        }
    }
    return nullptr;
}

std::exception_ptr CallFunctionWithExceptionHandling(void (*routine)(void*), void* argument) {
    try {
        routine(argument);
    } catch (...) {
        return std::current_exception();
    }
    return nullptr;
}

void RuntimeSetExceptionHelper(ExceptionHelper helper) {
    TraceStep("RuntimeSetExceptionHelper");
    State().exceptionHelper = helper;
}

void RuntimeInitExternalClasses() {
    TraceStep("RuntimeInitExternalClasses");
}

void InitPluginEntrypoints() {
    TraceStep("InitPluginEntrypoints");
}

void RuntimeRegisterAppObject(std::shared_ptr<Application> app, const ClassRecord& record) {
    TraceStep("RuntimeRegisterAppObject");
    State().app = std::move(app);
    // Only the record's address is kept, so the record must outlive the registration, as one held
    // in classes does until ReleaseFrameworkModuleState.
    State().appClass = &record;
}

Application* GetAppObject() {
    return State().app.get();
}

void RunFrameworkInitialization(void (*lateStartup)()) {
    TraceStep("RunFrameworkInitialization");
    if (lateStartup != nullptr) {
        lateStartup();
    }
}

void RuntimeRun() {
    TraceStep("RuntimeRun");
    RuntimeState& state = State();
    if (state.app == nullptr || state.appClass == nullptr) {
        throw NilObjectException("no application object");
    }
    // The helper has no event source besides Open: once it has been handled the loop ends,
    // whether or not the handler quit.
    if (state.appClass->openEvent) {
        // A local copy keeps the application alive through the handler even if the handler
        // replaces or resets state.app.
        std::shared_ptr<Application> app = state.app;
        state.appClass->openEvent(*app);
    }
    TraceStep(state.quitRequested ? "RuntimeRun quit" : "RuntimeRun ended");
}

void Quit(int code) {
    TraceStep("Quit");
    State().quitRequested = true;
    State().quitCode = code;
}

void RuntimeBackgroundTask() {}

void UnhandledException(std::exception_ptr exception) {
    TraceStep("UnhandledException");
    State().unhandledException = true;
    std::string name = "unknown exception";
    std::string message;
    try {
        std::rethrow_exception(exception);
    } catch (const RuntimeException& e) {
        name = e.ClassName();
        message = e.what();
    } catch (const std::exception& e) {
        name = Demangled(typeid(e).name());
        message = e.what();
    } catch (...) {
    }
    System::DebugLog("Unhandled exception " + name + ": " + message);
}

void ReleaseFrameworkModuleState() {
    TraceStep("ReleaseFrameworkModuleState");
    // Clearing the records would leave appClass dangling, so it is nulled too.
    State().classes.clear();
    State().appClass = nullptr;
}

}  // namespace platform
