// The viewer as the host of its document and of the objects in its text: pictures through
// the cache, names against the document, repaints and control windows on the panel, and the
// owner told of what happened (the document's own lists answer the rest).
#include "viewer/html_viewer.h"
#include "viewer/viewer_engine.h"

#include "images/fetch_image.h"
#include "platform/encoding.h"
#include "platform/qt_control_factory.h"
#include "viewer/paint_panel.h"

#include <QApplication>

namespace lectorn {

TFetchedPicture ThtmlQuen::FetchPicture(const std::u32string& source, bool transparentCorner) {
    return FetchImage(source, transparentCorner ? TTranspKind::CornerColor : TTranspKind::Opaque,
                      OnImageRequest ? &OnImageRequest : nullptr);
}

std::u32string ThtmlQuen::ExpandSourceName(const std::u32string& name) {
    // With an image-request handler, pictures are asked for by their SRC as written.
    return OnImageRequest ? name : FromUtf8(ExpandSourceName(ToUtf8(name)));
}

void ThtmlQuen::InvalidateDocRect(const TRect& r) {
    const int dx = FMarginWidth - HorzBar->value(), dy = -Doc().ViewTop;
    ViewPanel->update(r.Left + dx, r.Top + dy, r.Width(), r.Height());
}

std::unique_ptr<TControlWindow> ThtmlQuen::CreateControl(TControlKind kind) {
    return FControlFactory->CreateControl(kind);
}

std::optional<TControlMetrics> ThtmlQuen::ControlMetrics(TControlKind kind, const TFont& font) {
    return FControlFactory->Metrics(kind, font);
}

bool ThtmlQuen::ControlHasFocus() const {
    QWidget* focus = QApplication::focusWidget();
    return focus && ViewPanel->isAncestorOf(focus);
}

void ThtmlQuen::ControlClicked(const TControlClick& click) {
    // Reported once the click has finished, as submissions are: the owner may show a modal
    // message, in whose event loop a refresh can load another book and free the control that
    // is still handling its click. A click in a book since cleared is not reported.
    if (!OnObjectClick)
        return;
    QMetaObject::invokeMethod(
        this,
        [this, click, serial = FDocumentSerial] {
            if (OnObjectClick && serial == FDocumentSerial)
                OnObjectClick(click);
        },
        Qt::QueuedConnection);
}

void ThtmlQuen::SubmitForm(TFormSubmission submission) {
    QueueFormSubmit(submission.Action, submission.Target, submission.EncType, submission.Method,
                    std::move(submission.Results));
    FSubmitSecrets = std::move(submission.Secret);
}

void ThtmlQuen::LayoutError(const std::string& message) {
    if (OnLayoutError)
        OnLayoutError(message);
}

void ThtmlQuen::PageColorSet(TColor color) {
    QPalette pal = ViewPanel->palette();
    const TColor c = ColorToRGB(color);
    pal.setColor(QPalette::Window, QColor(GetRValue(c), GetGValue(c), GetBValue(c)));
    ViewPanel->setPalette(pal);
}

} // namespace lectorn
