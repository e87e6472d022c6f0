/*
 * Drives the keyboard and mouse hooks through Qt events sent to a real, active window, and checks
 * what the receivers see and what reaches the widgets. The fixture installs a receiver that logs
 * every call into Calls and refuses the scan codes in Refuse, and tests set Refuse before sending
 * keys. Keys go in through TKeyDriver or QTest to the window handle, and each receiver's answer
 * decides whether Qt goes on to deliver the key. Receivers added with SubscribeKeys are asked
 * after the hook's own receiver, in the order they subscribed, until one returns false.
 */
#include "support/KeyDriver.h"

#include "common/HighResolutionTimer.h"
#include "platform/KeyboardHook.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// One receiver call: the event time, the scan code and virtual key as the hook reported them, and
// whether the key went down.
struct TKeyCall {
    std::uint32_t Time;
    int ScanCode;
    int VirtualKey;
    bool Down;
};

// A window with a focused line edit and a button, and a receiver that records
// every event and refuses the scan codes listed in Refuse.
class KeyboardHookTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Window = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(Window.get());
        Edit = new QLineEdit;
        Button = new QPushButton("Button");
        layout->addWidget(Edit);
        layout->addWidget(Button);
        Window->show();
        Window->activateWindow();
        // Waiting until the window is active, and then focusing the edit, makes typed characters
        // land in Edit, which several tests read back.
        ASSERT_TRUE(QTest::qWaitForWindowActive(Window.get()));
        Edit->setFocus();
        // The receiver logs the call first and only then checks Refuse, so refused keys still
        // appear in Calls; returning false swallows the key.
        ASSERT_TRUE(InstallKeyboardHook([this](std::uint32_t t, int sc, int vk, bool down) {
            Calls.push_back({t, sc, vk, down});
            for (int refused : Refuse)
                if (refused == sc)
                    return false;
            return true;
        }));
    }
    // The receiver captures this, so both hooks are removed before the fixture and its window go;
    // RemoveMouseHook runs even in tests that installed no mouse hook.
    void TearDown() override
    {
        RemoveKeyboardHook();
        RemoveMouseHook();
        Window.reset();
    }

    // Keys and clicks are sent to the window's QWindow, so they pass through Qt's own delivery to
    // the focused widget.
    QWindow* Handle() const { return Window->windowHandle(); }

    std::unique_ptr<QWidget> Window;
    QLineEdit* Edit = nullptr;
    QPushButton* Button = nullptr;
    std::vector<TKeyCall> Calls;
    std::vector<int> Refuse;
};

TEST_F(KeyboardHookTest, LeftAndRightModifiersArriveWithTheirOwnCodes)
{
    struct TRow {
        int ScanCode;
        int VirtualKey;
    };
    // Each row pairs a scan code with the virtual key the receiver must see for both press and
    // release; 72 and -72 are reported as different scan codes with the same virtual key 38.
    const TRow rows[] = {{42, 160}, {54, 161}, {29, 162}, {-29, 163}, {56, 164}, {-56, 165},
                         {-91, 91}, {-72, 38}, {72, 38},  {59, 112},  {87, 122}};
    TKeyDriver keys(Handle());
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.ScanCode);
        // Calls is cleared per row, so each tap must produce exactly one press and one release.
        Calls.clear();
        keys.Tap(row.ScanCode);
        ASSERT_EQ(Calls.size(), 2u);
        EXPECT_EQ(Calls[0].ScanCode, row.ScanCode);
        EXPECT_EQ(Calls[0].VirtualKey, row.VirtualKey);
        EXPECT_TRUE(Calls[0].Down);
        EXPECT_EQ(Calls[1].ScanCode, row.ScanCode);
        EXPECT_EQ(Calls[1].VirtualKey, row.VirtualKey);
        EXPECT_FALSE(Calls[1].Down);
    }
}

TEST_F(KeyboardHookTest, KeypadWithNumLockGivesDigitCodes)
{
    TKeyDriver keys(Handle());
    // The scan code 72, which the first test maps to 38, must map to 104 when the event carries
    // KeypadModifier; only a press is sent, hence one call.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_8, Qt::KeypadModifier, ScanCodeToNativeScanCode(72),
                    0, 0, "8");
    press.setTimestamp(1);
    QGuiApplication::sendEvent(Handle(), &press);
    ASSERT_EQ(Calls.size(), 1u);
    EXPECT_EQ(Calls[0].ScanCode, 72);
    EXPECT_EQ(Calls[0].VirtualKey, 104);
}

TEST_F(KeyboardHookTest, HeldKeyGivesStreamOfPressesAndOneRelease)
{
    TKeyDriver keys(Handle());
    keys.Press(30, Qt::Key_A, "a");
    // Each repeat arrives as an auto-repeat release followed by a press; the hook reports the
    // presses but not the repeat releases, so four presses and one release give five calls and
    // four letters.
    for (int i = 0; i < 3; ++i) {
        keys.RepeatRelease(30, Qt::Key_A);
        keys.Press(30, Qt::Key_A, "a");
    }
    keys.Release(30, Qt::Key_A);
    ASSERT_EQ(Calls.size(), 5u);
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(Calls[static_cast<std::size_t>(i)].Down);
    EXPECT_FALSE(Calls[4].Down);
    EXPECT_EQ(Edit->text(), "aaaa");
}

TEST_F(KeyboardHookTest, RefusedKeyNeverReachesTheFocusedEdit)
{
    Refuse = {30}; // a
    QTest::keyClick(Handle(), 'a');
    QTest::keyClick(Handle(), 'b');
    QTest::keyClick(Handle(), 'a');
    // The edit still gets 'b', so refusing stops only the refused key.
    EXPECT_EQ(Edit->text(), "b");
    // Each key event asked once, though Qt hands it to the window and the edit.
    ASSERT_EQ(Calls.size(), 6u);
    EXPECT_EQ(Calls[0].ScanCode, 30);
    // Calls[2] is the press of 'b', the first event of the second click.
    EXPECT_EQ(Calls[2].ScanCode, 48);
}

TEST_F(KeyboardHookTest, RefusedHeldKeyKeepsItsRepeatsAndReleasesFromTheEdit)
{
    Refuse = {30};
    int editReleases = 0;
    struct TCounter : QObject {
        int* Count;
        explicit TCounter(int* count) : Count(count) {}
        // Counts each KeyRelease that reaches the edit; returning false means it only observes.
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::KeyRelease)
                ++*Count;
            return false;
        }
    } counter(&editReleases);
    Edit->installEventFilter(&counter);
    TKeyDriver keys(Handle());
    keys.Press(30, Qt::Key_A, "a");
    keys.RepeatRelease(30, Qt::Key_A);
    keys.Press(30, Qt::Key_A, "a");
    keys.Release(30, Qt::Key_A);
    EXPECT_EQ(Edit->text(), "");
    // No release of the refused key reaches the edit, not even the repeat's release; the hook saw
    // the press, the repeated press and the final release, three calls.
    EXPECT_EQ(editReleases, 0);
    EXPECT_EQ(Calls.size(), 3u);
}

TEST_F(KeyboardHookTest, RefusedKeyTriggersNoShortcut)
{
    int triggered = 0;
    auto* action = new QAction(Window.get());
    action->setShortcut(QKeySequence(Qt::Key_F2));
    Window->addAction(action);
    QObject::connect(action, &QAction::triggered, [&] { ++triggered; });

    // With nothing refused, F2 triggers the action once and its press reports scan code 60.
    QTest::keyClick(Handle(), Qt::Key_F2);
    EXPECT_EQ(triggered, 1);
    ASSERT_EQ(Calls.size(), 2u);
    EXPECT_EQ(Calls[0].ScanCode, 60);

    Refuse = {60};
    // With 60 refused, the click is still logged, two more calls, but triggers nothing.
    QTest::keyClick(Handle(), Qt::Key_F2);
    EXPECT_EQ(triggered, 1);
    EXPECT_EQ(Calls.size(), 4u);
}

TEST_F(KeyboardHookTest, EventsCarryTheMillisecondClock)
{
    THighResolutionTimer clock;
    const std::uint32_t before = clock.Now();
    QTest::keyClick(Handle(), 'x');
    const std::uint32_t after = clock.Now();
    ASSERT_EQ(Calls.size(), 2u);
    // Unsigned subtraction keeps the check right across a wrap of the 32-bit millisecond clock:
    // with before at 4294967290 and a call time of 3, Time - before is 9.
    EXPECT_LE(static_cast<std::uint32_t>(Calls[0].Time - before), after - before);
    // The release must follow the press by no more than the whole measured span.
    EXPECT_LE(static_cast<std::uint32_t>(Calls[1].Time - Calls[0].Time), after - before);
}

TEST_F(KeyboardHookTest, SecondInstallKeepsTheFirstReceiver)
{
    int second = 0;
    // The second install reports success but leaves the fixture's receiver in place, so second
    // stays 0 while Calls grows by a press and a release.
    EXPECT_TRUE(InstallKeyboardHook([&](std::uint32_t, int, int, bool) { return ++second, true; }));
    QTest::keyClick(Handle(), 'a');
    EXPECT_EQ(second, 0);
    EXPECT_EQ(Calls.size(), 2u);

    EXPECT_TRUE(RemoveKeyboardHook());
    EXPECT_FALSE(IsKeyboardHookInstalled());
    // With the hook removed the key is neither logged nor blocked: Calls stays at 2 and the edit
    // gets a second 'a'.
    QTest::keyClick(Handle(), 'a');
    EXPECT_EQ(Calls.size(), 2u);
    EXPECT_EQ(Edit->text(), "aa");

    EXPECT_TRUE(InstallKeyboardHook([&](std::uint32_t, int, int, bool) { return ++second, true; }));
    QTest::keyClick(Handle(), 'a');
    // After a fresh install the new receiver counts both the press and the release of 'a', giving
    // 2.
    EXPECT_EQ(second, 2);
}

TEST_F(KeyboardHookTest, UnassignedReceiverPassesEverything)
{
    // The fixture's hook is removed first because a second install would keep it; a
    // default-constructed TKeyboardReceiver then lets every key through.
    RemoveKeyboardHook();
    ASSERT_TRUE(InstallKeyboardHook(TKeyboardReceiver()));
    QTest::keyClick(Handle(), 'o');
    QTest::keyClick(Handle(), 'k');
    EXPECT_EQ(Edit->text(), "ok");
}

TEST_F(KeyboardHookTest, ReceiverMayRemoveTheHookWhileRunning)
{
    RemoveKeyboardHook();
    int calls = 0;
    // On the first press this receiver counts 1, replaces itself with one that swallows
    // everything, and swallows the press; the replacement counts the release of 'a' and both
    // events of 'b', giving 4, and the edit stays empty.
    ASSERT_TRUE(InstallKeyboardHook([&](std::uint32_t, int, int, bool) {
        ++calls;
        RemoveKeyboardHook();
        InstallKeyboardHook([&](std::uint32_t, int, int, bool) { return ++calls, false; });
        return false;
    }));
    QTest::keyClick(Handle(), 'a');
    QTest::keyClick(Handle(), 'b');
    EXPECT_EQ(calls, 4);
    EXPECT_EQ(Edit->text(), "");
}

TEST_F(KeyboardHookTest, SeveralReceiversAreAskedInOrderUntilOneSwallows)
{
    // The fixture's receiver (installed first) passes 'a' and swallows 'b'.
    Refuse = {48};
    std::vector<std::string> seen;
    // first returns true for every scan code except 46, so it swallows 'c' before second is asked.
    auto first = SubscribeKeys([&](std::uint32_t, int sc, int, bool down) {
        if (down)
            seen.push_back("first " + std::to_string(sc));
        return sc != 46; // swallows 'c'
    });
    auto second = SubscribeKeys([&](std::uint32_t, int sc, int, bool down) {
        if (down)
            seen.push_back("second " + std::to_string(sc));
        return true;
    });
    ASSERT_TRUE(first && second);

    QTest::keyClick(Handle(), 'a');
    QTest::keyClick(Handle(), 'b');
    QTest::keyClick(Handle(), 'c');
    // 'b' (48) is refused by the fixture's receiver, so neither subscriber records it; 'c' stops
    // at first; only 'a' reaches the edit.
    EXPECT_EQ(seen, (std::vector<std::string>{"first 30", "second 30", "first 46"}));
    EXPECT_EQ(Edit->text(), "a");

    // Destroying a subscription takes its receiver out, and only it.
    first.reset();
    seen.clear();
    QTest::keyClick(Handle(), 'c');
    EXPECT_EQ(seen, std::vector<std::string>{"second 46"});
    EXPECT_EQ(Edit->text(), "ac");

    // The hook's own receiver goes with RemoveKeyboardHook; the others stay.
    Calls.clear();
    RemoveKeyboardHook();
    // The hook stays installed while any subscription lives, so 'd' still reaches second even
    // though Calls stays empty.
    EXPECT_TRUE(IsKeyboardHookInstalled());
    QTest::keyClick(Handle(), 'd');
    EXPECT_TRUE(Calls.empty());
    EXPECT_EQ(seen.back(), "second 32");
    second.reset();
    // With the last subscription gone the hook is no longer installed, and 'e' reaches the edit
    // unchecked.
    EXPECT_FALSE(IsKeyboardHookInstalled());
    QTest::keyClick(Handle(), 'e');
    EXPECT_EQ(Edit->text(), "acde");
}

TEST_F(KeyboardHookTest, ReceiversMayComeAndGoWhileAKeyIsDelivered)
{
    std::unique_ptr<TKeySubscription> late;
    std::unique_ptr<TKeySubscription> victim;
    int lateCalls = 0, victimCalls = 0;
    // The first receiver unsubscribes the one after it and subscribes a new
    // one: the removed one is not asked for this key, the new one only for
    // the keys after it.
    auto killer = SubscribeKeys([&](std::uint32_t, int, int, bool down) {
        if (down && victim) {
            victim.reset();
            late = SubscribeKeys([&](std::uint32_t, int, int, bool) { return ++lateCalls, true; });
        }
        return true;
    });
    victim = SubscribeKeys([&](std::uint32_t, int, int, bool) { return ++victimCalls, true; });
    QTest::keyClick(Handle(), 'a'); // press: victim removed, late added; release: late asked
    EXPECT_EQ(victimCalls, 0);
    EXPECT_EQ(lateCalls, 1);
    // A receiver may end its own subscription while it runs.
    auto self = std::make_unique<std::unique_ptr<TKeySubscription>>();
    int selfCalls = 0;
    *self = SubscribeKeys([&](std::uint32_t, int, int, bool) {
        ++selfCalls;
        // The receiver ends its own subscription during the press of 'b', so it is not asked for
        // the release and selfCalls ends at 1.
        self->reset();
        return true;
    });
    QTest::keyClick(Handle(), 'b');
    EXPECT_EQ(selfCalls, 1);
    // Every receiver left passes both letters, so both reach the edit.
    EXPECT_EQ(Edit->text(), "ab");
}

TEST_F(KeyboardHookTest, ModifierStateFollowsTheKeys)
{
    TKeyDriver keys(Handle());
    EXPECT_FALSE(IsShiftPressed());
    keys.Press(42);
    EXPECT_TRUE(IsShiftPressed());
    // Both 42 and 54 count as Shift: releasing one while the other is held keeps IsShiftPressed
    // true.
    keys.Press(54);
    keys.Release(42);
    EXPECT_TRUE(IsShiftPressed()) << "right Shift still held";
    keys.Release(54);
    EXPECT_FALSE(IsShiftPressed());

    keys.Press(-29);
    EXPECT_TRUE(IsCtrlPressed());
    keys.Release(-29);
    EXPECT_FALSE(IsCtrlPressed());
    keys.Press(-56);
    EXPECT_TRUE(IsAltPressed());
    keys.Release(-56);
    EXPECT_FALSE(IsAltPressed());

    // Caps Lock is compared with its state at the start, whatever that was.
    const bool caps = IsCapsLockOn();
    keys.Tap(58);
    EXPECT_NE(IsCapsLockOn(), caps);
    keys.Press(58);
    keys.RepeatRelease(58);
    keys.Press(58); // a held Caps Lock toggles once
    keys.Release(58);
    // The tap flipped it once and the held press flipped it back, so it equals the starting state.
    EXPECT_EQ(IsCapsLockOn(), caps);
}

TEST_F(KeyboardHookTest, ModifierReleasedElsewhereIsForgottenAtTheNextKey)
{
    TKeyDriver keys(Handle());
    keys.Press(42);
    ASSERT_TRUE(IsShiftPressed());
    // Shift came up while another program had the keyboard: the next key's
    // own modifier state says so.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, ScanCodeToNativeScanCode(30), 0, 0,
                    "a");
    press.setTimestamp(7);
    QGuiApplication::sendEvent(Handle(), &press);
    EXPECT_FALSE(IsShiftPressed());

    QKeyEvent shifted(QEvent::KeyPress, Qt::Key_B, Qt::ShiftModifier, ScanCodeToNativeScanCode(48),
                      0, 0, "B");
    shifted.setTimestamp(8);
    // A key carrying ShiftModifier sets the state again without any Shift key event.
    QGuiApplication::sendEvent(Handle(), &shifted);
    EXPECT_TRUE(IsShiftPressed());
    keys.Tap(42); // the next real Shift release settles it
    EXPECT_FALSE(IsShiftPressed());
}

TEST_F(KeyboardHookTest, MouseHookReportsAndSwallowsButtons)
{
    std::vector<int> messages;
    bool refuse = false;
    // Move messages are not logged, so only button messages are compared; the receiver swallows
    // buttons while refuse is set.
    ASSERT_TRUE(InstallMouseHook([&](int message, const TMouseData&) {
        if (message != MouseMessage::Move)
            messages.push_back(message);
        return !refuse;
    }));
    int clicks = 0;
    QObject::connect(Button, &QPushButton::clicked, [&] { ++clicks; });
    const QPoint center = Button->mapTo(Window.get(), Button->rect().center());

    QTest::mouseClick(Handle(), Qt::LeftButton, {}, center);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(messages, (std::vector<int>{MouseMessage::LButtonDown, MouseMessage::LButtonUp}));

    refuse = true;
    messages.clear();
    // Refused clicks are still reported, down and up, but neither reaches the button, so clicks
    // stays 1.
    QTest::mouseClick(Handle(), Qt::RightButton, {}, center);
    QTest::mouseClick(Handle(), Qt::LeftButton, {}, center);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(messages, (std::vector<int>{MouseMessage::RButtonDown, MouseMessage::RButtonUp,
                                          MouseMessage::LButtonDown, MouseMessage::LButtonUp}));
    EXPECT_TRUE(RemoveMouseHook());
    EXPECT_FALSE(IsMouseHookInstalled());
    // After RemoveMouseHook the click reaches the button again.
    QTest::mouseClick(Handle(), Qt::LeftButton, {}, center);
    EXPECT_EQ(clicks, 2);
}

} // namespace
