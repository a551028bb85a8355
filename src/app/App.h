#pragma once

#include "platform/files/FolderItem.h"
#include "platform/process/Application.h"
#include "platform/process/Runtime.h"

// The helper's application class: the Open handler and the jobs of the command-line switches.
class App : public platform::Application {
  public:
    void Event_Open();
    bool Handle_WatchTrash();
    void EventLoadedPrefs();
    void PerformAlmostQuit();
    void ShowSarventide(int mode);
    void Handle_QuerySuggestRun();
    platform::FolderItemPtr GetSarventide();
    void Constructor();

    static platform::ClassRecord ClassRecord();
};

// The one registered application object.
class App& App();
