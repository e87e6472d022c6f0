#pragma once

#include <cstdint>
#include <functional>
#include <memory>

// The key-event source: every key press, automatic repeat and release and
// every mouse event of the program's windows, caught before any window sees
// it. Events are delivered on the interface thread.
//
// A keyboard event carries its time on the program's millisecond clock
// (HighResolutionTimer.h): the moment the key was pressed where the display
// server stamps its events (X11), else the moment the event is delivered. The
// key's scan code (set 1, extended keys negated, see KeyCodes.h), its Windows
// virtual-key code with left and right Shift, Ctrl and Alt told apart, and
// the down flag (true for the press and for every automatic repeat, false for
// the one release when the key comes up). The receiver's answer decides:
// true lets the event go on to the windows, false swallows it. An unassigned
// receiver counts as true.
//
// Several receivers can listen at once, each through its own subscription
// (SubscribeKeys). They are asked in the order they subscribed; the first one
// that swallows a key stops it, and the receivers after it do not see it.
//
// InstallKeyboardHook and RemoveKeyboardHook manage one subscription of their
// own: installing while it exists changes nothing and returns true; the
// receiver given then is not stored.
using TKeyboardReceiver =
    std::function<bool(std::uint32_t time, int scanCode, int virtualKey, bool down)>;

// A receiver's place among the key receivers; destroying it unsubscribes. It
// may be destroyed while its own receiver runs.
class TKeySubscription {
public:
    ~TKeySubscription();
    TKeySubscription(const TKeySubscription&) = delete;
    TKeySubscription& operator=(const TKeySubscription&) = delete;

private:
    friend std::unique_ptr<TKeySubscription> SubscribeKeys(TKeyboardReceiver receiver);
    explicit TKeySubscription(void* entry) : Entry(entry) {}
    void* Entry;
};

// Adds a receiver after those already subscribed. Needs a running
// QGuiApplication; returns null without one. A receiver subscribed while a
// key is being delivered sees the keys after it.
[[nodiscard]] std::unique_ptr<TKeySubscription> SubscribeKeys(TKeyboardReceiver receiver);

// Mouse events are reported with the Windows message codes.
namespace MouseMessage {
constexpr int Move = 0x0200;
constexpr int LButtonDown = 0x0201, LButtonUp = 0x0202, LButtonDblClk = 0x0203;
constexpr int RButtonDown = 0x0204, RButtonUp = 0x0205, RButtonDblClk = 0x0206;
constexpr int MButtonDown = 0x0207, MButtonUp = 0x0208, MButtonDblClk = 0x0209;
constexpr int Wheel = 0x020A;
} // namespace MouseMessage

struct TMouseData {
    int X = 0; // pointer position on the screen
    int Y = 0;
};
using TMouseReceiver = std::function<bool(int message, const TMouseData& data)>;

// Needs a running QGuiApplication; returns whether the hook's receiver is
// subscribed after the call.
bool InstallKeyboardHook(TKeyboardReceiver receiver);
// Unsubscribes the hook's receiver; returns true when it is gone.
bool RemoveKeyboardHook();
// Whether any key receiver is subscribed.
bool IsKeyboardHookInstalled();

// How a held key's automatic repeats are told from real releases on this
// display: by the X server itself (detectable auto-repeat), by asking the
// server whether the key of a release is still down, or by the platform's
// own marking (no X server).
enum class TAutoRepeatMode { Platform, ServerDetectable, ServerKeyState };
TAutoRepeatMode AutoRepeatMode();

bool InstallMouseHook(TMouseReceiver receiver);
bool RemoveMouseHook();
bool IsMouseHookInstalled();

// The state of Shift, Ctrl, Alt (either side) and Caps Lock as of the key
// event being delivered, taken from the platform's state that comes with the
// events (on X11 the server's modifier state at the time of each event and
// the keyboard indicators), so they agree with the key being reported even
// when later events are already queued. Without an installed hook they ask
// the platform directly.
bool IsShiftPressed();
bool IsCtrlPressed();
bool IsAltPressed();
bool IsCapsLockOn();
// Right Alt alone, which types a key's AltGr characters; known from the key
// events, so false without an installed hook.
bool IsAltGrPressed();
