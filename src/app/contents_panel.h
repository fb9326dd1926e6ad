// A side panel listing the book's headings (levels 1 to 3, indented by level), or an EPUB's
// own table of contents (nested as deep as it is): it follows the reading place and jumps to
// a heading on a click or Enter.
#pragma once

#include "viewer/html_viewer.h"

#include <QDockWidget>

#include <functional>
#include <optional>
#include <string>
#include <vector>

class QListWidget;

namespace lectorn {

class TContentsPanel : public QDockWidget {
public:
    explicit TContentsPanel(QWidget* parent);

    void SetHeadings(std::vector<THeading> headings);
    // Marks the last heading at or before the reading place.
    void Follow(int placeIndex);
    const std::vector<THeading>& Headings() const { return FHeadings; }

    QListWidget* List;
    // A heading was chosen: go to its index.
    std::function<void(int index)> OnJump;

private:
    std::vector<THeading> FHeadings;
};

} // namespace lectorn
