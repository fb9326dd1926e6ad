// The reader's own data files (settings, reading places and whatever it keeps next): read
// only when what stands at the path is a regular file of sane size, and written whole or not
// at all, so that a full disk, a crash or a FIFO in the file's place never costs what is kept.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace lectorn {

enum class TDataFileRead {
    Missing,    // nothing at the path
    Read,       // the text is the file's
    TooLarge,   // a regular file larger than the limit: not ours, or damaged
    NotRegular, // a FIFO, a device, a folder, or a file that could not be opened or read
};

// What reading a data file found wrong with it, kept beside what was read from it.
struct TDataFileState {
    bool Damaged = false;    // not a file of ours, or larger than allowed: to be kept aside
    bool NotRegular = false; // a FIFO, a device or a folder: neither read nor replaced
};

// Reads the file at `path` into `text` (left empty unless Read). Opening never waits: a FIFO
// must not block the start, nor a device like /dev/zero fill the memory.
TDataFileRead ReadDataFile(const std::string& path, long maxBytes, std::string& text);

// Writes `data` to a temporary file beside `path`, flushes it to disk and renames it over
// `path`; a linked file stays a link and the file it names is replaced. False, with the
// system's reason in *reason when given, when any step fails: the old file is then as it was
// and no temporary file is left. A path where something other than a regular file stands is
// never replaced.
bool WriteDataFile(const std::string& path, std::string_view data, std::string* reason = nullptr);

// When a change to a data file was made, in ms since the epoch: strictly increasing, so that
// two changes within a millisecond keep their order when windows' changes are merged.
class TChangeClock {
public:
    std::int64_t Now();

private:
    std::int64_t FLast = 0;
};

// Moves a damaged file aside as PATH.damaged, the copies kept before it moving up a number
// (PATH.damaged.1, ...); the oldest of `copies` goes.
void KeepDamagedCopy(const std::string& path, int copies);

} // namespace lectorn
