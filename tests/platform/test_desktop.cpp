#include "platform/Pointer.h"
#include "platform/TrayIcon.h"

#include <QCursor>
#include <QGuiApplication>
#include <QSystemTrayIcon>

#include <gtest/gtest.h>

#include <string>

namespace {

// Runs a sequence of calls, 'h' for HidePointer and 's' for ShowPointer.
void Apply(const std::string& calls)
{
    for (const char call : calls) {
        if (call == 'h')
            HidePointer();
        else
            ShowPointer();
    }
}

TEST(Pointer, EachCallLeavesItsStateHoweverManyCameBefore)
{
    struct TCase {
        const char* Calls;
        bool Hidden;
    };
    const TCase cases[] = {
        {"", false},     {"h", true},    {"hhhh", true},  {"hhhhs", false},
        {"ssss", false}, {"sssh", true}, {"hshs", false}, {"shsh", true},
    };
    for (const auto& c : cases) {
        Apply(c.Calls);
        EXPECT_EQ(IsPointerHidden(), c.Hidden) << '"' << c.Calls << '"';
        ShowPointer();
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << '"' << c.Calls << '"';
    }
}

TEST(Pointer, ShowingKeepsAnotherOverrideCursorBelow)
{
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    HidePointer();
    HidePointer();
    ShowPointer();
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    QGuiApplication::restoreOverrideCursor();
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST(TrayIcon, InactiveAtFirstAndClickedOnlyWhileActive)
{
    // The offscreen platform, like a bare X server, has no notification area.
    EXPECT_FALSE(TTrayIcon::IsAvailable());

    TTrayIcon tray;
    int clicks = 0;
    tray.OnClick = [&] {
        ++clicks;
        tray.Deactivate();
    };
    tray.SetHint("Kexora");
    EXPECT_EQ(tray.Hint(), "Kexora");
    EXPECT_FALSE(tray.IsActive());

    // The desktop's part: reports of clicks on the icon.
    auto click = [&](QSystemTrayIcon::ActivationReason reason) {
        emit tray.Icon()->activated(reason);
    };
    click(QSystemTrayIcon::Trigger);
    EXPECT_EQ(clicks, 0);

    tray.Activate();
    EXPECT_TRUE(tray.IsActive());
    click(QSystemTrayIcon::Context);
    EXPECT_EQ(clicks, 0);
    // A double click reports a click first; the handler deactivates the icon,
    // so the double click that follows does nothing more.
    click(QSystemTrayIcon::Trigger);
    click(QSystemTrayIcon::DoubleClick);
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(tray.IsActive());

    tray.Activate();
    click(QSystemTrayIcon::DoubleClick);
    EXPECT_EQ(clicks, 2);
}

} // namespace
