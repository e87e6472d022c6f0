#pragma once

#include <QPaintEvent>
#include <QRegion>

#include <vector>

// A widget that records the regions it is asked to paint, so a test can check
// that a change repaints only what it changed.
template <class TWidget> class TRepaintSpy : public TWidget {
public:
    using TWidget::TWidget;
    std::vector<QRegion> Painted;

    // Everything asked for since the last Forget.
    QRegion PaintedRegion() const
    {
        QRegion all;
        for (const QRegion& region : Painted)
            all += region;
        return all;
    }
    void Forget() { Painted.clear(); }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        Painted.push_back(event->region());
        TWidget::paintEvent(event);
    }
};
