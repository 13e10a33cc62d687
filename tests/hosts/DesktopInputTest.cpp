// The desktop window's input, end to end: a private X server, real mouse and
// key events through the XTest extension, and the game's --record of them.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

#include "HostRun.h"
#include "engine/Script.h"

// Last: Xlib's macros (None, Bool, Status) would clash with the headers above.
#include <X11/Xlib.h>
#include <X11/keysym.h>

namespace {

using hosttest::Child;
using hosttest::readText;
using hosttest::TempDir;

// libX11 and libXtst looked up at run time, so the test needs no X link flags.
struct X {
    void* x11 = nullptr;
    void* xtst = nullptr;
    Display* (*openDisplay)(const char*) = nullptr;
    int (*closeDisplay)(Display*) = nullptr;
    Status (*queryTree)(Display*, Window, Window*, Window*, Window**, unsigned*) = nullptr;
    int (*xfree)(void*) = nullptr;
    Status (*getAttributes)(Display*, Window, XWindowAttributes*) = nullptr;
    Bool (*translate)(Display*, Window, Window, int, int, int*, int*, Window*) = nullptr;
    KeyCode (*keycode)(Display*, KeySym) = nullptr;
    int (*sync)(Display*, Bool) = nullptr;
    int (*setFocus)(Display*, Window, int, Time) = nullptr;
    int (*resize)(Display*, Window, unsigned, unsigned) = nullptr;
    int (*fakeMotion)(Display*, int, int, int, unsigned long) = nullptr;
    int (*fakeButton)(Display*, unsigned, Bool, unsigned long) = nullptr;
    int (*fakeKey)(Display*, unsigned, Bool, unsigned long) = nullptr;
    XErrorHandler (*setErrorHandler)(XErrorHandler) = nullptr;

    bool load() {
        x11 = dlopen("libX11.so.6", RTLD_NOW);
        xtst = dlopen("libXtst.so.6", RTLD_NOW);
        if (!x11 || !xtst) return false;
        auto get = [](void* lib, auto& fn, const char* name) {
            fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(dlsym(lib, name));
            return fn != nullptr;
        };
        return get(x11, openDisplay, "XOpenDisplay") && get(x11, closeDisplay, "XCloseDisplay") &&
               get(x11, queryTree, "XQueryTree") && get(x11, xfree, "XFree") &&
               get(x11, getAttributes, "XGetWindowAttributes") && get(x11, translate, "XTranslateCoordinates") &&
               get(x11, keycode, "XKeysymToKeycode") && get(x11, sync, "XSync") &&
               get(x11, setFocus, "XSetInputFocus") && get(x11, resize, "XResizeWindow") &&
               get(xtst, fakeMotion, "XTestFakeMotionEvent") && get(xtst, fakeButton, "XTestFakeButtonEvent") &&
               get(xtst, fakeKey, "XTestFakeKeyEvent") && get(x11, setErrorHandler, "XSetErrorHandler");
    }
};

// Waits for `ready` up to a generous limit; only for synchronising with the child.
template <class F>
bool waitFor(F ready, int seconds = 60) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < until) {
        if (ready()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

// The first viewable top-level window of the screen.
Window findWindow(X& x, Display* d) {
    Window root = DefaultRootWindow(d), parent = 0, *children = nullptr;
    unsigned count = 0;
    Window found = 0;
    if (x.queryTree(d, root, &root, &parent, &children, &count)) {
        for (unsigned i = 0; i < count && !found; ++i) {
            XWindowAttributes a{};
            if (x.getAttributes(d, children[i], &a) && a.map_state == IsViewable && a.width >= 640) found = children[i];
        }
        if (children) x.xfree(children);
    }
    return found;
}

// A private X server of 1600 x 1000; it writes its display number to the pipe
// when it takes connections. The display's name, "" when it did not start.
std::string startServer(TempDir& dir, std::unique_ptr<Child>& server) {
    int fds[2];
    if (pipe(fds) != 0) return "";
    server = std::make_unique<Child>("/usr/bin/Xvfb",
                                     std::vector<std::string>{"-displayfd", std::to_string(fds[1]), "-screen", "0",
                                                              "1600x1000x24", "-nolisten", "tcp"},
                                     std::map<std::string, std::optional<std::string>>{}, dir.file("xvfb.out"),
                                     dir.file("xvfb.err"));
    close(fds[1]);
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    char c = 0;
    while (server->started() && poll(&p, 1, 30000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    return number.empty() ? "" : ":" + number;
}

// A private X server, a connection to it, and the game in a window there.
class DesktopInput : public ::testing::Test {
protected:
    void SetUp() override {
        if (!x.load()) GTEST_SKIP() << "libX11 / libXtst not installed";
        if (access("/usr/bin/Xvfb", X_OK) != 0) GTEST_SKIP() << "Xvfb not installed";
        display = startServer(dir, server);
        ASSERT_FALSE(display.empty()) << readText(dir.file("xvfb.err"));
    }

    // Starts the game with `args` on the server and waits for its window.
    void startGame(const std::vector<std::string>& args) {
        game = std::make_unique<Child>(
            CORALNEST_BINARY, args,
            std::map<std::string, std::optional<std::string>>{
                {"DISPLAY", display}, {"SDL_VIDEODRIVER", std::nullopt}, {"WAYLAND_DISPLAY", std::nullopt}},
            dir.file("game.out"), dir.file("game.err"));
        ASSERT_TRUE(game->started());
        // A window can go between listing the tree and asking for its attributes (the
        // game may make and drop a window while it picks its GL context): Xlib's default
        // handler would end the test on that BadWindow, so errors only fail the call.
        x.setErrorHandler([](Display*, XErrorEvent*) { return 0; });
        d = x.openDisplay(display.c_str());
        ASSERT_NE(d, nullptr);
        ASSERT_TRUE(waitFor([&] { return (window = findWindow(x, d)) != 0; })) << gameLog();
    }

    std::string gameLog() const { return readText(dir.file("game.err")); }

    X x;
    TempDir dir;
    std::unique_ptr<Child> server;
    std::string display;
    std::unique_ptr<Child> game;
    Display* d = nullptr;
    Window window = 0;
};

TEST_F(DesktopInput, MouseKeysFocusAndResizeReachTheGameAsTouchesBackKeyAndBackground) {
    const std::string record = dir.file("rec.txt");
    ASSERT_NO_FATAL_FAILURE(startGame({"--mute", "--record", record, "--data-dir", dir.file("d")}));
    XWindowAttributes a{};
    ASSERT_TRUE(x.getAttributes(d, window, &a));
    ASSERT_EQ(a.width, 1280);
    ASSERT_EQ(a.height, 768);
    int left = 0, top = 0;
    Window unused = 0;
    x.translate(d, window, DefaultRootWindow(d), 0, 0, &left, &top, &unused);
    // The game reads input once its window has a renderer.
    ASSERT_TRUE(waitFor([&] { return gameLog().find("GlRenderer") != std::string::npos; }));
    x.setFocus(d, window, RevertToPointerRoot, CurrentTime);
    x.sync(d, False);

    // Window pixel (px, py) from the top left is design (px * 800 / 1280, 480 - py * 480 / 768).
    // The pointer comes in from outside, as a real one does.
    x.fakeMotion(d, -1, 0, 0, 0);
    x.sync(d, False);
    // One event at a time, each seen by the server before the next.
    auto step = [&](auto&& send) {
        send();
        x.sync(d, False);
    };
    step([&] { x.fakeMotion(d, -1, left + 640, top + 384, 0); });  // no button: not a touch
    step([&] { x.fakeButton(d, 1, True, 0); });
    step([&] { x.fakeMotion(d, -1, left + 320, top + 192, 0); });
    step([&] { x.fakeButton(d, 1, False, 0); });
    step([&] { x.fakeMotion(d, -1, left + 960, top + 576, 0); });  // released: not a touch
    step([&] { x.fakeButton(d, 3, True, 0); });                    // the right button is not the finger
    step([&] { x.fakeButton(d, 3, False, 0); });
    for (KeySym key : {XK_Escape, XK_BackSpace}) {
        x.fakeKey(d, x.keycode(d, key), True, 0);
        x.fakeKey(d, x.keycode(d, key), False, 0);
    }
    x.sync(d, False);
    ASSERT_TRUE(waitFor([&] {
        const std::string r = readText(record);
        std::size_t n = 0, at = 0;
        while ((at = r.find("key back", at)) != std::string::npos) ++n, ++at;
        return n == 2;
    })) << readText(record);

    // Focus away and back: the game goes to the background and returns.
    x.setFocus(d, PointerRoot, RevertToPointerRoot, CurrentTime);
    x.sync(d, False);
    ASSERT_TRUE(waitFor([&] { return readText(record).find("deactivate") != std::string::npos; })) << readText(record);
    x.setFocus(d, window, RevertToPointerRoot, CurrentTime);
    x.sync(d, False);
    ASSERT_TRUE(waitFor([&] { return readText(record).find(" activate") != std::string::npos; })) << readText(record);

    // Made smaller, the window still shows the whole design area: its centre is still (400, 240).
    x.resize(d, window, 640, 480);
    x.sync(d, False);
    ASSERT_TRUE(waitFor([&] { return x.getAttributes(d, window, &a) && a.width == 640 && a.height == 480; }));
    x.translate(d, window, DefaultRootWindow(d), 0, 0, &left, &top, &unused);
    step([&] { x.fakeMotion(d, -1, left + 480, top + 120, 0); });
    step([&] { x.fakeButton(d, 1, True, 0); });
    step([&] { x.fakeButton(d, 1, False, 0); });
    ASSERT_TRUE(waitFor([&] { return readText(record).find("up 600 360") != std::string::npos; })) << readText(record);
    x.closeDisplay(d);

    game->signal(SIGTERM);
    EXPECT_EQ(game->wait(), 0) << gameLog();
    EXPECT_TRUE(hosttest::contains(gameLog(), "quitting: the game is saved first")) << gameLog();

    const eng::ScriptParseResult parsed = eng::parseScript(readText(record));
    ASSERT_TRUE(parsed.ok) << parsed.error;
    std::vector<std::string> got;
    for (const auto& e : parsed.events) {
        std::string line = eng::formatScriptEvent(e);
        got.push_back(line.substr(line.find(' ') + 1));  // without the frame number
    }
    const std::vector<std::string> expected = {"down 400 240", "move 200 360", "up 200 360",   "key back",  "key back",
                                               "deactivate",   "activate",     "down 600 360", "up 600 360"};
    // Motion can arrive in more than one piece; every other event is exact and in order.
    std::vector<std::string> withoutExtraMoves;
    for (const auto& g : got)
        if (g.rfind("move", 0) != 0 || g == "move 200 360") withoutExtraMoves.push_back(g);
    EXPECT_EQ(withoutExtraMoves, expected) << readText(record) << gameLog();
    for (std::size_t i = 1; i < parsed.events.size(); ++i)
        EXPECT_GE(parsed.events[i].frame, parsed.events[i - 1].frame) << "frames only go forward";
}

// The settings panel's "Full screen" switch in a desktop window: offered, it
// turns the window's full screen on and off, as F11 does.
TEST_F(DesktopInput, TheSettingsPanelsFullScreenSwitchTogglesTheWindowsFullScreen) {
    // The home menu's settings button, then the switch: third in the row under the panel.
    const std::string script = dir.file("switch.txt");
    {
        std::ofstream out(script);
        out << "200 tap 760 440\n260 tap 590 83\n300 tap 590 83\n";
    }
    ASSERT_NO_FATAL_FAILURE(startGame({"--mute", "--script", script, "--data-dir", dir.file("d")}));
    // SDL's window is full screen (Xvfb without a window manager leaves the X window's size as it
    // was, so the size is not what is checked), then a window again.
    EXPECT_TRUE(waitFor([&] { return hosttest::contains(gameLog(), "the window is full screen"); })) << gameLog();
    EXPECT_TRUE(waitFor([&] { return hosttest::contains(gameLog(), "the window is a window again"); })) << gameLog();
    x.closeDisplay(d);
    game->signal(SIGTERM);
    EXPECT_EQ(game->wait(), 0) << gameLog();
}

}  // namespace
