/*
 * Maps Windows face names onto local families and measures text. A process-wide TLoadedFonts
 * record remembers whether Wine's Tahoma files were loaded and under which family name. FontFamily
 * starts that one-time load, and WindowsFont builds on FontFamily to turn a Windows height into a
 * Qt pixel size. TPrefixWidths keeps, for its one font, a cache of single-character advances and a
 * cache of which character pairs shape into other than two glyphs. It uses both to fill prefix
 * widths from one layout of the whole text.
 */
#include "platform/Fonts.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QStringList>
#include <QTextLayout>

#include <algorithm>

namespace {

// Wine's Tahoma lies outside fontconfig's folders.
const char* const TahomaFiles[] = {
    "/usr/share/wine/fonts/tahoma.ttf",
    "/usr/share/wine/fonts/tahomabd.ttf",
};
constexpr const char* ArialStandIn = "Liberation Sans";

struct TLoadedFonts {
    bool Tried = false;
    // Starts true and turns false for any file that fails to load. It is not retried after the
    // first attempt.
    bool Ok = true;
    // Until a file loads, the plain name stays, and the system's substitute is used.
    QString Tahoma = QString::fromLatin1(TahomaFontName);
};

TLoadedFonts& Loaded()
{
    static TLoadedFonts fonts;
    return fonts;
}

} // namespace

bool LoadApplicationFonts()
{
    TLoadedFonts& fonts = Loaded();
    // Without an application nothing is marked as tried, so a later call made after the
    // application exists still loads the files.
    if (fonts.Tried || !qGuiApp)
        return fonts.Ok;
    fonts.Tried = true;
    // A failing file does not stop the next one. The last file that loads and reports a family
    // decides the name.
    for (const char* file : TahomaFiles) {
        const int id = QFontDatabase::addApplicationFont(QString::fromLatin1(file));
        if (id < 0) {
            fonts.Ok = false;
            continue;
        }
        const QStringList families = QFontDatabase::applicationFontFamilies(id);
        if (!families.isEmpty())
            fonts.Tahoma = families.front();
    }
    return fonts.Ok;
}

void DropUnusedFontEngines()
{
    if (!qGuiApp)
        return;
    // If the file cannot be added, nothing is asked of the database.
    const int id = QFontDatabase::addApplicationFont(QString::fromLatin1(TahomaFiles[0]));
    if (id >= 0)
        QFontDatabase::removeApplicationFont(id);
}

QString FontFamily(const QString& windowsName)
{
    LoadApplicationFonts();
    // The match ignores case, so "tahoma" also maps to the loaded family.
    if (windowsName.compare(QLatin1String(TahomaFontName), Qt::CaseInsensitive) == 0)
        return Loaded().Tahoma;
    if (windowsName.compare(QLatin1String(ArialFontName), Qt::CaseInsensitive) == 0)
        return QString::fromLatin1(ArialStandIn);
    return windowsName;
}

QFont WindowsFont(const QString& windowsName, int height)
{
    QFont font(FontFamily(windowsName));
    // The em size is used directly: a height of -12 gives a pixel size of 12.
    if (height < 0) {
        font.setPixelSize(-height);
    } else if (height > 0) {
        // The largest em size whose cell still fits the height; the cell grows
        // with the em size, so start from the proportional guess and step.
        const auto cell = [&font](int pixels) {
            font.setPixelSize(pixels);
            return QFontMetrics(font).height();
        };
        const int probe = cell(height);
        // Example: for height 20, a 23-pixel cell at 20 pixels gives a guess of 20*20/23 = 17. The
        // loops then step down while the cell exceeds 20 and up while the next size still fits,
        // never past 4*height.
        int pixels = probe > 0 ? std::max(1, height * height / probe) : height;
        while (pixels > 1 && cell(pixels) > height)
            --pixels;
        while (pixels < 4 * height && cell(pixels + 1) <= height)
            ++pixels;
        font.setPixelSize(pixels);
    }
    return font;
}

TPrefixWidths::TPrefixWidths(const QFont& font) : TextFont(font) {}

qreal TPrefixWidths::Alone(QChar c)
{
    auto found = Advances.find(c.unicode());
    if (found == Advances.end())
        found = Advances.emplace(c.unicode(), QFontMetricsF(TextFont).horizontalAdvance(c)).first;
    return found->second;
}

bool TPrefixWidths::Joins(QChar first, QChar second)
{
    // The first unit goes in the high 16 bits and the second in the low 16, so each ordered pair
    // gets its own key.
    const std::uint32_t key = (std::uint32_t{first.unicode()} << 16) | second.unicode();
    auto found = Pairs.find(key);
    if (found == Pairs.end()) {
        QTextLayout layout(QString(first) + second, TextFont);
        layout.beginLayout();
        const QTextLine line = layout.createLine();
        layout.endLayout();
        qsizetype glyphs = 0;
        for (const QGlyphRun& run : line.glyphRuns())
            glyphs += run.glyphIndexes().size();
        // Any glyph count other than two, such as one for a ligature, counts as joined.
        found = Pairs.emplace(key, glyphs != 2).first;
    }
    return found->second;
}

std::vector<int> TPrefixWidths::Of(const QString& text)
{
    const int n = static_cast<int>(text.size());
    // There are n+1 entries with element 0 at 0; empty text returns just {0}.
    std::vector<int> widths(static_cast<std::size_t>(n) + 1, 0);
    if (n == 0)
        return widths;
    QTextLayout layout(text, TextFont);
    layout.beginLayout();
    const QTextLine line = layout.createLine();
    layout.endLayout();
    // Beginnings that end inside a joined pair or a joined three, or just
    // after one, are shaped otherwise than the whole line.
    std::vector<bool> alone(static_cast<std::size_t>(n) + 1, false);
    for (int i = 0; i + 1 < n; ++i) {
        if (Joins(text[i], text[i + 1])) {
            // A joined pair at i=2 in a 10-character text marks k=3, 4 and 5, and k is never taken
            // past n.
            for (int k = i + 1; k <= std::min(n, i + 3); ++k)
                alone[static_cast<std::size_t>(k)] = true;
        }
    }
    const QFontMetrics metrics(TextFont);
    for (int k = 1; k <= n; ++k) {
        // An unmarked beginning takes its last character's x in the whole line plus that
        // character's lone advance, rounded. A marked one is laid out by itself.
        widths[static_cast<std::size_t>(k)] =
            alone[static_cast<std::size_t>(k)] ? metrics.horizontalAdvance(text.left(k))
                                               : qRound(line.cursorToX(k - 1) + Alone(text[k - 1]));
    }
    return widths;
}
