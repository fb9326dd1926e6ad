#include "app/contents_panel.h"

#include "document/block_elements.h"
#include "document/section_list.h"
#include "platform/encoding.h"
#include "util/string_helpers.h"
#include "viewer/html_viewer.h"

#include <QKeyEvent>
#include <QListWidget>
#include <QSignalBlocker>

#include <algorithm>

namespace lectorn {

std::vector<THeading> HeadingsOf(const TSectionList& document) {
    std::vector<THeading> headings;
    // A heading is a spacer of its level, its text, and a spacer of the same level.
    for (std::size_t i = 0; i + 2 < document.Count(); ++i) {
        const auto* open = dynamic_cast<const THeadingSpace*>(document[i]);
        const auto* text = dynamic_cast<const TSection*>(document[i + 1]);
        const auto* close = dynamic_cast<const THeadingSpace*>(document[i + 2]);
        if (!open || !text || !close || open->Level != close->Level || open->Level > 3 ||
            text->Chars.empty())
            continue;
        std::u32string s = text->Chars.substr(0, std::min<std::size_t>(text->Chars.size(), 200));
        for (char32_t& c : s)
            if (c < U' ')
                c = U' ';
        const QString trimmed = QString::fromStdString(ToUtf8(s)).simplified();
        if (!trimmed.isEmpty())
            headings.push_back({open->Level, trimmed.toStdString(), text->CursorStart});
        i += 1;
    }
    return headings;
}

std::optional<int> AnchorIndex(const ThtmlQuen& viewer, const std::string& name) {
    const auto it = viewer.AnchorList.find(UpperAscii(FromUtf8(name)));
    if (it == viewer.AnchorList.end())
        return std::nullopt;
    return it->second->CursorStart;
}

TContentsPanel::TContentsPanel(QWidget* parent) : QDockWidget("Contents", parent) {
    setObjectName("Contents");
    setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable);
    List = new QListWidget(this);
    setWidget(List);
    auto jump = [this](QListWidgetItem* item) {
        const int row = List->row(item);
        if (OnJump && row >= 0 && row < int(FHeadings.size()))
            OnJump(FHeadings[std::size_t(row)].Index);
    };
    // itemActivated answers Enter and (by the style) a double click; a single click jumps too.
    connect(List, &QListWidget::itemActivated, this, jump);
    connect(List, &QListWidget::itemClicked, this, jump);
}

void TContentsPanel::SetHeadings(std::vector<THeading> headings) {
    FHeadings = std::move(headings);
    const QSignalBlocker block(List);
    List->clear();
    for (const THeading& h : FHeadings)
        List->addItem(QString(4 * (h.Level - 1), ' ') + QString::fromStdString(h.Text));
}

void TContentsPanel::Follow(int placeIndex) {
    // The nearest heading at or before the place, the later of equals (a section that starts
    // its chapter): a book's own table of contents need not be in text order.
    int row = -1;
    for (std::size_t i = 0; i < FHeadings.size(); ++i)
        if (FHeadings[i].Index <= placeIndex &&
            (row < 0 || FHeadings[i].Index >= FHeadings[std::size_t(row)].Index))
            row = int(i);
    const QSignalBlocker block(List);
    if (row >= 0)
        List->setCurrentRow(row);
    else
        List->clearSelection();
}

} // namespace lectorn
