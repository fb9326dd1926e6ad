#include "app/command_line.h"

#include "util/string_helpers.h"
#include "util/url_path.h"

namespace lectorn {

TCommandLine ParseCommandLine(const std::vector<std::string>& args) {
    TCommandLine result;
    std::string joined;
    for (const std::string& arg : args) {
        if (arg == "--help" || arg == "-h") {
            result.Action = TCommandAction::Help;
            return result;
        }
        if (arg == "--version") {
            result.Action = TCommandAction::Version;
            return result;
        }
        if (!joined.empty())
            joined += ' ';
        joined += arg;
    }
    std::string unquoted;
    for (char c : joined)
        if (c != '"')
            unquoted += c;
    result.BookPath = UrlToLocalPath(TrimBlanks(unquoted));
    return result;
}

std::string HelpText() {
    return "Usage: lectorn [OPTION] [BOOK]\n"
           "Read an HTML or plain-text book, or a BMP, GIF or JPEG picture.\n"
           "\n"
           "BOOK may contain blanks without quotes, and may be a file: URL.\n"
           "\n"
           "  -h, --help     show this help and exit\n"
           "      --version  show the version and exit\n";
}

std::string VersionText() {
    return std::string("lectorn ") + LECTORN_VERSION + "\n";
}

} // namespace lectorn
