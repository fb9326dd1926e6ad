// The cover cache on disk: a thumbnail is stored once and read back, a changed book gets a new
// one, and the folder is trimmed to its budget, the least lately used first.
#include "app/cover_cache.h"

#include "platform/clock.h"

#include "testdata.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace lectorn {
namespace {

class CoverCache : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(FDir.isValid()); }

    QString Folder() const { return FDir.filePath(QStringLiteral("covers")); }
    QStringList Stored() const {
        return QDir(Folder()).entryList({QStringLiteral("*")}, QDir::Files | QDir::Hidden,
                                        QDir::Name);
    }
    QString Write(const QString& name, const QByteArray& bytes) const {
        const QString path = FDir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    // The one file a call added to the folder.
    QString Added(const QStringList& before) const {
        QStringList added;
        for (const QString& name : Stored())
            if (!before.contains(name))
                added << name;
        EXPECT_EQ(added.size(), 1) << added.join(' ').toStdString();
        return added.value(0);
    }
    void Age(const QString& name, int seconds) const {
        QFile file(QDir(Folder()).filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(-seconds),
                                     QFileDevice::FileModificationTime));
    }

    QTemporaryDir FDir;
};

TEST_F(CoverCache, StoresOnceAndReadsTheStoredFileBack) {
    LECTORN_NEEDS_TESTDATA();
    const QString book = QString::fromStdString(test::TestData("epub/moby-dick.epub"));
    TCoverCache cache(Folder());
    const QImage first = cache.Cover(book, QSize(90, 120), {});
    ASSERT_FALSE(first.isNull());
    const QString stored = Added({});
    // What is in the file is what comes back: put another picture there.
    QImage other(40, 50, QImage::Format_RGB32);
    other.fill(Qt::red);
    ASSERT_TRUE(other.save(QDir(Folder()).filePath(stored), "PNG"));
    const QImage again = cache.Cover(book, QSize(90, 120), {});
    EXPECT_EQ(again.size(), QSize(40, 50));
    EXPECT_EQ(again.pixel(0, 0), QColor(Qt::red).rgb());
    EXPECT_EQ(Stored(), QStringList{stored});
    // A damaged or foreign file in its place is made again.
    QFile(QDir(Folder()).filePath(stored)).remove();
    Write(QStringLiteral("covers/") + stored, "not a picture");
    EXPECT_EQ(cache.Cover(book, QSize(90, 120), {}).size(), first.size());
    EXPECT_EQ(Stored(), QStringList{stored});
}

TEST_F(CoverCache, AChangedBookOrAnotherSizeGetsANewThumbnail) {
    const QString book = Write(QStringLiteral("notes.txt"), "Some words.\n");
    const TBookFacts facts{QStringLiteral("notes"), {}, QStringLiteral("Text")};
    TCoverCache cache(Folder());
    const QImage card = cache.Cover(book, QSize(60, 80), facts);
    EXPECT_EQ(card.size(), QSize(60, 80)); // no cover: the drawn card
    const QString first = Added({});
    QFile file(book);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(3600),
                                 QFileDevice::FileModificationTime));
    file.close();
    cache.Cover(book, QSize(60, 80), facts);
    const QString second = Added({first});
    cache.Cover(book, QSize(30, 40), facts);
    Added({first, second});
    // A book that is gone still gets its card, but the cache keeps nothing of it.
    EXPECT_EQ(cache.Cover(FDir.filePath(QStringLiteral("gone.txt")), QSize(60, 80), facts).size(),
              QSize(60, 80));
    EXPECT_EQ(Stored().size(), 3);
}

TEST_F(CoverCache, TrimsToItsBudgetLeastLatelyUsedFirst) {
    // Four books whose cards are alike, so that each thumbnail takes the same bytes.
    const TBookFacts facts{QStringLiteral("Alike"), {QStringLiteral("Someone")}, {}};
    QStringList books, stored;
    {
        TCoverCache large(Folder());
        for (const char* name : {"a.txt", "b.txt", "c.txt", "d.txt"}) {
            books << Write(QString::fromLatin1(name), name);
            const QStringList before = Stored();
            large.Cover(books.back(), QSize(64, 64), facts);
            stored << Added(before);
        }
    }
    const qint64 each = QFileInfo(QDir(Folder()).filePath(stored[0])).size();
    ASSERT_GT(each, 0);
    QFile::remove(QDir(Folder()).filePath(stored[3]));
    // a oldest, then b, then c; then b is used, which makes c the oldest after a.
    Age(stored[0], 300);
    Age(stored[1], 200);
    Age(stored[2], 100);
    TCoverCache cache(Folder(), 3 * each);
    cache.Cover(books[1], QSize(64, 64), facts);
    EXPECT_EQ(Stored().size(), 3);
    cache.Cover(books[3], QSize(64, 64), facts);
    QStringList left = {stored[1], stored[2], stored[3]};
    left.sort();
    EXPECT_EQ(Stored(), left);
    // Within a budget of two, b (used again) and a (made again) stay.
    Age(stored[3], 50);
    TCoverCache smaller(Folder(), 2 * each);
    cache.Cover(books[1], QSize(64, 64), facts);
    smaller.Cover(books[0], QSize(64, 64), facts);
    QStringList kept = {Added(left), stored[1]};
    kept.sort();
    EXPECT_EQ(Stored(), kept);
}

// The library asks for covers from several threads at once, of the same books too, while the
// folder is trimmed: every call gets its thumbnail and the folder ends within its budget.
TEST_F(CoverCache, ServesSeveralThreadsAtOnce) {
    LECTORN_NEEDS_TESTDATA();
    const QString books[] = {
        QString::fromStdString(test::TestData("epub/wasteland.epub")),
        QString::fromStdString(test::TestData("formats/notes-sample.fb2")),
        QString::fromStdString(test::TestData("formats/mixed-pages.cbz")),
        Write(QStringLiteral("plain.txt"), "words"),
    };
    const TBookFacts facts{QStringLiteral("A Book"), {}, {}};
    // As the program does first: libzip converts the entries' times to local time, which
    // without TZ set reads the zone again on every call.
    ReadTimeZoneOnce();
    constexpr std::int64_t kBudget = 40000;
    TCoverCache cache(Folder(), kBudget);
    std::atomic<int> nulls = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 6; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 12; ++i) {
                const QSize size(40 + 8 * ((t + i) % 3), 60);
                if (cache.Cover(books[(t + i) % 4], size, facts).isNull())
                    ++nulls;
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(nulls, 0);
    qint64 total = 0;
    for (const QFileInfo& f : QDir(Folder()).entryInfoList(QDir::Files | QDir::Hidden))
        total += f.size();
    EXPECT_LE(total, kBudget);
    EXPECT_GT(total, 0);
}

// Where the covers go without a folder given: $XDG_CACHE_HOME when it is an absolute path (a
// relative one is to be ignored), else ~/.cache. Only the names are asked: nothing is written.
TEST(CoverCacheFolder, FollowsXdgCacheHome) {
    const QByteArray saved = qgetenv("XDG_CACHE_HOME");
    const bool wasSet = qEnvironmentVariableIsSet("XDG_CACHE_HOME");
    qputenv("XDG_CACHE_HOME", "/somewhere/cache");
    EXPECT_EQ(TCoverCache().Folder(), QStringLiteral("/somewhere/cache/lectorn/covers"));
    const QString home = QDir::homePath() + QStringLiteral("/.cache/lectorn/covers");
    qputenv("XDG_CACHE_HOME", "relative/cache");
    EXPECT_EQ(TCoverCache().Folder(), home);
    qunsetenv("XDG_CACHE_HOME");
    EXPECT_EQ(TCoverCache().Folder(), home);
    if (wasSet)
        qputenv("XDG_CACHE_HOME", saved);
}

} // namespace
} // namespace lectorn
