/*
 * Hooks the App class into the framework. Three of its handlers do nothing. ClassRecord describes
 * the class by name, base and method signatures, and supplies a factory and an Open callback.
 * App() reaches the registered application object, cast back to App.
 */
#include "app/App.h"

#include <memory>

#include "platform/base/Exceptions.h"

void App::EventLoadedPrefs() {}

void App::PerformAlmostQuit() {}

void App::Constructor() {}

platform::ClassRecord App::ClassRecord() {
    platform::ClassRecord record;
    record.name = "App";
    record.base = "Application";
    record.methods = {
        {"Event_Open", "()"},
        {"Handle_WatchTrash", "() As Boolean"},
        {"EventLoadedPrefs", "()"},
        {"PerformAlmostQuit", "()"},
        {"ShowSarventide", "(mode As Integer)"},
        {"Handle_QuerySuggestRun", "()"},
        {"GetSarventide", "() As FolderItem"},
        {"Constructor", "()"},
    };
    record.newInstance = [] { return std::make_shared<class App>(); };
    // The callback receives the base Application, and the reference cast throws std::bad_cast if
    // the registered object is not an App.
    record.openEvent = [](platform::Application& app) {
        dynamic_cast<class App&>(app).Event_Open();
    };
    return record;
}

class App& App() {
    auto* app = dynamic_cast<class App*>(platform::NotNil(platform::GetAppObject()));
    return *platform::NotNil(app);
}
