/*
 * Runs the search panel: typing, Enter or a switch leads to Search, which gathers the matches,
 * fills the list, marks the text and picks a match. Step moves on from there, and both end in
 * Choose, which selects the match in the viewer and in the list. List row i stands for
 * FMatches[i], and FMatches must be in order of position, as the binary searches rely on it.
 * FSearched records the query behind the matches, which tells Step whether they still answer the
 * field.
 */
#include "app/search_panel.h"

#include "platform/encoding.h"
#include "util/limits.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>

namespace lectorn {
namespace {

// Context shown around a match in the list: about 60 characters, a third of them before it.
constexpr int kContextChars = 60;
constexpr int kContextBefore = 20;

// "34 012": thousands set apart, as a count is read.
QString Grouped(std::size_t n) {
    QString digits = QString::number(qulonglong(n));
    for (qsizetype i = digits.size() - 3; i > 0; i -= 3)
        digits.insert(i, QChar(0x202F));
    return digits;
}

// A light marker under dark text, a dark one under light text.
TColor MarkColourOn(TColor background) {
    // A system colour holds no red, green and blue parts to weigh, so it takes the light marker.
    if (IsSystemColor(background))
        return RGB(255, 226, 110);
    // The weights add up to 1000, so light runs from 0 to 255000 and the middle is 128 * 1000.
    // White gives 255000 and the light marker; RGB(40, 40, 40) gives 40000 and the dark one.
    const int light =
        299 * GetRValue(background) + 587 * GetGValue(background) + 114 * GetBValue(background);
    return light >= 128 * 1000 ? RGB(255, 226, 110) : RGB(120, 92, 0);
}

} // namespace

TSearchPanel::TSearchPanel(QWidget* parent, ThtmlQuen& viewer)
    : QDockWidget("Search", parent), FViewer(viewer) {
    // QMainWindow's saveState and restoreState know a dock widget by its object name, so a change
    // here loses the saved position.
    setObjectName("Search");
    setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable);
    auto* box = new QWidget(this);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(4, 4, 4, 4);
    Field = new QLineEdit(box);
    Field->setPlaceholderText("Search the book");
    Field->setClearButtonEnabled(true);
    Field->installEventFilter(this);
    // No mnemonics: Alt and a letter belong to the menu bar.
    MatchCaseBox = new QCheckBox("Match case", box);
    MatchAccentsBox = new QCheckBox("Match accents", box);
    auto* switches = new QHBoxLayout;
    switches->addWidget(MatchCaseBox);
    switches->addWidget(MatchAccentsBox);
    switches->addStretch();
    CountLabel = new QLabel(box);
    CountLabel->setWordWrap(true);
    List = new QListWidget(box);
    List->setWordWrap(true);
    List->setUniformItemSizes(true);
    layout->addWidget(Field);
    layout->addLayout(switches);
    layout->addWidget(CountLabel);
    layout->addWidget(List, 1);
    setWidget(box);

    TypingTimer.setSingleShot(true);
    TypingTimer.setInterval(kSearchTypingDelay);
    connect(&TypingTimer, &QTimer::timeout, this, [this] { Search(); });
    // textEdited comes from the user's typing, not from setText. Each start() restarts the pause,
    // so the search runs once, after the last key.
    connect(Field, &QLineEdit::textEdited, this, [this] {
        // A huge book waits for Enter: each search of it takes a noticeable moment.
        if (FViewer.IndexCount() <= kSearchAsYouTypeChars)
            TypingTimer.start();
    });
    for (QCheckBox* option : {MatchCaseBox, MatchAccentsBox})
        connect(option, &QCheckBox::toggled, this, [this] {
            if (HasQuery())
                Search();
        });
    auto choose = [this](QListWidgetItem* item) {
        const int row = List->row(item);
        // Rows match FMatches by number, as Search lists the matches from the first on.
        if (row >= 0 && std::size_t(row) < FMatches.size())
            Choose(std::size_t(row));
    };
    connect(List, &QListWidget::itemActivated, this, choose);
    connect(List, &QListWidget::itemClicked, this, choose);
    // The marks are there while the panel is (the connection goes with the viewer).
    connect(this, &QDockWidget::visibilityChanged, &FViewer, [this](bool visible) {
        if (!visible && !isVisible())
            FViewer.SetMarks(TMarkLayer::Search, {});
        else if (visible && FSearched)
            Search();
    });
}

void TSearchPanel::Open() {
    show();
    raise();
    Field->setFocus(Qt::ShortcutFocusReason);
    Field->selectAll();
}

// ChapterOf needs this order. The stable sort keeps headings of equal index as given, and the last
// of them names the chapter. Set the headings before DocumentChanged, whose search writes the
// chapters into the list.
void TSearchPanel::SetHeadings(std::vector<THeading> headings) {
    std::stable_sort(headings.begin(), headings.end(),
                     [](const THeading& a, const THeading& b) { return a.Index < b.Index; });
    FHeadings = std::move(headings);
}

void TSearchPanel::DocumentChanged() {
    // Goes first, since the old matches point into the former text and Search would otherwise look
    // up the current one.
    Clear();
    if (isVisible() && HasQuery())
        Search();
}

// Blanks are trimmed for this test only; Search looks for the text exactly as typed.
bool TSearchPanel::HasQuery() const {
    return !Field->text().trimmed().isEmpty();
}

TFoldOptions TSearchPanel::Options() const {
    return {MatchCaseBox->isChecked(), MatchAccentsBox->isChecked()};
}

void TSearchPanel::Clear() {
    TypingTimer.stop();
    FMatches.clear();
    FCurrent.reset();
    FSearched.reset();
    List->clear();
    CountLabel->clear();
    FViewer.SetMarks(TMarkLayer::Search, {});
}

void TSearchPanel::Search() {
    TypingTimer.stop();
    // While the viewer is processing, nothing is searched and the earlier matches stay.
    if (FViewer.Processing())
        return;
    const std::u32string text = FromUtf8(Field->text().toStdString());
    // Where the reader is: the current match when it is in view, else the page's top.
    const int from = FCurrent && InView(FMatches[*FCurrent]) ? FMatches[*FCurrent].From
                                                             : FViewer.PlaceAtTop().Index;
    Clear();
    if (!HasQuery())
        return;
    FSearched.emplace(text, Options());
    const auto kept = std::size_t(kMaxSearchMatches);
    // One more than is kept is asked for, so that a larger result shows there are "more than" that
    // many. The extra match is cut off again below.
    FMatches = FViewer.SearchAll(text, Options(), kept + 1);
    if (FMatches.empty()) {
        CountLabel->setText(QString("No matches for '%1'").arg(Field->text()));
        return;
    }
    const std::size_t listed = std::min(FMatches.size(), kMaxListedMatches);
    if (FMatches.size() > kept) {
        FMatches.resize(kept);
        CountLabel->setText(QString("More than %1 matches; the first %2 are listed")
                                .arg(Grouped(kept), Grouped(listed)));
    } else if (FMatches.size() == 1) {
        CountLabel->setText("1 match");
    } else if (listed < FMatches.size()) {
        CountLabel->setText(QString("%1 matches; the first %2 are listed")
                                .arg(Grouped(FMatches.size()), Grouped(listed)));
    } else {
        CountLabel->setText(QString("%1 matches").arg(Grouped(FMatches.size())));
    }
    {
        const QSignalBlocker block(List);
        for (std::size_t i = 0; i < listed; ++i) {
            QString line = QString::fromStdString(
                ToUtf8(FViewer.ContextOf(FMatches[i], kContextBefore, kContextChars)));
            const std::string chapter = ChapterOf(FMatches[i].From);
            if (!chapter.empty())
                line += "\n" + QString::fromStdString(chapter);
            List->addItem(line);
        }
    }
    // Every kept match is marked, also those beyond the listed ones.
    std::vector<TTextMark> marks;
    marks.reserve(FMatches.size());
    const TColor colour = MarkColourOn(FViewer.DefBackground());
    for (const ThtmlQuen::TTextRange& m : FMatches)
        marks.push_back({m.From, m.To, colour});
    FViewer.SetMarks(TMarkLayer::Search, std::move(marks));
    // Finds the first match starting at or after from, so a match in view stays chosen if the new
    // query still finds it. With matches at 10, 50 and 90, from 50 picks the second, while 95 lies
    // past the last and wraps to the first.
    const auto next =
        std::lower_bound(FMatches.begin(), FMatches.end(), from,
                         [](const ThtmlQuen::TTextRange& m, int index) { return m.From < index; });
    Choose(next == FMatches.end() ? 0 : std::size_t(next - FMatches.begin()));
}

bool TSearchPanel::Step(bool backwards) {
    // When the text or a switch has changed since the last search, Search runs anew and itself
    // chooses a match, so no further step is taken, whatever the direction.
    if (!FSearched || FSearched->first != FromUtf8(Field->text().toStdString()) ||
        !(FSearched->second == Options())) {
        Search();
        return !FMatches.empty();
    }
    if (FMatches.empty())
        return false;
    const std::size_t count = FMatches.size();
    std::size_t next = 0;
    if (FCurrent && InView(FMatches[*FCurrent])) {
        // count is added before 1 is taken away, as the unsigned index must not go below zero.
        // With 5 matches, back from 0 gives (0 + 4) % 5 = 4, and on from 4 gives 0.
        next = backwards ? (*FCurrent + count - 1) % count : (*FCurrent + 1) % count;
    } else {
        const int top = FViewer.PlaceAtTop().Index;
        const auto at = std::lower_bound(
            FMatches.begin(), FMatches.end(), top,
            [](const ThtmlQuen::TTextRange& m, int index) { return m.From < index; });
        // i is the first match at or below the page's top. With matches at 10, 50 and 90 and the
        // top at 60, i is 2: forwards takes 90, backwards 50. With the top at 95, i is 3 and
        // forwards wraps to 0.
        const std::size_t i = std::size_t(at - FMatches.begin());
        next = backwards ? (i + count - 1) % count : i % count;
    }
    Choose(next);
    return true;
}

// match must be less than FMatches.size(). A match beyond the listed ones has no row, so the list
// then shows no selection.
void TSearchPanel::Choose(std::size_t match) {
    FCurrent = match;
    FViewer.SelectRange(FMatches[match].From, FMatches[match].To);
    const QSignalBlocker block(List);
    if (match < std::size_t(List->count()))
        List->setCurrentRow(int(match));
    else
        List->clearSelection();
}

// Judged by the top of the line where the match starts. With the view at 1000 and a panel 600
// high, tops from 1000 to 1599 count; an index without a line does not.
bool TSearchPanel::InView(const ThtmlQuen::TTextRange& match) {
    int top = 0;
    if (!FViewer.LineTopOfIndex(match.From, top))
        return false;
    const int view = FViewer.VerticalPos();
    return top >= view && top < view + FViewer.PanelHeight();
}

std::string TSearchPanel::ChapterOf(int index) const {
    // Finds the first heading after index; the one before it is the chapter. With headings at 0,
    // 100 and 200, index 100 belongs to the second. Text before the first heading has no chapter.
    const auto it = std::upper_bound(FHeadings.begin(), FHeadings.end(), index,
                                     [](int i, const THeading& h) { return i < h.Index; });
    return it == FHeadings.begin() ? std::string() : std::prev(it)->Text;
}

// Returning true keeps Enter and Escape from the field itself; other events go on to QDockWidget.
bool TSearchPanel::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Field && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            Step((key->modifiers() & Qt::ShiftModifier) != 0);
            return true;
        }
        if (key->key() == Qt::Key_Escape) {
            // Hiding also takes the marks away, through visibilityChanged, but the query stays in
            // the field.
            hide();
            FViewer.setFocus();
            return true;
        }
    }
    return QDockWidget::eventFilter(watched, event);
}

} // namespace lectorn
