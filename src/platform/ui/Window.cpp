/*
 * Forwards modal showing and closing to whichever WindowSystem Service currently gives.
 */
#include "platform/ui/Window.h"

#include "platform/ui/WindowSystem.h"

namespace platform {

void Window::ShowModal() {
    Service<WindowSystem>::Get().ShowModal(*this);
}

void Window::Close() {
    Service<WindowSystem>::Get().Close(*this);
}

}  // namespace platform
