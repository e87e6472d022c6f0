#pragma once

#include "common/Colors.h"
#include "platform/Fonts.h"
#include "platform/ShapedText.h"

#include <QBasicTimer>
#include <QElapsedTimer>
#include <QString>
#include <QWidget>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class TIniOptions;
class TTask;

// The task strip: the task text in the upper row, what the user has typed in
// the lower row, a band over the typed part, a framed sight on the next
// character, a blinking cursor bar under it and a wrong character in the error
// colour under the character that was expected. The characters are spread
// evenly over the full width.
//
// The view is as high as two rows and the delimiter between them (2 x line
// height + 1) and sets that height itself; its owner sets the width. A
// keystroke repaints only the cells around the typing position.
class TKXTaskVisualizer : public QWidget {
    Q_OBJECT

public:
    // Hidden, without a task; a child of owner.
    explicit TKXTaskVisualizer(QWidget* owner = nullptr);
    ~TKXTaskVisualizer() override;

    TKXTaskVisualizer(const TKXTaskVisualizer&) = delete;
    TKXTaskVisualizer& operator=(const TKXTaskVisualizer&) = delete;

    // Colours, 0x00BBGGRR. After changing one, call update().
    TColor PureTaskColor = 0xC0C0C0;      // text of an ordinary task
    TColor DistortedTaskColor = 0x00CCCC; // text of a task after one with errors
    TColor UserStringColor = 0xC0C0C0;    // typed characters, lower row
    TColor ErrorColor = 0x0000FF;         // a wrong character, lower row
    TColor BackgroundColor = 0x000000;
    TColor FillerColor = 0x740000;      // band behind the typed part
    TColor SightColor = 0x4D0000;       // fill of the sight
    TColor SightBorderColor = 0xB26666; // frame of the sight
    TColor DelimiterColor = 0x808080;   // line between the rows
    TColor CursorColor = 0xFFFFFF;

    // The task to draw (not owned; nullptr detaches). Takes over the task's
    // OnChange and draws the task whole.
    void AttachTask(TTask* task);
    TTask* Task() const { return AttachedTask; }

    static constexpr int MaxFontHeight = 400;

    // The font by its Windows face name and height (a positive height is the
    // cell height in pixels); "Tahoma", 24 at the start.
    void SetFont(const std::string& name, int height);
    const std::string& FontName() const { return FontFace; }
    int FontHeight() const { return FontHeightValue; }

    // The font character set whose code page the task's bytes are in.
    int Charset() const { return TextCharset; }
    void SetCharset(int charset);

    // The name that prefixes the remembered settings (objectName).
    std::string Name() const { return objectName().toStdString(); }

    // Remembered settings: Name + ".Length" (the attached task's length),
    // ".Font.Name", ".Font.Height" and the ten colours, in the section. A
    // value that is missing or unreadable keeps the current one.
    void LoadState(TIniOptions& options, const std::string& section);
    void SaveState(TIniOptions& options, const std::string& section);

    // Receiver of the task's OnChange: a keystroke was handled or a new text
    // was made. Shows the cursor and holds its blinking for two seconds.
    void CALLBACK_TaskOnChange();

    // Repaints the whole strip.
    void Paint() { update(); }
    // Repaints only the cells around the typing position.
    void PaintCurrentPosition();

    // Geometry, for the owner's layout and for tests.
    int LineHeight() const { return RowHeight; }
    double Gap() const { return CellGap; }
    // Left and right edges (real pixels) of character i, 1-based; r(0) = 0.
    double LeftEdge(int i) const;
    double RightEdge(int i) const;
    // The rectangle PaintCurrentPosition repaints at the current position.
    QRect CurrentCells() const;
    bool CursorOn() const { return CursorVisible; }
    int CursorInterval() const { return CursorTimerInterval; }

    // Shapes the glyphs of the bytes (the language's characters) one at a
    // time while the program has nothing else to do, so that the first text
    // holding a character does not pay for its shaping at the end of a task.
    void PrepareGlyphsWhenIdle(std::string bytes);
    // How many bytes' glyphs have been shaped in the current font.
    int GlyphsShaped() const { return ShapedCount; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    // What the task looked like at its last change.
    void TakeTaskState();
    // Character positions and the line height, from the text, font and width.
    void UpdateGeometry();
    // Text width of the first k characters (k clipped to 0..n).
    int PrefixWidth(int k) const;
    void RestartCursorTimer(int interval);
    // The glyphs of one byte of the text, shaped when the byte first shows
    // in the current font and character set.
    struct TGlyph {
        bool Ready = false;
        int Advance = 0;
        TShapedText Shape;
    };
    const TGlyph& GlyphOf(std::uint8_t byte);
    void PrepareGlyphs(const std::string& bytes);
    void ForgetGlyphs();
    void OnCursorUpdateTimer();

    TTask* AttachedTask = nullptr;
    std::string FontFace;
    int FontHeightValue = 24;
    int TextCharset = 0;

    // The task's state as of its last change.
    std::string TextBytes;
    QString Text;
    QString WrongText;
    std::string WrongBytes;
    int Position = 0;
    bool Distorted = false;

    // Geometry.
    std::vector<int> Widths; // Widths[k]: text width of the first k characters
    TPrefixWidths Measure;
    std::array<TGlyph, 256> Glyphs;
    int RowHeight = 0;
    int Ascent = 0;
    int WrongWidth = 0;
    double CellGap = 0;

    QBasicTimer CursorTimer;
    QBasicTimer IdleTimer;
    std::string IdleGlyphs; // still to shape while idle
    int ShapedCount = 0;
    int CursorTimerInterval = 1000;
    // A keystroke holds the cursor on for two seconds. The timer is not
    // restarted on the key's road (that would allocate); its next tick
    // re-arms it for what is left of the two seconds.
    QElapsedTimer SinceKeystroke;
    bool KeystrokePending = false;
    bool CursorVisible = false;
    bool TaskDrawn = false; // for the timing trace
};
