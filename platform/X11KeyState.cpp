/*
 * Asks the X server directly, through the display connection Qt holds, for the Caps Lock
 * indicator, live key states, detectable auto-repeat and its clock. Each query first fetches that
 * display and returns false when there is none: before the application exists, on a non-xcb
 * platform, or when built without X11. The server-time query also caches the SYNC counter it finds
 * for the display in use.
 */
#include "platform/X11KeyState.h"

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

// X11 defines names such as KeyPress and None: keep it after the Qt headers
// and inside this file.
#ifdef KEXORA_HAVE_X11
#include <X11/XKBlib.h>
#ifdef KEXORA_HAVE_XSYNC
#include <X11/extensions/sync.h>

#include <cstring>
#endif
#endif

namespace {

#ifdef KEXORA_HAVE_X11
// Null before a QGuiApplication exists or when Qt does not run on X11, since the native interface
// is then missing.
Display* X11Display()
{
    auto* app = qGuiApp;
    if (!app)
        return nullptr;
    auto* x11 = app->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->display() : nullptr;
}
#endif

} // namespace

bool QueryX11CapsLock(bool& on)
{
#ifdef KEXORA_HAVE_X11
    Display* display = X11Display();
    if (!display)
        return false;
    unsigned int state = 0;
    if (XkbGetIndicatorState(display, XkbUseCoreKbd, &state) != Success)
        return false;
    // Only the lowest bit of the indicator mask is read.
    on = (state & 1u) != 0;
    return true;
#else
    (void)on;
    return false;
#endif
}

bool EnableX11DetectableAutoRepeat()
{
#ifdef KEXORA_HAVE_X11
    if (qEnvironmentVariableIntValue("KEXORA_NO_DETECTABLE_AUTOREPEAT") == 1)
        return false;
    Display* display = X11Display();
    if (!display)
        return false;
    int opcode = 0, event = 0, error = 0;
    // The library's own XKB version goes in; the server answers whether it supports it.
    int major = XkbMajorVersion, minor = XkbMinorVersion;
    if (!XkbQueryExtension(display, &opcode, &event, &error, &major, &minor))
        return false;
    Bool supported = False;
    // The server reports in supported whether the request took effect.
    XkbSetDetectableAutoRepeat(display, True, &supported);
    return supported == True;
#else
    return false;
#endif
}

bool QueryX11KeyDown(unsigned int keycode, bool& down)
{
#ifdef KEXORA_HAVE_X11
    Display* display = X11Display();
    // The keymap holds one bit for each of 256 keycodes in 32 bytes, so larger codes cannot be
    // asked about.
    if (!display || keycode > 255)
        return false;
    char keys[32] = {};
    XQueryKeymap(display, keys);
    // Keycode 38 is bit 6 of byte 4.
    down = (keys[keycode / 8] >> (keycode % 8)) & 1;
    return true;
#else
    (void)keycode;
    (void)down;
    return false;
#endif
}

bool IsX11Platform()
{
    // Until an application exists the answer is false and nothing is cached; afterwards the
    // platform name is checked only once.
    static int x11 = -1; // not known before the application object exists
    if (x11 < 0 && qGuiApp)
        x11 = QGuiApplication::platformName() == QLatin1String("xcb") ? 1 : 0;
    return x11 == 1;
}

bool QueryX11ServerTime(std::uint32_t& time)
{
#if defined(KEXORA_HAVE_X11) && defined(KEXORA_HAVE_XSYNC)
    Display* display = X11Display();
    if (!display)
        return false;
    // The counter is looked up once per display.
    static Display* known = nullptr;
    static XSyncCounter counter = 0;
    // A new display means a new lookup, and zero marks that no SERVERTIME counter was found.
    if (display != known) {
        known = display;
        counter = 0;
        int event = 0, error = 0, major = 0, minor = 0;
        if (XSyncQueryExtension(display, &event, &error) &&
            XSyncInitialize(display, &major, &minor)) {
            int count = 0;
            XSyncSystemCounter* counters = XSyncListSystemCounters(display, &count);
            for (int i = 0; i < count; ++i)
                if (counters[i].name && std::strcmp(counters[i].name, "SERVERTIME") == 0)
                    counter = counters[i].counter;
            if (counters)
                XSyncFreeSystemCounterList(counters);
        }
    }
    XSyncValue value;
    if (counter == 0 || !XSyncQueryCounter(display, counter, &value))
        return false;
    // A millisecond counter cut to 32 bits wraps about every 49.7 days.
    time = XSyncValueLow32(value);
    return true;
#else
    (void)time;
    return false;
#endif
}
