/*
 * Sets up a picture in a window of its own: Qt::Window keeps it top-level despite its owner, and
 * the label and client area take the bitmap's size.
 */
#include "app/image_form.h"

#include "platform/qt_bitmap_data.h"

#include <QLabel>
#include <QPixmap>

namespace lectorn {

TImageForm::TImageForm(QWidget* owner, const TBitmap& bitmap)
    : QWidget(owner, Qt::Window), Bitmap(bitmap), Image1(new QLabel(this)) {
    setWindowTitle(QString());
    Image1->setPixmap(QPixmap::fromImage(Bitmap.Data().Image));
    Image1->setGeometry(0, 0, Bitmap.Width(), Bitmap.Height());
    // The client area is exactly the picture.
    resize(Bitmap.Width(), Bitmap.Height());
}

} // namespace lectorn
