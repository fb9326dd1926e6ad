#include "platform/qt_control_factory.h"

#include "platform/encoding.h"
#include "platform/qt_font_handle.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>

namespace lectorn {
namespace {

QString ToQ(const std::u32string& s) {
    return QString::fromUcs4(s.data(), qsizetype(s.size()));
}

std::u32string FromQ(const QString& s) {
    return s.toStdU32String();
}

class TQtControlWindow : public TControlWindow, public QObject {
public:
    TQtControlWindow(TControlKind kind, QWidget* parent) {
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
            FWidget = new QPlainTextEdit(parent);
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
        case TControlKind::ListBox:
            FWidget = new QListWidget(parent);
            break;
        case TControlKind::ComboBox: {
            auto* combo = new QComboBox(parent);
            combo->setEditable(false);
            FWidget = combo;
            break;
        }
        }
        FWidget->hide();
        FWidget->installEventFilter(this);
    }

    ~TQtControlWindow() override {
        // The parent may have gone first (a view torn down before its document).
        delete FWidget.data();
    }

    void SetSize(int width, int height) override { FWidget->resize(width, height); }
    int Width() const override { return FWidget->width(); }
    int Height() const override { return FWidget->height(); }
    void Place(int left, int top) override {
        FWidget->move(left, top);
        FWidget->show();
    }
    TPoint Position() const override { return {FWidget->x(), FWidget->y()}; }
    void Hide() override { FWidget->hide(); }
    bool IsShown() const override { return FWidget->isVisible(); }
    bool HasFocus() const override { return FWidget->hasFocus(); }
    void SetFocus() override { FWidget->setFocus(Qt::OtherFocusReason); }
    void SetFont(const TFont& font) override { FWidget->setFont(font.Handle().Font); }

    std::u32string Text() const override {
        if (auto* edit = qobject_cast<QLineEdit*>(FWidget))
            return FromQ(edit->text());
        if (auto* memo = qobject_cast<QPlainTextEdit*>(FWidget))
            return FromQ(memo->toPlainText());
        if (auto* button = qobject_cast<QAbstractButton*>(FWidget))
            return FromQ(button->text());
        if (auto* combo = qobject_cast<QComboBox*>(FWidget))
            return FromQ(combo->currentText());
        return {};
    }
    void SetText(const std::u32string& text) override {
        if (auto* edit = qobject_cast<QLineEdit*>(FWidget))
            edit->setText(ToQ(text));
        else if (auto* memo = qobject_cast<QPlainTextEdit*>(FWidget))
            memo->setPlainText(ToQ(text));
        else if (auto* button = qobject_cast<QAbstractButton*>(FWidget))
            button->setText(ToQ(text));
    }

    bool Checked() const override {
        auto* box = qobject_cast<QAbstractButton*>(FWidget);
        return box && box->isChecked();
    }
    void SetChecked(bool checked) override {
        if (auto* box = qobject_cast<QAbstractButton*>(FWidget); box && box->isCheckable())
            box->setChecked(checked);
    }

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
            const QListWidgetItem* item = list->item(index);
            return item && item->isSelected();
        }
        if (auto* combo = qobject_cast<QComboBox*>(FWidget))
            return index >= 0 && combo->currentIndex() == index;
        return false;
    }
    void SetItemSelected(int index, bool selected) override {
        if (auto* list = qobject_cast<QListWidget*>(FWidget)) {
            if (QListWidgetItem* item = list->item(index))
                item->setSelected(selected);
        } else if (auto* combo = qobject_cast<QComboBox*>(FWidget)) {
            if (index >= 0 && index < combo->count() && selected)
                combo->setCurrentIndex(index);
        }
    }
    void SetMultiSelect(bool multi) override {
        if (auto* list = qobject_cast<QListWidget*>(FWidget))
            list->setSelectionMode(multi ? QAbstractItemView::MultiSelection
                                         : QAbstractItemView::SingleSelection);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == FWidget && event->type() == QEvent::FocusIn)
            Fire(OnFocus);
        return false;
    }

private:
    static void Fire(const std::function<void()>& handler) {
        if (handler)
            handler();
    }

    QPointer<QWidget> FWidget;
};

} // namespace

std::unique_ptr<TControlWindow> TQtControlFactory::CreateControl(TControlKind kind) {
    return std::make_unique<TQtControlWindow>(kind, FParent);
}

} // namespace lectorn
