#pragma once

#include "statistics_viewer/UserStatisticForm.h"

#include <QCoreApplication>
#include <QEventLoop>

// Returns when the window's load under way (if any) has ended and the charts
// have laid out their axes.
inline void WaitLoaded(TUserStatisticForm& form)
{
    if (form.IsLoading()) {
        QEventLoop loop;
        QObject::connect(&form, &TUserStatisticForm::Loaded, &loop, &QEventLoop::quit);
        loop.exec();
    }
    // The charts lay out their axes in posted events.
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}
