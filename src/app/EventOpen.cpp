#include "app/App.h"

void App::Event_Open() { platform::Quit(0); }
