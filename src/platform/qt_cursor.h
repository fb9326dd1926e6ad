// Bridge for Qt-side code: the QCursor for a cursor number.
#pragma once

#include "platform/cursors.h"

#include <QCursor>

namespace lectorn {

QCursor ToQCursor(TCursor cursor);

} // namespace lectorn
