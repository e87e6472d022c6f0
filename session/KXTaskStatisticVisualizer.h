#pragma once

#include "common/Colors.h"

#include <QString>
#include <QWidget>

#include <array>
#include <string>

class QPainter;
class TIniOptions;
class TTask;

// The figures of one finished task.
struct TTaskFigures {
    int Proficiency = -1; // characters per minute
    int Tempo = -1;       // keystrokes per minute
    double Stability = -1.0;
    int ErrorCount = -1;
    int ErrorBase = -1; // right keystrokes minus wrong ones
};

// The rounded panel with the figures of the task just finished, in four rows
// of caption and value: proficiency, tempo, stability and errors. The captions
// and the value patterns are properties, so the window's language file can
// replace them (key <Name>.<property>); a pattern's placeholders in square
// brackets take the figures.
class TKXTaskStatisticVisualizer : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString ProQuotientCaption MEMBER ProQuotientCaption WRITE SetProQuotientCaption)
    Q_PROPERTY(QString TempoCaption MEMBER TempoCaption WRITE SetTempoCaption)
    Q_PROPERTY(QString StabilityCaption MEMBER StabilityCaption WRITE SetStabilityCaption)
    Q_PROPERTY(QString ErrorsCaption MEMBER ErrorsCaption WRITE SetErrorsCaption)
    Q_PROPERTY(QString ProQUnit MEMBER ProQUnit WRITE SetProQUnit)
    Q_PROPERTY(QString TempoUnit MEMBER TempoUnit WRITE SetTempoUnit)
    Q_PROPERTY(QString StabilityUnit MEMBER StabilityUnit WRITE SetStabilityUnit)
    Q_PROPERTY(QString ErrorsUnit MEMBER ErrorsUnit WRITE SetErrorsUnit)
    Q_PROPERTY(double AverageWordLength MEMBER AverageWordLength WRITE SetAverageWordLength)

public:
    static constexpr int PanelWidth = 380;
    static constexpr int RightMargin = 10;
    static constexpr int VerticalMargin = 10;
    static constexpr int Corner = 16;

    // Hidden, named "Stataistic", a child of owner.
    explicit TKXTaskStatisticVisualizer(QWidget* owner = nullptr);
    ~TKXTaskStatisticVisualizer() override;

    TKXTaskStatisticVisualizer(const TKXTaskStatisticVisualizer&) = delete;
    TKXTaskStatisticVisualizer& operator=(const TKXTaskStatisticVisualizer&) = delete;

    // Colours, 0x00BBGGRR. After changing one, call update().
    TColor BackgroundColor = 0xAFE2E2;
    TColor BorderColor = 0x3C8080;
    TColor FontColor = 0x000000;

    // The task whose figures UpdateAndShow takes (not owned).
    void AttachTask(TTask* task) { AttachedTask = task; }
    TTask* Task() const { return AttachedTask; }

    // Takes the figures of the attached task (all -1 without one) and shows
    // the panel.
    void UpdateAndShow();
    // Shows the given figures, as UpdateAndShow does with the task's.
    void ShowFigures(const TTaskFigures& figures);
    // Takes the panel off the screen until the next figures. The control
    // itself stays shown and paints nothing, what lies beneath showing
    // through: showing and hiding a control asks the window system where
    // the pointer is, a wait at each end of a task and each first key.
    void Conceal();
    // The figures are on the screen: shown, and not concealed since.
    bool Showing() const { return isVisible() && !Concealed; }
    const TTaskFigures& Figures() const { return Shown; }

    // Texts.
    QString ProQuotientCaption = QStringLiteral("Proficiency");
    QString TempoCaption = QStringLiteral("Tempo");
    QString StabilityCaption = QStringLiteral("Stability");
    QString ErrorsCaption = QStringLiteral("Errors");
    QString ProQUnit = QStringLiteral("[PROQ_CPM]cpm/[PROQ_WPM]wpm");
    QString TempoUnit = QStringLiteral("[TEMPO_BPM]bpm");
    QString StabilityUnit = QStringLiteral("[STAB_PCNT]%");
    QString ErrorsUnit = QStringLiteral("[ERR_COUNT] ([ERR_PCNT]%)");
    void SetProQuotientCaption(const QString& text);
    void SetTempoCaption(const QString& text);
    void SetStabilityCaption(const QString& text);
    void SetErrorsCaption(const QString& text);
    void SetProQUnit(const QString& text);
    void SetTempoUnit(const QString& text);
    void SetStabilityUnit(const QString& text);
    void SetErrorsUnit(const QString& text);

    // Characters per word of the language, taken within 1 to 20; one that is
    // not a positive number counts as 1.0.
    static constexpr double MinWordLength = 1.0;
    static constexpr double MaxWordLength = 20.0;
    double AverageWordLength = 1.0;
    void SetAverageWordLength(double length);
    static double UsableWordLength(double length);
    // Characters per minute as words per minute, truncated toward zero.
    int WordsPerMinute(int charactersPerMinute) const;

    // The caption (with its separator) and the value text of row 0..3, as
    // drawn.
    QString CaptionText(int row) const;
    QString ValueText(int row) const { return Values[static_cast<std::size_t>(row)]; }

    // The font by its Windows face name and height (a positive height is the
    // cell height in pixels); "Arial", 24 at the start.
    void SetFont(const std::string& name, int height);
    const std::string& FontName() const { return FontFace; }
    int FontHeight() const { return FontHeightValue; }

    // The name that prefixes the remembered settings (objectName).
    std::string Name() const { return objectName().toStdString(); }

    // Remembered settings: Name + ".BorderColor" and ".BackgroundColor" in
    // the section. A value that is missing or unreadable keeps the current one.
    void LoadState(TIniOptions& options, const std::string& section);
    void SaveState(TIniOptions& options, const std::string& section);

    // Geometry, computed when the font or a text changes.
    int LineHeight() const { return RowHeight; }
    int ValueColumn() const { return ValueLeft; }
    // Left edge of the caption of row 0..3.
    int CaptionLeft(int row) const { return CaptionX[static_cast<std::size_t>(row)]; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void SetText(QString& member, const QString& text);
    void UpdateGeometry();
    void UpdateValues();
    // One text with its top-left at (x, y) on the panel's background, clipped
    // to the panel's text area.
    void PrintText(QPainter& painter, int x, int y, const QString& text) const;
    const QString& Caption(int row) const;

    TTask* AttachedTask = nullptr;
    TTaskFigures Shown;
    bool Concealed = false;
    std::string FontFace;
    int FontHeightValue = 24;

    int RowHeight = 0;
    int Ascent = 0;
    int ValueLeft = 0;
    std::array<int, 4> CaptionX{};
    std::array<int, 4> CaptionY{};
    std::array<QString, 4> Values;
};
