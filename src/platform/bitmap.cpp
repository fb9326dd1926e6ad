/*
 * Stores a picture as a QImage behind a pointer, in RGB32 when opaque or premultiplied ARGB32 with
 * alpha. Constructors and loaders choose the format; the pixel methods then ask the image whether
 * it has alpha before storing a value. Colours go in through ToQRgb, which resolves system colours
 * first, and are un-premultiplied when read as a TColor. Data() hands out the image itself, so
 * code that replaces it must keep to these formats.
 */
#include "platform/bitmap.h"

#include "platform/qt_bitmap_data.h"

#include <algorithm>

namespace lectorn {
namespace {

QRgb ToQRgb(TColor color, int alpha = 255) {
    const TColor c = ColorToRGB(color);
    return qRgba(GetRValue(c), GetGValue(c), GetBValue(c), alpha);
}

} // namespace

TBitmap::TBitmap() : FData(std::make_unique<TBitmapData>()) {}

TBitmap::TBitmap(int width, int height, bool withAlpha) : TBitmap() {
    // A zero or negative size gives a null QImage, which Empty() reports.
    FData->Image = QImage(std::max(width, 0), std::max(height, 0),
                          withAlpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    FData->Image.fill(withAlpha ? Qt::transparent : Qt::black);
}

TBitmap::TBitmap(const TBitmap& other) : FData(std::make_unique<TBitmapData>(*other.FData)) {}

TBitmap& TBitmap::operator=(const TBitmap& other) {
    if (this != &other)
        *FData = *other.FData;
    return *this;
}

TBitmap::TBitmap(TBitmap&& other) noexcept : FData(std::move(other.FData)) {
    // The methods use FData without a null check, so the source gets a fresh empty image and stays
    // usable.
    other.FData = std::make_unique<TBitmapData>();
}

TBitmap& TBitmap::operator=(TBitmap&& other) noexcept {
    std::swap(FData, other.FData);
    return *this;
}

TBitmap::~TBitmap() = default;

int TBitmap::Width() const {
    return FData->Image.width();
}
int TBitmap::Height() const {
    return FData->Image.height();
}
bool TBitmap::Empty() const {
    return FData->Image.isNull() || Width() == 0 || Height() == 0;
}
bool TBitmap::HasAlpha() const {
    return FData->Image.hasAlphaChannel();
}

TBitmap TBitmap::Unfilled(int width, int height) {
    TBitmap b;
    b.FData->Image = QImage(std::max(width, 0), std::max(height, 0), QImage::Format_RGB32);
    return b;
}

void TBitmap::SetSize(int width, int height) {
    // Read before the assignment replaces the image. A null image has no alpha channel, so
    // resizing an empty bitmap gives an opaque one.
    const bool alpha = HasAlpha();
    *this = TBitmap(width, height, alpha);
}

TColor TBitmap::Pixel(int x, int y) const {
    const QImage& img = FData->Image;
    if (!img.valid(x, y))
        return clBlack;
    // Red 200 at alpha 128 is stored as 100 and reads back as 199, so a translucent colour may
    // lose a step.
    const QRgb p = qUnpremultiply(img.pixel(x, y));
    return RGB(qRed(p), qGreen(p), qBlue(p));
}

void TBitmap::SetPixel(int x, int y, TColor color) {
    SetPixelAlpha(x, y, color, 255);
}

void TBitmap::SetPixelAlpha(int x, int y, TColor color, int alpha) {
    QImage& img = FData->Image;
    if (!img.valid(x, y))
        return;
    // Without an alpha channel the alpha is forced to 255; otherwise premultiplying would darken
    // the colour.
    img.setPixel(x, y, qPremultiply(ToQRgb(color, img.hasAlphaChannel() ? alpha : 255)));
}

int TBitmap::PixelAlpha(int x, int y) const {
    const QImage& img = FData->Image;
    return img.valid(x, y) ? qAlpha(img.pixel(x, y)) : 0;
}

void TBitmap::Fill(TColor color) {
    // The colour carries alpha 255, so a bitmap with alpha becomes fully opaque.
    FData->Image.fill(QColor::fromRgba(ToQRgb(color)));
}

// QImage copies share pixels until written. The non-const scanLine detaches first, so writing
// through the row leaves other copies alone.
std::uint32_t* TBitmap::ScanLine(int y) {
    QImage& img = FData->Image;
    return y >= 0 && y < img.height() ? reinterpret_cast<std::uint32_t*>(img.scanLine(y)) : nullptr;
}

const std::uint32_t* TBitmap::ScanLine(int y) const {
    const QImage& img = FData->Image;
    return y >= 0 && y < img.height() ? reinterpret_cast<const std::uint32_t*>(img.constScanLine(y))
                                      : nullptr;
}

bool TBitmap::LoadFromBmpData(std::string_view bytes) {
    QImage img;
    if (!img.loadFromData(reinterpret_cast<const uchar*>(bytes.data()), int(bytes.size()), "BMP"))
        return false;
    FData->Image = img.convertToFormat(img.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                             : QImage::Format_RGB32);
    return true;
}

bool TBitmap::SaveToPng(const std::string& path) const {
    return FData->Image.save(QString::fromStdString(path), "PNG");
}

bool TBitmap::LoadFromPngFile(const std::string& path) {
    QImage img;
    if (!img.load(QString::fromStdString(path), "PNG"))
        return false;
    // Unlike the BMP loader, this drops any alpha, so the result is opaque.
    FData->Image = img.convertToFormat(QImage::Format_RGB32);
    return true;
}

TBitmapData& TBitmap::Data() {
    return *FData;
}
const TBitmapData& TBitmap::Data() const {
    return *FData;
}

} // namespace lectorn
