/*
 * Builds a page with a measure selector, a display-only keyboard and a sortable table of
 * characters. SetFigures copies the statistics, refills the table and recolours the keys; changing
 * the selector only recolours. Recolor sums each key's unshifted and shifted characters through
 * KeyFigures, scales the chosen measure between its lowest and highest value, turns the result
 * into a colour with HeatColor and hands the keyboard one colour per scan code.
 */
#include "statistics_viewer/KeysPage.h"

#include "keyboard/KXKeyboard.h"
#include "platform/QtText.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QScrollArea>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// A table cell that sorts by its number, not its text.
class TNumberItem : public QTableWidgetItem {
public:
    // Both cells compare by the number in UserRole, so 9 sorts before 10; without a number on
    // both, the comparison falls back to the text.
    bool operator<(const QTableWidgetItem& other) const override
    {
        const QVariant a = data(Qt::UserRole);
        const QVariant b = other.data(Qt::UserRole);
        if (a.isValid() && b.isValid())
            return a.toDouble() < b.toDouble();
        return QTableWidgetItem::operator<(other);
    }
};

QTableWidgetItem* SortedItem(double value, const QString& text)
{
    auto* item = new TNumberItem;
    item->setData(Qt::DisplayRole, text);
    item->setData(Qt::UserRole, value);
    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return item;
}

QString CharacterText(std::uint8_t character, int charset)
{
    // A space is shown as a visible sign so that its row does not look blank.
    if (character == ' ')
        return QStringLiteral("\u2423");
    return ByteToQString(character, charset);
}

} // namespace

TKeysPage::TKeysPage(const std::string& layoutFile, int charset, QWidget* parent)
    : QWidget(parent), Charset(charset)
{
    lbKeysMeasure = new QLabel(QStringLiteral("Colour keys by:"), this);
    lbKeysMeasure->setObjectName(QStringLiteral("lbKeysMeasure"));
    cbKeysMeasure = new QComboBox(this);
    cbKeysMeasure->setObjectName(QStringLiteral("cbKeysMeasure"));
    cbKeysMeasure->addItems({QStringLiteral("Error rate"), QStringLiteral("Mean interval")});

    kbKeys = new TKXKeyboard(this, TKeyboardMode::DisplayOnly);
    kbKeys->setObjectName(QStringLiteral("kbKeys"));
    kbKeys->SetCharset(charset);
    // An empty path keeps the keyboard's built-in layout.
    if (!layoutFile.empty())
        kbKeys->LoadLayout(layoutFile);
    // The size is settled here because the scroll area reads the keyboard's height further down.
    kbKeys->ResetSize();
    kbKeys->setVisible(true);

    tbKeys = new QTableWidget(0, 6, this);
    tbKeys->setObjectName(QStringLiteral("tbKeys"));
    tbKeys->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tbKeys->setSelectionBehavior(QAbstractItemView::SelectRows);
    tbKeys->verticalHeader()->setVisible(false);
    tbKeys->horizontalHeader()->setStretchLastSection(true);
    tbKeys->setSortingEnabled(true);
    SetHeaders({QStringLiteral("Character"), QStringLiteral("Expected"), QStringLiteral("Mistyped"),
                QStringLiteral("Error rate (%)"), QStringLiteral("Mean interval (ms)"),
                QStringLiteral("Typed instead")});

    auto* controls = new QHBoxLayout;
    controls->addWidget(lbKeysMeasure);
    controls->addWidget(cbKeysMeasure);
    controls->addStretch(1);

    // The keyboard keeps its own size; it scrolls on a narrow window.
    auto* keyboardArea = new QScrollArea(this);
    keyboardArea->setWidget(kbKeys);
    keyboardArea->setAlignment(Qt::AlignCenter);
    keyboardArea->setFrameShape(QFrame::NoFrame);
    // The area is as tall as the keyboard plus 4 pixels, but never taller than 260, so a tall
    // keyboard scrolls instead of pushing the table away.
    keyboardArea->setMinimumHeight(std::min(kbKeys->height() + 4, 260));

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(controls);
    layout->addWidget(keyboardArea, 0);
    layout->addWidget(tbKeys, 1);

    // Only the key colours depend on the measure; the table shows both measures at once.
    connect(cbKeysMeasure, &QComboBox::currentIndexChanged, this, [this] { Recolor(); });
    // Before any figures arrive, every key gets NoDataColor.
    Recolor();
}

void TKeysPage::SetHeaders(const QStringList& headers)
{
    tbKeys->setHorizontalHeaderLabels(headers);
}

TKeysPage::TMeasure TKeysPage::Measure() const
{
    // Any index other than MeanInterval counts as ErrorRate, including -1 for an empty selector.
    return cbKeysMeasure->currentIndex() == MeanInterval ? MeanInterval : ErrorRate;
}

void TKeysPage::SetMeasure(TMeasure measure)
{
    // A changed index emits currentIndexChanged, which recolours the keys.
    cbKeysMeasure->setCurrentIndex(measure);
}

void TKeysPage::SetFigures(const TKeyStatistics& keys)
{
    // The statistics are copied, so the page changes only on the next SetFigures.
    Figures = keys;
    FillTable();
    Recolor();
}

TKeyFigures TKeysPage::KeyFigures(int scanCode) const
{
    TKeyFigures sum;
    // An unknown scan code gives all-zero figures with character 0.
    const TKXKeyboardButton* button = kbKeys->FindButton(scanCode);
    if (!button)
        return sum;
    sum.Character = button->Value;
    const auto add = [&](std::uint8_t character) {
        // Character 0 means the key has nothing on that level.
        if (character == 0)
            return;
        const TKeyFigures figures = Figures.Figures(character);
        sum.Expected += figures.Expected;
        sum.Mistyped += figures.Mistyped;
        sum.TimedRight += figures.TimedRight;
        sum.RightIntervalSum += figures.RightIntervalSum;
    };
    add(button->Value);
    // A character that is the same on both levels is counted once.
    if (button->ShiftValue != button->Value)
        add(button->ShiftValue);
    return sum;
}

TColor TKeysPage::HeatColor(double t)
{
    // Example: t 0.25 gives s 0.5, with mix(0x40, 0xF0, 0.5) = 152 and mix(0xC0, 0xE0, 0.5) = 208;
    // mix truncates toward zero.
    t = std::clamp(t, 0.0, 1.0);
    // Green (0x40C040) to yellow (0x40E0F0) to red (0x4040F0), red in the low byte.
    const auto mix = [](int a, int b, double s) { return static_cast<int>(a + (b - a) * s); };
    if (t < 0.5) {
        const double s = t * 2;
        return RGBColor(mix(0x40, 0xF0, s), mix(0xC0, 0xE0, s), 0x40);
    }
    const double s = (t - 0.5) * 2;
    return RGBColor(0xF0, mix(0xE0, 0x40, s), 0x40);
}

void TKeysPage::Recolor()
{
    const TMeasure measure = Measure();
    std::map<int, double> values;
    double low = 0, high = 0;
    bool any = false;
    for (const auto& button : kbKeys->Buttons()) {
        // Keys with no character are skipped here and get NoDataColor in the second loop.
        if (button->Value == 0 && button->ShiftValue == 0)
            continue;
        const TKeyFigures figures = KeyFigures(button->ScanCode);
        // Without a timed right keystroke, the mean interval would be 0 and the key would look
        // fastest.
        if (figures.Expected == 0 || (measure == MeanInterval && figures.TimedRight == 0))
            continue;
        const double value = measure == ErrorRate ? figures.ErrorRate() : figures.MeanInterval();
        values[button->ScanCode] = value;
        // The first value sets both low and high.
        low = any ? std::min(low, value) : value;
        high = any ? std::max(high, value) : value;
        any = true;
    }
    // Error rates from 0, so a key without errors is green; intervals from the
    // fastest key.
    if (measure == ErrorRate)
        low = 0;
    Colors.clear();
    for (const auto& button : kbKeys->Buttons()) {
        const auto found = values.find(button->ScanCode);
        if (found == values.end()) {
            Colors[button->ScanCode] = NoDataColor;
            continue;
        }
        // With intervals 120, 180 and 240, the 180 key gets t 0.5, which is yellow; when every
        // value is equal, t is 0 and every key is green.
        const double t = high > low ? (found->second - low) / (high - low) : 0.0;
        Colors[button->ScanCode] = HeatColor(t);
    }
    kbKeys->SetKeyColors(Colors);
}

void TKeysPage::FillTable()
{
    // With sorting left on, each setItem could re-sort the rows mid-fill and put later cells into
    // the wrong rows.
    tbKeys->setSortingEnabled(false);
    const std::vector<TKeyFigures> all = Figures.All();
    tbKeys->setRowCount(static_cast<int>(all.size()));
    int row = 0;
    for (const TKeyFigures& figures : all) {
        auto* character = new QTableWidgetItem(CharacterText(figures.Character, Charset));
        character->setData(Qt::UserRole, figures.Character);
        character->setTextAlignment(Qt::AlignCenter);
        tbKeys->setItem(row, 0, character);
        tbKeys->setItem(row, 1,
                        SortedItem(double(figures.Expected), QString::number(figures.Expected)));
        tbKeys->setItem(row, 2,
                        SortedItem(double(figures.Mistyped), QString::number(figures.Mistyped)));
        // As a percentage with one decimal: 3 mistyped of 40 expected shows 7.5.
        const double rate = figures.ErrorRate() * 100;
        tbKeys->setItem(row, 3, SortedItem(rate, QString::number(rate, 'f', 1)));
        const double interval = figures.MeanInterval();
        tbKeys->setItem(row, 4,
                        SortedItem(interval, figures.TimedRight ? QString::number(interval, 'f', 0)
                                                                : QString()));
        QStringList instead;
        // Up to three characters, most frequent first, for example "e (5), a (2)".
        for (const auto& [typed, count] : Figures.TypedInstead(figures.Character, 3))
            instead << CharacterText(typed, Charset) + QStringLiteral(" (%1)").arg(count);
        tbKeys->setItem(row, 5, new QTableWidgetItem(instead.join(QStringLiteral(", "))));
        ++row;
    }
    // Turning sorting back on re-applies the header's current sort order to the new rows.
    tbKeys->setSortingEnabled(true);
    tbKeys->resizeColumnsToContents();
}
