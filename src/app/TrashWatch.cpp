#include "app/App.h"

bool App::Handle_WatchTrash() {
    return true;
}
