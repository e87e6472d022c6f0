// Key times on a real X server; run on a private Xvfb display by
// support/on_xvfb.py. Keys pressed while the interface thread is busy reach
// the receivers late and all at once; their times must still be the moments
// the server took them.
#include "common/HighResolutionTimer.h"
#include "platform/KeyboardHook.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <map>
#include <thread>
#include <vector>

// X11 defines names such as KeyPress: after the Qt headers, and Qt's own
// names back.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#undef KeyPress

namespace {

// The server's own stamp of each key press, as Qt hands it on, by X keycode.
class TStampRecorder : public QObject {
public:
    std::map<quint32, std::uint32_t> Stamps;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            Stamps.emplace(key->nativeScanCode(), static_cast<std::uint32_t>(key->timestamp()));
        }
        return QObject::eventFilter(watched, event);
    }
};

struct TPress {
    int ScanCode;
    std::uint32_t Time;
};

TEST(KeyTimes, KeysQueuedBehindAStalledInterfaceKeepTheServersSpacing)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs an X server";
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    int event = 0, error = 0, major = 0, minor = 0;
    ASSERT_TRUE(XTestQueryExtension(display, &event, &error, &major, &minor));

    QWidget window;
    window.resize(300, 100);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    XSetInputFocus(display, static_cast<Window>(window.winId()), RevertToParent, CurrentTime);
    XSync(display, False);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    std::vector<TPress> presses;
    auto subscription = SubscribeKeys([&](std::uint32_t time, int scanCode, int, bool down) {
        if (down)
            presses.push_back({scanCode, time});
        return false;
    });
    ASSERT_NE(subscription, nullptr);
    TStampRecorder recorder;
    qApp->installEventFilter(&recorder);

    // The keys a s d f g (X keycodes 38 to 42, scan codes 30 to 34), the
    // server holding back each press 40 ms after the one before.
    const unsigned keycodes[] = {38, 39, 40, 41, 42};
    const THighResolutionTimer clock;
    for (unsigned i = 0; i < std::size(keycodes); ++i) {
        XTestFakeKeyEvent(display, keycodes[i], True, i == 0 ? 0 : 40);
        XTestFakeKeyEvent(display, keycodes[i], False, 0);
    }
    XFlush(display);
    // The interface thread is busy for 200 ms and until the server has taken
    // every key: all of them wait in the queue.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    XSync(display, False);
    const std::uint32_t stallEnd = clock.Now();

    ASSERT_TRUE(QTest::qWaitFor([&] { return presses.size() == std::size(keycodes); }, 10000))
        << presses.size() << " presses";
    qApp->removeEventFilter(&recorder);
    subscription.reset();
    XCloseDisplay(display);

    ASSERT_EQ(recorder.Stamps.size(), std::size(keycodes));
    for (std::size_t i = 0; i < presses.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(presses[i].ScanCode, static_cast<int>(30 + i));
        // Taken by the server before the stall ended, and timed so.
        EXPECT_LE(static_cast<std::int32_t>(presses[i].Time - stallEnd), 0)
            << "logged " << presses[i].Time << ", stall ended at " << stallEnd;
        if (i == 0)
            continue;
        const std::uint32_t serverGap =
            recorder.Stamps[keycodes[i]] - recorder.Stamps[keycodes[i - 1]];
        EXPECT_GE(serverGap, 40u);
        EXPECT_EQ(presses[i].Time - presses[i - 1].Time, serverGap);
    }
}

} // namespace
