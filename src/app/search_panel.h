// The search panel at the side of the window (Ctrl+F): a field searched as the reader types,
// "Match case" and "Match accents", the count, and every match listed with its context and
// chapter. Matches in view are marked under the text while the panel is open; choosing one,
// Enter and Shift+Enter step through them, from the page on screen unless the current match
// is in view.
#pragma once

#include "viewer/html_viewer.h"

#include <QDockWidget>
#include <QTimer>

#include <optional>
#include <string>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;

namespace lectorn {

// A book of more text than this is searched on Enter only, not as the reader types.
inline constexpr int kSearchAsYouTypeChars = 10 * 1024 * 1024;
// The most matches the panel lists (all of them are counted, stepped through and marked).
inline constexpr std::size_t kMaxListedMatches = 1000;
// The pause after a key before the search runs.
inline constexpr int kSearchTypingDelay = 250; // ms

class TSearchPanel : public QDockWidget {
public:
    TSearchPanel(QWidget* parent, ThtmlQuen& viewer);

    // Shows the panel with the field focused and its text selected.
    void Open();
    // The book's headings, for the chapter of each match (in any order).
    void SetHeadings(std::vector<THeading> headings);
    // A new document is shown: what was found is gone; an open panel searches it again.
    void DocumentChanged();
    // Searches the field's text now.
    void Search();
    // The next (previous) match from the current one when it is in view, else from the page
    // on screen; false when there is none.
    bool Step(bool backwards);
    bool HasQuery() const;

    const std::vector<ThtmlQuen::TTextRange>& Matches() const { return FMatches; }
    // The current match's place in Matches, if any.
    std::optional<std::size_t> Current() const { return FCurrent; }

    QLineEdit* Field;
    QCheckBox *MatchCaseBox, *MatchAccentsBox;
    QLabel* CountLabel;
    QListWidget* List;
    QTimer TypingTimer;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Choose(std::size_t match);
    void Clear();
    bool InView(const ThtmlQuen::TTextRange& match);
    std::string ChapterOf(int index) const;
    TFoldOptions Options() const;

    ThtmlQuen& FViewer;
    std::vector<THeading> FHeadings; // by index
    std::vector<ThtmlQuen::TTextRange> FMatches;
    std::optional<std::size_t> FCurrent;
    // The text and options of the matches shown, so that Enter after a search steps on.
    std::optional<std::pair<std::u32string, TFoldOptions>> FSearched;
};

} // namespace lectorn
