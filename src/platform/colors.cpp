/*
 * Turns a TColor into plain RGB. Ordinary colours are only masked, while system colours are looked
 * up in the Qt palette by role, or in a fixed table when no role is mapped or no QGuiApplication
 * exists. The palette is read at each call, so a changed desktop theme shows at the next lookup.
 */
#include "platform/colors.h"

#include <QGuiApplication>
#include <QPalette>

namespace lectorn {
namespace {

TColor FromQColor(const QColor& c) {
    return RGB(c.red(), c.green(), c.blue());
}

// Classic desktop colours, used for the few entries the Qt palette has no role for.
TColor FallbackSystemColor(int index) {
    switch (index) {
    case COLOR_SCROLLBAR:
        return RGB(200, 200, 200);
    case COLOR_BACKGROUND:
        return RGB(0, 128, 128);
    case COLOR_ACTIVECAPTION:
        return RGB(0, 0, 128);
    case COLOR_INACTIVECAPTION:
        return RGB(128, 128, 128);
    case COLOR_CAPTIONTEXT:
        return clWhite;
    case COLOR_ACTIVEBORDER:
    case COLOR_INACTIVEBORDER:
        return clSilver;
    case COLOR_APPWORKSPACE:
        return clGray;
    case COLOR_INACTIVECAPTIONTEXT:
        return clSilver;
    case COLOR_WINDOWFRAME:
        return clBlack;
    // Also takes numbers outside the colour table.
    default:
        return clBlack;
    }
}

} // namespace

TColor ColorToRGB(TColor color) {
    // The top bit marks a system colour. The mask turns 0x020000FF into plain red, but also clNone
    // into white and clDefault into black, so callers that give those a meaning must test for them
    // first.
    if (!IsSystemColor(color))
        return color & 0x00FFFFFF;
    // The low byte holds the index: clBtnFace, 0x8000000F, gives 15.
    const int index = color & 0xFF;
    if (!qGuiApp)
        return FallbackSystemColor(index);
    const QPalette pal = QGuiApplication::palette();
    switch (index) {
    case COLOR_WINDOW:
        return FromQColor(pal.color(QPalette::Base));
    case COLOR_WINDOWTEXT:
        return FromQColor(pal.color(QPalette::Text));
    case COLOR_MENU:
    case COLOR_BTNFACE:
        return FromQColor(pal.color(QPalette::Button));
    case COLOR_MENUTEXT:
    case COLOR_BTNTEXT:
        return FromQColor(pal.color(QPalette::ButtonText));
    case COLOR_HIGHLIGHT:
        return FromQColor(pal.color(QPalette::Highlight));
    case COLOR_HIGHLIGHTTEXT:
        return FromQColor(pal.color(QPalette::HighlightedText));
    case COLOR_BTNSHADOW:
        return FromQColor(pal.color(QPalette::Mid));
    case COLOR_BTNHIGHLIGHT:
        return FromQColor(pal.color(QPalette::Light));
    case COLOR_3DDKSHADOW:
        return FromQColor(pal.color(QPalette::Shadow));
    case COLOR_3DLIGHT:
        return FromQColor(pal.color(QPalette::Midlight));
    case COLOR_GRAYTEXT:
        return FromQColor(pal.color(QPalette::Disabled, QPalette::Text));
    case COLOR_INFOTEXT:
        return FromQColor(pal.color(QPalette::ToolTipText));
    case COLOR_INFOBK:
        return FromQColor(pal.color(QPalette::ToolTipBase));
    default:
        return FallbackSystemColor(index);
    }
}

} // namespace lectorn
