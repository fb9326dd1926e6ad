#include "platform/clipboard.h"

#include <QClipboard>
#include <QGuiApplication>

namespace lectorn {

void SetClipboardText(const std::string& utf8) {
    if (QClipboard* clip = qGuiApp ? QGuiApplication::clipboard() : nullptr)
        clip->setText(QString::fromStdString(utf8));
}

std::string ClipboardText() {
    if (QClipboard* clip = qGuiApp ? QGuiApplication::clipboard() : nullptr)
        return clip->text().toStdString();
    return {};
}

} // namespace lectorn
