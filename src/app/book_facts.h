// What a library shows of a book file without opening it in the viewer: its title and
// authors, read from the head of the file only, and its cover. Safe to call from any thread.
#pragma once

#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>

namespace lectorn {

struct TBookFacts {
    QString Title;       // the file's base name when the book gives none
    QStringList Authors; // empty when unknown
    QString Format;      // "EPUB", "MOBI", "AZW3", "FB2", "CBZ", "HTML", "Text"
    bool operator==(const TBookFacts&) const = default;
};

// Reads only as much of the file as the title and authors need (an EPUB's package, a
// FictionBook's description, a Kindle book's EXTH, an HTML head). Damaged or unreadable
// files give their base name and no authors, never an error; problem, when given, is set to
// why (empty when the book could be read). A folder, a pipe or a device is never opened.
TBookFacts ReadBookFacts(const QString& path, QString* problem = nullptr);

// The book's own cover scaled to fit `size` (aspect kept): an EPUB's cover image, a
// FictionBook's coverpage, a Kindle book's cover record, a comic's first page. A null image
// when the book has none or it cannot be decoded.
QImage ReadBookCover(const QString& path, QSize size);

// A card drawn for a book without a cover: its title and authors on a plain ground, `size`.
QImage DrawnCover(const TBookFacts& facts, QSize size);

} // namespace lectorn
