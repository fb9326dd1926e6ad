/*
 * Turns a cursor number into a QCursor: a positive one uses the picture and hot spot from
 * ScreenCursorImage, the others a stock Qt shape.
 */
#include "platform/qt_cursor.h"

#include "platform/qt_bitmap_data.h"

#include <QPixmap>

namespace lectorn {

QCursor ToQCursor(TCursor cursor) {
    if (cursor > 0) {
        if (const TCursorImage* img = ScreenCursorImage(cursor))
            return QCursor(QPixmap::fromImage(img->Image.Data().Image), img->HotX, img->HotY);
        // A positive number without a picture gets the arrow, like unlisted numbers below.
        return QCursor(Qt::ArrowCursor);
    }
    switch (cursor) {
    case crCross:
        return QCursor(Qt::CrossCursor);
    case crIBeam:
        return QCursor(Qt::IBeamCursor);
    case crHourGlass:
        return QCursor(Qt::WaitCursor);
    case crHandPoint:
        return QCursor(Qt::PointingHandCursor);
    default:
        return QCursor(Qt::ArrowCursor);
    }
}

} // namespace lectorn
