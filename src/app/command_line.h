// The program's command line: options every Linux program answers, the headless tools, and
// the book to open.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace lectorn {

enum class TCommandAction { Run, Help, Version, DumpLayout, DumpText, Render, Thumbnail, Error };

struct TCommandLine {
    TCommandAction Action = TCommandAction::Run;
    // The book named on the command line, or empty.
    std::string BookPath;
    int Width = 800;
    int Height = 600;
    int Scroll = 0;         // vertical position in pixels for --render
    bool PlainText = false; // read the book as plain text
    bool Picture = false;   // show the file as a picture
    std::string OutFile;    // the PNG of --render and --thumbnail
    int ThumbnailSize = 0;  // the largest side of --thumbnail's PNG
    std::string Error;      // for TCommandAction::Error
    // --position LEFT,TOP: where the window goes instead of the saved place ("Open in new
    // window" sets a new window off the first).
    std::optional<std::pair<int, int>> Position;
};

// Arguments after the program name. A book path may be split over several arguments (an
// unquoted path with blanks): they are joined with single blanks, double quotes removed,
// trimmed, and a "file:" URL becomes a local path.
TCommandLine ParseCommandLine(const std::vector<std::string>& args);

std::string HelpText();
std::string VersionText();

} // namespace lectorn
