#include "platform/qt_control_factory.h"

#include "platform/encoding.h"
#include "platform/qt_font_handle.h"
#include "platform/qt_memo_edit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QFrame>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>

namespace lectorn {
namespace {

// The explicit length keeps any null characters inside the text.
QString ToQ(const std::u32string& s) {
    return QString::fromUcs4(s.data(), qsizetype(s.size()));
}

std::u32string FromQ(const QString& s) {
    return s.toStdU32String();
}

} // namespace

// The panel's paint in progress into its window's store, if any: a child shown by that paint
// is painted with it, the panel's children being painted after the panel.
//
// Qt posts a repaint (UpdateLater) to each widget it shows, and to each of its parts. Taking
// those back out of the queue costs a walk of the whole queue a widget, and the queue holds
// every event the paint's new windows posted: a paint showing 2000 controls spent most of its
// time there. So they are let through the queue and dropped as they arrive instead: windows
// shown by a paint drop them until the paint's mark, posted when it ends and so queued after
// them all, has come back.
class TPanelPaint : public QObject {
public:
    // A child of panel, so that windows outliving the factory see it gone.
    explicit TPanelPaint(QWidget* panel) : QObject(panel) {}
    // True when the paint in progress covers every pixel of rect.
    bool Covers(const QRect& rect) const { return Active && (QRegion(rect) - Region).isEmpty(); }

    // The mark of the paint in progress, which a window it shows waits for.
    unsigned CurrentMark() {
        ShowedWindows = true;
        return Posted + 1;
    }
    // True while the repaints of a window shown by the paint of that mark may still come.
    bool Awaits(unsigned mark) const { return mark > Arrived; }

    void Ended() {
        Active = false;
        Region = QRegion();
        if (!ShowedWindows)
            return;
        ShowedWindows = false;
        QCoreApplication::postEvent(this, new QEvent(MarkEvent()));
        ++Posted;
    }

    bool Active = false;
    QRegion Region;

protected:
    void customEvent(QEvent* event) override {
        // The marks come back in the order they were posted.
        if (event->type() == MarkEvent())
            ++Arrived;
    }

private:
    static QEvent::Type MarkEvent() {
        static const auto type = QEvent::Type(QEvent::registerEventType());
        return type;
    }

    unsigned Posted = 0, Arrived = 0;
    bool ShowedWindows = false;
};

namespace {

class TQtControlWindow : public TControlWindow, public QObject {
public:
    // Windows wait out of sight in parking, a hidden child of panel: the panel then carries
    // only the controls on show, and scrolling it moves those alone.
    TQtControlWindow(TControlKind kind, QWidget* panel, QWidget* parking, TPanelPaint* paint)
        : FPanel(panel), FParking(parking), FPaint(paint) {
        QWidget* parent = parking;
        switch (kind) {
        case TControlKind::Edit:
        case TControlKind::Password: {
            auto* edit = new QLineEdit(parent);
            if (kind == TControlKind::Password)
                edit->setEchoMode(QLineEdit::Password);
            QObject::connect(edit, &QLineEdit::returnPressed, this, [this] { Fire(OnReturn); });
            FWidget = edit;
            break;
        }
        case TControlKind::Memo:
            FWidget = new TMemoEdit(parent);
            break;
        case TControlKind::PushButton: {
            auto* button = new QPushButton(parent);
            QObject::connect(button, &QPushButton::clicked, this, [this] { Fire(OnClick); });
            FWidget = button;
            break;
        }
        case TControlKind::CheckBox:
        case TControlKind::RadioButton: {
            QAbstractButton* box = kind == TControlKind::CheckBox
                                       ? static_cast<QAbstractButton*>(new QCheckBox(parent))
                                       : new QRadioButton(parent);
            // Radio groups are the form's business (by NAME), not the parent's.
            box->setAutoExclusive(false);
            QObject::connect(box, &QAbstractButton::clicked, this, [this] { Fire(OnClick); });
            FWidget = box;
            break;
        }
        case TControlKind::ListBox: {
            auto* list = new QListWidget(parent);
            list->setSelectionMode(QAbstractItemView::SingleSelection);
            FWidget = list;
            break;
        }
        case TControlKind::ComboBox: {
            auto* combo = new QComboBox(parent);
            combo->setEditable(false);
            FWidget = combo;
            break;
        }
        }
        // Out of sight until a paint places it.
        FWidget->move(0, -400);
        FWidget->installEventFilter(this);
    }

    ~TQtControlWindow() override {
        // The parent may have gone first (a view torn down before its document).
        if (!FWidget)
            return;
        // Each part destroyed on show would add its place to what the window repaints, one
        // rectangle at a time: the view repaints where the window was anyway.
        FWidget->setUpdatesEnabled(false);
        delete FWidget.data();
    }

    void SetSize(int width, int height) override { FWidget->resize(width, height); }
    int Width() const override { return FWidget->width(); }
    int Height() const override { return FWidget->height(); }
    void Place(int left, int top) override {
        if (FPanel && FWidget->parentWidget() != FPanel)
            FWidget->setParent(FPanel);
        // Every paint places every control in view: one that stays put is left alone, since a
        // move, even to the same point, makes the panel work out its covered parts again.
        if (FWidget->pos() != QPoint(left, top))
            FWidget->move(left, top);
        if (FWidget->isHidden()) {
            FWidget->show();
            DropRepaintOfShow();
        }
    }
    QWidget* Widget() const { return FWidget; }
    TPoint Position() const override { return {FWidget->x(), FWidget->y()}; }
    void Hide() override {
        if (FWidget->parentWidget() == FParking)
            return;
        FWidget->hide();
        if (FParking && !FWidget->hasFocus())
            FWidget->setParent(FParking);
    }
    bool IsShown() const override { return FWidget->isVisible(); }
    bool HasFocus() const override { return FWidget->hasFocus(); }
    void SetFocus() override { FWidget->setFocus(Qt::OtherFocusReason); }
    void SetFont(const TFont& font) override {
        // A window in its holders' font has it already (TQtControlFactory::Metrics).
        if (FWidget->font() != font.Handle().Font)
            FWidget->setFont(font.Handle().Font);
    }

    std::u32string Text() const override { return FromQ(QText()); }
    void SetText(const std::u32string& text) override {
        if (auto* memo = Memo())
            memo->SetTextUtf8(ToUtf8(text));
        else
            SetQText(ToQ(text));
    }
    std::string TextUtf8() const override {
        if (const auto* memo = Memo())
            return memo->TextUtf8();
        return QText().toStdString();
    }
    void SetTextUtf8(std::string_view text) override {
        if (auto* memo = Memo())
            memo->SetTextUtf8(text);
        else
            SetQText(QString::fromUtf8(text.data(), qsizetype(text.size())));
    }

    bool Checked() const override {
        auto* box = qobject_cast<QAbstractButton*>(FWidget);
        return box && box->isChecked();
    }
    void SetChecked(bool checked) override {
        // setChecked does not emit clicked, so a change made here does not fire OnClick. Push
        // buttons are not checkable and are left alone.
        if (auto* box = qobject_cast<QAbstractButton*>(FWidget); box && box->isCheckable())
            box->setChecked(checked);
    }

    // The first item added to an empty combo box becomes its current one, without a call to
    // SetCurrentItem.
    void AddItem(const std::u32string& text) override {
        if (auto* list = qobject_cast<QListWidget*>(FWidget))
            list->addItem(ToQ(text));
        else if (auto* combo = qobject_cast<QComboBox*>(FWidget))
            combo->addItem(ToQ(text));
    }
    int ItemCount() const override {
        if (auto* list = qobject_cast<QListWidget*>(FWidget))
            return list->count();
        if (auto* combo = qobject_cast<QComboBox*>(FWidget))
            return combo->count();
        return 0;
    }
    bool ItemSelected(int index) const override {
        if (auto* list = qobject_cast<QListWidget*>(FWidget)) {
            // With no current row currentRow() is -1, and the test for index >= 0 keeps
            // ItemSelected(-1) from answering true.
            if (list->selectionMode() == QAbstractItemView::SingleSelection)
                return index >= 0 && list->currentRow() == index;
            const QListWidgetItem* item = list->item(index);
            return item && item->isSelected();
        }
        if (auto* combo = qobject_cast<QComboBox*>(FWidget))
            return index >= 0 && combo->currentIndex() == index;
        return false;
    }
    void SetItemSelected(int index, bool selected) override {
        if (auto* list = qobject_cast<QListWidget*>(FWidget)) {
            // item() gives null for an index outside the list, which is then ignored.
            if (QListWidgetItem* item = list->item(index))
                item->setSelected(selected);
        } else if (auto* combo = qobject_cast<QComboBox*>(FWidget)) {
            // A combo box has one current item, so a request to deselect is ignored. The range
            // check keeps a bad index from clearing the current item.
            if (index >= 0 && index < combo->count() && selected)
                combo->setCurrentIndex(index);
        }
    }
    // ItemSelected and SetCurrentItem read this mode back and work differently under each.
    void SetMultiSelect(bool multi) override {
        if (auto* list = qobject_cast<QListWidget*>(FWidget))
            list->setSelectionMode(multi ? QAbstractItemView::ExtendedSelection
                                         : QAbstractItemView::SingleSelection);
    }

    void ClearItems() override {
        if (auto* list = qobject_cast<QListWidget*>(FWidget))
            list->clear();
        else if (auto* combo = qobject_cast<QComboBox*>(FWidget))
            combo->clear();
    }
    int CurrentItem() const override {
        if (auto* list = qobject_cast<QListWidget*>(FWidget))
            return list->currentRow();
        if (auto* combo = qobject_cast<QComboBox*>(FWidget))
            return combo->currentIndex();
        return -1;
    }
    void SetCurrentItem(int index) override {
        if (auto* list = qobject_cast<QListWidget*>(FWidget)) {
            // Moving the current row of a multi-select box leaves its selection alone.
            if (list->selectionMode() == QAbstractItemView::SingleSelection)
                list->setCurrentRow(index);
            else
                list->setCurrentRow(index, QItemSelectionModel::NoUpdate);
        } else if (auto* combo = qobject_cast<QComboBox*>(FWidget)) {
            combo->setCurrentIndex(index);
        }
    }
    void SetMaxLength(int length) override {
        if (auto* edit = qobject_cast<QLineEdit*>(FWidget))
            edit->setMaxLength(length);
    }
    void SetWordWrap(bool wrap) override {
        if (auto* memo = Memo())
            memo->SetWordWrap(wrap);
    }
    void ResetCaret() override {
        if (auto* memo = Memo()) {
            memo->ResetCaret();
        } else if (auto* list = qobject_cast<QListWidget*>(FWidget)) {
            list->scrollToTop();
        } else if (auto* edit = qobject_cast<QLineEdit*>(FWidget)) {
            edit->setCursorPosition(0);
        }
    }
    void TabAfter(const TControlWindow& previous) override {
        if (QWidget* before = QtWidgetOf(&previous))
            QWidget::setTabOrder(before, FWidget);
    }
    void TabBefore(const TControlWindow& next) override {
        QWidget* after = QtWidgetOf(&next);
        if (!after)
            return;
        // Right after the widget that Tab reaches before next (a scroll bar or a viewport
        // between them takes no focus).
        QWidget* before = after->previousInFocusChain();
        while (before != after && (before == FWidget || before->focusPolicy() == Qt::NoFocus))
            before = before->previousInFocusChain();
        if (before != after)
            QWidget::setTabOrder(before, FWidget);
    }

    // The frame on each side of the client area, and the height the style gives the widget.
    int Frame() const {
        auto* framed = qobject_cast<QFrame*>(FWidget);
        return framed ? framed->frameWidth() : 0;
    }
    int NaturalHeight() const { return FWidget->sizeHint().height(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::UpdateLater)
            return FPaint && FPaint->Awaits(FDropUntil);
        if (watched == FWidget && event->type() == QEvent::FocusIn)
            Fire(OnFocus);
        else if (watched == FWidget && event->type() == QEvent::FocusOut)
            Fire(OnFocusOut);
        return false;
    }

private:
    TMemoEdit* Memo() const { return dynamic_cast<TMemoEdit*>(FWidget.data()); }
    QString QText() const {
        if (auto* edit = qobject_cast<QLineEdit*>(FWidget))
            return edit->text();
        if (const auto* memo = Memo())
            return QString::fromStdString(memo->TextUtf8());
        if (auto* button = qobject_cast<QAbstractButton*>(FWidget))
            return button->text();
        if (auto* combo = qobject_cast<QComboBox*>(FWidget))
            return combo->currentText();
        return {};
    }
    void SetQText(const QString& text) {
        if (auto* edit = qobject_cast<QLineEdit*>(FWidget))
            edit->setText(text);
        else if (auto* button = qobject_cast<QAbstractButton*>(FWidget))
            button->setText(text);
    }

    // Calling an empty std::function throws, so an event without a handler is dropped here.
    static void Fire(const std::function<void()>& handler) {
        if (handler)
            handler();
    }

    // A widget shown asks to be painted after the event in hand (and so do its parts). Shown by
    // the panel's paint, over pixels that paint covers, it is painted with them already: a
    // second paint of a control entering the view on a scroll would cost as much as the first.
    void DropRepaintOfShow() {
        if (!FPaint || !FPanel || !FPaint->Covers(FWidget->geometry() & FPanel->rect()))
            return;
        FDropUntil = FPaint->CurrentMark();
        if (FPartsWatched)
            return;
        // The parts on the panel, not those of a window of their own (a combo box's list).
        FPartsWatched = true;
        for (QWidget* part : FWidget->findChildren<QWidget*>())
            if (part->window() == FWidget->window())
                part->installEventFilter(this);
    }

    QPointer<QWidget> FPanel;
    QPointer<QWidget> FParking;
    QPointer<TPanelPaint> FPaint;
    QPointer<QWidget> FWidget;
    unsigned FDropUntil = 0; // the mark of the paint that last showed the window
    bool FPartsWatched = false;
};

} // namespace

// A null window gives null too, as does one whose widget has been destroyed.
QWidget* QtWidgetOf(const TControlWindow* window) {
    auto* qt = dynamic_cast<const TQtControlWindow*>(window);
    return qt ? qt->Widget() : nullptr;
}

TQtControlFactory::TQtControlFactory(QWidget* parent)
    : FParent(parent), FParking(new QWidget(parent)), FPaint(new TPanelPaint(parent)) {
    FParking->hide();
}

std::unique_ptr<TControlWindow> TQtControlFactory::CreateControl(TControlKind kind) {
    return std::make_unique<TQtControlWindow>(kind, FParent, FParking, FPaint);
}

TControlMetrics TQtControlFactory::Metrics(TControlKind kind, const TFont& font) {
    const QFont& qfont = font.Handle().Font;
    for (const TMeasured& measured : FMeasured)
        if (measured.Kind == kind && measured.Font == qfont)
            return measured.Metrics;
    // The holders take the first font measured, which in most documents is every control's:
    // a window made in the holder inherits it, keeps it as it moves to the panel and back,
    // and needs no font of its own (a combo box builds its list's window on a change of font).
    if (FMeasured.empty() && FParent && FParent->font() != qfont)
        FParent->setFont(qfont);
    // A window made for the measure alone, and gone with it: a document may have thousands
    // of controls of a kind in one font, yet none needs a window before it is shown.
    TQtControlWindow probe(kind, FParent, FParking, FPaint);
    probe.SetFont(font);
    FMeasured.push_back({kind, qfont, {probe.Frame(), probe.NaturalHeight()}});
    return FMeasured.back().Metrics;
}

void TQtControlFactory::PaintStarted(const QRegion& region) {
    FPaint->Active = true;
    FPaint->Region = region;
}

void TQtControlFactory::PaintEnded() {
    FPaint->Ended();
}

} // namespace lectorn
