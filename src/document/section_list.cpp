/*
 * Runs a whole document as one outermost cell, and keeps what its blocks share: animated pictures,
 * forms and shown controls, image maps, deferred images, the selection and the view position.
 * Layout and painting wrap the cell's own with the animation timer stopped, then hide controls
 * that were not placed. SetViewTop clears the placed flags, and the next Draw acts on them. Blocks
 * reach this state through the TDocumentHostBase calls, which forward to the served list.
 */
#include "document/section_list.h"

#include "util/string_helpers.h"

#include <algorithm>

namespace lectorn {

// The list passes itself to its cell base. The timer starts disabled; ArrangeBlocks and Draw
// enable it when there are animated pictures.
TSectionList::TSectionList() : TCell(this) {
    Timer.SetEnabled(false);
    Timer.SetInterval(50);
    Timer.OnTimer = [this] {
        // A picture that the last Draw did not reach keeps its frame, as Draw clears the flag on
        // every picture before painting.
        for (TAnimatedPicture* picture : AnimatedImages)
            if (picture->DrawnThisPaint)
                picture->Step();
        Timer.SetInterval(50);
    };
}

TSectionList::~TSectionList() {
    // Clearing here keeps the order of Clear; left to themselves, members would go in reverse
    // order of declaration, and the cell base after them.
    Clear();
}

void TSectionList::Clear() {
    BackgroundPicture.reset();
    BackgroundName.clear();
    BackgroundFetched = false;
    // The lists first, so that the controls going with their forms and blocks need not leave
    // them one by one.
    FormControlList.clear();
    ShownControls.clear();
    FormObjs.Clear();
    AnimatedImages.clear();
    ImageMaps.Clear();
    DeferredImages.clear();
    Notes.Clear();
    SelFrom = SelTo = 0;
    FitPictures = false;
    TextLineHeight = TLineHeight();
    // The blocks go last, when the lists above no longer hold raw pointers to pictures and
    // controls.
    TCell::Clear();
}

bool TDocumentHostBase::ShowsImages() const {
    return FServed->ShowImages;
}

bool TDocumentHostBase::FitsPictures() const {
    return FServed->FitPictures;
}

void TDocumentHostBase::AddAnimation(TAnimatedPicture& picture) {
    FServed->AddAnimation(picture);
}

bool TDocumentHostBase::IsDeferred(const std::u32string& source) const {
    return FServed->IsDeferred(source);
}

void TDocumentHostBase::DeferImage(const std::u32string& source, TPictureClient& waiting) {
    FServed->DeferImage(source, waiting);
}

TImageMap* TDocumentHostBase::FindImageMap(const std::u32string& name) {
    return FServed->FindImageMap(name);
}

int TDocumentHostBase::DocumentViewTop() const {
    return FServed->ViewTop;
}

TColor TDocumentHostBase::PageBackground() const {
    return FServed->Background;
}

void TSectionList::AddAnimation(TAnimatedPicture& picture) {
    // The list keeps a plain pointer and does not own the picture, which must live as long as its
    // entry.
    AnimatedImages.push_back(&picture);
    // The picture knows where it was drawn on the window; the host repaints document
    // rectangles, whose X starts at the origin of the last draw and whose Y is below ViewTop.
    picture.InvalidateWindowRect = [this](const TRect& r) {
        // With DrawOriginX 10 and ViewTop 500, a window corner at (30, 20) becomes document (20,
        // 520). Both values are read when the callback runs, so scrolling needs no new callback.
        Host().InvalidateDocRect(
            {r.Left - DrawOriginX, r.Top + ViewTop, r.Right - DrawOriginX, r.Bottom + ViewTop});
    };
}

bool TSectionList::IsDeferred(const std::u32string& source) const {
    return std::any_of(DeferredImages.begin(), DeferredImages.end(), [&](const TDeferredImage& d) {
        return EqualsIgnoringAsciiCase(d.Source, source);
    });
}

void TSectionList::DeferImage(const std::u32string& source, TPictureClient& waiting) {
    // The source is copied but the client is not owned. Several clients may wait for one source,
    // each with its own entry.
    DeferredImages.push_back({source, &waiting});
}

TImageMap* TSectionList::FindImageMap(const std::u32string& name) {
    // The first match wins when names repeat; the map stays owned by ImageMaps.
    for (const auto& map : ImageMaps)
        if (EqualsIgnoringAsciiCase(map->MapName, name))
            return map.get();
    return nullptr;
}

void TSectionList::SetDefaultFonts(const std::string& name, const std::string& preName, int size,
                                   TColor color, TColor hotSpot, TColor background) {
    // Names are cut to at most 33 bytes; shorter ones are kept whole.
    FontName = name.substr(0, 33);
    PreFontName = preName.substr(0, 33);
    FontSize = size;
    FontColor = color;
    HotSpotColor = hotSpot;
    SetPageColor(background);
    // Comes last, when the new names, size and colours are all in place.
    ReapplyFonts();
}

void TSectionList::SetPageColor(TColor color) {
    Background = color;
    Host().PageColorSet(color);
}

void TSectionList::SetPageImage(const std::u32string& name) {
    BackgroundPicture.reset();
    BackgroundName = name;
    // Marks the new name as not fetched yet; nothing is loaded here.
    BackgroundFetched = false;
}

void TSectionList::SetViewTop(int y) {
    if (y == ViewTop)
        return;
    ViewTop = y;
    // Makes the next Draw hide the controls it did not place again. An unchanged y returns above,
    // so the flags then stay valid.
    ViewTopChanged = true;
    // Only controls on show can have been placed.
    for (TInlineControl* control : ShownControls)
        control->Placed = false;
    for (const auto& form : FormObjs)
        form->ClearPlacedFlags();
}

void TSectionList::CopySelectionInto(SelTextCount& sink) {
    TCell::CopySelection(sink, SelFrom, SelTo);
}

int TSectionList::SelectionCount() {
    if (SelFrom >= SelTo)
        return 0;
    SelTextCount sink;
    CopySelectionInto(sink);
    return sink.Terminate();
}

int TSectionList::CopySelection() {
    if (SelFrom >= SelTo)
        return 0;
    ClipBuffer sink;
    CopySelectionInto(sink);
    return sink.Terminate();
}

std::u32string TSectionList::SelectionText() {
    if (SelFrom >= SelTo)
        return {};
    ClipBuffer sink;
    CopySelectionInto(sink);
    return sink.Text;
}

int TSectionList::BlockTopY(int n) const {
    // The result is the summed height of the first n blocks, held to the top of the last block:
    // with 5 blocks, n = 9 gives last = 3 and so the top of block 4. The cast to int lets an empty
    // list give -2, and thus 0, instead of wrapping.
    const int last = std::min(n - 1, int(Count()) - 2);
    if (last < 0)
        return 0;
    if (TopsAreCurrent())
        return BlockTop(std::size_t(last) + 1);
    int y = 0;
    // When the recorded tops are stale, the flow heights are added up instead.
    for (int i = 0; i <= last; ++i)
        y += (*this)[std::size_t(i)]->FlowHeight;
    return y;
}

void TSectionList::HideUnplacedControls() {
    if (ShownControls.empty())
        return;
    // The focused control keeps the focus, and Tab and Backtab reach the controls before and
    // after it in text order: those out of view move off the panel instead of hiding.
    TInlineControl* focused = nullptr;
    if (Host().ControlHasFocus())
        for (TInlineControl* control : ShownControls)
            if (control->HasFocus())
                focused = control;
    TInlineControl* before = nullptr;
    TInlineControl* after = nullptr;
    if (focused) {
        const auto at = std::find(FormControlList.begin(), FormControlList.end(), focused);
        for (auto it = at; it != FormControlList.begin();)
            if ((*--it)->HasWindow()) {
                before = *it;
                break;
            }
        // The test before the increment guards the case where the focused control is not in
        // FormControlList: the iterator is then already at the end and must not be advanced.
        for (auto it = at; it != FormControlList.end() && ++it != FormControlList.end();)
            if ((*it)->HasWindow()) {
                after = *it;
                break;
            }
        for (TInlineControl* kept : {focused, before, after})
            if (kept && !kept->Placed) {
                // Only x moves it out of view; y stays true to the document: YValue 1200 with
                // ViewTop 1000 gives 200.
                kept->Place(-4000, kept->YValue - ViewTop);
                ControlShown(*kept);
            }
    }
    // Only the controls on show need hiding; the list keeps those still on show.
    std::size_t n = 0;
    // Compacts the list in place and in order: if only B of A, B, C is hidden, C moves to slot 1
    // and the list shrinks to 2.
    for (TInlineControl* control : ShownControls) {
        if (control->Placed || control == focused || control == before || control == after) {
            ShownControls[n++] = control;
        } else {
            control->Hide();
            control->OnView = false;
        }
    }
    ShownControls.resize(n);
}

TArranged TSectionList::ArrangeBlocks(TCanvas& canvas, int y, int width, int cursorStart) {
    Timer.SetEnabled(false);
    // On wrapping round, the counter skips 0, so no layout pass carries that number.
    if (++LayoutPass == 0)
        LayoutPass = 1;
    // Control sizes must be settled before the blocks holding them are laid out.
    for (const auto& form : FormObjs)
        form->SizeControls(canvas);
    const TArranged result = TCell::ArrangeBlocks(canvas, y, width, cursorStart);
    for (TAnimatedPicture* picture : AnimatedImages) {
        // Each layout sends the animations back to frame index 1 and leaves them running.
        picture->SetFrameIndex(1);
        picture->SetAnimating(false);
        picture->SetAnimating(true);
    }
    Timer.SetEnabled(!AnimatedImages.empty());
    HideUnplacedControls();
    return result;
}

int TSectionList::Draw(TCanvas& canvas, const TPaintArea& area, int clipW, int x, int y) {
    Timer.SetEnabled(false);
    for (TAnimatedPicture* picture : AnimatedImages)
        picture->DrawnThisPaint = false;
    // Set before painting, because the pictures' repaint callbacks subtract it.
    DrawOriginX = x;
    const int result = TCell::Draw(canvas, area, clipW, x, y);
    // Without a scroll the placed flags were not cleared, so there is nothing new to hide. After
    // one, a flag still unset once painting is done means that the control is out of view.
    if (ViewTopChanged) {
        HideUnplacedControls();
        ViewTopChanged = false;
    }
    Timer.SetEnabled(!AnimatedImages.empty());
    return result;
}

} // namespace lectorn
