// The mark-up of a Kindle book's text written as the engine's HTML, one text (the old format's
// single one) or part (the newer format's files) at a time. The text is scanned once as tags
// and text, without trusting it to be well formed: links, pictures and anchors are made the
// book's own through the hooks, and nothing reaches the disk or runs. Scripts, comments (which
// could be include commands), embedded media and the head's content stay out; the head's style
// sheets are gathered.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace lectorn {

// What the writer asks of the book. Attribute values are given as written, entities and all.
struct TMarkupHooks {
    // The text is in Windows-1252 (else UTF-8); what is written is UTF-8.
    bool Cp1252 = false;
    // The HREF of a link, from its href or filepos attribute (Attr is "href" or "filepos").
    std::function<std::string(std::string_view attr, std::string_view value)> Link;
    // The SRC of a picture, from its src or recindex attribute; "" for none of the book's.
    std::function<std::string(std::string_view attr, std::string_view value)> Picture;
    // The text of a style sheet a LINK element names; none when it is not one of the book's.
    std::function<std::optional<std::string>(std::string_view href)> LinkedSheet;
    // Anchors by text offset, sorted: each is written before the first token that starts at or
    // after its offset (a link target in the middle of a tag lands just after the tag).
    const std::vector<std::pair<std::size_t, std::string>>* PlacedAnchors = nullptr;
    // The anchor to write before an element that carries this aid or id value, if any.
    std::function<const std::string*(std::string_view attr, std::string_view value)> ElementAnchor;
};

struct TMarkupPart {
    std::string Body;                // the body's mark-up
    std::vector<std::string> Sheets; // style sheets, in the order met
};

// Appends the part of text's body (and its sheets) to part. Linear in the text's size.
void WriteMarkup(std::string_view text, const TMarkupHooks& hooks, TMarkupPart& part);

} // namespace lectorn
