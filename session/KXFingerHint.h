#pragma once

#include "keyboard/KeyHint.h"

#include <QString>
#include <QWidget>

#include <array>

// The finger hint under the on-screen keyboard: the finger that types the
// next character named in words ("left index finger"), and for a shifted
// character the finger that holds Shift, on a rounded plate in that finger's
// hint colour. It follows the keys the keyboard's hint lights, so it shows
// and hides with them; it draws nothing while no key is lit.
class TKXFingerHint : public QWidget {
    Q_OBJECT

public:
    static constexpr int FingerZones = 10;

    // The names it starts with, by finger zone, and the pattern for a
    // shifted character.
    static const std::array<const char*, FingerZones> DefaultNames;
    static constexpr const char* DefaultWithShift = "%1, Shift: %2";
    // For a character typed with right Alt (AltGr) held.
    static constexpr const char* DefaultWithAltGr = "%1, AltGr: %2";

    explicit TKXFingerHint(QWidget* owner = nullptr);

    // The name of the finger of each finger zone (0: keys of no finger, whose
    // name is usually empty) and the pattern for a shifted character: "%1"
    // stands for the key's finger, "%2" for the finger on Shift.
    // The same for a character typed with right Alt (AltGr) held.
    void SetTexts(const std::array<QString, FingerZones>& names, const QString& withShift,
                  const QString& withAltGr = QString::fromLatin1(DefaultWithAltGr));

    // The lit keys; repaints only when the fingers change.
    void SetKeys(const THintKeys& keys);
    const THintKeys& Keys() const { return Shown; }

    // What it shows now (empty: nothing).
    QString Text() const;
    // The plate, in the widget's coordinates (empty while nothing shows).
    QRect PlateRect() const;

    // High enough for one line of its font and the plate's frame.
    int PreferredHeight() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::array<QString, FingerZones> Names;
    QString WithShift = QString::fromLatin1(DefaultWithShift);
    QString WithAltGr = QString::fromLatin1(DefaultWithAltGr);
    THintKeys Shown;
};
