#pragma once

#include "common/Colors.h"
#include "session/StatusMarkup.h"

#include <QImage>
#include <QString>
#include <QWidget>

#include <string>

// A one-line bar that draws a line written in a small mark-up (see
// StatusMarkup.h): styles, colours and a mark that sends the rest of the line
// to the right edge. Named values set at any time take the place of
// "[name]" in the line, so the owner keeps the line fixed and only updates
// the values; the values survive a change of line.
//
// The bar sets its own height from its font (|font height| + 2 x the vertical
// margin); its owner sets the width. Each paint copies one finished picture of
// the line to the screen.
class TKXStatusBar : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString Text READ text WRITE setText)

public:
    static constexpr int HorizontalMargin = 3;
    static constexpr int VerticalMargin = 1;

    // Hidden and empty; a child of owner.
    explicit TKXStatusBar(QWidget* owner = nullptr);
    ~TKXStatusBar() override;

    TKXStatusBar(const TKXStatusBar&) = delete;
    TKXStatusBar& operator=(const TKXStatusBar&) = delete;

    // The mark-up line.
    const QString& text() const { return Line; }
    void setText(const QString& text);

    // Sets the value of the entry of that name (looked up without regard to
    // letter case: an entry found takes the name as now given); appends a new
    // entry; an empty value removes the entry.
    void setPlaceholder(const QString& name, const QString& value);
    // The same with a value of bytes in the font's character set.
    void setPlaceholderBytes(const QString& name, const std::string& value);
    // The entry's value, or empty.
    QString getPlaceholder(const QString& name) const;
    const StatusMarkup::TPlaceholders& Placeholders() const { return Values; }

    // Repaints the bar.
    void Refresh() { update(); }

    // The background and the text colour of the font, 0x00BBGGRR.
    TColor Color() const { return Background; }
    void SetColor(TColor color);
    TColor FontColor() const { return TextColor; }
    void SetFontColor(TColor color);

    // The font by its Windows face name and height (a positive height is the
    // cell height in pixels). Styles come from QWidget::setFont as well.
    void SetFont(const std::string& name, int height);
    const std::string& FontName() const { return FontFace; }
    int FontHeight() const { return FontHeightValue; }

    // The font character set of byte values.
    int Charset() const { return TextCharset; }
    void SetCharset(int charset) { TextCharset = charset; }

    // The line as it is drawn now: placeholders substituted, laid out.
    QString SubstitutedText() const;
    const StatusMarkup::TLine& LaidOutLine() const;
    // The picture the next paint copies to the screen.
    const QImage& Picture() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void Invalidate();
    void UpdateHeight();
    void Render() const;

    QString Line;
    StatusMarkup::TPlaceholders Values;
    TColor Background = 0xF0F0F0;
    TColor TextColor = 0x000000;
    std::string FontFace;
    int FontHeightValue = -11;
    int TextCharset = 0;
    bool SettingFont = false;

    // Built on demand from the inputs above.
    mutable bool Dirty = true;
    mutable StatusMarkup::TLine LaidOut;
    mutable QImage Cache;
};
