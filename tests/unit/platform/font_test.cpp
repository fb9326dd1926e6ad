/*
 * Checks TFont against Qt's own view of the same font: sizes, substituted families, text widths
 * and line metrics, and how its setters report through OnChange. Each test builds its own TFont,
 * so no state passes between tests. Handle() supplies the Qt font and metrics used for comparison,
 * and the family checks need the Liberation and DejaVu fonts to be installed.
 */
#include "platform/font.h"
#include "platform/qt_font_handle.h"

#include <QFontInfo>
#include <gtest/gtest.h>

#include <cmath>

namespace lectorn {
namespace {

TEST(Font, SizesAreLogicalPixelsOfPoints) {
    TFont f;
    // At 96 pixels and 72 points to the inch, 12 points are 12 * 96 / 72 = 16 pixels, and 9 points
    // are 12.
    f.SetSize(12);
    EXPECT_EQ(f.PixelSize(), 16);
    f.SetSize(9);
    EXPECT_EQ(f.PixelSize(), 12);
}

TEST(Font, SubstitutesTheBooksFamilies) {
    struct Case {
        const char* family;
        const char* expected;
    } cases[] = {{"Times New Roman", "Liberation Serif"},
                 {"Courier New", "Liberation Mono"},
                 {"Arial", "Liberation Sans"},
                 {"Verdana", "DejaVu Sans"},
                 {"System", "DejaVu Sans"},
                 {"MS Sans Serif", "DejaVu Sans"}};
    for (const Case& c : cases) {
        TFont f;
        f.SetName(c.family);
        // QFontInfo reports the family Qt actually matched, not the one requested, so a substitute
        // that is not installed shows up as a failure.
        EXPECT_EQ(QFontInfo(f.Handle().Font).family().toStdString(), c.expected) << c.family;
    }
}

TEST(Font, ChangeNotificationFiresOncePerChange) {
    TFont f;
    int changes = 0;
    f.OnChange = [&] { ++changes; };
    f.SetSize(14);
    f.SetSize(14); // no change, no notification
    f.SetStyle(fsBold | fsItalic);
    f.SetColor(clRed);
    f.SetName("Arial");
    TFont other;
    other.SetSize(20);
    // Assign replaces size, style, colour and name together but counts as one change: four setters
    // that took effect plus this make 5.
    f.Assign(other);
    EXPECT_EQ(changes, 5);
    EXPECT_EQ(f.Size(), 20);
    EXPECT_EQ(f.Name(), other.Name());
}

TEST(Font, CachedAdvancesSumToTheMeasuredString) {
    const std::u32string texts[] = {
        U"The quick brown fox jumps over the lazy dog.",
        U"AVAVAV Wa To ffi fl \u00E9\u00E8\u20AC\u2014\u201Cquoted\u201D",
        U"\u041F\u0440\u0438\u0432\u0435\u0442 \u03B1\u03B2\u03B3"};
    for (const char* family : {"Times New Roman", "Arial", "Courier New", "Verdana"}) {
        // The casts give the list a single element type, which a loop over a braced list needs.
        for (TFontStyles style : {TFontStyles(0), fsBold, TFontStyles(fsBold | fsItalic)}) {
            TFont f;
            f.SetName(family);
            f.SetStyle(style);
            for (const std::u32string& t : texts) {
                const QString qs = QString::fromUcs4(t.data(), qsizetype(t.size()));
                const double measured = f.Handle().MetricsF.horizontalAdvance(qs);
                // Half a pixel is the most that rounding a width to a whole pixel can cost; the
                // rest allows for floating-point error.
                EXPECT_NEAR(f.TextWidth(t), measured, 0.5 + 1e-6) << family << int(style);
            }
        }
    }
}

TEST(Font, MetricsAreConsistent) {
    TFont f;
    const TTextMetric m = f.Metrics();
    EXPECT_EQ(m.tmHeight, m.tmAscent + m.tmDescent);
    EXPECT_GT(m.tmAscent, m.tmDescent);
    EXPECT_EQ(m.tmOverhang, 0);
    EXPECT_EQ(f.FontHeight(), m.tmHeight + m.tmExternalLeading);
}

} // namespace
} // namespace lectorn
