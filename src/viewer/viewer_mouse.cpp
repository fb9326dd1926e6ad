// The mouse over the document: cursors, links, images, right clicks and anchors.
#include "viewer/html_viewer.h"
#include "viewer/paint_panel.h"
#include "viewer/scroll_bar_32.h"
#include "viewer/shift_state.h"

#include "platform/encoding.h"
#include "platform/files.h"
#include "platform/qt_cursor.h"
#include "util/process_objects.h"
#include "util/string_helpers.h"

#include <QMouseEvent>

namespace lectorn {
namespace {

TMouseButton ButtonOf(Qt::MouseButton b) {
    return b == Qt::RightButton ? mbRight : b == Qt::MiddleButton ? mbMiddle : mbLeft;
}

TShiftState ShiftOf(const QMouseEvent* e) {
    return ShiftStateOf(e->modifiers(), e->buttons());
}

} // namespace

void TPaintPanel::mousePressEvent(QMouseEvent* e) {
    Viewer->PanelMouseDown(ButtonOf(e->button()), ShiftOf(e), e->pos().x(), e->pos().y());
}

void TPaintPanel::mouseMoveEvent(QMouseEvent* e) {
    Viewer->PanelMouseMove(ShiftOf(e), e->pos().x(), e->pos().y());
}

void TPaintPanel::mouseReleaseEvent(QMouseEvent* e) {
    Viewer->PanelMouseUp(ButtonOf(e->button()), ShiftOf(e), e->pos().x(), e->pos().y());
}

void TPaintPanel::mouseDoubleClickEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton)
        Viewer->SelectWordAt(e->pos().x(), e->pos().y());
}

bool ThtmlQuen::GetLinkAt(int x, int y, std::unique_ptr<TUrlTarget>& urlTarget,
                          TInlineControl*& formControl) {
    return SectionList.LinkAtPoint(MeasureCanvas(), x, DocY(y),
                                   urlTarget, formControl);
}

int ThtmlQuen::IndexAt(int x, int y, bool* overText, int* caretY) {
    int cx = 0, cy = 0, ch = 0;
    TCell* cell = nullptr;
    bool over = false;
    const int r = SectionList.IndexAtPoint(
        MeasureCanvas(), x, DocY(y), cx, cy, ch, cell, over);
    if (overText)
        *overText = r >= 0 && over;
    if (caretY)
        *caretY = cy;
    return r;
}

void ThtmlQuen::PanelMouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    if (OnMouseDown)
        OnMouseDown(button, shift, x, y);
    setFocus(Qt::MouseFocusReason);
    FLinkClicked = false;
    if (button != mbLeft)
        return;
    FLinkPressed = true;
    FSelecting = true;
    FSelAnchor = IndexAt(x, y);
    if (FSelAnchor >= 0) {
        if (SectionList.SelFrom != SectionList.SelTo)
            ViewPanel->update();
        SectionList.SelFrom = SectionList.SelTo = FSelAnchor;
        FCaretIndex = FSelAnchor;
    }
}

void ThtmlQuen::PanelMouseMove(TShiftState shift, int x, int y) {
    if (OnMouseMove)
        OnMouseMove(shift, x, y);
    std::string url, target;
    std::unique_ptr<TUrlTarget> link;
    TInlineControl* control = nullptr;
    TInlineImage* image = nullptr;
    int ix = 0, iy = 0;
    if (GetLinkAt(x, y, link, control)) {
        ViewPanel->setCursor(ToQCursor(kHandCursor));
        if (link) {
            url = ToUtf8(link->Url);
            target = ToUtf8(link->Target);
        }
    } else if ((OnImageClick || OnImageOver) &&
               SectionList.ImageObjAtPoint(x, DocY(y), image, ix,
                                           iy)) {
        ViewPanel->setCursor(ToQCursor(crArrow));
        if (OnImageOver)
            OnImageOver(image, shift, ix, iy);
    } else {
        bool over = false;
        IndexAt(x, y, &over);
        ViewPanel->setCursor(over ? cursor() : ToQCursor(crArrow));
    }
    if (url != FLinkURL) {
        FLinkURL = url;
        FLinkTarget = target;
        if (OnHotSpotCovered)
            OnHotSpotCovered(url);
    }
    if ((shift & ssLeft) && !FDragScrolling && (y <= 0 || y > height())) {
        FDragScrolling = true;
        FDragTimer.start();
    }
    if ((shift & ssLeft) && !FNoSelect)
        ExtendSelection(x, y);
}

void ThtmlQuen::PanelMouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    if (OnMouseUp)
        OnMouseUp(button, shift, x, y);
    if (OnImageClick || OnRightClick) {
        TInlineImage* image = nullptr;
        int ix = 0, iy = 0;
        const bool inImage =
            SectionList.ImageObjAtPoint(x, DocY(y), image, ix, iy);
        if (OnImageClick && inImage)
            OnImageClick(image, button, shift, ix, iy);
        if (button == mbRight && OnRightClick) {
            TRightClickParameters params;
            if (inImage) {
                params.Image = image;
                params.ImageX = ix;
                params.ImageY = iy;
            }
            std::unique_ptr<TUrlTarget> link;
            TInlineControl* control = nullptr;
            if (GetLinkAt(x, y, link, control) && link) {
                params.URL = ToUtf8(link->Url);
                params.Target = ToUtf8(link->Target);
            }
            OnRightClick(params);
        }
    }
    if (button != mbLeft)
        return;
    ExtendSelection(x, y);
    FSelecting = false;
    FDragScrolling = false;
    FDragTimer.stop();
    std::unique_ptr<TUrlTarget> link;
    TInlineControl* control = nullptr;
    if (FLinkPressed && SectionList.SelTo <= SectionList.SelFrom &&
        GetLinkAt(x, y, link, control)) {
        FLinkPressed = false;
        if (!link)
            return; // image-submit controls arrive with forms
        FLinkURL = ToUtf8(link->Url);
        FLinkTarget = ToUtf8(link->Target);
        FLinkClicked = true;
        FollowHotSpot();
        return;
    }
    FLinkPressed = false;
}

bool ThtmlQuen::HotSpotClickHandled() {
    bool handled = false;
    if (OnHotSpotClick)
        OnHotSpotClick(FLinkURL, handled);
    return handled;
}

void ThtmlQuen::FollowHotSpot() {
    if (HotSpotClickHandled())
        return;
    const int oldPos = DocPosition();
    std::string s = FLinkURL;
    if (!s.empty() && s[0] == '#') {
        if (GoToAnchor(s))
            AddHistory(FCurrentFileName, FTitle, FDocKind, oldPos);
        return;
    }
    std::string dest;
    if (const std::size_t hash = s.find('#'); hash != std::string::npos) {
        dest = s.substr(hash, 255);
        s.erase(hash);
    }
    s = ExpandSourceName(s);
    const std::string ext = UpperExtension(s);
    if (IsHtmlExtension(ext)) {
        if (auto found = FindFileIgnoringCase(s))
            s = *found;
        if (s != FCurrentFileName) {
            LoadHtmlFile(s + dest);
        } else if (GoToAnchor(dest)) {
            AddHistory(FCurrentFileName, FTitle, dkHTML, oldPos);
        }
    } else if (IsPictureExtension(ext)) {
        LoadPictureFile(s);
    }
}

bool ThtmlQuen::GoToAnchor(std::string dest) {
    if (dest.empty())
        return false;
    if (dest[0] == '#')
        dest.erase(0, 1);
    auto it = AnchorList.find(UpperAscii(FromUtf8(dest)));
    if (it == AnchorList.end())
        return false;
    ScrollTo(it->second->DocTop);
    HorzBar->setValue(0);
    return true;
}

} // namespace lectorn
