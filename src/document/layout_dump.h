// The structural dump of a laid-out document: one line per block (kind, document Y of its top,
// FlowHeight, CoverHeight, cursor range) and, for text, one line per text line (top Y, x,
// heights before + band + after, descent, length, text). Layout tests compare it exactly.
#pragma once

#include <string>

namespace lectorn {

class TSectionList;

std::string DumpLayout(const TSectionList& document);

} // namespace lectorn
