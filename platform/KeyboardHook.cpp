#include "platform/KeyboardHook.h"

#include "common/HighResolutionTimer.h"
#include "common/StampClock.h"
#include "platform/KeyCodes.h"
#include "platform/X11KeyState.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QObject>
#include <QWheelEvent>

#include <array>
#include <memory>
#include <vector>

// The source is one application-wide event filter. Qt hands a key event to
// the filter several times: a ShortcutOverride for the focus object before a
// press, the event for the window, then the same event object for the focus
// widget and each parent it propagates to (with another ShortcutOverride
// when the press was not spontaneous). The receiver is asked once, at the
// first of these stages; the later stages of the same event get the same
// answer, so a refused key is kept from shortcuts, the window and the widgets
// alike.
//
// A held key: X sends a release before each automatic repeat unless the
// client asks for detectable auto-repeat, and Qt marks such a release as a
// repeat only when the matching press is already in its queue, which under
// load it often is not. So the source asks the server for detectable
// auto-repeat; where the server refuses, it asks the server whether the key of
// an unmarked release is still down.

namespace {

THighResolutionTimer Clock;

// A key's time is when it was pressed, not when the interface thread reached
// it: the X server stamps every input event with its own millisecond clock,
// which is compared with ours now and then and mapped onto it.
TStampClock ServerStamps;

void CalibrateServerStamps()
{
    // The narrowest of a few brackets: a reply that was slow to come says
    // little about when the server read its clock.
    bool found = false;
    std::uint32_t best = 0, bestBefore = 0, bestStamp = 0, bestAfter = 0;
    for (int attempt = 0; attempt < 3 && (!found || best > 1); ++attempt) {
        std::uint32_t stamp = 0;
        const std::uint32_t before = Clock.Now();
        if (!QueryX11ServerTime(stamp))
            break;
        const std::uint32_t after = Clock.Now();
        if (!found || after - before < best) {
            found = true;
            best = after - before;
            bestBefore = before;
            bestStamp = stamp;
            bestAfter = after;
        }
    }
    if (found)
        ServerStamps.Calibrate(bestBefore, bestStamp, bestAfter);
    else
        ServerStamps.Forget();
}

std::uint32_t KeyTime(const QKeyEvent* e)
{
    const std::uint32_t now = Clock.Now();
    // Only the X server's own events carry its time; a key made inside the
    // program has no native code and Qt's time or none.
    if (!IsX11Platform() || e->nativeScanCode() == 0)
        return ServerStamps.EventTime(0, now);
    if (ServerStamps.NeedsCalibration(now))
        CalibrateServerStamps();
    return ServerStamps.EventTime(static_cast<std::uint32_t>(e->timestamp()), now);
}

// One modifier, with the keys known to hold it down.
struct TModifier {
    bool Left = false;
    bool Right = false;
    bool Elsewhere = false; // held, but pressed while another program had the keyboard

    bool Held() const { return Left || Right || Elsewhere; }
    // Brings the flags in line with the platform's word on the modifier.
    void Resync(bool held)
    {
        if (!held)
            Left = Right = Elsewhere = false;
        else if (!Held())
            Elsewhere = true;
    }
    void Set(bool right, bool down)
    {
        (right ? Right : Left) = down;
        Elsewhere = false;
    }
};

struct TKeyState {
    TModifier Shift, Ctrl, Alt;
    bool CapsLock = false;

    // Asks the X server for the live state. Elsewhere Qt's answer is only
    // what it gathered from the events it delivered, which the event stream
    // gives already.
    void ResyncFromPlatform()
    {
        if (!IsX11Platform())
            return;
        const Qt::KeyboardModifiers mods = QGuiApplication::queryKeyboardModifiers();
        Shift.Resync(mods & Qt::ShiftModifier);
        Ctrl.Resync(mods & Qt::ControlModifier);
        Alt.Resync(mods & (Qt::AltModifier | Qt::GroupSwitchModifier));
        bool on = false;
        if (QueryX11CapsLock(on))
            CapsLock = on;
    }
};
TKeyState KeyState;

// X's modifier bits, as they come with every key event (the state before it).
constexpr quint32 XShiftMask = 0x01, XLockMask = 0x02, XControlMask = 0x04;
constexpr quint32 XMod1Mask = 0x08, XLevel3Mask = 0x80;

bool IsModifierKey(int scanCode)
{
    switch (scanCode) {
    case 42:
    case 54:
    case 29:
    case -29:
    case 56:
    case -56:
    case 58:
        return true;
    default:
        return false;
    }
}

// Identity of one key event across its stages.
struct TStage {
    const QKeyEvent* Event = nullptr;
    bool Valid = false;
    bool Down = false;
    bool FromOverride = false;
    bool Swallow = false;
    quint32 Native = 0;
    int Key = 0;
    quint64 Timestamp = 0;
    bool AutoRepeat = false;

    // Qt's own ShortcutOverride for a press forwarded to a widget carries no
    // native code.
    bool Matches(const QKeyEvent* e, bool down, bool isOverride) const
    {
        const bool sameNative = Native == e->nativeScanCode() ||
                                (isOverride && e->nativeScanCode() == 0) ||
                                (FromOverride && Native == 0);
        return Valid && Down == down && sameNative && Key == e->key() &&
               Timestamp == e->timestamp() && AutoRepeat == e->isAutoRepeat();
    }
};

// One subscribed key receiver. Entries are unlinked only when no key is being
// delivered, so a receiver may unsubscribe itself or others while it runs.
struct TKeyEntry {
    TKeyboardReceiver Receiver;
    bool Active = true;
};

class TInputFilter final : public QObject {
public:
    bool MouseInstalled = false;
    TMouseReceiver MouseReceiver;
    TAutoRepeatMode RepeatMode = TAutoRepeatMode::Platform;

    bool HasKeyReceivers() const { return Receivers > 0; }

    TKeyEntry* Subscribe(TKeyboardReceiver receiver)
    {
        if (Entries.empty() || Receivers == 0) {
            Attach();
            if (!RepeatModeKnown && IsX11Platform()) {
                RepeatMode = EnableX11DetectableAutoRepeat() ? TAutoRepeatMode::ServerDetectable
                                                             : TAutoRepeatMode::ServerKeyState;
                RepeatModeKnown = true;
            }
            KeyState.ResyncFromPlatform();
            if (IsX11Platform())
                CalibrateServerStamps();
        }
        Entries.push_back(std::make_unique<TKeyEntry>());
        Entries.back()->Receiver = std::move(receiver);
        ++Receivers;
        return Entries.back().get();
    }

    void Unsubscribe(TKeyEntry* entry)
    {
        if (!entry || !entry->Active)
            return;
        entry->Active = false;
        --Receivers;
        if (Delivering == 0)
            Sweep();
        else
            NeedsSweep = true;
    }

    void Attach()
    {
        if (!Attached) {
            qGuiApp->installEventFilter(this);
            Attached = true;
        }
    }
    void DetachIfIdle()
    {
        if (Attached && Receivers == 0 && !MouseInstalled) {
            if (qGuiApp)
                qGuiApp->removeEventFilter(this);
            Attached = false;
        }
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
            return Receivers > 0 && FilterKey(static_cast<QKeyEvent*>(event));
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::Wheel:
            // Widgets get copies of the window's mouse events: ask once, at the window.
            return MouseInstalled && watched->isWindowType() && FilterMouse(event);
        case QEvent::ApplicationActivate:
            if (Receivers > 0)
                KeyState.ResyncFromPlatform();
            return false;
        default:
            return false;
        }
    }

private:
    bool Attached = false;
    bool RepeatModeKnown = false;
    std::vector<std::unique_ptr<TKeyEntry>> Entries;
    int Receivers = 0;  // active entries
    int Delivering = 0; // depth of Dispatch calls under way
    bool NeedsSweep = false;
    TStage Last;
    std::array<bool, 256> Refused{}; // last press of each scan code was swallowed

    static bool& RefusedSlot(std::array<bool, 256>& refused, int scanCode)
    {
        return refused[static_cast<std::size_t>((scanCode + 256) % 256)];
    }

    bool FilterKey(QKeyEvent* e)
    {
        const bool isOverride = e->type() == QEvent::ShortcutOverride;
        const bool down = isOverride || e->type() == QEvent::KeyPress;
        if (Last.Matches(e, down, isOverride)) {
            bool same = false;
            if (isOverride)
                same = true; // a press forwarded to a widget is overridden there again
            else if (Last.FromOverride) {
                same = true; // the press whose override was answered
                Last.FromOverride = false;
                Last.Event = e;
                Last.Native = e->nativeScanCode();
            } else
                same = Last.Event == e; // a later stage of the same event
            if (same)
                return Answer(e, Last.Swallow);
        }

        const bool swallow = Deliver(e, down);
        Last.Event = e;
        Last.Valid = true;
        Last.Down = down;
        Last.FromOverride = isOverride;
        Last.Swallow = swallow;
        Last.Native = e->nativeScanCode();
        Last.Key = e->key();
        Last.Timestamp = e->timestamp();
        Last.AutoRepeat = e->isAutoRepeat();
        return Answer(e, swallow);
    }

    static bool Answer(QKeyEvent* e, bool swallow)
    {
        if (swallow)
            e->accept(); // nothing else, the platform included, acts on it
        return swallow;
    }

    // Asks the receivers; returns whether the event is swallowed.
    bool Deliver(const QKeyEvent* e, bool down)
    {
        const bool keypad = e->modifiers() & Qt::KeypadModifier;
        int scanCode = e->nativeScanCode() ? NativeScanCodeToScanCode(e->nativeScanCode())
                                           : QtKeyToScanCode(e->key(), keypad);

        // The platform sends a release before each automatic repeat: the
        // receivers see a stream of presses and the one final release.
        if (!down && e->isAutoRepeat())
            return RefusedSlot(Refused, scanCode);

        // Without detectable auto-repeat, a release that Qt could not match
        // with its repeat press is checked with the server: while the key is
        // still down there, the release belongs to an automatic repeat.
        if (!down && RepeatMode == TAutoRepeatMode::ServerKeyState && e->nativeScanCode() != 0) {
            bool held = false;
            if (QueryX11KeyDown(e->nativeScanCode(), held) && held)
                return RefusedSlot(Refused, scanCode);
        }

        UpdateKeyState(e, scanCode, down);
        const std::uint32_t time = KeyTime(e);
        const bool numLock = keypad && ((e->key() >= Qt::Key_0 && e->key() <= Qt::Key_9) ||
                                        e->key() == Qt::Key_Period || e->key() == Qt::Key_Comma);
        const int virtualKey = ScanCodeToVirtualKey(scanCode, numLock);

        const bool pass = Dispatch(time, scanCode, virtualKey, down);
        if (down)
            RefusedSlot(Refused, scanCode) = !pass;
        return !pass;
    }

    // Asks the receivers in the order they subscribed; returns false when one
    // of them swallowed the key.
    bool Dispatch(std::uint32_t time, int scanCode, int virtualKey, bool down)
    {
        ++Delivering;
        bool pass = true;
        // Receivers subscribed during the call are appended and see later keys.
        const std::size_t count = Entries.size();
        for (std::size_t i = 0; i < count && pass; ++i) {
            TKeyEntry& entry = *Entries[i];
            if (entry.Active && entry.Receiver)
                pass = entry.Receiver(time, scanCode, virtualKey, down);
        }
        if (--Delivering == 0 && NeedsSweep)
            Sweep();
        return pass;
    }

    void Sweep()
    {
        NeedsSweep = false;
        std::erase_if(Entries, [](const std::unique_ptr<TKeyEntry>& e) { return !e->Active; });
        DetachIfIdle();
    }

    static void UpdateKeyState(const QKeyEvent* e, int scanCode, bool down)
    {
        TKeyState& s = KeyState;
        if (e->nativeScanCode() && IsX11Platform()) {
            // X's state before this event: exact even with later events queued.
            const quint32 state = e->nativeModifiers();
            s.Shift.Resync(state & XShiftMask);
            s.Ctrl.Resync(state & XControlMask);
            s.Alt.Resync(state & (XMod1Mask | XLevel3Mask));
            if (scanCode != 58)
                s.CapsLock = state & XLockMask;
        } else if (!IsModifierKey(scanCode)) {
            // Qt's modifiers; for modifier keys some platforms count the
            // event itself, so only other keys are trusted.
            const Qt::KeyboardModifiers mods = e->modifiers();
            s.Shift.Resync(mods & Qt::ShiftModifier);
            s.Ctrl.Resync(mods & Qt::ControlModifier);
            if (mods & (Qt::AltModifier | Qt::GroupSwitchModifier))
                s.Alt.Resync(true);
            else
                s.Alt.Left = s.Alt.Elsewhere = false; // right Alt may be AltGr, not Alt
        }

        switch (scanCode) {
        case 42:
            s.Shift.Set(false, down);
            break;
        case 54:
            s.Shift.Set(true, down);
            break;
        case 29:
            s.Ctrl.Set(false, down);
            break;
        case -29:
            s.Ctrl.Set(true, down);
            break;
        case 56:
            s.Alt.Set(false, down);
            break;
        case -56:
            s.Alt.Set(true, down);
            break;
        case 58:
            if (!e->isAutoRepeat()) {
                bool on = false;
                if (QueryX11CapsLock(on))
                    s.CapsLock = on;
                else if (down)
                    s.CapsLock = !s.CapsLock;
            }
            break;
        default:
            break;
        }
    }

    bool FilterMouse(QEvent* event)
    {
        int message = 0;
        TMouseData data;
        if (event->type() == QEvent::Wheel) {
            const auto* w = static_cast<QWheelEvent*>(event);
            message = MouseMessage::Wheel;
            data.X = qRound(w->globalPosition().x());
            data.Y = qRound(w->globalPosition().y());
        } else {
            const auto* m = static_cast<QMouseEvent*>(event);
            data.X = qRound(m->globalPosition().x());
            data.Y = qRound(m->globalPosition().y());
            int first = 0; // message of the button's press
            switch (m->button()) {
            case Qt::LeftButton:
                first = MouseMessage::LButtonDown;
                break;
            case Qt::RightButton:
                first = MouseMessage::RButtonDown;
                break;
            case Qt::MiddleButton:
                first = MouseMessage::MButtonDown;
                break;
            default:
                break;
            }
            if (event->type() == QEvent::MouseMove)
                message = MouseMessage::Move;
            else if (first == 0)
                return false; // extra buttons have no message
            else if (event->type() == QEvent::MouseButtonPress)
                message = first;
            else if (event->type() == QEvent::MouseButtonRelease)
                message = first + 1;
            else
                message = first + 2;
        }
        const TMouseReceiver receiver = MouseReceiver;
        if (!receiver || receiver(message, data))
            return false;
        event->accept();
        return true;
    }
};

TInputFilter* Filter()
{
    // Lives as long as the program: a receiver may remove the hook while the
    // filter is running.
    static auto* filter = new TInputFilter;
    return filter;
}

} // namespace

TKeySubscription::~TKeySubscription()
{
    Filter()->Unsubscribe(static_cast<TKeyEntry*>(Entry));
}

std::unique_ptr<TKeySubscription> SubscribeKeys(TKeyboardReceiver receiver)
{
    if (!qGuiApp)
        return nullptr;
    return std::unique_ptr<TKeySubscription>(
        new TKeySubscription(Filter()->Subscribe(std::move(receiver))));
}

namespace {
// The subscription of InstallKeyboardHook.
std::unique_ptr<TKeySubscription>& HookSubscription()
{
    static auto* subscription = new std::unique_ptr<TKeySubscription>;
    return *subscription;
}
} // namespace

bool InstallKeyboardHook(TKeyboardReceiver receiver)
{
    std::unique_ptr<TKeySubscription>& hook = HookSubscription();
    if (!hook)
        hook = SubscribeKeys(std::move(receiver));
    return hook != nullptr;
}

bool RemoveKeyboardHook()
{
    HookSubscription().reset();
    return !HookSubscription();
}

bool IsKeyboardHookInstalled()
{
    return Filter()->HasKeyReceivers();
}

TAutoRepeatMode AutoRepeatMode()
{
    return Filter()->RepeatMode;
}

bool InstallMouseHook(TMouseReceiver receiver)
{
    TInputFilter* f = Filter();
    if (f->MouseInstalled)
        return true;
    if (!qGuiApp)
        return false;
    f->MouseReceiver = std::move(receiver);
    f->MouseInstalled = true;
    f->Attach();
    return true;
}

bool RemoveMouseHook()
{
    TInputFilter* f = Filter();
    f->MouseInstalled = false;
    f->DetachIfIdle();
    return true;
}

bool IsMouseHookInstalled()
{
    return Filter()->MouseInstalled;
}

namespace {
Qt::KeyboardModifiers LiveModifiers()
{
    return qGuiApp ? QGuiApplication::queryKeyboardModifiers() : Qt::NoModifier;
}
} // namespace

bool IsShiftPressed()
{
    if (IsKeyboardHookInstalled())
        return KeyState.Shift.Held();
    return LiveModifiers() & Qt::ShiftModifier;
}

bool IsCtrlPressed()
{
    if (IsKeyboardHookInstalled())
        return KeyState.Ctrl.Held();
    return LiveModifiers() & Qt::ControlModifier;
}

bool IsAltPressed()
{
    if (IsKeyboardHookInstalled())
        return KeyState.Alt.Held();
    return LiveModifiers() & (Qt::AltModifier | Qt::GroupSwitchModifier);
}

bool IsAltGrPressed()
{
    return IsKeyboardHookInstalled() && KeyState.Alt.Right;
}

bool IsCapsLockOn()
{
    if (!IsKeyboardHookInstalled()) {
        bool on = false;
        if (QueryX11CapsLock(on))
            return on;
    }
    return KeyState.CapsLock;
}
