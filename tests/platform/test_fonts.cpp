#include "platform/Fonts.h"

#include <QFileInfo>
#include <QFont>
#include <QFontInfo>
#include <QFontMetrics>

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

} // namespace
