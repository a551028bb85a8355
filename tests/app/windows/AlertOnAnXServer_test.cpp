#include <fcntl.h>
#include <poll.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <future>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "support/ChildProcess.h"
#include "support/Sandbox.h"
#include "support/TempDir.h"
#include "support/XvfbServer.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

ChildOutput Command(const std::vector<std::string>& arguments,
                    const std::map<std::string, std::string>& extra) {
    return RunChild(arguments, EnvironmentWith(extra), STDOUT_FILENO);
}

// One alert of the helper's on the server: a Trash grown past its size, with the main
// application installed. Start runs the helper and waits for its window; Ended waits for the
// helper, stopping the server when it has not ended a minute later.
class SizeAlertRun {
  public:
    explicit SizeAlertRun(XvfbServer& server) : server_(server) {
        bundle_ = sandbox_.InstallMainApplication();
        std::string path = sandbox_.Home() + "/big.iso";
        int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        EXPECT_GE(fd, 0);
        EXPECT_EQ(::ftruncate(fd, 60 * 1000 * 1000), 0);
        ::close(fd);
        EXPECT_EQ(Command({"trash-put", path}, Environment()).exitStatus, 0);
    }
    ~SizeAlertRun() {
        if (helper_.joinable()) {
            server_.Stop();
            helper_.join();
        }
    }
    SizeAlertRun(const SizeAlertRun&) = delete;
    SizeAlertRun& operator=(const SizeAlertRun&) = delete;

    Sandbox& Box() { return sandbox_; }

    // The alert's window id; empty when none appeared.
    std::string Start() {
        std::map<std::string, std::string> extra = Environment();
        extra["DISPLAY"] = server_.Display();
        helper_ = std::thread(
            [this, extra] { ended_.set_value(sandbox_.RunHelper({"-TrashChanged"}, extra)); });
        return server_.WaitForShownWindow("Sarventide4Helper");
    }

    // Presses the keys, one after another, with the focus in the window.
    bool Press(const std::string& window, const std::vector<std::string>& keys) {
        std::vector<std::string> command{"xdotool", "windowfocus", "--sync", window,
                                         "key",     "--delay",     "100"};
        command.insert(command.end(), keys.begin(), keys.end());
        return Command(command, {{"DISPLAY", server_.Display()}}).exitStatus == 0;
    }

    Sandbox::Run Ended() {
        std::future<Sandbox::Run> run = ended_.get_future();
        if (run.wait_for(std::chrono::minutes(1)) != std::future_status::ready) {
            server_.Stop();
        }
        helper_.join();
        return run.get();
    }

    std::string Script(const char* command) const {
        return "tell application \"" + bundle_ + "\"\nactivate\n" + command + "\nend tell";
    }

  private:
    std::map<std::string, std::string> Environment() const {
        return {{"HOME", sandbox_.Home()}, {"XDG_DATA_HOME", sandbox_.Home() + "/.local/share"}};
    }

    XvfbServer& server_;
    Sandbox sandbox_;
    std::string bundle_;
    std::thread helper_;
    std::promise<Sandbox::Run> ended_;
};

xcb_atom_t Atom(xcb_connection_t* connection, const char* name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name),
        nullptr);
    xcb_atom_t atom = reply != nullptr ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return atom;
}

// Whether the window's client answers a window manager's ping (_NET_WM_PING) within half a
// minute: it does only while its event loop runs.
bool AnswersPing(const std::string& display, const std::string& window) {
    int screenNumber = 0;
    xcb_connection_t* connection = xcb_connect(display.c_str(), &screenNumber);
    if (xcb_connection_has_error(connection) != 0) {
        xcb_disconnect(connection);
        return false;
    }
    xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    // Qt sends its answer to the root window for those who select its structure events.
    uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection, root, XCB_CW_EVENT_MASK, &mask);
    xcb_atom_t protocols = Atom(connection, "WM_PROTOCOLS");
    xcb_atom_t ping = Atom(connection, "_NET_WM_PING");
    constexpr uint32_t kStamp = 4711;
    auto target = static_cast<xcb_window_t>(std::stoul(window));
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = target;
    message.type = protocols;
    message.data.data32[0] = ping;
    message.data.data32[1] = kStamp;
    message.data.data32[2] = target;
    xcb_send_event(connection, 0, target, XCB_EVENT_MASK_NO_EVENT,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(connection);
    bool answered = false;
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!answered && std::chrono::steady_clock::now() < until) {
        pollfd fd{xcb_get_file_descriptor(connection), POLLIN, 0};
        ::poll(&fd, 1, 100);
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
            if ((event->response_type & 0x7F) == XCB_CLIENT_MESSAGE) {
                auto* reply = reinterpret_cast<xcb_client_message_event_t*>(event);
                answered = answered || (reply->window == root && reply->data.data32[0] == ping &&
                                        reply->data.data32[1] == kStamp);
            }
            std::free(event);
        }
    }
    xcb_disconnect(connection);
    return answered;
}

}  // namespace

// Return presses the focused button, and the default one while no other has the focus; Space
// presses the focused one.
TEST(AlertOnAnXServer, KeysPressTheFocusedButton) {
    XvfbServer server;
    ASSERT_FALSE(server.Display().empty()) << "Xvfb did not start";
    struct Case {
        std::vector<std::string> keys;
        const char* command;  // "": nothing sent
    };
    const Case cases[] = {
        {{"Return"}, "SecureEmptyTrash"},
        {{"Tab", "Return"}, ""},
        {{"shift+Tab", "Return"}, "OpenPreferences"},
        {{"Tab", "Tab", "Return"}, "OpenPreferences"},
        {{"space"}, "SecureEmptyTrash"},
        {{"Tab", "space"}, ""},
        {{"shift+Tab", "space"}, "OpenPreferences"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.keys));
        SizeAlertRun run(server);
        std::string window = run.Start();
        ASSERT_FALSE(window.empty()) << "no alert";
        EXPECT_TRUE(run.Press(window, c.keys));
        Sandbox::Run ended = run.Ended();
        EXPECT_EQ(ended.exitStatus, 0) << ended.standardError;
        if (*c.command != '\0') {
            EXPECT_THAT(run.Box().Scripts(), ElementsAre(run.Script(c.command)));
        } else {
            EXPECT_THAT(run.Box().Scripts(), IsEmpty());
        }
    }
}

// While the main application has not answered, the window answers the window manager's ping
// and takes no second press; the script is sent once, and then the window closes.
TEST(AlertOnAnXServer, TheWindowAnswersWhileTheMainApplicationTakesItsTime) {
    XvfbServer server;
    ASSERT_FALSE(server.Display().empty()) << "Xvfb did not start";
    SizeAlertRun run(server);
    // The interpreter answers once the test lets it.
    run.Box().AddToInterpreter("while [ ! -e \"$root/answer\" ]; do sleep 0.1; done");
    std::string window = run.Start();
    ASSERT_FALSE(window.empty()) << "no alert";
    EXPECT_TRUE(run.Press(window, {"Return"}));
    for (int attempt = 0; attempt < 300 && run.Box().Scripts().empty(); ++attempt) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ASSERT_EQ(run.Box().Scripts().size(), 1u);
    EXPECT_TRUE(AnswersPing(server.Display(), window));
    EXPECT_TRUE(run.Press(window, {"Return", "space", "Tab", "Return", "Escape"}));
    EXPECT_TRUE(AnswersPing(server.Display(), window));
    WriteFile(run.Box().Root() + "/answer", "");
    Sandbox::Run ended = run.Ended();
    EXPECT_EQ(ended.exitStatus, 0) << ended.standardError;
    EXPECT_THAT(run.Box().Scripts(), ElementsAre(run.Script("SecureEmptyTrash")));
}

namespace {

std::string Property(const std::string& display, const std::string& window, const char* name) {
    ChildOutput out = Command({"xprop", "-id", window, name}, {{"DISPLAY", display}});
    return out.text;
}

// openbox on the server for the scope, which stops the server when it ends.
class WindowManager {
  public:
    explicit WindowManager(XvfbServer& server) : server_(server) {
        thread_ = std::thread([this] {
            RunChild({"openbox", "--sm-disable"}, EnvironmentWith({{"DISPLAY", server_.Display()}}),
                     STDOUT_FILENO);
        });
        for (int attempt = 0; attempt < 300 && !Running(); ++attempt) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    }
    ~WindowManager() {
        server_.Stop();
        thread_.join();
    }
    WindowManager(const WindowManager&) = delete;
    WindowManager& operator=(const WindowManager&) = delete;

    bool Running() const {
        ChildOutput out = Command({"xprop", "-root", "_NET_SUPPORTING_WM_CHECK"},
                                  {{"DISPLAY", server_.Display()}});
        return out.text.find("window id") != std::string::npos;
    }

  private:
    XvfbServer& server_;
    std::thread thread_;
};

// Waits, within a generous bound, until the window is shown at its own size and in no state a
// window manager put it in.
bool BackToNormal(const std::string& display, const std::string& window) {
    for (int attempt = 0; attempt < 200; ++attempt) {
        std::string state = Property(display, window, "_NET_WM_STATE");
        ChildOutput geometry =
            Command({"xdotool", "getwindowgeometry", window}, {{"DISPLAY", display}});
        if (state.find("HIDDEN") == std::string::npos &&
            state.find("MAXIMIZED") == std::string::npos &&
            state.find("FULLSCREEN") == std::string::npos &&
            geometry.text.find("Geometry: 480x145") != std::string::npos) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}

}  // namespace

// Under a window manager the alert carries the helper's icon, is a dialog, and comes back to
// its own size and state when the window manager minimises, maximises or fills the screen with
// it anyway.
TEST(AlertOnAnXServer, UnderAWindowManagerTheAlertStaysInView) {
    XvfbServer server;
    ASSERT_FALSE(server.Display().empty()) << "Xvfb did not start";
    WindowManager manager(server);
    ASSERT_TRUE(manager.Running()) << "openbox did not start";
    SizeAlertRun run(server);
    std::string window = run.Start();
    ASSERT_FALSE(window.empty()) << "no alert";
    const std::string& display = server.Display();
    EXPECT_NE(Property(display, window, "_NET_WM_ICON").find("Icon ("), std::string::npos);
    EXPECT_NE(Property(display, window, "_NET_WM_WINDOW_TYPE").find("_NET_WM_WINDOW_TYPE_DIALOG"),
              std::string::npos);
    EXPECT_EQ(Property(display, window, "_NET_WM_NAME"), "_NET_WM_NAME(UTF8_STRING) = \n");
    const std::vector<std::vector<std::string>> done = {
        {"xdotool", "windowminimize", window},
        {"wmctrl", "-i", "-r", window, "-b", "add,maximized_vert,maximized_horz"},
        {"wmctrl", "-i", "-r", window, "-b", "add,fullscreen"},
    };
    for (const std::vector<std::string>& command : done) {
        SCOPED_TRACE(command[1] + " " + command.back());
        EXPECT_EQ(Command(command, {{"DISPLAY", display}}).exitStatus, 0);
        EXPECT_TRUE(BackToNormal(display, window)) << Property(display, window, "_NET_WM_STATE");
    }
    EXPECT_TRUE(run.Press(window, {"Escape"}));
    Sandbox::Run ended = run.Ended();
    EXPECT_EQ(ended.exitStatus, 0) << ended.standardError;
    EXPECT_THAT(run.Box().Scripts(), IsEmpty());
}
