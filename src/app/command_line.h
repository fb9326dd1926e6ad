// The program's command line: options every Linux program answers, and the book to open.
#pragma once

#include <string>
#include <vector>

namespace lectorn {

enum class TCommandAction { Run, Help, Version };

struct TCommandLine {
    TCommandAction Action = TCommandAction::Run;
    // The book named on the command line, or empty.
    std::string BookPath;
};

// Arguments after the program name. A book path may be split over several arguments (an
// unquoted path with blanks): they are joined with single blanks, double quotes removed,
// trimmed, and a "file:" URL becomes a local path.
TCommandLine ParseCommandLine(const std::vector<std::string>& args);

std::string HelpText();
std::string VersionText();

} // namespace lectorn
