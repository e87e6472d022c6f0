/*
 * These tests check how the application reports errors and messages in a running Qt program. An
 * exception thrown from a button's slot or from a timer reaches the reporter set with
 * SetErrorReporter, and event handling goes on. ShowMessage, through the handler that
 * InstallMessageBoxHandler installs, opens a message box whose text a polling timer reads before
 * accepting it. Each test puts the reporter or handler back when it ends, so later tests do not
 * show boxes.
 */
#include "platform/Application.h"
#include "ui/MessageBox.h"

#include "common/Messages.h"

#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>

namespace {

TEST(Application, ErrorsEscapingEventHandlersAreShownAndTheRunGoesOn)
{
    // The reporter lives on TApplication, so the test needs the process's application to be one.
    ASSERT_NE(dynamic_cast<TApplication*>(QCoreApplication::instance()), nullptr);
    std::vector<std::string> shown;
    const auto previous =
        TApplication::SetErrorReporter([&](const std::string& text) { shown.push_back(text); });

    QPushButton button("Throw");
    int clicks = 0;
    QObject::connect(&button, &QPushButton::clicked, [&] {
        // Only the first click throws. Counting the second click shows that the button still
        // handles events after the error.
        if (++clicks == 1)
            throw std::runtime_error("629EC837");
    });
    button.show();
    QTest::mouseClick(&button, Qt::LeftButton);
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(shown, std::vector<std::string>{"629EC837"});

    // The same from a timer, through the event loop.
    QTimer::singleShot(0, [] { throw std::runtime_error("FB1904EA"); });
    // qWait runs the event loop, which fires the zero-delay timer.
    QTest::qWait(20);
    EXPECT_EQ(shown.back(), "FB1904EA");
    TApplication::SetErrorReporter(previous);
}

TEST(Application, MessageHandlerShowsAMessageBox)
{
    InstallMessageBoxHandler();
    QString seen;
    QTimer closer;
    // ShowMessage returns only after its box closes. A timer started beforehand therefore polls
    // every 10 ms to find the box and accept it.
    QObject::connect(&closer, &QTimer::timeout, [&] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(widget);
            if (box && box->isVisible()) {
                seen = box->text();
                box->accept();
            }
        }
    });
    closer.start(10);
    ShowMessage("Создан новый пользователь.");
    closer.stop();
    SetMessageHandler({});
    EXPECT_EQ(seen, "Создан новый пользователь.");
}

TEST(Application, MessageFromAnotherThreadIsShownByTheInterfaceThread)
{
    InstallMessageBoxHandler();
    QThread* shownOn = nullptr;
    QString seen;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(widget);
            if (box && box->isVisible()) {
                shownOn = QThread::currentThread();
                seen = box->text();
                box->accept();
            }
        }
    });
    closer.start(10);
    // The worker returns at once: it never waits for the box.
    std::thread worker([] { ShowMessage("ERR.AudioDeviceError"); });
    worker.join();
    // The worker was joined before any event could run, so an empty text here proves the worker
    // did not wait for the box. qWaitFor then runs the event loop for up to 5 seconds.
    EXPECT_TRUE(seen.isEmpty());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !seen.isEmpty(); }, 5000));
    closer.stop();
    SetMessageHandler({});
    EXPECT_EQ(seen, "ERR.AudioDeviceError");
    EXPECT_EQ(shownOn, QCoreApplication::instance()->thread());
}

} // namespace
