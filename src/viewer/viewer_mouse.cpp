// The mouse over the document: cursors, links, images, right clicks and anchors.
#include "viewer/html_viewer.h"
#include "viewer/paint_panel.h"
#include "viewer/scroll_bar_32.h"
#include "viewer/shift_state.h"
#include "viewer/viewer_engine.h"

#include "images/gif_entry.h"
#include "platform/encoding.h"
#include "platform/files.h"
#include "platform/qt_cursor.h"
#include "util/process_objects.h"
#include "util/string_helpers.h"
#include "util/url_path.h"

#include <QMouseEvent>

#include <utility>

namespace lectorn {
namespace {

// Anything but right or middle comes out as mbLeft, the one value the press and release handlers
// go on to act on.
TMouseButton ButtonOf(Qt::MouseButton b) {
    return b == Qt::RightButton ? mbRight : b == Qt::MiddleButton ? mbMiddle : mbLeft;
}

// On a release Qt has already dropped the released button from buttons(), so the handlers learn
// which one it was from their button argument.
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

// Qt sends this in place of the second press, so PanelMouseDown does not run for it and sets
// neither FLinkPressed nor FSelecting again.
void TPaintPanel::mouseDoubleClickEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton)
        Viewer->SelectWordAt(e->pos().x(), e->pos().y());
}

// A hit need not carry a Link: PanelMouseUp then hands the click to the hit's Control, so test
// Link before reading its Url.
std::optional<TLinkHit> ThtmlQuen::GetLinkAt(int x, int y) {
    return Doc().LinkAtPoint(MeasureCanvas(), x, DocY(y));
}

// Gives -1 where no text is hit. overText is written either way, but caretY only on a hit, so the
// caller must give it a starting value.
int ThtmlQuen::IndexAt(int x, int y, bool* overText, int* caretY) {
    const std::optional<TCaretHit> hit = Doc().IndexAtPoint(MeasureCanvas(), x, DocY(y));
    if (overText)
        *overText = hit && hit->OverText;
    if (caretY && hit)
        *caretY = hit->CaretY;
    return hit ? hit->Index : -1;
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
    // A press that misses the text leaves -1 here, which keeps the old selection and stops the
    // release from offering one.
    FSelAnchor = IndexAt(x, y);
    if (FSelAnchor >= 0) {
        // Tested before the range collapses below; afterwards there would be no telling that a
        // painted selection has to be wiped.
        if (Doc().SelFrom != Doc().SelTo)
            ViewPanel->update();
        // From equal to To means nothing is selected, which is how the release tells a click from
        // a drag.
        Doc().SelFrom = Doc().SelTo = FSelAnchor;
        FCaretIndex = FSelAnchor;
    }
}

void ThtmlQuen::PanelMouseMove(TShiftState shift, int x, int y) {
    if (OnMouseMove)
        OnMouseMove(shift, x, y);
    std::string url, target;
    std::optional<TImageHit> image;
    // A link wins over an image, and an image over text. A hit without a Link still shows the hand
    // but leaves url empty.
    if (const std::optional<TLinkHit> hit = GetLinkAt(x, y)) {
        ViewPanel->setCursor(ToQCursor(kHandCursor));
        if (hit->Link) {
            url = ToUtf8(hit->Link->Url);
            target = ToUtf8(hit->Link->Target);
        }
    } else if ((OnImageClick || OnImageOver) && (image = Doc().ImageObjAtPoint(x, DocY(y)))) {
        ViewPanel->setCursor(ToQCursor(crArrow));
        if (OnImageOver)
            OnImageOver(image->Image, shift, image->X, image->Y);
    } else {
        bool over = false;
        IndexAt(x, y, &over);
        ViewPanel->setCursor(over && OverMarkNote(x, y) ? ToQCursor(kHandCursor)
                             : over                     ? cursor()
                                                        : ToQCursor(crArrow));
    }
    // Reported on a change only: once on entering a link, and once with an empty url on leaving
    // it.
    if (url != FLinkURL) {
        FLinkURL = url;
        FLinkTarget = target;
        if (OnHotSpotCovered)
            OnHotSpotCovered(url);
    }
    // FDragScrolling keeps later moves outside the view from restarting the timer; the left
    // button's release clears it and stops the timer.
    if ((shift & ssLeft) && !FDragScrolling && (y <= 0 || y > height())) {
        FDragScrolling = true;
        FDragTimer.start();
    }
    if ((shift & ssLeft) && !FNoSelect)
        ExtendSelection(x, y);
}

namespace {

// The picture of an image as it shows, and a copy of its animation that plays on its own.
void TakePicture(const TImageHit& image, TRightClickParameters& params) {
    // Without a view bitmap params stays untouched, animation included, and PanelMouseUp then
    // makes no picture click.
    const TBitmap* picture = image.Image->GetViewBitmap();
    if (!picture)
        return;
    params.Picture = *picture;
    // The document's own image, which Animation() only looks at.
    if (const TAnimatedPicture* a = const_cast<TInlineImage*>(image.Image)->Animation())
        params.Animation = GifPlayingCopy(*a);
}

} // namespace

void ThtmlQuen::PanelMouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    if (OnMouseUp)
        OnMouseUp(button, shift, x, y);
    if (OnImageClick || OnRightClick) {
        const std::optional<TImageHit> image = Doc().ImageObjAtPoint(x, DocY(y));
        if (OnImageClick && image)
            OnImageClick(image->Image, button, shift, image->X, image->Y);
        if (button == mbRight && OnRightClick) {
            TRightClickParameters params;
            if (image)
                TakePicture(*image, params);
            if (const std::optional<TLinkHit> hit = GetLinkAt(x, y); hit && hit->Link) {
                params.URL = ToUtf8(hit->Link->Url);
                params.Target = ToUtf8(hit->Link->Target);
            }
            // Called for a right click on plain text too, with the picture and link fields left as
            // they were constructed.
            OnRightClick(params);
        }
    }
    if (button != mbLeft)
        return;
    // Comes before the tests below, so that they see the selection as it stands at the release
    // point.
    ExtendSelection(x, y);
    // A drag from the text ends here (the release after a double click adds nothing, and a
    // press beside the text leaves the selection as it was).
    if (std::exchange(FSelecting, false) && FSelAnchor >= 0)
        OfferSelection();
    FDragScrolling = false;
    FDragTimer.stop();
    std::optional<TLinkHit> hit;
    // hit outlives this test because the two below must know that no link was found. A drag that
    // selected text skips all three.
    if (FLinkPressed && Doc().SelTo <= Doc().SelFrom && (hit = GetLinkAt(x, y))) {
        FLinkPressed = false;
        if (!hit->Link) {
            if (hit->Control)
                hit->Control->ImageClicked(hit->X, hit->Y);
            return;
        }
        FLinkClicked = true;
        // Shift passes over the note and follows the link itself; so does a link for which
        // OpenNote finds no note or no handler.
        if (!(shift & ssShift) && OpenNote(*hit->Link, hit->Index))
            return;
        FLinkURL = ToUtf8(hit->Link->Url);
        FLinkTarget = ToUtf8(hit->Link->Target);
        FollowHotSpot();
        return;
    }
    if (FLinkPressed && Doc().SelTo <= Doc().SelFrom && !hit && !(shift & ssShift) &&
        OpenMarkNote(x, y)) {
        FLinkPressed = false;
        return;
    }
    // The exchange clears the flag even when the rest fails, so a press counts for one release at
    // most.
    if (std::exchange(FLinkPressed, false) && Doc().SelTo <= Doc().SelFrom && !hit &&
        OnPictureClick)
        if (const std::optional<TImageHit> image = Doc().ImageObjAtPoint(x, DocY(y))) {
            TRightClickParameters picture;
            TakePicture(*image, picture);
            if (picture.Picture)
                OnPictureClick(picture);
        }
}

// With no handler set, handled stays false and FollowHotSpot carries on by itself.
bool ThtmlQuen::HotSpotClickHandled() {
    bool handled = false;
    if (OnHotSpotClick)
        OnHotSpotClick(FLinkURL, handled);
    return handled;
}

// Works from FLinkURL, so callers set it first, as PanelMouseUp and FollowLink do.
void ThtmlQuen::FollowHotSpot() {
    if (HotSpotClickHandled())
        return;
    // Read before GoToAnchor scrolls, since the history entry must hold the place being left.
    const int oldPos = DocPosition();
    std::string s = FLinkURL;
    if (!s.empty() && s[0] == '#') {
        if (GoToAnchor(s))
            AddHistory(FCurrentFileName, FTitle, FDocKind, oldPos);
        return;
    }
    const TAnchoredName named = SplitAnchor(s);
    const std::string anchor = named.Anchor.substr(0, 254);
    s = ExpandSourceName(named.File);
    const std::string ext = UpperExtension(s);
    if (IsHtmlExtension(ext)) {
        if (auto found = FindFileIgnoringCase(s))
            s = *found;
        // A link into the file already shown only scrolls, and is added to the history only if its
        // anchor exists.
        if (s != FCurrentFileName) {
            LoadHtmlFile(AnchoredName(s, anchor));
        } else if (GoToAnchor("#" + anchor)) {
            AddHistory(FCurrentFileName, FTitle, dkHTML, oldPos);
        }
    } else if (IsPictureExtension(ext)) {
        LoadPictureFile(s);
    }
}

// Takes the name with or without its '#': "#ch2" and "ch2" both look up "CH2". An unknown name
// returns false and leaves the view where it is.
bool ThtmlQuen::GoToAnchor(std::string dest) {
    if (dest.empty())
        return false;
    if (dest[0] == '#')
        dest.erase(0, 1);
    auto it = FEngine->Anchors.find(UpperAscii(FromUtf8(dest)));
    if (it == FEngine->Anchors.end())
        return false;
    ScrollTo(it->second->DocTop);
    HorzBar->setValue(0);
    return true;
}

} // namespace lectorn
