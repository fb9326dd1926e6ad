#include "images/image_obj.h"

#include "images/bitmap_cache.h"
#include "images/image_loaders.h"
#include "images/map_item.h"
#include "images/picture.h"
#include "platform/encoding.h"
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

TImageObj::TImageObj(int textPos, const TAttributeList& attributes) : TextPos(textPos) {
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
                Placement = TPlacement::Top;
            else if (v == U"MIDDLE" || v == U"ABSMIDDLE")
                Placement = TPlacement::Middle;
            else if (v == U"LEFT")
                Placement = TPlacement::Left;
            else if (v == U"RIGHT")
                Placement = TPlacement::Right;
            break;
        }
        case symBORDER:
            BorderOff = a->IntValue == 0;
            break;
        case symWIDTH:
            if (a->Text.find(U'%') != std::u32string::npos) {
                if (a->IntValue >= 1 && a->IntValue <= 100) {
                    AttrWidth = a->IntValue;
                    WidthIsPercent = true;
                }
            } else {
                AttrWidth = a->IntValue;
                WidthIsPercent = false;
            }
            break;
        case symHEIGHT:
            AttrHeight = std::max(1, a->IntValue);
            break;
        case symHSPACE:
            SideSpace = std::min(20, std::abs(a->IntValue));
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
    if (FCached)
        ImageCache.ReleaseImage(TStringBitmapList::KeyOf(SrcName));
}

bool TImageObj::IsPlaceholder() const {
    const bool imagesOn = OwnerList ? OwnerList->ShowImages() : true;
    return !imagesOn || FKind == TKind::Missing || FKind == TKind::Pending ||
           (FKind == TKind::Still && FStill->Broken());
}

void TImageObj::FetchPicture(TImageHost& host) {
    const TImageRequestHandler* handler = host.ImageRequestHandler();
    if (!SrcName.empty()) {
        if (!handler)
            SrcName = FromUtf8(host.ExpandSourceName(ToUtf8(SrcName)));
        if (host.IsDeferred(SrcName)) {
            FKind = TKind::Pending;
            return;
        }
        const TFetchResult r = FetchImage(SrcName, TranspKind, handler);
        if (r.Picture) {
            FCached = true;
            FMask = r.Mask;
            TranspKind = r.TranspKind;
            if (r.Picture.Animated) {
                // Each image animates on its own: the first user shows the cached one.
                FAnimated = r.Picture.Animated;
                if (r.FromCache && (FPrivateGif = GifCreateCopy(*r.Picture.Animated)))
                    FAnimated = FPrivateGif.get();
                FKind = TKind::Animated;
                host.AddAnimated(*FAnimated);
            } else {
                FStill = r.Picture.Still;
                FKind = TKind::Still;
            }
            return;
        }
        if (r.Delay) {
            FKind = TKind::Pending;
            host.AddDeferred(SrcName, *this);
            return;
        }
    }
    FKind = TKind::Missing;
    FMask = MissingImageMask.get();
    TranspKind = TTranspKind::CornerColor;
}

void TImageObj::Arrange(TImageHost& host, TCanvas& canvas, int availWidth, const TImageRun& run) {
    OwnerList = &host;
    const bool imagesOn = host.ShowImages();
    if (imagesOn && FKind == TKind::None)
        FetchPicture(host);
    // A picture that turned out broken when drawn is the missing placeholder from then on.
    const bool missing = FKind == TKind::Missing || (FKind == TKind::Still && FStill->Broken());
    const bool pendingSize = !imagesOn || FKind == TKind::Pending || FKind == TKind::None;
    int naturalW = kPlaceholderIcon, naturalH = kPlaceholderIcon;
    if (!pendingSize && FKind == TKind::Still) {
        naturalW = FStill->Width();
        naturalH = FStill->Height();
    } else if (!pendingSize && FKind == TKind::Animated) {
        naturalW = GifScreenWidth(*FAnimated);
        naturalH = GifScreenHeight(*FAnimated);
    }
    const bool placeholder = missing || pendingSize;
    if (!SizeFixed) {
        if (placeholder) {
            if (AttrWidth != 0 && AttrHeight != 0 && !WidthIsPercent) {
                DrawnWidth = AttrWidth;
                DrawnHeight = AttrHeight;
                SizeFixed = true;
            } else {
                DrawnWidth = kPlaceholderIcon;
                DrawnHeight = kPlaceholderIcon;
            }
        } else if (WidthIsPercent) {
            DrawnWidth = MulDiv(availWidth, AttrWidth, 100);
            DrawnHeight = AttrHeight != 0 ? AttrHeight : naturalH;
        } else {
            if (AttrWidth != 0 && AttrHeight != 0) {
                DrawnWidth = AttrWidth;
                DrawnHeight = AttrHeight;
            } else if (AttrHeight != 0) {
                DrawnHeight = AttrHeight;
                DrawnWidth = naturalH > 0 ? MulDiv(AttrHeight, naturalW, naturalH) : naturalW;
            } else if (AttrWidth != 0) {
                DrawnWidth = AttrWidth;
                DrawnHeight = naturalW > 0 ? MulDiv(AttrWidth, naturalH, naturalW) : naturalH;
            } else {
                DrawnWidth = naturalW;
                DrawnHeight = naturalH;
            }
            SizeFixed = true;
        }
    }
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
    BoxHeight = DrawnHeight;
    BoxWidth = DrawnWidth;
    LinkBorder = run.IsLink() && !BorderOff;
    if (LinkBorder) {
        BoxHeight += 2;
        BoxWidth += 2;
    }
}

void TImageObj::Draw(TCanvas& canvas, int x, const TImageRun& run, int yBaseline, int yTop) {
    const int viewTop = OwnerList ? OwnerList->ViewTop() : 0;
    const bool imagesOn = OwnerList ? OwnerList->ShowImages() : true;
    yTop -= viewTop;
    yBaseline -= viewTop;
    const bool placeholder = IsPlaceholder();
    canvas.Brush.Style = TBrushStyle::Clear;
    const TColor fontColor = canvas.Font.Color();
    UseLabelFont(canvas);
    int t = yTop;
    if (Placement == TPlacement::Middle)
        t = yBaseline + run.Descent - run.TmHeight / 2 - BoxHeight / 2;
    else if (Placement == TPlacement::Bottom)
        t = yBaseline - BoxHeight;
    int d = placeholder ? 4 : 0;
    if (LinkBorder)
        ++d;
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
        canvas.Pen.Color = run.LinkColor;
        canvas.Pen.Style = TPenStyle::Solid;
        canvas.Font.SetColor(run.LinkColor);
        if (placeholder && !AltText.empty())
            WrapTextInRect(canvas, x + 24, t + 4, x + DrawnWidth - 2, t + DrawnHeight - 1, AltText);
        canvas.Brush.Style = TBrushStyle::Clear;
        canvas.Rectangle(x, t, x + BoxWidth, t + BoxHeight);
    }
}

void TImageObj::DrawPicture(TCanvas& canvas, int px, int py, bool imagesOn) {
    DrawLeft = px;
    DrawTop = py + (OwnerList ? OwnerList->ViewTop() : 0);
    try {
        if (!imagesOn || FKind == TKind::Pending || FKind == TKind::None) {
            canvas.Draw(px, py, *PendingImageBitmap);
            return;
        }
        if (FKind == TKind::Animated) {
            GifDrawAt(*FAnimated, canvas, px, py, DrawnWidth, DrawnHeight);
            return;
        }
        const TBitmap* pixels = FKind == TKind::Still ? FStill->PixelsFor(DrawnWidth, DrawnHeight)
                                                      : nullptr;
        if (!pixels) { // missing, or broken data found now
            StretchTransparent(canvas, *MissingImageBitmap, *MissingImageMask, px, py,
                               kPlaceholderIcon, kPlaceholderIcon);
            return;
        }
        if (FMask && TranspKind != TTranspKind::Opaque)
            StretchTransparent(canvas, *pixels, *FMask, px, py, DrawnWidth, DrawnHeight);
        else
            canvas.StretchDraw(TRect{px, py, px + DrawnWidth, py + DrawnHeight}, *pixels);
    } catch (const std::exception&) {
        // Nothing is drawn (no memory for a decode, for one).
    }
}

bool TImageObj::Hit(int x, int y, int& ix, int& iy) const {
    ix = x - DrawLeft;
    iy = y - DrawTop;
    const int w = LinkBorder ? BoxWidth - 2 : BoxWidth;
    const int h = LinkBorder ? BoxHeight - 2 : BoxHeight;
    return ix >= 0 && ix < w && iy >= 0 && iy < h;
}

std::optional<TUrlTarget> TImageObj::LinkAt(const TUrlTarget* runLink, int ix, int iy) const {
    const TMapItem* map = ClientMap && OwnerList ? OwnerList->FindMap(MapRef) : nullptr;
    if (map)
        return map->FindArea(ix, iy);
    if (!runLink || runLink->Url.empty())
        return std::nullopt;
    TUrlTarget link;
    link.Url = runLink->Url;
    link.Target = runLink->Target;
    if (ClickMap) {
        const std::string coords = "?" + std::to_string(ix) + "," + std::to_string(iy);
        link.Url += std::u32string(coords.begin(), coords.end());
    }
    return link;
}

const TBitmap* TImageObj::GetViewBitmap() {
    if (FKind == TKind::Animated)
        return GifViewBitmap(*FAnimated);
    if (FKind != TKind::Still)
        return nullptr;
    if (!FViewCopy)
        if (const TBitmap* full = FStill->FullPixels())
            FViewCopy = std::make_unique<TBitmap>(*full);
    return FViewCopy.get();
}

TImageObj* TImageObjList::ImageAtIndex(int pos) const {
    for (std::size_t i = 0; i < Count(); ++i)
        if ((*this)[i]->TextPos == pos)
            return (*this)[i];
    return nullptr;
}

int TImageObjList::DistanceToNextImage(int pos) const {
    for (std::size_t i = 0; i < Count(); ++i)
        if ((*this)[i]->TextPos >= pos)
            return (*this)[i]->TextPos - pos;
    return 9999;
}

TImageObj* TImageObjList::ImageAtPoint(int x, int y, int& ix, int& iy) const {
    for (std::size_t i = 0; i < Count(); ++i)
        if ((*this)[i]->Hit(x, y, ix, iy))
            return (*this)[i];
    return nullptr;
}

} // namespace lectorn
