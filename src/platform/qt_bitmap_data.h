// Platform internals: the QImage behind a TBitmap.
#pragma once

#include "platform/bitmap.h"

#include <QImage>

namespace lectorn {

class TBitmapData {
public:
    QImage Image;
};

} // namespace lectorn
