// What the status line says of the link under the pointer: for a link inside the book, the
// chapter it leads to (the heading the target stands at, else the one it lies under), not the
// raw "#link2HCH0050"; any other link as it stands.
#pragma once

#include "viewer/html_viewer.h"

#include <string>
#include <vector>

namespace lectorn {

// headings: the book's contents entries (its headings, or an EPUB's table of contents).
std::string LinkStatusText(ThtmlQuen& viewer, const std::vector<THeading>& headings,
                           const std::string& src);

} // namespace lectorn
