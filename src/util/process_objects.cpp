/*
 * Builds the shared screen objects from character drawings compiled into the program and from what
 * the screen reports. Start-up first settles the colour depth, since that decides whether a
 * palette exists, then turns the drawings into bitmaps, a mask and two cursors. The results live
 * in globals that stay null before start-up and after shut-down, apart from the depth, which is a
 * plain number.
 */
#include "util/process_objects.h"

#include "platform/cursors.h"
#include "platform/screen.h"

#include <array>
#include <string_view>

namespace lectorn {

// Holds this default until StartupProcessObjects has asked the screen, and keeps its last value
// after shut-down.
int ScreenColorDepth = 24;
std::unique_ptr<TPaletteEntries> DisplayPalette;
std::unique_ptr<TBitmap> PendingImageBitmap;
std::unique_ptr<TBitmap> MissingImageBitmap;
std::unique_ptr<TBitmap> MissingImageMask;
std::unique_ptr<TMemoryStream> DeferStream;

namespace {

// Pictures of our own, one character a pixel, in the standard 16 colours:
// '.' light grey, 'w' white, 'k' black, 'b' blue, 'n' navy, 'g' green, 'y' yellow, 'o' olive.
TColor PixelColor(char c) {
    switch (c) {
    case 'w':
        return clWhite;
    case 'k':
        return clBlack;
    case 'b':
        return clBlue;
    case 'n':
        return clNavy;
    case 'g':
        return clGreen;
    case 'y':
        return clYellow;
    case 'o':
        return clOlive;
    case 's':
        return clSilver;
    // Takes '.' and any character without a case of its own, so an unknown letter in a drawing
    // shows as light grey.
    default:
        return clSilver;
    }
}

// PictureFrom reads 16 characters from each of 16 rows, so a drawing of this kind must keep its
// full size, blanks included.
constexpr std::array<std::string_view, 16> kGlobe = {
    "wwwwwwwwwwwwwwww", "wwwwwnnnnnnwwwww", "wwwnnbbggbbnnwww", "wwnbbbgggbbbbnww",
    "wwnbbggggbbbbnww", "wnbbbbggbbbggbnw", "wnbbbbbgbbgggbnw", "wnbgbbbbbggggbnw",
    "wnbggbbbbbgggbnw", "wnbgggbbbbbgbbnw", "wnbbggbbbbbbbbnw", "wwnbbgbbbbggbnww",
    "wwnbbbbbbgggbnww", "wwwnnbbbbbbnnwww", "wwwwwnnnnnnwwwww", "wwwwwwwwwwwwwwww"};

// ' ' is outside the rounded square (transparent in the mask).
constexpr std::array<std::string_view, 16> kMissing = {
    "   oooooooooo   ", "  oyyyyyyyyyyo  ", " oyyyyyyyyyyyyo ", "oyyyyyykkyyyyyyo",
    "oyyyyyykkyyyyyyo", "oyyyyyykkyyyyyyo", "oyyyyyykkyyyyyyo", "oyyyyyykkyyyyyyo",
    "oyyyyyykkyyyyyyo", "oyyyyyykkyyyyyyo", "oyyyyyyyyyyyyyyo", "oyyyyyykkyyyyyyo",
    "oyyyyyykkyyyyyyo", " oyyyyyyyyyyyyo ", "  oyyyyyyyyyyo  ", "   oooooooooo   "};

// Cursors, 32 x 32: 'k' black, 'w' white, ' ' transparent.
constexpr std::array<std::string_view, 32> kHand = {"",
                                                    "",
                                                    "",
                                                    "",
                                                    "",
                                                    "",
                                                    "",
                                                    "            kk",
                                                    "           kwwk",
                                                    "           kwwk",
                                                    "           kwwk",
                                                    "           kwwk",
                                                    "           kwwkkk",
                                                    "           kwwkwwkkk",
                                                    "           kwwkwwkwwkk",
                                                    "        kk kwwkwwkwwkwk",
                                                    "       kwwkkwwwwwwwwkwwk",
                                                    "       kwwwkwwwwwwwwwwwk",
                                                    "        kwwkwwwwwwwwwwwk",
                                                    "         kwwwwwwwwwwwwwk",
                                                    "         kwwwwwwwwwwwwk",
                                                    "          kwwwwwwwwwwwk",
                                                    "          kwwwwwwwwwwk",
                                                    "           kwwwwwwwwwk",
                                                    "           kwwwwwwwwk",
                                                    "            kwwwwwwwk",
                                                    "            kkkkkkkkk"};

// The letters swap roles in this drawing, because it is converted with invertedStem set: 'k'
// becomes the white rim and 'w' the black stem. The array has 32 rows but only 23 are written; the
// rest are empty views and leave their pixels transparent.
constexpr std::array<std::string_view, 32> kIBeam = {"",
                                                     "",
                                                     "            kkkkkkkk",
                                                     "            kkkwwkkk",
                                                     "              kwwk",
                                                     "              kwwk",
                                                     "              kwwk",
                                                     "              kwwk",
                                                     "              kwwk",
                                                     "              kwwk",
                                                     "              kwwk",
                                                     "              kwwk",
                                                     "              kwwk",
                                                     "              kwwk",
                                                     "              kwwk",
                                                     "              kwwk",
                                                     "              kwwk",
                                                     "              kwwk",
                                                     "              kwwk",
                                                     "              kwwk",
                                                     "              kwwk",
                                                     "            kkkwwkkk",
                                                     "            kkkkkkkk"};

// Turns a drawing into a 16 x 16 bitmap. A blank becomes the colour given as outside, so a shape
// that is not square needs a separate mask to show the page through its corners.
template <std::size_t N>
std::unique_ptr<TBitmap> PictureFrom(const std::array<std::string_view, N>& rows, TColor outside) {
    auto bmp = std::make_unique<TBitmap>(16, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const char c = rows[std::size_t(y)][std::size_t(x)];
            bmp->SetPixel(x, y, c == ' ' ? outside : PixelColor(c));
        }
    return bmp;
}

// Turns a drawing into a 32 x 32 cursor with the given hot spot. Only drawn pixels are set, at
// full opacity; blanks and the missing ends of short rows rely on the new bitmap starting out
// transparent. invertedStem exchanges the meaning of 'k' and 'w'.
template <std::size_t N>
TCursorImage CursorFrom(const std::array<std::string_view, N>& rows, int hotX, int hotY,
                        bool invertedStem) {
    TCursorImage cursor{TBitmap(32, 32, true), hotX, hotY};
    for (int y = 0; y < 32; ++y) {
        const std::string_view row = rows[std::size_t(y)];
        // Rows may be shorter than 32 characters, even empty, but not longer, as x is also the
        // column in the bitmap.
        for (int x = 0; x < int(row.size()); ++x) {
            const char c = row[std::size_t(x)];
            if (c == ' ')
                continue;
            // The I-beam's stem is black with a white rim so it shows on any page.
            const bool white = invertedStem ? c == 'k' : c == 'w';
            cursor.Image.SetPixelAlpha(x, y, white ? clWhite : clBlack, 255);
        }
    }
    return cursor;
}

} // namespace

// May be called again, for instance after the screen has changed: every object is replaced and the
// old one destroyed, so raw pointers taken from these globals do not outlive the call.
void StartupProcessObjects() {
    const int depth = ScreenBitsPerPixel();
    // Rounds up to the next depth the program distinguishes: 1 gives 4, 8 stays 8, and 16 or 32
    // both give 24.
    ScreenColorDepth = depth <= 4 ? 4 : depth <= 8 ? 8 : 24;
    // Dropped first, so that a repeated start-up on a deeper screen does not leave the palette of
    // an earlier 8-bit one behind.
    DisplayPalette.reset();
    if (ScreenColorDepth == 8)
        DisplayPalette =
            std::make_unique<TPaletteEntries>(BuildDisplayPalette(SystemPaletteEntries()));

    // The globe fills its whole square without blanks, so the outside colour passed here is not
    // painted anywhere.
    PendingImageBitmap = PictureFrom(kGlobe, clWhite);
    MissingImageBitmap = PictureFrom(kMissing, clSilver);
    // Made from the same drawing as the picture above, so the mask follows the shape when the
    // drawing is edited.
    MissingImageMask = std::make_unique<TBitmap>(16, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            MissingImageMask->SetPixel(
                x, y, kMissing[std::size_t(y)][std::size_t(x)] == ' ' ? clWhite : clBlack);

    // The hot spot lies in the tip of the pointing finger: its outline starts in row 7, and column
    // 13 of row 9 is white inside it.
    SetScreenCursor(kHandCursor, CursorFrom(kHand, 13, 9, false));
    // The bar spans rows 2 to 22, which puts its middle at row 12; column 15 is the left half of
    // the two-pixel stem.
    SetScreenCursor(kIBeamCursor, CursorFrom(kIBeam, 15, 12, true));

    DeferStream = std::make_unique<TMemoryStream>();
}

// Releases everything explicitly, because globals would otherwise live until after main has
// returned, when the GUI application they depend on may be gone. Resetting a null pointer does
// nothing, so a second call finds nothing left to free in them.
void ShutdownProcessObjects() {
    DisplayPalette.reset();
    PendingImageBitmap.reset();
    MissingImageBitmap.reset();
    MissingImageMask.reset();
    DeferStream.reset();
    ClearScreenCursors();
}

} // namespace lectorn
