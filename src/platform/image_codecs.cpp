/*
 * Reads BMP and PNG pictures from memory with QImageReader. DecodeImage first asks ReadImageSize
 * for the header's size, then decodes through a fresh buffer and reader, and stores the result
 * only when its size agrees.
 */
#include "platform/image_codecs.h"

#include "platform/qt_bitmap_data.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>

#include <cstdlib>

namespace lectorn {
namespace {

const char* FormatName(TCodecFormat format) {
    return format == TCodecFormat::Bmp ? "bmp" : "png";
}

} // namespace

bool ReadImageSize(std::string_view bytes, TCodecFormat format, int& width, int& height) {
    // fromRawData does not copy, so bytes must stay alive while the reader is in use.
    QByteArray data = QByteArray::fromRawData(bytes.data(), qsizetype(bytes.size()));
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, FormatName(format));
    const QSize size = reader.size();
    // An unreadable header gives an invalid size, whose width of -1 is caught here.
    if (size.width() <= 0 || size.height() == 0)
        return false;
    width = size.width();
    height = std::abs(size.height()); // top-down BMPs report theirs negative
    return true;
}

bool DecodeImage(std::string_view bytes, TCodecFormat format, TBitmap& out) {
    int w = 0, h = 0;
    if (!ReadImageSize(bytes, format, w, h))
        return false;
    QByteArray data = QByteArray::fromRawData(bytes.data(), qsizetype(bytes.size()));
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, FormatName(format));
    // The caller's limits, checked on the header, are the ones that count; the reader's
    // default (128 MB) would refuse pictures below them.
    reader.setAllocationLimit(1024);
    QImage img;
    // The caller checked its limits against the header's size, so a picture decoded to another
    // size is refused.
    if (!reader.read(&img) || img.isNull() || img.width() != w || img.height() != h)
        return false;
    img = img.convertToFormat(img.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                    : QImage::Format_RGB32);
    if (img.isNull())
        return false;
    out.Data().Image = std::move(img);
    return true;
}

} // namespace lectorn
