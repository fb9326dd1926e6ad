/*
 * Renders a laid-out document as text: a header with its block and cursor counts, then the dump of
 * its blocks.
 */
#include "document/layout_dump.h"

#include "document/section_list.h"

namespace lectorn {

std::string DumpLayout(const TSectionList& document) {
    std::string out = "document blocks=" + std::to_string(document.Count()) +
                      " cursors=" + std::to_string(document.IndexCount) + "\n";
    document.Dump(out, 1);
    return out;
}

} // namespace lectorn
