#include "platform/Fonts.h"

#include "platform/QtText.h"
#include "platform/ShapedText.h"

#include <QFileInfo>
#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

TEST(Fonts, WindowsNamesGetTheirMetricCompatibleStandIns)
{
    EXPECT_EQ(FontFamily("Arial"), "Liberation Sans");
    EXPECT_EQ(FontFamily("Courier New"), "Courier New");
    if (!QFileInfo::exists("/usr/share/wine/fonts/tahoma.ttf"))
        GTEST_SKIP() << "Wine's Tahoma is not installed";
    EXPECT_TRUE(LoadApplicationFonts());
    EXPECT_EQ(FontFamily("Tahoma"), "Tahoma");
    EXPECT_EQ(FontFamily("tahoma"), "Tahoma");
    // The family really resolves to the loaded font, not a substitute.
    EXPECT_EQ(QFontInfo(QFont(FontFamily("Tahoma"))).family(), "Tahoma");
}

TEST(Fonts, WindowsHeightsAreCellOrCharacterHeights)
{
    struct TRow {
        const char* Name;
        int Height;
    };
    for (const TRow& row : {TRow{"Tahoma", 24}, TRow{"Arial", 24}, TRow{"Arial", 17},
                            TRow{"Tahoma", 9}, TRow{"Arial", 60}}) {
        SCOPED_TRACE(std::string(row.Name) + " " + std::to_string(row.Height));
        const QFont font = WindowsFont(row.Name, row.Height);
        // The largest font whose cell fits: one pixel more would not.
        EXPECT_LE(QFontMetrics(font).height(), row.Height);
        QFont bigger = font;
        bigger.setPixelSize(font.pixelSize() + 1);
        EXPECT_GT(QFontMetrics(bigger).height(), row.Height);
        EXPECT_EQ(font.family(), FontFamily(row.Name));
    }
    EXPECT_EQ(WindowsFont("Arial", -20).pixelSize(), 20);
}

// A text shaped once draws the very pixels drawText draws, in the fonts of
// the task strip and the keys, for every character of the code pages the
// languages use, for words (the keys' captions) and for the characters a
// layout hides or draws otherwise (a soft hyphen, control characters).
TEST(ShapedText, DrawsWhatDrawTextDraws)
{
    LoadApplicationFonts();
    QFont keyFont(FontFamily("Tahoma"));
    keyFont.setPixelSize(27);
    QFont cornerFont(FontFamily("Tahoma"));
    cornerFont.setPixelSize(12);
    const QFont fonts[] = {WindowsFont("Tahoma", 24), WindowsFont("Arial", 17), keyFont,
                           cornerFont};
    QStringList texts = {"Backspace",
                         "Caps Lock",
                         "AVATAR",
                         "f",
                         QString(QChar(0x00AD)),
                         QString(QChar(0x0007)),
                         QString(QChar(0x20AC))};
    for (const int charset : {0, 204, 161, 238}) {
        for (int byte = 1; byte < 256; ++byte)
            texts << BytesToQString(std::string(1, static_cast<char>(byte)), charset);
    }
    int differing = 0;
    for (const QFont& font : fonts) {
        for (const QString& text : texts) {
            QImage expected(160, 48, QImage::Format_RGB32);
            expected.fill(Qt::black);
            QImage drawn = expected;
            {
                QPainter painter(&expected);
                painter.setFont(font);
                painter.setPen(QColor(0xC0, 0x10, 0x20));
                painter.drawText(QPoint(7, 33), text);
            }
            {
                QPainter painter(&drawn);
                painter.setPen(QColor(0xC0, 0x10, 0x20));
                TShapedText(text, font).Draw(painter, QPointF(7, 33));
            }
            if (drawn != expected && ++differing <= 5)
                ADD_FAILURE() << font.family().toStdString() << " " << font.pixelSize() << " px, U+"
                              << std::hex << static_cast<int>(text.at(0).unicode());
        }
    }
    EXPECT_EQ(differing, 0);
    EXPECT_TRUE(TShapedText().IsEmpty());
    EXPECT_TRUE(TShapedText(QString(), keyFont).IsEmpty());
}

// The widths of the beginnings of a text, from one layout, are those of each
// beginning measured alone: across kerning pairs (AV, To, LT, Wa), possible
// ligatures (fi, ffl), spaces, and the letters of the shipped code pages, in
// the task strip's fonts.
TEST(Fonts, PrefixWidthsAreThoseOfEachBeginningMeasuredAlone)
{
    LoadApplicationFonts();
    QStringList texts = {"",
                         "a",
                         "AVAWAY To Ta LT Wa Yo P. F, r.",
                         "office affluent fjord ffi",
                         "  two  spaces ",
                         QString::fromUtf8("Příliš žluťoučký kůň úpěl ďábelské"),
                         QString::fromUtf8("Zażółć gęślą jaźń; Съешь же ещё этих мягких булок"),
                         QString::fromUtf8("«Ça» — l'été où Þór vit ÆØÅ; ¿Qué? ¡Sí!")};
    // Every letter of the code pages after each other, as a generated text
    // brings them.
    for (const int charset : {0, 204, 161, 238}) {
        std::string bytes;
        for (int byte = 0x21; byte < 256; ++byte)
            bytes.push_back(static_cast<char>(byte));
        texts << BytesToQString(bytes, charset);
    }
    int differing = 0;
    for (const int height : {12, 17, 24, 36}) {
        for (const QString& name : {QStringLiteral("Arial"), QStringLiteral("Tahoma")}) {
            const QFont font = WindowsFont(name, height);
            const QFontMetrics metrics(font);
            TPrefixWidths measure(font);
            for (const QString& text : texts) {
                const std::vector<int> widths = measure.Of(text);
                ASSERT_EQ(widths.size(), static_cast<std::size_t>(text.size()) + 1);
                EXPECT_EQ(widths[0], 0);
                for (int k = 1; k <= text.size(); ++k) {
                    if (widths[static_cast<std::size_t>(k)] !=
                            metrics.horizontalAdvance(text.left(k)) &&
                        ++differing <= 5)
                        ADD_FAILURE() << name.toStdString() << " " << height << ": \""
                                      << text.left(k).toStdString() << "\"";
                }
            }
        }
    }
    EXPECT_EQ(differing, 0);
}

// Dropping the unused font engines keeps every face the program loaded, and
// text drawn afterwards is the very same, in fonts in use and in new sizes.
TEST(Fonts, DroppingUnusedEnginesKeepsTheFacesAndTheirDrawing)
{
    LoadApplicationFonts();
    const auto draw = [](const QFont& font) {
        QImage image(300, 60, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setFont(font);
        painter.drawText(QPoint(5, 45), QStringLiteral("Ground, ffi: 1234"));
        return image;
    };
    const QFont inUse = WindowsFont("Tahoma", 24);
    const QImage before = draw(inUse);
    const QImage other = draw(WindowsFont("Arial", 31));
    for (int size = 8; size < 40; size += 3)
        draw(WindowsFont("Tahoma", size)); // engines that nothing holds afterwards
    DropUnusedFontEngines();
    EXPECT_TRUE(QFontDatabase::families().contains(FontFamily("Tahoma")));
    EXPECT_EQ(QFontInfo(WindowsFont("Tahoma", 24)).family(), FontFamily("Tahoma"));
    EXPECT_EQ(draw(inUse), before);
    EXPECT_EQ(draw(WindowsFont("Arial", 31)), other);
}

} // namespace
