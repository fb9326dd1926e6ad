/*
 * Passes text and pictures between the program and Qt's clipboard. Each function first checks that
 * the application object exists, so without one the setters do nothing and the readers return
 * empty results.
 */
#include "platform/clipboard.h"

#include "platform/qt_bitmap_data.h"

#include <QClipboard>
#include <QGuiApplication>

namespace lectorn {

void SetClipboardText(const std::string& utf8) {
    if (QClipboard* clip = qGuiApp ? QGuiApplication::clipboard() : nullptr)
        clip->setText(QString::fromStdString(utf8));
}

std::string ClipboardText() {
    if (QClipboard* clip = qGuiApp ? QGuiApplication::clipboard() : nullptr)
        return clip->text().toStdString();
    return {};
}

bool HasSelectionClipboard() {
    return qGuiApp && QGuiApplication::clipboard()->supportsSelection();
}

void SetSelectionClipboardText(const std::string& utf8) {
    // Also covers the missing application, so the clipboard can be used directly below.
    if (HasSelectionClipboard())
        QGuiApplication::clipboard()->setText(QString::fromStdString(utf8), QClipboard::Selection);
}

void SetClipboardBitmap(const TBitmap& bitmap) {
    if (QClipboard* clip = qGuiApp ? QGuiApplication::clipboard() : nullptr)
        clip->setImage(bitmap.Data().Image);
}

TBitmap ClipboardBitmap() {
    TBitmap b;
    // Converting to RGB32 drops any alpha, giving the opaque pixel layout; a null image stays
    // null, which leaves the bitmap empty.
    if (QClipboard* clip = qGuiApp ? QGuiApplication::clipboard() : nullptr)
        b.Data().Image = clip->image().convertToFormat(QImage::Format_RGB32);
    return b;
}

} // namespace lectorn
