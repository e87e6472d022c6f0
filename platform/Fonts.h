#pragma once

#include <QFont>
#include <QString>

#include <cstdint>
#include <unordered_map>
#include <vector>

// The typefaces the program asks for by their Windows names, and what stands
// in for them here: Tahoma is Wine's metric-compatible Tahoma, loaded from its
// file as an application font; Arial is Liberation Sans.

inline constexpr const char* TahomaFontName = "Tahoma";
inline constexpr const char* ArialFontName = "Arial";

// Loads the application fonts once (safe to call again); needs a
// QGuiApplication. Returns false when a font file could not be loaded; the
// family then falls back to what the system substitutes.
bool LoadApplicationFonts();

// Lets the font database drop the font engines that no font in use holds:
// each size of a face drawn once (the manual's headings, say) keeps tens of
// kilobytes of the font library's state until then. Adding an application
// font and removing it again is the one public way to ask for it; the fonts
// in use are looked up again when next drawn. Needs a QGuiApplication.
void DropUnusedFontEngines();

// The family to give QFont for a Windows font name; other names come back
// unchanged. Calls LoadApplicationFonts.
QString FontFamily(const QString& windowsName);

// A font by its Windows face name and Windows height: a positive height is the
// cell height in pixels (ascent plus descent, what the text height of the font
// reads), a negative one the character height (the em size), 0 leaves Qt's
// default size. Needs a QGuiApplication.
QFont WindowsFont(const QString& windowsName, int height);

// The width of each beginning of a text in one font: element k is what
// QFontMetrics::horizontalAdvance gives for the first k characters (element 0
// is 0), from one layout of the whole text instead of one for each
// beginning: the position of a beginning's last character in the whole line
// plus its advance alone (it has no right neighbour to kern with). Where two
// neighbours join into one glyph (a ligature such as "fi"), the beginnings
// that end at them are measured alone. Remembers what it learns of the
// font's characters and pairs.
class TPrefixWidths {
public:
    explicit TPrefixWidths(const QFont& font = QFont());
    const QFont& Font() const { return TextFont; }
    std::vector<int> Of(const QString& text);

private:
    qreal Alone(QChar c);
    bool Joins(QChar first, QChar second);

    QFont TextFont;
    std::unordered_map<char16_t, qreal> Advances;
    std::unordered_map<std::uint32_t, bool> Pairs;
};
