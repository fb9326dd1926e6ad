/*
 * Turns an element's attributes into an inline image that a text section can size, paint and
 * hit-test. The first Arrange with images on fetches the picture through the host, and FKind then
 * steers the later methods. Arrange has to precede Draw because it sets the host pointer and the
 * sizes, and Draw has to precede HitAt because painting records where the picture landed. A late
 * picture enters through PictureArrived, which makes the next Arrange size it afresh. SrcName is
 * also the key for releasing the cache entry, so it must not change between fetch and release.
 */
#include "images/image_obj.h"

#include "images/bitmap_cache.h"
#include "images/image_loaders.h"
#include "images/map_item.h"
#include "images/picture.h"
#include "platform/muldiv.h"
#include "util/draw_helpers.h"
#include "util/process_objects.h"
#include "util/string_helpers.h"

#include <cstdlib>
#include <exception>

namespace lectorn {
namespace {

constexpr int kPlaceholderIcon = 16; // the placeholders' natural size
constexpr int kPlaceholderMin = 24;  // a placeholder frame is at least this big

void UseLabelFont(TCanvas& canvas) {
    canvas.Font.SetName("Arial");
    canvas.Font.SetSize(8);
    canvas.Font.SetStyle(0);
}

} // namespace

// Later attributes override earlier ones, and values not recognised leave the member as it was.
// AttrWidth and AttrHeight use 0 for "not given", which Arrange relies on.
TImageObj::TImageObj(const TAttributeList& attributes) {
    for (const auto& a : attributes) {
        switch (a->Sym) {
        case symSRC:
            SrcName = a->Text;
            break;
        case symALT:
            AltText = a->Text;
            break;
        case symALIGN: {
            const std::u32string v = UpperAscii(a->Text);
            if (v == U"TOP")
                FPlacement = TPlacement::Top;
            else if (v == U"MIDDLE" || v == U"ABSMIDDLE")
                FPlacement = TPlacement::Middle;
            else if (v == U"LEFT")
                FPlacement = TPlacement::LeftFloat;
            else if (v == U"RIGHT")
                FPlacement = TPlacement::RightFloat;
            break;
        }
        case symBORDER:
            BorderOff = a->IntValue == 0;
            break;
        case symWIDTH:
            if (a->Text.find(U'%') != std::u32string::npos) {
                // A percentage outside 1 to 100 is ignored, so a width read earlier stays in
                // force.
                if (a->IntValue >= 1 && a->IntValue <= 100) {
                    AttrWidth = a->IntValue;
                    FWidthIsPercent = true;
                }
            } else {
                AttrWidth = a->IntValue;
                FWidthIsPercent = false;
            }
            break;
        case symHEIGHT:
            // HEIGHT=0 becomes 1, which keeps it distinct from the 0 that means no height was
            // given.
            AttrHeight = std::max(1, a->IntValue);
            break;
        case symHSPACE:
            // The sign is dropped before the cap: -8 gives 8, and 50 gives 20.
            FSideSpace = std::min(20, std::abs(a->IntValue));
            break;
        case symTRANSP:
            TranspKind = TTranspKind::CornerColor;
            break;
        case symISMAP:
            ClickMap = true;
            break;
        case symUSEMAP: {
            ClientMap = true;
            MapRef = UpperAscii(TrimBlanks(a->Text));
            // The leading # goes so that the rest can be looked up as a map name; a lone # is left
            // as it is.
            if (MapRef.size() > 1 && MapRef[0] == U'#')
                MapRef.erase(0, 1);
            break;
        }
        default:
            break;
        }
    }
}

TImageObj::~TImageObj() {
    // Gives back the use counted by TakePicture. The key is built from the expanded SrcName that
    // FetchPicture stored.
    if (FCached)
        ImageCache.ReleaseImage(TStringBitmapList::KeyOf(SrcName));
}

bool TImageObj::IsPlaceholder() const {
    const bool imagesOn = OwnerList ? OwnerList->ShowsImages() : true;
    // The Still test comes before the dereference: that kind is set only by TakePicture, whose
    // callers have checked that there is a picture.
    return !imagesOn || FKind == TKind::Missing || FKind == TKind::Pending ||
           FKind == TKind::None || (FKind == TKind::Still && FPicture->Still->Broken());
}

// Both callers make sure fetched.Picture is not null. FCached is set even when the picture turns
// out to have neither an animation nor a still, so the cache entry is still released later.
void TImageObj::TakePicture(const TFetchedPicture& fetched, TDocumentHost& host) {
    FPicture = fetched.Picture;
    FCached = true;
    TranspKind = TTranspKind(fetched.TranspKind);
    if (FPicture->Animated) {
        // Each image animates on its own: the first user shows the cached one.
        if (fetched.FromCache)
            FPrivateGif = GifCreateCopy(*FPicture->Animated);
        // Has to be set before the call to Animation, which returns null for other kinds.
        FKind = TKind::Animated;
        if (TAnimatedPicture* animation = Animation())
            host.AddAnimation(*animation);
    } else {
        FKind = FPicture->Still ? TKind::Still : TKind::Missing;
    }
}

// Leaves FKind as something other than None on every path, so Arrange calls this once per image; a
// delayed picture comes in later through PictureArrived.
void TImageObj::FetchPicture(TDocumentHost& host) {
    if (!SrcName.empty()) {
        // The expanded name replaces the one from the attribute before anything is fetched,
        // because deferral and cache release go by it.
        SrcName = host.ExpandSourceName(SrcName);
        if (host.IsDeferred(SrcName)) {
            FKind = TKind::Pending;
            return;
        }
        const TFetchedPicture fetched =
            host.FetchPicture(SrcName, TranspKind == TTranspKind::CornerColor);
        if (fetched.Picture) {
            TakePicture(fetched, host);
            if (FKind != TKind::Missing)
                return;
        } else if (fetched.Delay) {
            FKind = TKind::Pending;
            host.DeferImage(SrcName, *this);
            return;
        }
    }
    FKind = TKind::Missing;
    TranspKind = TTranspKind::CornerColor;
}

void TImageObj::PictureArrived(const TFetchedPicture& picture) {
    if (picture.Picture && OwnerList) {
        // The earlier use is given back first, since TakePicture sets FCached again and the
        // destructor releases a single use. The old picture itself lives on through FPicture until
        // it is replaced.
        if (FCached)
            ImageCache.ReleaseImage(TStringBitmapList::KeyOf(SrcName));
        TakePicture(picture, *OwnerList);
        // The size may have been worked out for the placeholder, so the next Arrange must compute
        // it again.
        SizeFixed = false;
    }
}

TAnimatedPicture* TImageObj::Animation() {
    if (FKind != TKind::Animated)
        return nullptr;
    return GifAnimation(FPrivateGif ? *FPrivateGif : *FPicture->Animated);
}

void TImageObj::Arrange(TDocumentHost& host, TCanvas& canvas, int availWidth,
                        const TRunContext& run) {
    OwnerList = &host;
    const bool imagesOn = host.ShowsImages();
    if (imagesOn && FKind == TKind::None)
        FetchPicture(host);
    // A picture that turned out broken when drawn is the missing placeholder from then on.
    const bool missing =
        FKind == TKind::Missing || (FKind == TKind::Still && FPicture->Still->Broken());
    const bool pendingSize = !imagesOn || FKind == TKind::Pending || FKind == TKind::None;
    int naturalW = kPlaceholderIcon, naturalH = kPlaceholderIcon;
    if (!pendingSize && !missing && FKind == TKind::Still) {
        naturalW = FPicture->Still->Width();
        naturalH = FPicture->Still->Height();
    } else if (!pendingSize && FKind == TKind::Animated) {
        naturalW = GifScreenWidth(*FPicture->Animated);
        naturalH = GifScreenHeight(*FPicture->Animated);
    }
    const bool placeholder = missing || pendingSize;
    // A picture fitted to its column is sized again at every layout, as a percentage is.
    FFollowsColumn = host.FitsPictures() && AttrWidth == 0 && AttrHeight == 0;
    if (!SizeFixed) {
        if (placeholder) {
            // With both sizes known in pixels the placeholder takes the final space at once, and
            // the text does not move when the picture arrives.
            if (AttrWidth != 0 && AttrHeight != 0 && !FWidthIsPercent) {
                DrawnWidth = AttrWidth;
                DrawnHeight = AttrHeight;
                SizeFixed = true;
            } else {
                DrawnWidth = kPlaceholderIcon;
                DrawnHeight = kPlaceholderIcon;
            }
        } else if (FWidthIsPercent) {
            // SizeFixed stays false here, so the width follows the column at each layout: 50% of
            // 600 gives 300. The height is not scaled with it.
            DrawnWidth = MulDiv(availWidth, AttrWidth, 100);
            DrawnHeight = AttrHeight != 0 ? AttrHeight : naturalH;
        } else {
            if (AttrWidth != 0 && AttrHeight != 0) {
                DrawnWidth = AttrWidth;
                DrawnHeight = AttrHeight;
            } else if (AttrHeight != 0) {
                DrawnHeight = AttrHeight;
                // Keeps the proportions: HEIGHT=150 on a 400 x 300 picture gives a width of 200.
                // The zero test avoids a division by zero.
                DrawnWidth = naturalH > 0 ? MulDiv(AttrHeight, naturalW, naturalH) : naturalW;
            } else if (AttrWidth != 0) {
                DrawnWidth = AttrWidth;
                DrawnHeight = naturalW > 0 ? MulDiv(AttrWidth, naturalH, naturalW) : naturalH;
            } else if (FFollowsColumn && availWidth > 0 && naturalW > availWidth) {
                DrawnWidth = availWidth;
                // A 1000 x 500 picture in a column of 400 becomes 400 x 200. The minimum of 1
                // keeps a very flat one visible: 2000 x 1 would round to a height of 0.
                DrawnHeight = std::max(1, MulDiv(naturalH, availWidth, naturalW));
            } else {
                DrawnWidth = naturalW;
                DrawnHeight = naturalH;
            }
            SizeFixed = !FFollowsColumn;
        }
    }
    // Makes room for the icon and the ALT text. Text measuring 60 x 14 gives tw = 62, hence a
    // placeholder of 86 x 24; without text it is 24 x 24.
    if (placeholder && !SizeFixed) {
        UseLabelFont(canvas);
        int tw = 0, th = 0;
        if (!AltText.empty()) {
            const TSize ext = canvas.TextExtent(AltText);
            tw = ext.cx + 2;
            th = ext.cy;
        }
        DrawnWidth = std::max(DrawnWidth, tw + kPlaceholderMin);
        DrawnHeight = std::max(DrawnHeight, std::max(kPlaceholderMin, th));
    }
    FBoxHeight = DrawnHeight;
    FBoxWidth = DrawnWidth;
    LinkBorder = run.Link && !run.Link->Url.empty() && !BorderOff;
    // One pixel on each side for the frame. The drawn size stays without it, so the picture is not
    // stretched into the border.
    if (LinkBorder) {
        FBoxHeight += 2;
        FBoxWidth += 2;
    }
}

void TImageObj::Draw(TCanvas& canvas, int x, const TRunContext& run, int yBaseline, int yTop) {
    const bool imagesOn = OwnerList ? OwnerList->ShowsImages() : true;
    const bool placeholder = IsPlaceholder();
    // The text around goes on drawing with the canvas as it was.
    const int oldAlign = canvas.TextAlign();
    const TBrush oldBrush = canvas.Brush;
    const TPen oldPen = canvas.Pen;
    canvas.Brush.Style = TBrushStyle::Clear;
    const TColor fontColor = canvas.Font.Color();
    UseLabelFont(canvas);
    int t = yTop;
    // Centres the box on the text line. With baseline 100, descent 4, text height 16 and box
    // height 40, t is 76: the box spans 76 to 116 and the text 88 to 104, both centred on 96. Top
    // and floating images keep yTop.
    if (FPlacement == TPlacement::Middle)
        t = yBaseline + run.Descent - run.TmHeight / 2 - FBoxHeight / 2;
    else if (FPlacement == TPlacement::Bottom)
        t = yBaseline - FBoxHeight;
    int d = placeholder ? 4 : 0;
    if (LinkBorder)
        ++d;
    // The icon needs 4 + 16 + 4 = 24 pixels each way; a smaller placeholder goes without it. The
    // ALT text below starts at x + 24 to clear it.
    if (!placeholder || (DrawnWidth >= kPlaceholderMin && DrawnHeight >= kPlaceholderMin))
        DrawPicture(canvas, x + d, t + d, imagesOn);
    canvas.SetTextAlign(TA_LEFT | TA_TOP);
    if (!LinkBorder) {
        canvas.Font.SetColor(fontColor);
        if (placeholder) {
            if (!AltText.empty())
                WrapTextInRect(canvas, x + 24, t + 4, x + DrawnWidth - 2, t + DrawnHeight - 1,
                               AltText);
            Draw3DRect(canvas, OwnerList ? OwnerList->PageBackground() : clWhite, x, t,
                       x + DrawnWidth - 1, t + DrawnHeight - 1, false);
        }
    } else {
        canvas.Pen.Color = run.Color;
        canvas.Pen.Style = TPenStyle::Solid;
        canvas.Font.SetColor(run.Color);
        if (placeholder && !AltText.empty())
            WrapTextInRect(canvas, x + 24, t + 4, x + DrawnWidth - 2, t + DrawnHeight - 1, AltText);
        // With a clear brush, Rectangle draws the frame without filling over the picture inside
        // it.
        canvas.Brush.Style = TBrushStyle::Clear;
        canvas.Rectangle(x, t, x + FBoxWidth, t + FBoxHeight);
    }
    canvas.Font.SetColor(fontColor);
    canvas.SetTextAlign(oldAlign);
    canvas.Brush = oldBrush;
    canvas.Pen = oldPen;
}

void TImageObj::DrawPicture(TCanvas& canvas, int px, int py, bool imagesOn) {
    DrawLeft = px;
    // Adding the view's top turns the window Y into a document Y, so hit tests still match after
    // scrolling.
    DrawTop = py + (OwnerList ? OwnerList->DocumentViewTop() : 0);
    try {
        if (!imagesOn || FKind == TKind::Pending || FKind == TKind::None) {
            canvas.Draw(px, py, *PendingImageBitmap);
            return;
        }
        if (FKind == TKind::Animated) {
            GifDrawAt(FPrivateGif ? *FPrivateGif : *FPicture->Animated, canvas, px, py, DrawnWidth,
                      DrawnHeight);
            return;
        }
        // A JPEG may come back reduced, for example 1600 x 1200 as 400 x 300 when drawn at that
        // size, so the result is stretched to the drawn size below. The bitmap belongs to the
        // picture and may be dropped when another one is decoded, so use it at once and don't keep
        // the pointer.
        const TBitmap* pixels =
            FKind == TKind::Still ? FPicture->Still->PixelsFor(DrawnWidth, DrawnHeight) : nullptr;
        if (!pixels) { // missing, or broken data found now
            // A failed decode marks the still as broken, so IsPlaceholder is true from the next
            // Draw on, and the frame and ALT text appear then.
            StretchTransparent(canvas, *MissingImageBitmap, *MissingImageMask, px, py,
                               kPlaceholderIcon, kPlaceholderIcon);
            return;
        }
        if (FPicture->Mask && TranspKind != TTranspKind::Opaque)
            StretchTransparent(canvas, *pixels, *FPicture->Mask, px, py, DrawnWidth, DrawnHeight);
        else
            canvas.StretchDraw(TRect{px, py, px + DrawnWidth, py + DrawnHeight}, *pixels);
    } catch (const std::exception&) {
        // Nothing is drawn (no memory for a decode, for one).
    }
}

std::optional<TPoint> TImageObj::HitAt(int x, int docY) const {
    const int ix = x - DrawLeft, iy = docY - DrawTop;
    // DrawLeft and DrawTop already lie inside the link frame, so its two pixels come off the box
    // size. The point returned is in drawn pixels, not scaled to the picture's natural size.
    const int w = LinkBorder ? FBoxWidth - 2 : FBoxWidth;
    const int h = LinkBorder ? FBoxHeight - 2 : FBoxHeight;
    if (ix >= 0 && ix < w && iy >= 0 && iy < h)
        return TPoint{ix, iy};
    return std::nullopt;
}

std::optional<TUrlTarget> TImageObj::LinkAt(const TRunContext& run, int ix, int iy) const {
    const TImageMap* found = ClientMap && OwnerList ? OwnerList->FindImageMap(MapRef) : nullptr;
    // A map that is found has the last word: a point outside its areas gives no link, even inside
    // a surrounding one. If the map is not found, the surrounding link applies.
    if (const auto* map = dynamic_cast<const TMapItem*>(found))
        return map->FindArea(ix, iy);
    if (!run.Link || run.Link->Url.empty())
        return std::nullopt;
    // Works on a copy, so the coordinates added for one click don't pile up in the run's own link.
    // A click at 12, 34 appends ?12,34.
    TUrlTarget link = *run.Link;
    if (ClickMap) {
        std::string coords = "?";
        coords.append(std::to_string(ix)).append(",").append(std::to_string(iy));
        link.Url += std::u32string(coords.begin(), coords.end());
    }
    return link;
}

const TBitmap* TImageObj::GetViewBitmap() const {
    if (FKind == TKind::Animated)
        return GifViewBitmap(FPrivateGif ? *FPrivateGif : *FPicture->Animated);
    if (FKind != TKind::Still)
        return nullptr;
    // A copy is kept because the picture's decoded pixels can be let go to stay within the memory
    // budget. The copy lives as long as this image; a failed decode leaves it empty and returns
    // null.
    if (!FViewCopy)
        if (const TBitmap* full = FPicture->Still->FullPixels())
            FViewCopy = std::make_unique<TBitmap>(*full);
    return FViewCopy.get();
}

} // namespace lectorn
