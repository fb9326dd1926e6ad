// What an image object asks of the document it stands in, and of the font run around it. The
// document implements the host, so the images library needs nothing of the document's own.
#pragma once

#include "html/attributes.h"
#include "images/fetch_image.h"
#include "platform/colors.h"

#include <string>
#include <string_view>

namespace lectorn {

class TImageObj;
class TMapItem;

class TImageHost {
public:
    virtual ~TImageHost() = default;
    // The owner's image-request handler; null when it has none (pictures are files then).
    virtual const TImageRequestHandler* ImageRequestHandler() const = 0;
    // A source name made a full path (relative to the book and its BASE).
    virtual std::string ExpandSourceName(const std::string& name) = 0;
    virtual bool ShowImages() const = 0;
    // The document's scroll offset: document Y minus window Y.
    virtual int ViewTop() const = 0;
    // The page's background colour (placeholder frames are drawn to suit it).
    virtual TColor PageBackground() const = 0;
    // The list of pictures the handler has put off: whether src (compared ignoring case) is on
    // it, and putting it there.
    virtual bool IsDeferred(std::u32string_view src) const = 0;
    virtual void AddDeferred(std::u32string_view src, TImageObj& image) = 0;
    // The map of that NAME (upper case, compared exactly), null when there is none.
    virtual const TMapItem* FindMap(std::u32string_view name) const = 0;
    // An animated picture shown in the document, stepped by its timer from now on.
    virtual void AddAnimated(TGIFImage& gif) = 0;
};

// The font run an image stands in: its link decides the frame, its metrics the middle.
struct TImageRun {
    const TUrlTarget* Link = nullptr; // null or empty URL when the run is no link
    TColor LinkColor = clBlue;        // the run's font colour
    int Descent = 0;
    int TmHeight = 0;
    bool IsLink() const { return Link && !Link->Url.empty(); }
};

} // namespace lectorn
