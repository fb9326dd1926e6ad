#include "app/cover_cache.h"

#include "app/data_file.h"
#include "util/limits.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <vector>

namespace lectorn {
namespace {

QString DefaultFolder() {
    QString base = qEnvironmentVariable("XDG_CACHE_HOME");
    // A relative value is to be ignored, as for every XDG variable.
    if (base.isEmpty() || QDir::isRelativePath(base))
        base = QDir::homePath() + QStringLiteral("/.cache");
    return base + QStringLiteral("/lectorn/covers");
}

QSize Bounded(QSize size) {
    return size.expandedTo(QSize(1, 1)).boundedTo(QSize(kMaxThumbnailSide, kMaxThumbnailSide));
}

// A file's modification time in nanoseconds and its bytes, read without a time zone (a local
// time would be converted under the C library's lock on every call, from every thread).
struct TStat {
    std::int64_t Modified = 0;
    std::int64_t Bytes = 0;
    bool Regular = false;
};

TStat StatOf(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    return {std::int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec,
            std::int64_t(st.st_size), S_ISREG(st.st_mode)};
}

// The file's name: a hash of the book's path, the thumbnail's size and the book's modification
// time (and byte size, which a copy over it with its time kept still changes).
QString KeyOf(const QString& book, const TStat& stat, QSize size) {
    const QByteArray key =
        QFileInfo(book).absoluteFilePath().toUtf8() + '\n' + QByteArray::number(size.width()) +
        'x' + QByteArray::number(size.height()) + '\n' + QByteArray::number(qint64(stat.Modified)) +
        '\n' + QByteArray::number(qint64(stat.Bytes));
    return QString::fromLatin1(QCryptographicHash::hash(key, QCryptographicHash::Sha1).toHex()) +
           QStringLiteral(".png");
}

// A stored thumbnail, if it is one: a picture no larger than asked (anything else is not
// ours, or damaged, and is made again).
QImage StoredThumbnail(const QString& file, QSize size) {
    QImageReader reader(file, "png");
    const QSize stored = reader.size();
    if (!stored.isValid() || stored.width() > size.width() || stored.height() > size.height())
        return {};
    return reader.read();
}

// Marks a thumbnail as just used: its modification time is the order the trimming goes by
// (access times are often not kept).
void Touch(const QString& file) {
    ::utimensat(AT_FDCWD, QFile::encodeName(file).constData(), nullptr, 0);
}

} // namespace

TCoverCache::TCoverCache(QString folder, std::int64_t budget)
    : FFolder(folder.isEmpty() ? DefaultFolder() : std::move(folder)), FBudget(budget) {}

QImage TCoverCache::Cover(const QString& path, QSize size, const TBookFacts& facts) {
    size = Bounded(size);
    const TStat book = StatOf(path);
    const QString file = FFolder + QLatin1Char('/') + KeyOf(path, book, size);
    if (QImage stored = StoredThumbnail(file, size); !stored.isNull()) {
        Touch(file);
        return stored;
    }
    QImage cover = ReadBookCover(path, size);
    if (cover.isNull())
        cover = DrawnCover(facts, size);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    // A cache that cannot be written (a full disk, a read-only home) only costs the next read;
    // a book that is gone leaves nothing behind.
    if (book.Regular && cover.save(&buffer, "PNG") && QDir().mkpath(FFolder) &&
        WriteDataFile(file.toStdString(),
                      std::string_view(png.constData(), std::size_t(png.size()))))
        Counted(std::int64_t(png.size()));
    return cover;
}

void TCoverCache::Counted(std::int64_t bytes) {
    const std::lock_guard lock(FTrimLock);
    if (FKnownBytes >= 0)
        FKnownBytes += bytes;
    // The folder is listed once, and again only when the budget is passed.
    if (FKnownBytes < 0 || FKnownBytes > FBudget)
        Trim();
}

void TCoverCache::Trim() {
    struct TFile {
        QString Path;
        std::int64_t Bytes;
        std::int64_t Used;
    };
    std::vector<TFile> files;
    std::int64_t total = 0;
    const QStringList names =
        QDir(FFolder).entryList({QStringLiteral("*.png")}, QDir::Files | QDir::Hidden);
    for (const QString& name : names) {
        const QString path = FFolder + QLatin1Char('/') + name;
        const TStat stat = StatOf(path);
        files.push_back({path, stat.Bytes, stat.Modified});
        total += stat.Bytes;
    }
    if (total > FBudget) {
        std::sort(files.begin(), files.end(),
                  [](const TFile& a, const TFile& b) { return a.Used < b.Used; });
        for (const TFile& f : files) {
            if (total <= FBudget)
                break;
            if (QFile::remove(f.Path))
                total -= f.Bytes;
        }
    }
    FKnownBytes = total;
}

} // namespace lectorn
