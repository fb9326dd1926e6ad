// A font whose size is kept relative to the document's default size, so changing the reader's
// default size rescales every run without rebuilding the document.
#pragma once

#include "document/document_defaults.h"
#include "platform/font.h"

namespace lectorn {

class TMyFont : public TFont {
public:
    TMyFont() = default;
    TMyFont(const TMyFont& other) = default;
    TMyFont& operator=(const TMyFont& other) {
        Assign(other);
        return *this;
    }
    // Copies BaseSize and Fixed too, then every font attribute.
    void Assign(const TMyFont& other) {
        BaseSize = other.BaseSize;
        Fixed = other.Fixed;
        TFont::Assign(other);
    }

    // Size in points at the document's FontSize, from a size at default size 12.
    void SetBaseSize(const TDocumentDefaults& list, int size);
    // Face, charset and size from the document defaults, and the given colour.
    void ApplyDefaults(const TDocumentDefaults& list, TColor color);

    int BaseSize = 12;  // points at a default size of 12
    bool Fixed = false; // takes the fixed-pitch face
};

} // namespace lectorn
