// The desktop entry offers the reader for every kind of book it opens, as the system's MIME
// database names them (each file manager asks it which type a file is).
#include <QFile>
#include <QMimeDatabase>
#include <QStringList>
#include <gtest/gtest.h>

namespace {

QStringList EntryTypes(const char* file) {
    QFile entry(QStringLiteral(LECTORN_SOURCE_DIR "/data/") + QLatin1String(file));
    EXPECT_TRUE(entry.open(QIODevice::ReadOnly | QIODevice::Text)) << file;
    for (const QByteArray& line : entry.readAll().split('\n'))
        if (line.startsWith("MimeType="))
            return QString::fromUtf8(line.mid(9)).split(QLatin1Char(';'), Qt::SkipEmptyParts);
    return {};
}

TEST(DesktopEntry, OffersEveryKindOfBookTheReaderOpens) {
    const QStringList types = EntryTypes("lectorn.desktop");
    const QMimeDatabase db;
    // By extension, as the reader takes them (book_kind.cpp and the book sources). Pictures
    // are not offered: they open through File > Open Image File, not as books.
    for (const char* ext : {"htm", "html", "xhtml", "xht", "txt", "epub", "mobi", "prc", "azw3",
                            "fb2", "fb2.zip", "cbz"}) {
        const QMimeType type = db.mimeTypeForFile(QStringLiteral("book.") + QLatin1String(ext),
                                                  QMimeDatabase::MatchExtension);
        if (type.isDefault())
            continue; // a database too old to know it: nothing to offer the entry for
        const bool offered = std::any_of(types.begin(), types.end(), [&](const QString& t) {
            return type.inherits(t) || type.aliases().contains(t);
        });
        EXPECT_TRUE(offered) << ext << " is " << type.name().toStdString();
    }
}

TEST(DesktopEntry, TheThumbnailerTakesOnlyBooksTheReaderOpens) {
    const QStringList types = EntryTypes("lectorn.desktop");
    const QStringList thumbnailed = EntryTypes("lectorn.thumbnailer");
    ASSERT_FALSE(thumbnailed.isEmpty());
    for (const QString& t : thumbnailed)
        EXPECT_TRUE(types.contains(t)) << t.toStdString();
}

} // namespace
