#pragma once

#include <QColor>
#include <QWidget>

// The small drawn parts of the borderless windows.

// A frame: a thin rectangle, or a rectangle with rounded corners. It lets the
// mouse through to what lies under it.
class TShape : public QWidget {
    Q_OBJECT

public:
    TShape(QWidget* parent, const QColor& colour, int radius);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor Colour;
    int Radius;
};

// A progress bar from 0 to 100, filled with a horizontal gradient.
class TGradientProgress : public QWidget {
    Q_OBJECT

public:
    TGradientProgress(QWidget* parent, const QColor& from, const QColor& to,
                      const QColor& background);

    int Position() const { return Value; }
    // Repaints only the strip that changed.
    void SetPosition(int percent);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int FilledWidth(int percent) const;

    QColor From;
    QColor To;
    QColor Background;
    int Value = 0;
};

// A colour stored red-low (0x00BBGGRR) as a Qt colour.
QColor ColorFromBgr(unsigned value);

// Places a window in the middle of the screen it will show on (or the primary
// one), whatever window owns it: the hidden main window has no place of its own.
void CentreOnScreen(QWidget* window);
