// What a table of contents asks of the document: its headings, and where its anchors are.
#include "viewer/html_viewer.h"
#include "viewer/viewer_engine.h"

#include "document/section_text.h"
#include "platform/encoding.h"
#include "util/string_helpers.h"

#include <QString>

#include <algorithm>

namespace lectorn {

// A heading is three blocks in a row: one with a level, its text, and one with the same level
// again. Levels below the third are left out.
std::vector<THeading> ThtmlQuen::Headings() const {
    const TSectionList& doc = Doc();
    std::vector<THeading> headings;
    for (std::size_t i = 0; i + 2 < doc.Count(); ++i) {
        const std::optional<int> open = doc[i]->HeadingLevel();
        const TSectionText* text = doc[i + 1]->Text();
        if (!open || !text || doc[i + 2]->HeadingLevel() != open || *open > 3 || text->empty())
            continue;
        std::u32string s = text->substr(0, std::min<std::size_t>(text->size(), 200));
        // simplified() folds white space only, so other control characters are made spaces first.
        // A heading of nothing but blanks then comes out empty and is dropped.
        for (char32_t& c : s)
            if (c < U' ')
                c = U' ';
        const QString trimmed = QString::fromStdString(ToUtf8(s)).simplified();
        if (!trimmed.isEmpty())
            headings.push_back({*open, trimmed.toStdString(), doc[i + 1]->CursorStart});
        i += 1;
    }
    return headings;
}

// The name goes through UpperAscii before the lookup, so anchors are found only if their keys were
// stored in that form.
std::optional<int> ThtmlQuen::AnchorIndex(const std::string& name) const {
    const auto it = FEngine->Anchors.find(UpperAscii(FromUtf8(name)));
    if (it == FEngine->Anchors.end())
        return std::nullopt;
    return it->second->CursorStart;
}

} // namespace lectorn
