// The reader's data files kept as JSON (the reading places, the library): read whole as one
// object, and a lock that lets two windows saving at once take turns.
#pragma once

#include "app/data_file.h"

#include <QJsonObject>
#include <QLockFile>

#include <string>

namespace lectorn {

struct TJsonDataFile {
    QJsonObject Root;     // empty unless the file was read
    TDataFileState State; // Damaged also when it holds no JSON object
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
