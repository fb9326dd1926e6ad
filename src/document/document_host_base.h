// What a host answers from its document: the lists the objects in its text join (animations,
// images waiting for their picture, image maps) and the page's state (pictures shown or fitted
// to the column, the view's top, the background). Both kinds of host start from it: the viewer,
// and the standalone host of a document no view shows (document/section_list.h).
#pragma once

#include "host/document_host.h"

namespace lectorn {

class TSectionList;

class TDocumentHostBase : public TDocumentHost {
public:
    bool ShowsImages() const override;
    bool FitsPictures() const override;
    void AddAnimation(TAnimatedPicture& picture) override;
    bool IsDeferred(const std::u32string& source) const override;
    void DeferImage(const std::u32string& source, TPictureClient& waiting) override;
    TImageMap* FindImageMap(const std::u32string& name) override;
    int DocumentViewTop() const override;
    TColor PageBackground() const override;

protected:
    // document: the one answered for; it may still be being made, and is asked nothing yet.
    explicit TDocumentHostBase(TSectionList* document = nullptr) : FServed(document) {}
    void Serve(TSectionList& document) { FServed = &document; }

private:
    TSectionList* FServed;
};

} // namespace lectorn
