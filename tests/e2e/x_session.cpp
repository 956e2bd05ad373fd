/*
 * Runs a headless Xvfb server and a window manager as child processes for end-to-end tests, and
 * drives the screen through an Xlib connection plus a separate xcb connection. XvfbServer::Start
 * comes first and yields the display name that WindowManager::Start and XClient::Open take.
 * XClient finds a program's windows through _NET_WM_PID, reads their geometry, stacking and
 * window-manager properties, injects mouse and key input through XTEST, and grabs root-window
 * pixels. Its Wait methods poll with harness::WaitUntil until the screen, focus or a keyboard grab
 * settles. Children are ended with TERM and then KILL, and are sent SIGTERM if the test process
 * dies first.
 */
#include "tests/e2e/x_session.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <QByteArray>
#include <QStandardPaths>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "tests/bounded_wait.h"

// True when an executable named Xvfb is found on PATH.
bool XvfbInstalled() {
    return !QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty();
}

// m_without is set only for this one Start call, which turns it into the two arguments
// "-extension" and the name; it is reset afterwards so that later Start calls use the plain
// argument list.
int XvfbServer::StartWithout(const char* extension, int width, int height, int timeoutMs) {
    m_without = extension;
    int result = Start(width, height, timeoutMs);
    m_without = nullptr;
    return result;
}

// Returns 0 and sets m_display to ":N". Returns -1 when Xvfb is missing, pipe or fork fails, or no
// complete line with the display number arrives within timeoutMs; in the last case the child is
// ended.
int XvfbServer::Start(int width, int height, int timeoutMs) {
    const QString program = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (program.isEmpty())
        return -1;
    int fds[2];
    // Both ends are close-on-exec, so the server inherits only the copy of the write end that the
    // child places on descriptor 3.
    if (pipe2(fds, O_CLOEXEC) != 0)
        return -1;
    const QByteArray path = program.toLocal8Bit();
    // The screen argument is width x height x depth; for example 1280 and 720 give "1280x720x24".
    const QByteArray screen = QStringLiteral("%1x%2x24").arg(width).arg(height).toLatin1();
    // Slots 9 and 10 stay nullptr, which ends the list after -noreset, unless an extension is
    // excluded; slot 11 then ends it. -displayfd makes Xvfb choose a free display itself, and
    // -noreset keeps it from resetting when its last client disconnects.
    const char* argv[] = {path.constData(), "-displayfd", "3",        "-screen", "0",     screen.constData(),
                          "-nolisten",      "tcp",        "-noreset", nullptr,   nullptr, nullptr};
    if (m_without != nullptr) {
        argv[9] = "-extension";
        argv[10] = m_without;
    }
    // The copies that dup2 puts on 1 and 2 are not close-on-exec, so output is silenced while this
    // descriptor itself closes at exec.
    const int devNull = open("/dev/null", O_WRONLY | O_CLOEXEC);
    m_pid = fork();
    if (m_pid == 0) {
        // The server ends with this process however it ends, and writes its display number to
        // descriptor 3 once it accepts clients.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        // The pipe may itself have returned 3 as the write end; the existing comment covers why
        // that case clears the flag instead of calling dup2.
        if (fds[1] == 3)
            fcntl(3, F_SETFD, 0);  // dup2 onto itself would keep close-on-exec
        else
            dup2(fds[1], 3);
        dup2(devNull, 1);
        dup2(devNull, 2);
        execv(path.constData(), const_cast<char**>(argv));
        // Reached only when execv fails; _exit leaves without running the parent's exit handlers
        // or flushing its buffers in the child.
        _exit(127);
    }
    // With the parent's write end closed, read returns 0 as soon as the child exits or its exec
    // fails, so the loop ends early instead of waiting out the timeout.
    close(devNull);
    close(fds[1]);
    // On fork failure m_pid is reset to -1, so that Stop and EndChild treat the server as never
    // started.
    if (m_pid < 0) {
        m_pid = -1;
        close(fds[0]);
        return -1;
    }
    QByteArray number;
    // The deadline is fixed once, and each poll waits only for the time that remains.
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    // The number is read one byte at a time up to the newline; for example "99\n" becomes the
    // display ":99".
    while (!number.endsWith('\n')) {
        auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        struct pollfd pfd = {fds[0], POLLIN, 0};
        // The loop ends on timeout, on a poll error, or when no byte arrived in the remaining
        // time.
        if (left.count() <= 0 || poll(&pfd, 1, static_cast<int>(left.count())) <= 0)
            break;
        char c;
        // A read of 0 bytes means the server exited before it wrote a full line.
        if (read(fds[0], &c, 1) != 1)
            break;
        number.append(c);
    }
    close(fds[0]);
    if (!number.endsWith('\n')) {
        // Ends a server that started but did not report its display in time.
        Stop();
        return -1;
    }
    // trimmed drops the newline.
    m_display = QStringLiteral(":") + QString::fromLatin1(number.trimmed());
    return 0;
}

namespace {

// Ends a child process started by the suite: TERM, and KILL when it has not ended within 3 s.
void EndChild(pid_t* pid) {
    // A pid of -1 (never started or already reaped) or 0 needs no signal.
    if (*pid <= 0)
        return;
    kill(*pid, SIGTERM);
    // 300 checks 10 ms apart give the 3 s grace; WNOHANG reaps the child without blocking once it
    // has exited.
    for (int i = 0; i < 300; ++i) {
        if (waitpid(*pid, nullptr, WNOHANG) == *pid) {
            *pid = -1;
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // The blocking waitpid after KILL reaps the child, so no zombie is left behind.
    kill(*pid, SIGKILL);
    waitpid(*pid, nullptr, 0);
    *pid = -1;
}

}  // namespace

void XvfbServer::Stop() {
    EndChild(&m_pid);
}

// Each connection is closed on its own, because Open can return with only the first one made.
XClient::~XClient() {
    if (m_grabTest != nullptr)
        xcb_disconnect(m_grabTest);
    if (m_display != nullptr)
        XCloseDisplay(m_display);
}

namespace {

// Xlib's own handler ends the process on any protocol error (a window that went away between a lookup and
// a query): the suite would then leave its X server and programs behind. Errors are ignored instead; the
// calls that failed return nothing.
int IgnoreXError(Display*, XErrorEvent*) {
    return 0;
}

}  // namespace

int XClient::Open(const QString& display) {
    // The handler is process-wide and is set before any display opens, so it covers every
    // connection the suite makes after this call.
    XSetErrorHandler(&IgnoreXError);
    m_display = XOpenDisplay(display.toLatin1().constData());
    int event, error, major, minor;
    // All injected input goes through XTEST, so a server without it fails Open; the display stays
    // open here and is closed by the destructor.
    if (m_display == nullptr || !XTestQueryExtension(m_display, &event, &error, &major, &minor))
        return -1;
    // A second connection, used only by WaitForKeyboardGrab. xcb_connect returns an error-state
    // connection rather than null, which is why the error is tested.
    m_grabTest = xcb_connect(display.toLatin1().constData(), nullptr);
    return xcb_connection_has_error(m_grabTest) == 0 ? 0 : -1;
}

namespace {

// The items of a window's property of format 32 and that type (each in a long, as Xlib hands them), at
// most maxItems; empty when the window has no such property.
std::vector<unsigned long> LongProperty(Display* display, Window window, const char* name, Atom type,
                                        long maxItems) {
    std::vector<unsigned long> items;
    // With only-if-exists set, an atom that no client has interned yields None, and the function
    // returns empty without creating the atom.
    const Atom property = XInternAtom(display, name, True);
    if (property == None)
        return items;
    Atom actualType;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    // Offset and length count 32-bit units. Xlib hands format-32 data as an array of long even
    // where long is 64 bits, which is why the items are copied as unsigned long.
    if (XGetWindowProperty(display, window, property, 0, maxItems, False, type, &actualType, &format, &count,
                           &after, &data) == Success &&
        data != nullptr && format == 32) {
        const auto* longs = reinterpret_cast<const unsigned long*>(data);
        items.assign(longs, longs + count);
    }
    // data is freed whenever Xlib returned it, whether or not its items were used.
    if (data != nullptr)
        XFree(data);
    return items;
}

long WindowPid(Display* display, Window window) {
    // Gives -1 for windows without _NET_WM_PID, such as window-manager frames.
    const std::vector<unsigned long> pid = LongProperty(display, window, "_NET_WM_PID", XA_CARDINAL, 1);
    return pid.size() == 1 ? static_cast<long>(pid[0]) : -1;
}

}  // namespace

bool OpenboxInstalled() {
    return !QStandardPaths::findExecutable(QStringLiteral("openbox")).isEmpty();
}

// Looks up the program name on PATH, taking it as Latin-1.
bool ProgramInstalled(const char* program) {
    return !QStandardPaths::findExecutable(QString::fromLatin1(program)).isEmpty();
}

// Uses openbox when no manager is named.
int WindowManager::Start(const QString& display, const QString& configHome, int timeoutMs) {
    return Start(display, configHome, "openbox", timeoutMs);
}

// Returns 0 once the manager has taken the screen within timeoutMs. Returns -1 if the program is
// not found, the display cannot be opened, fork fails, or the check does not pass in time; in that
// last case the child is ended.
int WindowManager::Start(const QString& display, const QString& configHome, const char* name, int timeoutMs) {
    const QString program = QStandardPaths::findExecutable(QString::fromLatin1(name));
    if (program.isEmpty())
        return -1;
    // This connection serves only the readiness check and is closed before returning; it is opened
    // before fork, so a failure here leaves no child behind.
    Display* x = XOpenDisplay(display.toLatin1().constData());
    if (x == nullptr)
        return -1;
    const QByteArray path = program.toLocal8Bit();
    // putenv keeps the pointer rather than a copy, so these strings are built here and stay alive
    // in the child until execv replaces it.
    const QByteArray displayVariable = "DISPLAY=" + display.toLatin1();
    const QByteArray configVariable = "XDG_CONFIG_HOME=" + configHome.toLocal8Bit();
    // HOME and XDG_CONFIG_HOME both point at configHome, so the manager reads its configuration
    // from there.
    const QByteArray homeVariable = "HOME=" + configHome.toLocal8Bit();
    const bool openbox = QByteArray(name) == "openbox";
    const int devNull = open("/dev/null", O_WRONLY | O_CLOEXEC);
    m_pid = fork();
    if (m_pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        putenv(const_cast<char*>(displayVariable.constData()));
        putenv(const_cast<char*>(configVariable.constData()));
        putenv(const_cast<char*>(homeVariable.constData()));
        dup2(devNull, 1);
        dup2(devNull, 2);
        // --sm-disable is passed only to openbox; for any other program the second slot is
        // nullptr, and argv holds just the path.
        const char* argv[] = {path.constData(), openbox ? "--sm-disable" : nullptr, nullptr};
        execv(path.constData(), const_cast<char**>(argv));
        _exit(127);
    }
    close(devNull);
    // The manager has taken the screen once the root window names its check window, and that window
    // names itself.
    auto running = [&] {
        // The check needs two reads: the root's _NET_SUPPORTING_WM_CHECK names a window W, and W's
        // own property must name W again.
        const Window root = DefaultRootWindow(x);
        const std::vector<unsigned long> check =
            LongProperty(x, root, "_NET_SUPPORTING_WM_CHECK", XA_WINDOW, 1);
        return check.size() == 1 &&
               LongProperty(x, check[0], "_NET_SUPPORTING_WM_CHECK", XA_WINDOW, 1) == check;
    };
    // When fork failed, m_pid > 0 is false and the wait is skipped.
    const bool started = m_pid > 0 && harness::WaitUntil(running, timeoutMs);
    XCloseDisplay(x);
    if (!started) {
        Stop();
        return -1;
    }
    return 0;
}

void WindowManager::Stop() {
    EndChild(&m_pid);
}

namespace {

// The children of window, bottom to top.
std::vector<Window> Children(Display* display, Window window) {
    // XQueryTree gives children in stacking order, bottom first; when the query fails, the list
    // stays empty.
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    std::vector<Window> list;
    if (XQueryTree(display, window, &root, &parent, &children, &count) && children != nullptr)
        list.assign(children, children + count);
    if (children != nullptr)
        XFree(children);
    return list;
}

// The window of the process pid at window or inside it: a window manager maps each program's top-level
// window into a frame of its own (a few levels deep at most).
Window ClientOfProcess(Display* display, Window window, pid_t pid, int depth) {
    // A window counts when its _NET_WM_PID equals pid, so frames, which carry no pid, are passed
    // through on the way down.
    if (WindowPid(display, window) == pid)
        return window;
    if (depth == 0)
        return 0;
    // The search is depth first and returns the first match, taking children from the bottom of
    // the stack up.
    for (Window child : Children(display, window)) {
        if (Window found = ClientOfProcess(display, child, pid, depth - 1))
            return found;
    }
    return 0;
}

// The child of the root that holds window: the window itself, or the frame a window manager put it in.
Window TopOf(Display* display, Window window) {
    const Window root = DefaultRootWindow(display);
    // A bounded walk, as a window tree is not deep.
    for (int depth = 0; depth < 64 && window != None && window != root; ++depth) {
        Window treeRoot = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(display, window, &treeRoot, &parent, &children, &count))
            return 0;
        if (children != nullptr)
            XFree(children);
        if (parent == root)
            return window;
        window = parent;
    }
    return 0;
}

}  // namespace

std::vector<unsigned long> XClient::WindowsOfProcess(pid_t pid) {
    std::vector<unsigned long> windows;
    // XSync makes the server finish this client's earlier requests before the tree is read.
    XSync(m_display, False);
    for (Window top : Children(m_display, DefaultRootWindow(m_display))) {
        const Window client = ClientOfProcess(m_display, top, pid, 3);
        // Only windows that are viewable are kept, so mapped windows under an unmapped parent and
        // hidden windows are dropped.
        if (client != 0 && IsShown(client))
            windows.push_back(client);
    }
    return windows;
}

unsigned long XClient::FindWindowOfProcess(pid_t pid) {
    // A program may have several top-level windows (the video surface over the main window is one): the
    // largest is its main window.
    unsigned long found = 0;
    long largest = 0;
    for (unsigned long window : WindowsOfProcess(pid)) {
        QRect rect = WindowRect(window);
        // The area is multiplied in long, so that it cannot overflow int.
        long area = static_cast<long>(rect.width()) * rect.height();
        if (area > largest) {
            largest = area;
            found = window;
        }
    }
    return found;
}

bool XClient::IsShown(unsigned long window) {
    XWindowAttributes attributes;
    XSync(m_display, False);
    // IsViewable also needs every ancestor to be mapped, so a client inside an unmapped frame is
    // not shown.
    return window != 0 && XGetWindowAttributes(m_display, window, &attributes) &&
           attributes.map_state == IsViewable;
}

QRect XClient::WindowRect(unsigned long window) {
    XWindowAttributes attributes;
    // Returns an empty QRect for 0 or for a window that is gone.
    if (window == 0 || !XGetWindowAttributes(m_display, window, &attributes))
        return QRect();
    int x = 0, y = 0;
    Window child;
    // The origin of the window's inside, in root coordinates, with its border left out; if the
    // call fails, x and y stay 0.
    XTranslateCoordinates(m_display, window, DefaultRootWindow(m_display), 0, 0, &x, &y, &child);
    return QRect(x, y, attributes.width, attributes.height);
}

QImage XClient::Grab(const QRect& rect) {
    XSync(m_display, False);
    // The grab reads the root window, so whatever is stacked over the area shows in it. A rect
    // that reaches outside the screen makes XGetImage fail, and a null QImage is returned.
    XImage* image = XGetImage(m_display, DefaultRootWindow(m_display), rect.x(), rect.y(),
                              static_cast<unsigned>(rect.width()), static_cast<unsigned>(rect.height()),
                              AllPlanes, ZPixmap);
    if (image == nullptr)
        return QImage();
    QImage out(rect.width(), rect.height(), QImage::Format_RGB32);
    for (int y = 0; y < rect.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < rect.width(); ++x)
            line[x] = static_cast<QRgb>(XGetPixel(image, x, y)) | 0xFF000000u;
    }
    XDestroyImage(image);
    return out;
}

void XClient::MoveMouse(int x, int y) {
    // Screen -1 means the pointer's current screen; x and y are root coordinates.
    XTestFakeMotionEvent(m_display, -1, x, y, CurrentTime);
    XSync(m_display, False);
}

// The button stays down for holdMs between the press and the release.
void XClient::Click(QPoint point, int holdMs) {
    MoveMouse(point.x(), point.y());
    Button(1, true);
    std::this_thread::sleep_for(std::chrono::milliseconds(holdMs));
    Button(1, false);
}

void XClient::Button(int button, bool press) {
    // XSync makes the server handle the event before returning, so the next grab or query sees its
    // effect.
    XTestFakeButtonEvent(m_display, static_cast<unsigned>(button), press ? True : False, CurrentTime);
    XSync(m_display, False);
}

void XClient::Key(const char* keysymName) {
    // Presses the key for its base symbol with no modifier held.
    KeyCode code = XKeysymToKeycode(m_display, XStringToKeysym(keysymName));
    XTestFakeKeyEvent(m_display, code, True, CurrentTime);
    XTestFakeKeyEvent(m_display, code, False, CurrentTime);
    XSync(m_display, False);
}

// The modifier is pressed first and released last, enclosing the key.
void XClient::KeyWith(const char* modifier, const char* keysymName) {
    KeyCode held = XKeysymToKeycode(m_display, XStringToKeysym(modifier));
    KeyCode code = XKeysymToKeycode(m_display, XStringToKeysym(keysymName));
    XTestFakeKeyEvent(m_display, held, True, CurrentTime);
    XTestFakeKeyEvent(m_display, code, True, CurrentTime);
    XTestFakeKeyEvent(m_display, code, False, CurrentTime);
    XTestFakeKeyEvent(m_display, held, False, CurrentTime);
    XSync(m_display, False);
}

namespace {

// A keycode without any symbol, or 0.
KeyCode SpareKeycode(Display* display) {
    int low = 0;
    int high = 0;
    XDisplayKeycodes(display, &low, &high);
    int perCode = 0;
    // map holds perCode symbols for each keycode, in rows that start at low.
    KeySym* map = XGetKeyboardMapping(display, static_cast<KeyCode>(low), high - low + 1, &perCode);
    if (map == nullptr)
        return 0;
    KeyCode spare = 0;
    // The scan runs from the highest keycode down and takes the first one with no symbol at any
    // level; 0 is returned when every code has one.
    for (int code = high; code >= low && spare == 0; --code) {
        bool empty = true;
        for (int i = 0; i < perCode; ++i)
            empty = empty && map[(code - low) * perCode + i] == NoSymbol;
        if (empty)
            spare = static_cast<KeyCode>(code);
    }
    XFree(map);
    return spare;
}

}  // namespace

void XClient::Type(const QString& text) {
    const KeyCode shift = XKeysymToKeycode(m_display, XK_Shift_L);
    for (QChar c : text) {
        // Latin-1 characters are their own keysyms, the others 0x1000000 + their code point.
        const KeySym sym = c.unicode() < 0x100 ? static_cast<KeySym>(c.unicode())
                                               : static_cast<KeySym>(0x1000000 | c.unicode());
        KeyCode code = XKeysymToKeycode(m_display, sym);
        // Shift is needed when the key's first-level symbol differs, as when 'A' is found on a key
        // whose first level is 'a'.
        bool shifted = code != 0 && XkbKeycodeToKeysym(m_display, code, 0, 0) != sym;
        if (code == 0) {
            code = SpareKeycode(m_display);
            if (code == 0)
                continue;
            // Both levels, so that no Shift is needed.
            KeySym syms[2] = {sym, sym};
            // One keycode with two symbols. The key keeps this mapping afterwards, so a later use
            // of the same character finds it through XKeysymToKeycode and needs no new spare.
            XChangeKeyboardMapping(m_display, code, 2, syms, 1);
            // This client's own table too, for the next lookup of the character.
            XSync(m_display, False);
            // The MappingNotify is built by hand because the server's own notice is only seen when
            // this client reads its event queue, which this code does not do here.
            XEvent mapping;
            mapping.xmapping.type = MappingNotify;
            mapping.xmapping.display = m_display;
            mapping.xmapping.request = MappingKeyboard;
            mapping.xmapping.first_keycode = code;
            mapping.xmapping.count = 1;
            XRefreshKeyboardMapping(&mapping.xmapping);
            shifted = false;
        }
        if (shifted)
            XTestFakeKeyEvent(m_display, shift, True, CurrentTime);
        XTestFakeKeyEvent(m_display, code, True, CurrentTime);
        XTestFakeKeyEvent(m_display, code, False, CurrentTime);
        if (shifted)
            XTestFakeKeyEvent(m_display, shift, False, CurrentTime);
        // Each character is synced before the next, so key events reach the server in order, one
        // character at a time.
        XSync(m_display, False);
    }
}

// Prefers _NET_WM_NAME in UTF-8, falls back to WM_NAME read as Latin-1, and gives an empty string
// when neither is set.
QString XClient::WindowName(unsigned long window) {
    QString name;
    const Atom utf8 = XInternAtom(m_display, "UTF8_STRING", False);
    const Atom netName = XInternAtom(m_display, "_NET_WM_NAME", False);
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    // A length of 1024 units allows names of up to 4096 bytes; a property of another type or
    // format is skipped.
    if (XGetWindowProperty(m_display, window, netName, 0, 1024, False, utf8, &type, &format, &count, &after,
                           &data) == Success &&
        data != nullptr && type == utf8 && format == 8)
        name = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(count));
    if (data != nullptr)
        XFree(data);
    if (!name.isEmpty())
        return name;
    char* plain = nullptr;
    if (XFetchName(m_display, window, &plain) && plain != nullptr) {
        name = QString::fromLatin1(plain);
        XFree(plain);
    }
    return name;
}

// A plain window of dark grey with no border, raised over its siblings; a window manager may frame
// and place it. The caller ends it with RemoveCover.
unsigned long XClient::MapCover(const QRect& rect) {
    Window root = DefaultRootWindow(m_display);
    Window window =
        XCreateSimpleWindow(m_display, root, rect.x(), rect.y(), static_cast<unsigned>(rect.width()),
                            static_cast<unsigned>(rect.height()), 0, 0, 0x404040);
    XMapRaised(m_display, window);
    XSync(m_display, False);
    return window;
}

void XClient::RemoveCover(unsigned long window) {
    XDestroyWindow(m_display, window);
    XSync(m_display, False);
}

// True only when both windows resolve to children of the root and a's is higher in the stack. It
// is false if either is gone or both share one frame, as equal positions fail posA > posB.
bool XClient::IsAbove(unsigned long a, unsigned long b) {
    XSync(m_display, False);
    // Stacked as their frames are, under a window manager.
    const Window topA = TopOf(m_display, a), topB = TopOf(m_display, b);
    // The children come bottom to top.
    const std::vector<Window> stack = Children(m_display, DefaultRootWindow(m_display));
    const auto posA = std::find(stack.begin(), stack.end(), topA);
    const auto posB = std::find(stack.begin(), stack.end(), topB);
    return topA != 0 && topB != 0 && posA != stack.end() && posB != stack.end() && posA > posB;
}

bool XClient::IsToolTip(unsigned long window) {
    const std::vector<unsigned long> types =
        LongProperty(m_display, window, "_NET_WM_WINDOW_TYPE", XA_ATOM, 16);
    const Atom toolTip = XInternAtom(m_display, "_NET_WM_WINDOW_TYPE_TOOLTIP", False);
    return std::find(types.begin(), types.end(), toolTip) != types.end();
}

bool XClient::HasState(unsigned long window, const char* state) {
    const std::vector<unsigned long> states = LongProperty(m_display, window, "_NET_WM_STATE", XA_ATOM, 32);
    // XInternAtom with False creates the atom if it is missing, so an unknown state name simply
    // finds no match.
    const Atom atom = XInternAtom(m_display, state, False);
    return std::find(states.begin(), states.end(), atom) != states.end();
}

unsigned long XClient::TransientFor(unsigned long window) {
    Window owner = 0;
    // Gives 0 when the window has no WM_TRANSIENT_FOR hint.
    return XGetTransientForHint(m_display, window, &owner) ? owner : 0;
}

bool XClient::IsIconic(unsigned long window) {
    const Atom wmState = XInternAtom(m_display, "WM_STATE", False);
    // The WM_STATE property has the WM_STATE atom as its type; its first item is the state,
    // compared here with IconicState.
    const std::vector<unsigned long> state = LongProperty(m_display, window, "WM_STATE", wmState, 2);
    return !state.empty() && state[0] == IconicState;
}

namespace {

// A request to the window manager about window, as the window-manager standard sends them.
void SendToWindowManager(Display* display, Window window, const char* type, long data0, long data1) {
    // The message goes to the root window with the substructure masks, which is where a window
    // manager listens; the window field names the window it is about.
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, type, False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = data0;
    event.xclient.data.l[1] = data1;
    XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask,
               &event);
    XSync(display, False);
}

}  // namespace

void XClient::Minimise(unsigned long window) {
    // WM_CHANGE_STATE with IconicState is the request to iconify a window.
    SendToWindowManager(m_display, window, "WM_CHANGE_STATE", IconicState, 0);
}

void XClient::Activate(unsigned long window) {
    // Source 2: a pager or taskbar acting for the user.
    SendToWindowManager(m_display, window, "_NET_ACTIVE_WINDOW", 2, CurrentTime);
}

// WM_DELETE_WINDOW asks the program itself to close the window, so the message goes to that window
// and not to the root.
void XClient::Close(unsigned long window) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(m_display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(m_display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // With NoEventMask the event is delivered to the client that created the window.
    XSendEvent(m_display, window, False, NoEventMask, &event);
    XSync(m_display, False);
}

// The first desktop's x, y, width and height from _NET_WORKAREA, or the whole screen when no
// manager publishes it.
QRect XClient::WorkArea() {
    XSync(m_display, False);
    const std::vector<unsigned long> area =
        LongProperty(m_display, DefaultRootWindow(m_display), "_NET_WORKAREA", XA_CARDINAL, 4);
    if (area.size() == 4)
        return QRect(static_cast<int>(area[0]), static_cast<int>(area[1]), static_cast<int>(area[2]),
                     static_cast<int>(area[3]));
    Screen* screen = DefaultScreenOfDisplay(m_display);
    return QRect(0, 0, WidthOfScreen(screen), HeightOfScreen(screen));
}

// Taking the _NET_SYSTEM_TRAY_S0 selection and announcing it with a MANAGER message on the root
// lets tray-icon programs find this window and send it dock requests. The 1x1 window is never
// mapped, and it is returned to the caller.
unsigned long XClient::StartTray() {
    const Window root = DefaultRootWindow(m_display);
    const Window tray = XCreateSimpleWindow(m_display, root, 0, 0, 1, 1, 0, 0, 0);
    const Atom selection = XInternAtom(m_display, "_NET_SYSTEM_TRAY_S0", False);
    XSetSelectionOwner(m_display, selection, tray, CurrentTime);
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = root;
    event.xclient.message_type = XInternAtom(m_display, "MANAGER", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = CurrentTime;
    event.xclient.data.l[1] = static_cast<long>(selection);
    event.xclient.data.l[2] = static_cast<long>(tray);
    XSendEvent(m_display, root, False, StructureNotifyMask, &event);
    XSync(m_display, False);
    return tray;
}

// Returns the icon window from the first SYSTEM_TRAY_REQUEST_DOCK (opcode 0 in data.l[1], window
// in data.l[2]), or 0 on timeout. Any other client message to the tray is taken from the queue and
// dropped.
unsigned long XClient::WaitForDockRequest(unsigned long tray, int timeoutMs) {
    const Atom opcode = XInternAtom(m_display, "_NET_SYSTEM_TRAY_OPCODE", False);
    constexpr long kRequestDock = 0;
    unsigned long icon = 0;
    harness::WaitUntil(
        [&] {
            // XSync also reads waiting events into the queue, so that XCheckTypedWindowEvent can
            // find them.
            XSync(m_display, False);
            XEvent event;
            while (icon == 0 && XCheckTypedWindowEvent(m_display, tray, ClientMessage, &event)) {
                if (event.xclient.message_type == opcode && event.xclient.data.l[1] == kRequestDock)
                    icon = static_cast<unsigned long>(event.xclient.data.l[2]);
            }
            return icon != 0;
        },
        timeoutMs);
    return icon;
}

unsigned long XClient::TopLevelAt(QPoint point) {
    const Window root = DefaultRootWindow(m_display);
    Window child = 0;
    int x = 0, y = 0;
    XSync(m_display, False);
    // child is the topmost mapped child of the root under the point, or None over bare root; 0 is
    // returned when the translation fails.
    if (!XTranslateCoordinates(m_display, root, root, point.x(), point.y(), &x, &y, &child))
        return 0;
    return child;
}

unsigned long XClient::FocusedTopLevel() {
    Window window = None;
    int revertTo = 0;
    XSync(m_display, False);
    XGetInputFocus(m_display, &window, &revertTo);
    // PointerRoot counts as no focus, and None gives 0 through TopOf.
    return window == PointerRoot ? 0 : TopOf(m_display, window);
}

namespace {

// The pause between two polls.
void PollPause() {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
}

}  // namespace

bool XClient::WaitForKeyboard(unsigned long window, int timeoutMs) {
    // Comparing top-level windows means focus anywhere inside the same frame counts.
    return window != 0 && harness::WaitUntil([&] { return FocusedTopLevel() == TopOf(m_display, window); },
                                             timeoutMs, PollPause);
}

// The window under the point is read before the click. The change wait and the focus wait each
// have the full timeoutMs, so the call can take up to twice that; an empty changed skips the
// change wait.
bool XClient::ClickForKeys(QPoint point, const QRect& changed, int timeoutMs) {
    const unsigned long window = TopLevelAt(point);
    const QImage before = changed.isEmpty() ? QImage() : Grab(changed);
    Click(point);
    return (changed.isEmpty() || WaitForChange(changed, before, timeoutMs)) &&
           WaitForKeyboard(window, timeoutMs);
}

bool XClient::WaitForChange(const QRect& rect, const QImage& before, int timeoutMs) {
    // Any difference in pixels counts, including a grab turning null.
    return harness::WaitUntil([&] { return Grab(rect) != before; }, timeoutMs, PollPause);
}

bool XClient::WaitForStill(const QRect& rect, int intervalMs, int timeoutMs, QImage* last) {
    // Three grabs, so that a caret blinking at about the interval is seen to move.
    QImage later = Grab(rect);
    int same = 0;
    const bool still = harness::WaitUntil(
        [&] {
            const QImage earlier = later;
            std::this_thread::sleep_for(std::chrono::milliseconds(intervalMs));
            later = Grab(rect);
            same = later == earlier ? same + 1 : 0;
            return same >= 2;
        },
        timeoutMs, [] {});
    if (last != nullptr)
        *last = later;
    return still;
}

bool XClient::WaitForKeyboardGrab(int timeoutMs) {
    xcb_connection_t* c = m_grabTest;
    // The root of the first screen.
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    return harness::WaitUntil(
        [&] {
            // A grab attempt serves as a probe: when another client holds the keyboard, the reply
            // says so. The reply is read after the ungrab is sent, which is fine because the
            // server handles requests in order.
            const xcb_grab_keyboard_cookie_t grab =
                xcb_grab_keyboard(c, 0, root, XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
            // Releases nothing when the grab was refused.
            xcb_ungrab_keyboard(c, XCB_CURRENT_TIME);
            xcb_flush(c);
            xcb_grab_keyboard_reply_t* reply = xcb_grab_keyboard_reply(c, grab, nullptr);
            // Every other status, success included, counts as no grab held.
            const bool held = reply != nullptr && reply->status == XCB_GRAB_STATUS_ALREADY_GRABBED;
            free(reply);
            return held;
        },
        timeoutMs, PollPause);
}

bool XClient::WaitForDrawn(const QRect& rect, int timeoutMs, QImage* last) {
    // True when every pixel equals the top-left one; an image with no pixels counts as one colour.
    auto oneColour = [](const QImage& image) {
        for (int y = 0; y < image.height(); ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            for (int x = 0; x < image.width(); ++x) {
                if (line[x] != image.pixel(0, 0))
                    return false;
            }
        }
        return true;
    };
    return harness::WaitUntil(
               [&] {
                   const QImage now = Grab(rect);
                   // A null grab, from a rect reaching off the screen, counts as not drawn.
                   return !now.isNull() && !oneColour(now);
               },
               timeoutMs, PollPause) &&
           WaitForStill(rect, 300, timeoutMs, last);
}

// Gives the rect once two readings intervalMs apart are equal, non-empty and have x above 0; a
// window at x 0 never counts as placed. An empty QRect is returned on timeout.
QRect XClient::WaitForPlaced(unsigned long window, int intervalMs, int timeoutMs) {
    QRect later = WindowRect(window);
    const bool placed = harness::WaitUntil(
        [&] {
            const QRect earlier = later;
            std::this_thread::sleep_for(std::chrono::milliseconds(intervalMs));
            later = WindowRect(window);
            return !later.isEmpty() && later == earlier && later.x() > 0;
        },
        timeoutMs, [] {});
    return placed ? later : QRect();
}
