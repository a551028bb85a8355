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
    // The modes of ShowSarventide, each named after the command it sends.
    static constexpr int kSecureEmptyTrash = 1;
    static constexpr int kOpenPreferences = 2;
    static constexpr int kUninstallTrashedApps = 3;
    static constexpr int kRunScheduledScan = 4;
    static constexpr int kBeginQuorvel = 5;
    void ShowSarventide(int mode);
    void Handle_QuerySuggestRun();
    platform::FolderItemPtr GetSarventide();
    void Constructor();

    static platform::ClassRecord ClassRecord();
};

// The one registered application object.
class App& App();
