/*
 * Reads a JSON object from a size-limited file, telling a missing file from a damaged or
 * non-regular one, and guards data files with a lock file beside them.
 */
#include "app/json_data_file.h"

#include "app/data_file.h"

#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>

namespace lectorn {
namespace {

constexpr int kStaleLockTime = 10000; // ms
constexpr int kLockWait = 2000;       // ms

QString LockName(const std::string& path) {
    const QString name = QString::fromStdString(path);
    // The folder must exist before the lock file can be created in it.
    QDir().mkpath(QFileInfo(name).absolutePath());
    return name + ".lock";
}

} // namespace

TJsonDataFile ReadJsonDataFile(const std::string& path, long maxBytes) {
    TJsonDataFile f;
    std::string text;
    switch (ReadDataFile(path, maxBytes, text)) {
    case TDataFileRead::Missing:
        return f;
    case TDataFileRead::TooLarge: // larger files than this are no file of ours
        f.State.Damaged = true;
        return f;
    case TDataFileRead::NotRegular:
        f.State.NotRegular = true;
        return f;
    case TDataFileRead::Read:
        break;
    }
    QJsonParseError error;
    // fromRawData doesn't copy, so text must outlive the parse.
    const QJsonDocument doc = QJsonDocument::fromJson(
        QByteArray::fromRawData(text.data(), qsizetype(text.size())), &error);
    // Valid JSON whose root is an array counts as damaged too.
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        f.State.Damaged = true;
    else
        f.Root = doc.object();
    return f;
}

TDataFileLock::TDataFileLock(const std::string& path) : FLock(LockName(path)) {
    FLock.setStaleLockTime(kStaleLockTime);
    // Blocks for up to two seconds; on failure FLocked stays false and the destructor leaves the
    // lock alone.
    FLocked = FLock.tryLock(kLockWait);
}

TDataFileLock::~TDataFileLock() {
    if (FLocked)
        FLock.unlock();
}

} // namespace lectorn
