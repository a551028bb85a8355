#pragma once

#include <memory>

#include "app/App.h"
#include "platform/process/Runtime.h"

// A fresh App registered as the application object for its lifetime, as start-up registers it,
// so that App() answers it. ExitStatus ends the run and answers the status Quit gave.
class RegisteredApp {
  public:
    RegisteredApp() : record_(App::ClassRecord()) {
        platform::RuntimeInit();
        auto app = std::make_shared<class App>();
        app_ = app.get();
        platform::RuntimeRegisterAppObject(std::move(app), record_);
    }
    ~RegisteredApp() { platform::RuntimeExit(); }
    RegisteredApp(const RegisteredApp&) = delete;
    RegisteredApp& operator=(const RegisteredApp&) = delete;

    class App& Get() {
        return *app_;
    }
    int ExitStatus() { return platform::RuntimeExit(); }

  private:
    platform::ClassRecord record_;
    class App* app_ = nullptr;
};
