// Commands that run the engine without a window and print to standard output.
#pragma once

#include "app/command_line.h"

#include <iosfwd>

namespace lectorn {

// Parses the book, lays it out at the command's width and prints the structural dump.
// Returns the process exit code; errors go to err.
int RunDumpLayout(const TCommandLine& cmd, std::ostream& out, std::ostream& err);
// Loads the book into a real viewer (offscreen) and prints its copied text.
int RunDumpText(const TCommandLine& cmd, std::ostream& out, std::ostream& err);
// Loads the book into a real viewer and saves what it shows as a PNG. The viewer is left
// standing: the process is to end right after, without running destructors.
int RunRender(const TCommandLine& cmd, std::ostream& err);

// Writes the book's cover thumbnail (its cover, else a drawn card of its title) as a PNG of at
// most the command's size, whole or not at all. Needs no window; errors go to err.
int RunThumbnail(const TCommandLine& cmd, std::ostream& err);

} // namespace lectorn
