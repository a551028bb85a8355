/*
 * Runs the helper from runtime start to exit status. It registers the class records, then creates
 * and registers the App instance. Next it runs the framework's initialisation and event loop under
 * one catch-all handler. Last, it releases the framework state and the preferences defaults before
 * the runtime answers the exit status.
 */
#include "app/Startup.h"

#include <exception>

#include "app/App.h"
#include "app/windows/AppIconCanvas.h"
#include "app/windows/wndAlertTrashSize.h"
#include "app/windows/wndAlertTrashUninstall.h"
#include "platform/base/Exceptions.h"
#include "platform/process/Runtime.h"
#include "platform/process/StartupTrace.h"
#include "preferences/CorePreferences.h"

namespace Startup {

int ProgramMain() {
    platform::RuntimeInit();
    // Class registration must come before Main, because NewAppInstance looks up "App" by name.
    ModuleInitialize();
    Main();
    ModuleFinalize();
    return platform::RuntimeExit();
}

void ModuleInitialize() {
    platform::TraceStep("ModuleInitialize");
    platform::RegisterClass(App::ClassRecord());
    platform::RegisterClass(wndAlertTrashUninstall::ClassRecord());
    platform::RegisterClass(wndAlertTrashSize::ClassRecord());
    platform::RegisterClass(AppIconCanvas::ClassRecord());
}

void ModuleFinalize() {
    platform::TraceStep("ModuleFinalize");
    platform::ReleaseFrameworkModuleState();
    platform::TraceStep("CorePreferences.ReleaseDefaults");
    CorePreferences::ReleaseDefaults();
}

void Main() {
    // Any exception that escapes early startup, late initialisation or the event loop goes to
    // UnhandledException instead of leaving Main.
    try {
        platform::RuntimeSetExceptionHelper(platform::CallFunctionWithExceptionHandling);
        EarlyStartup();
        platform::RunFrameworkInitialization(LateStartup);
        platform::RuntimeRun();
    } catch (...) {
        platform::UnhandledException(std::current_exception());
    }
}

void EarlyStartup() {
    platform::TraceStep("EarlyStartup");
    platform::RuntimeInitExternalClasses();
    platform::InitPluginEntrypoints();
    InitFileTypes();
    NewAppInstance();
    ApplicationAddMenuHandlers();
}

void InitFileTypes() {}

void NewAppInstance() {
    platform::TraceStep("NewAppInstance");
    // The record registered by App::ClassRecord makes an App, so the cast holds. Constructor runs
    // before the runtime receives the object.
    const platform::ClassRecord* record = platform::NotNil(platform::FindClass("App"));
    std::shared_ptr<platform::Application> app = record->newInstance();
    dynamic_cast<class App&>(*app).Constructor();
    platform::RuntimeRegisterAppObject(std::move(app), *record);
}

void ApplicationAddMenuHandlers() {}

void LateStartup() {
    platform::TraceStep("LateStartup");
}

}  // namespace Startup
