// The reader's data files kept as JSON (the reading places, the library): read whole as one
// object, and a lock that lets two windows saving at once take turns.
#pragma once

#include <QJsonObject>
#include <QLockFile>

#include <string>

namespace lectorn {

struct TJsonDataFile {
    QJsonObject Root;        // empty unless the file was read
    bool Damaged = false;    // no JSON object, or larger than allowed: to be kept aside
    bool NotRegular = false; // a FIFO, a device or a folder: neither read nor replaced
};

// The file at `path` (see ReadDataFile); a missing file is an empty object.
TJsonDataFile ReadJsonDataFile(const std::string& path, long maxBytes);

// Held while a data file is read, merged and written; PATH.lock, which goes stale when left
// by a crash. A save that cannot get it in time goes on without it.
class TDataFileLock {
public:
    explicit TDataFileLock(const std::string& path);
    ~TDataFileLock();

private:
    QLockFile FLock;
    bool FLocked;
};

} // namespace lectorn
