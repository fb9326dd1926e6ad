/*
 * Finds a picture in ImageCache or makes one from the handler's stream or from a file, then caches
 * what it made. Both sources fill a TMade with either a still picture, perhaps with a mask, or an
 * animated GIF; TakeGif and TakeBitmap do most of the filling, and a TMade with neither picture
 * means failure. GIFs and corner-colour masks need pixels at once, while other pictures may get by
 * with their header until they are drawn. A failed or deferred request adds nothing to the cache,
 * so the next call for the same name tries again.
 */
#include "images/fetch_image.h"

#include "images/image_loaders.h"
#include "images/picture.h"
#include "platform/encoding.h"
#include "util/process_objects.h"
#include "util/string_helpers.h"

namespace lectorn {
namespace {

// Holds either Still or Animated once loading succeeds, not both. Kind only counts when Mask is
// set.
struct TMade {
    std::unique_ptr<TStillPicture> Still;
    TGifPtr Animated;
    std::unique_ptr<TBitmap> Mask;
    TTranspKind Kind = TTranspKind::Opaque;
};

// A single-frame GIF becomes a plain picture with its own mask, or one of its lower-left
// colour when TRANSP asks for it; an animated one stays a GIF.
void TakeGif(TGifPtr gif, bool singleFrame, TTranspKind asked, TMade& made) {
    if (!singleFrame) {
        made.Animated = std::move(gif);
        return;
    }
    // Without a first frame made stays empty, and the caller then tries the ordinary image loader
    // on the same data.
    const TBitmap* first = GifFirstFrameBitmap(*gif);
    if (!first)
        return;
    // The frame and its mask belong to the GIF, which is destroyed when this function returns, so
    // both are copied.
    auto bitmap = std::make_unique<TBitmap>(*first);
    if (GifAnyTransparent(*gif)) {
        if (const TBitmap* mask = GifFirstFrameMask(*gif)) {
            made.Mask = std::make_unique<TBitmap>(*mask);
            made.Kind = TTranspKind::GifColor;
        }
    } else if (asked == TTranspKind::CornerColor) {
        made.Mask = BuildMask(*bitmap, false, 0);
        if (made.Mask)
            made.Kind = TTranspKind::CornerColor;
    }
    made.Still = std::make_unique<TStillPicture>(std::move(bitmap));
}

void TakeBitmap(std::unique_ptr<TBitmap> bitmap, std::unique_ptr<TBitmap> mask, TTranspKind kind,
                TMade& made) {
    if (!bitmap)
        return;
    made.Still = std::make_unique<TStillPicture>(std::move(bitmap));
    made.Mask = std::move(mask);
    // A loader that gives no mask makes the picture opaque, whatever kind was asked for.
    made.Kind = made.Mask ? kind : TTranspKind::Opaque;
}

} // namespace

TFetchedPicture FetchImage(std::u32string_view name, TTranspKind asked,
                           const TImageRequestHandler* handler) {
    TFetchedPicture result;
    if (name.empty())
        return result;
    const std::u32string key = TStringBitmapList::KeyOf(name);
    if (const int index = ImageCache.IndexOf(key); index >= 0) {
        TBitmapItem& item = ImageCache.Item(index);
        result.Picture = ImageCache.TakeImage(index);
        result.FromCache = true;
        TPicture& picture = *result.Picture;
        if (picture.Still) {
            // A GIF's own transparency wins over what the caller asks. A corner mask left by an
            // earlier caller is only reported to callers that ask for CornerColor; the others see
            // the default kind.
            if (item.TranspKind == TTranspKind::GifColor) {
                result.TranspKind = int(TTranspKind::GifColor);
            } else if (asked == TTranspKind::CornerColor) {
                // The mask is made on the first TRANSP use and kept for later ones.
                if (!picture.Mask)
                    if (const TBitmap* pixels = picture.Still->FullPixels())
                        picture.Mask = BuildMask(*pixels, false, 0);
                if (picture.Mask) {
                    item.TranspKind = TTranspKind::CornerColor;
                    result.TranspKind = int(TTranspKind::CornerColor);
                }
            }
        }
        return result;
    }

    TMade made;
    if (handler && *handler) {
        TMemoryStream* stream = nullptr;
        (*handler)(ToUtf8(name), stream);
        // The null test comes first so that a null answer cannot match a DeferStream that is
        // itself null.
        if (stream && stream == DeferStream.get()) {
            result.Delay = true;
            return result;
        }
        if (!stream || stream->Data.empty())
            return result;
        const bool gif = IsGifFormat(ImageFormatOf(stream->Data));
        if (stream->ReadAgain && !gif && asked != TTranspKind::CornerColor) {
            // Only the header now; the bytes are read again when the picture is drawn.
            made.Still = TStillPicture::FromSource(stream->Data, stream->ReadAgain);
        } else {
            // Decoded now and held whole: from all of the picture's bytes.
            TMemoryStream whole;
            // The handler's stream is left as it is: the full bytes go into a local one, and the
            // pointer is turned to that for the loaders below.
            if (stream->ReadAgain) {
                auto bytes = stream->ReadAgain();
                if (!bytes)
                    return result;
                whole.Data = std::move(*bytes);
                stream = &whole;
            }
            if (gif) {
                bool single = true;
                if (TGifPtr decoded = GifFromStream(single, *stream))
                    TakeGif(std::move(decoded), single, asked, made);
            }
            // Reached with nothing made both for other formats and for a GIF the decoder refused.
            if (!made.Still && !made.Animated) {
                TTranspKind kind = asked;
                std::unique_ptr<TBitmap> mask;
                auto bitmap = LoadStreamWithMask(*stream, kind, mask);
                TakeBitmap(std::move(bitmap), std::move(mask), kind, made);
            }
        }
    } else {
        const std::string path = ToUtf8(name);
        // Files are sorted by extension, streams by their content.
        if (UpperExtension(path) == ".GIF") {
            bool single = true;
            if (TGifPtr gif = GifFromFile(path, single))
                TakeGif(std::move(gif), single, asked, made);
        }
        if (!made.Still && !made.Animated) {
            // A corner mask is built from pixels, so this case cannot wait for the first paint.
            if (asked == TTranspKind::CornerColor) {
                TTranspKind kind = asked;
                std::unique_ptr<TBitmap> mask;
                auto bitmap = LoadImageWithMask(path, kind, mask);
                TakeBitmap(std::move(bitmap), std::move(mask), TTranspKind::CornerColor, made);
            } else {
                // Only the header is read now; pixels wait for the first paint.
                made.Still = TStillPicture::FromFile(path);
            }
        }
    }
    if (!made.Still && !made.Animated)
        return result;

    auto picture = std::make_shared<TPicture>();
    picture->Still = std::move(made.Still);
    picture->Animated = std::move(made.Animated);
    picture->Mask = std::move(made.Mask);
    auto item = std::make_unique<TBitmapItem>();
    item->Picture = picture;
    // A picture whose header alone was read has no mask yet and is stored as opaque; a later
    // TRANSP request that finds it in the cache adds the mask.
    item->TranspKind = picture->Mask ? made.Kind : TTranspKind::Opaque;
    result.Picture = std::move(picture);
    // Read before the item is moved into the cache on the next line.
    result.TranspKind = int(item->TranspKind);
    ImageCache.AddObject(key, std::move(item));
    return result;
}

} // namespace lectorn
