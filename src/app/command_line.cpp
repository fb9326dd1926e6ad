/*
 * Turns the program's arguments into one TCommandLine: an action, its settings and the path of a
 * book. Arguments are read once from left to right, and an option is recognised only if the action
 * set so far accepts it. What is left over is joined into the book's name. Failures are not thrown
 * but returned as the Error action with a message. The help and version texts are also made here.
 */
#include "app/command_line.h"

#include "util/limits.h"
#include "util/string_helpers.h"
#include "util/url_path.h"

#include <cstdlib>

namespace lectorn {
namespace {

// Takes a whole decimal number within min and max, and leaves value alone on failure. "12x" fails
// because strtol stops at the "x". A number too large for long comes back as the largest long,
// which the callers' limits turn down.
bool ParseNumber(const std::string& s, int& value, long min, long max) {
    char* end = nullptr;
    const long v = std::strtol(s.c_str(), &end, 10);
    // The empty string needs its own test: strtol gives 0 for it and leaves end at the terminator,
    // which would pass as a number wherever 0 is in range.
    if (s.empty() || *end != '\0' || v < min || v > max)
        return false;
    value = int(v);
    return true;
}

// The actions that work on a FILE and accept --width and --text; ParseCommandLine also uses this
// to insist on a path.
bool IsTool(TCommandAction a) {
    return a == TCommandAction::DumpLayout || a == TCommandAction::DumpText ||
           a == TCommandAction::Render;
}

} // namespace

// args starts with the first real argument, not the program's name, as the index test for
// --thumbnail shows. A command has to come before its options: --width ahead of --render is taken
// as part of the book's name.
TCommandLine ParseCommandLine(const std::vector<std::string>& args) {
    TCommandLine result;
    std::vector<std::string> rest;
    bool options = true;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (!options || arg == "--") {
            // The first "--" ends the options and is dropped; after it everything belongs to the
            // name, a second "--" included.
            if (options)
                options = false;
            else
                rest.push_back(arg);
            continue;
        }
        // Returns at once, so arguments after it are not checked, but an error found earlier has
        // already been returned.
        if (arg == "--help" || arg == "-h") {
            result.Action = TCommandAction::Help;
            return result;
        }
        if (arg == "--version") {
            result.Action = TCommandAction::Version;
            return result;
        }
        // Reads the argument after the current option and steps i past it, so the loop does not
        // see the number again. On failure the error is already in result and the caller only has
        // to return it, for example "--width needs a number from 1 to 32000".
        auto number = [&](int& value, long min, long max) {
            if (i + 1 >= args.size() || !ParseNumber(args[i + 1], value, min, max)) {
                result.Action = TCommandAction::Error;
                result.Error = arg + " needs a number from " + std::to_string(min) + " to " +
                               std::to_string(max);
                return false;
            }
            ++i;
            return true;
        };
        // A thumbnailer's command: exactly these three, as file managers give them.
        if (arg == "--thumbnail") {
            result.Action = TCommandAction::Thumbnail;
            // The count is tested before args[1] to args[3] are touched. Being first of exactly
            // four arguments rules out any other option beside it.
            if (i != 0 || args.size() != 4 || args[1].empty() || args[2].empty() ||
                !ParseNumber(args[3], result.ThumbnailSize, 1, kMaxThumbnailSide)) {
                result.Action = TCommandAction::Error;
                result.Error = "--thumbnail needs IN OUT.png SIZE, SIZE from 1 to " +
                               std::to_string(kMaxThumbnailSide);
                return result;
            }
            result.BookPath = UrlToLocalPath(args[1]);
            result.OutFile = args[2];
            return result;
        }
        // A later command replaces an earlier one, while settings already read stay in result.
        if (arg == "--dump-layout") {
            result.Action = TCommandAction::DumpLayout;
        } else if (arg == "--dump-text") {
            result.Action = TCommandAction::DumpText;
        } else if (arg == "--render") {
            result.Action = TCommandAction::Render;
            if (i + 1 >= args.size()) {
                result.Action = TCommandAction::Error;
                result.Error = "--render needs OUT.png";
                return result;
            }
            // The next argument is taken as the file name whatever it looks like, even when it
            // starts with "--".
            result.OutFile = args[++i];
        } else if (arg == "--position" && result.Action == TCommandAction::Run) {
            // A missing argument gives npos as a missing comma does, and the test of npos comes
            // first below, so args[i + 1] is not read beyond the end.
            const std::size_t comma =
                i + 1 < args.size() ? args[i + 1].find(',') : std::string::npos;
            int left = 0, top = 0;
            if (comma == std::string::npos ||
                !ParseNumber(args[i + 1].substr(0, comma), left, -100000, 100000) ||
                !ParseNumber(args[i + 1].substr(comma + 1), top, -100000, 100000)) {
                result.Action = TCommandAction::Error;
                result.Error = "--position needs LEFT,TOP";
                return result;
            }
            result.Position = std::make_pair(left, top);
            ++i;
        } else if (arg == "--text" && IsTool(result.Action)) {
            result.PlainText = true;
        } else if (arg == "--image" && result.Action == TCommandAction::Render) {
            result.Picture = true;
        } else if (arg == "--width" && IsTool(result.Action)) {
            if (!number(result.Width, 1, 32000))
                return result;
        } else if (arg == "--height" && result.Action == TCommandAction::Render) {
            if (!number(result.Height, 1, 32000))
                return result;
        } else if (arg == "--scroll" && result.Action == TCommandAction::Render) {
            // The upper limit still fits a 32-bit int, which ParseNumber's cast relies on.
            if (!number(result.Scroll, 0, 2000000000))
                return result;
        } else {
            // Unknown options land here too and become part of the book's name instead of an
            // error.
            rest.push_back(arg);
        }
    }
    std::string joined;
    for (const std::string& arg : rest) {
        // One blank goes between arguments, so My and Book.html become "My Book.html". Several
        // blanks that the shell took as a separator come back as one.
        if (!joined.empty())
            joined += ' ';
        joined += arg;
    }
    std::string unquoted;
    for (char c : joined)
        if (c != '"')
            unquoted += c;
    // Quotes are gone by now, so blanks that stood just inside them are trimmed as well.
    result.BookPath = UrlToLocalPath(TrimBlanks(unquoted));
    // Only the tools insist on a file; a plain run may go on with an empty path, which stands for
    // the book read last.
    if (IsTool(result.Action) && result.BookPath.empty()) {
        result.Action = TCommandAction::Error;
        result.Error = "the command needs a FILE";
    }
    return result;
}

std::string HelpText() {
    // The defaults and option names are spelled out by hand, so a change to the parser or to the
    // initial values in TCommandLine has to be repeated here.
    return "Usage: lectorn [OPTION] [BOOK]\n"
           "Read BOOK (or the book read last): an HTML, plain-text, EPUB, Kindle (MOBI,\n"
           "AZW, AZW3, PRC) or FictionBook (FB2, FB2.ZIP) book, or a BMP, GIF, JPEG or PNG\n"
           "picture, opened as what it is.\n"
           "\n"
           "BOOK may also be a comic book (CBZ): a zip of pictures, one picture a page.\n"
           "BOOK may contain blanks without quotes, and may be a file: URL.\n"
           "\n"
           "  -h, --help     show this help and exit\n"
           "      --version  show the version and exit\n"
           "  --position LEFT,TOP\n"
           "                 open the window there instead of at its saved place\n"
           "  --dump-layout [--width W] [--text] FILE\n"
           "                 lay FILE out W pixels wide (default 800) without a window and\n"
           "                 print its blocks, font runs and lines; --text reads FILE as\n"
           "                 plain text\n"
           "  --dump-text [--width W] [--text] FILE\n"
           "                 print the whole text of FILE as it is copied (UTF-8)\n"
           "  --render OUT.png [--width W] [--height H] [--scroll Y] [--text|--image] FILE\n"
           "                 paint the reader's view of FILE (default 800 x 600) into OUT.png;\n"
           "                 --image opens FILE as a picture\n"
           "  --thumbnail IN OUT.png SIZE\n"
           "                 write the cover of book IN (a card of its title and authors when\n"
           "                 it has none) as a PNG of at most SIZE x SIZE pixels, for file\n"
           "                 managers\n"
           "\n"
           "Settings: $LECTORN_INI, else a writable lectorn.ini beside the program, else\n"
           "$XDG_CONFIG_HOME/lectorn/lectorn.ini (~/.config/lectorn/lectorn.ini).\n";
}

std::string VersionText() {
    return std::string("lectorn ") + LECTORN_VERSION + "\n";
}

} // namespace lectorn
