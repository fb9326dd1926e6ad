// The lookup every image and background of a document goes through: the cache first, then the
// owner's image-request handler when there is one, else the file.
#pragma once

#include "host/document_host.h"
#include "images/bitmap_cache.h"
#include "util/memory_stream.h"

#include <functional>
#include <string>
#include <string_view>

namespace lectorn {

// Answers a picture's SRC with a stream of its bytes, with DeferStream for "not yet", or with
// nullptr. The stream stays the handler's.
using TImageRequestHandler = std::function<void(const std::string& SRC, TMemoryStream*& Stream)>;

// name is the full local path without a handler, the SRC as written with one. asked is what
// the caller wants (TRANSP asks for CornerColor). A picture found or made is taken (one more
// user), so the caller releases it by name when it lets go.
TFetchedPicture FetchImage(std::u32string_view name, TTranspKind asked,
                           const TImageRequestHandler* handler);

} // namespace lectorn
