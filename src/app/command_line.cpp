#include "app/command_line.h"

#include "util/string_helpers.h"
#include "util/url_path.h"

#include <cstdlib>

namespace lectorn {
namespace {

bool ParseWidth(const std::string& s, int& width) {
    char* end = nullptr;
    const long v = std::strtol(s.c_str(), &end, 10);
    if (s.empty() || *end != '\0' || v < 1 || v > 32000)
        return false;
    width = int(v);
    return true;
}

} // namespace

TCommandLine ParseCommandLine(const std::vector<std::string>& args) {
    TCommandLine result;
    std::vector<std::string> rest;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--help" || arg == "-h") {
            result.Action = TCommandAction::Help;
            return result;
        }
        if (arg == "--version") {
            result.Action = TCommandAction::Version;
            return result;
        }
        if (arg == "--dump-layout") {
            result.Action = TCommandAction::DumpLayout;
        } else if (arg == "--text" && result.Action == TCommandAction::DumpLayout) {
            result.PlainText = true;
        } else if (arg == "--width" && result.Action == TCommandAction::DumpLayout) {
            if (i + 1 >= args.size() || !ParseWidth(args[i + 1], result.Width)) {
                result.Action = TCommandAction::Error;
                result.Error = "--width needs a number of pixels from 1 to 32000";
                return result;
            }
            ++i;
        } else {
            rest.push_back(arg);
        }
    }
    std::string joined;
    for (const std::string& arg : rest) {
        if (!joined.empty())
            joined += ' ';
        joined += arg;
    }
    std::string unquoted;
    for (char c : joined)
        if (c != '"')
            unquoted += c;
    result.BookPath = UrlToLocalPath(TrimBlanks(unquoted));
    if (result.Action == TCommandAction::DumpLayout && result.BookPath.empty()) {
        result.Action = TCommandAction::Error;
        result.Error = "--dump-layout needs a FILE";
    }
    return result;
}

std::string HelpText() {
    return "Usage: lectorn [OPTION] [BOOK]\n"
           "Read an HTML or plain-text book, or a BMP, GIF or JPEG picture.\n"
           "\n"
           "BOOK may contain blanks without quotes, and may be a file: URL.\n"
           "\n"
           "  -h, --help     show this help and exit\n"
           "      --version  show the version and exit\n"
           "  --dump-layout [--width W] [--text] FILE\n"
           "                 lay FILE out W pixels wide (default 800) without a window and\n"
           "                 print its blocks and lines; --text reads FILE as plain text\n";
}

std::string VersionText() {
    return std::string("lectorn ") + LECTORN_VERSION + "\n";
}

} // namespace lectorn
