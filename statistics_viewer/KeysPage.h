#pragma once

#include "common/Colors.h"
#include "statistics_viewer/KeyStatistics.h"

#include <QStringList>
#include <QWidget>

#include <map>
#include <string>

class QComboBox;
class QLabel;
class QTableWidget;
class TKXKeyboard;

// What each key costs the user: a heat map on the display-only keyboard of
// the language's layout (error rate or mean interval of right keystrokes) and
// a sortable table of the characters beside it.
class TKeysPage : public QWidget {
    Q_OBJECT

public:
    enum TMeasure { ErrorRate = 0, MeanInterval = 1 };

    // layoutFile: the language's keyboard layout (empty: the built-in one);
    // charset: the font character set of the language's bytes.
    TKeysPage(const std::string& layoutFile, int charset, QWidget* parent = nullptr);

    void SetFigures(const TKeyStatistics& keys);
    void SetMeasure(TMeasure measure);
    TMeasure Measure() const;
    // The column titles of the table: character, expected, mistyped, error
    // rate, mean interval, typed instead.
    void SetHeaders(const QStringList& headers);

    // The face colour of every key, by scan code, as last set.
    const std::map<int, TColor>& KeyColors() const { return Colors; }
    // A key's figures: its characters (unshifted and shifted) taken together.
    TKeyFigures KeyFigures(int scanCode) const;

    TKXKeyboard* Keyboard() const { return kbKeys; }
    QTableWidget* Table() const { return tbKeys; }

    // Keys that were never expected.
    static constexpr TColor NoDataColor = 0xE8E8E8;
    // Green (best) through yellow to red (worst), t from 0 to 1.
    static TColor HeatColor(double t);

private:
    void Recolor();
    void FillTable();

    QLabel* lbKeysMeasure;
    QComboBox* cbKeysMeasure;
    TKXKeyboard* kbKeys;
    QTableWidget* tbKeys;
    TKeyStatistics Figures;
    std::map<int, TColor> Colors;
    int Charset;
};
