// A window showing one picture of a book at its own size (the context menu's "View image").
// Several may be open at once; each stays until the program ends.
#pragma once

#include "platform/bitmap.h"

#include <QWidget>

class QLabel;

namespace lectorn {

class TImageForm : public QWidget {
public:
    // Shows a copy of bitmap; the window belongs to owner.
    TImageForm(QWidget* owner, const TBitmap& bitmap);

    TBitmap Bitmap;
    QLabel* Image1;
};

} // namespace lectorn
