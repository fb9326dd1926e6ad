/*
 * Turns one include command into the text that replaces it: the date or time in the system
 * locale's short format, or the bytes of a file whose name the constructor's function resolves.
 * The buffer is cleared first, so every other outcome leaves it empty.
 */
#include "app/includes.h"

#include "platform/files.h"

#include <QDateTime>
#include <QLocale>
#include <QString>

namespace lectorn {

void TIncludes::ViewerInclude(const std::string& Command, std::vector<std::string> Params,
                              std::string& Buffer) {
    Buffer.clear();
    const QString command = QString::fromStdString(Command);
    auto is = [&](const char* name) { return command.compare(name, Qt::CaseInsensitive) == 0; };
    if (is("Date")) {
        Buffer =
            QLocale::system().toString(QDate::currentDate(), QLocale::ShortFormat).toStdString();
    } else if (is("Time")) {
        Buffer =
            QLocale::system().toString(QTime::currentTime(), QLocale::ShortFormat).toStdString();
    } else if (is("Include") && !Params.empty()) {
        // 'FILE="name"': the name runs from the seventh character to the next quote.
        const std::string& first = Params.front();
        if (first.find("FILE=\"") == std::string::npos || first.size() < 6)
            return;
        std::string name = first.substr(6);
        // FILE="a.htm" gives a.htm. Without a closing quote find returns npos, and the rest of the
        // parameter is the name.
        name.erase(std::min(name.find('"'), name.size()));
        if (name.empty())
            return;
        if (auto bytes = ReadFileBytes(FExpandSourceName(name)))
            Buffer = std::move(*bytes);
    }
}

} // namespace lectorn
