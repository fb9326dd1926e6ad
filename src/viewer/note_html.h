// Notes shown in place are the book's own text made HTML again (viewer_notes.cpp).
#pragma once

#include <string>

namespace lectorn {

class TSection;

// Appends a paragraph's text from index start as HTML: each run's weight, slant, script
// position and link, its pictures and controls left out.
void AppendSectionHtml(std::string& html, const TSection& section, int start);

} // namespace lectorn
