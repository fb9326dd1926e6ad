// Link and image names written as URLs, turned into local paths (UTF-8, "/" separators).
#pragma once

#include <string>
#include <string_view>

namespace lectorn {

// Percent escapes decoded (each search restarting at the start, so "%2541" gives "A"; a "%"
// first in the name or a bad escape ends decoding), "\" made "/", a "file://" prefix removed
// keeping the path's leading "/", and "|" made ":". Letter case is kept: file systems here
// are case-sensitive.
std::string UrlToLocalPath(std::string_view name);

// UrlToLocalPath, with root put in front of a result that starts with "/".
std::string UrlToServerPath(std::string_view name, std::string_view root);

} // namespace lectorn
