// What a box in the text tells the layout about its size and place: images implement it, and
// the indent manager registers the floating ones.
#pragma once

#include "host/placement.h"

namespace lectorn {

class TFloatingBox {
public:
    virtual ~TFloatingBox() = default;
    virtual int BoxWidth() const = 0;
    virtual int BoxHeight() const = 0;
    // The space kept free beside a float (HSPACE).
    virtual int SideSpace() const = 0;
    virtual TPlacement Placement() const = 0;
    bool Floats() const { return IsFloat(Placement()); }
    // X of the float relative to the cell's left edge, set when it is registered.
    int FloatX = 0;
};

} // namespace lectorn
