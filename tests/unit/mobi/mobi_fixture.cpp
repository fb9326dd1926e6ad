/*
 * Builds the bytes of a small uncompressed Kindle book in memory, and of JPEGs it can carry.
 * MakeKf7 gathers the records first and leaves slot 0 empty, because HeaderRecord needs the number
 * of text records and the index of the first picture; after that the database header, the record
 * table and the records are joined into one string. Numbers go in big-endian through the Put
 * helpers, which overwrite bytes already there, so a string has to be sized before they are
 * called.
 */
#include "mobi_fixture.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>

namespace lectorn::test {
namespace {

constexpr std::size_t kTextRecordSize = 4096;
constexpr std::uint32_t kNone = 0xFFFFFFFF;

void Put16(std::string& s, std::size_t at, std::uint32_t v) {
    s[at] = char(v >> 8);
    s[at + 1] = char(v);
}

void Put32(std::string& s, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        s[at + std::size_t(i)] = char(v >> (24 - 8 * i));
}

void Append32(std::string& s, std::uint32_t v) {
    s.resize(s.size() + 4);
    Put32(s, s.size() - 4, v);
}

void PadTo4(std::string& s) {
    while (s.size() % 4)
        s += '\0';
}

// Record 0: the PalmDOC header, the MOBI header (232 bytes from its magic), the EXTH records
// and the full name.
std::string HeaderRecord(const TKf7Book& b, std::size_t textRecords, std::size_t firstResource) {
    // Zeroed, so a field that is not set below reads as 0; the EXTH then starts at byte 248.
    std::string r(16 + 232, '\0');
    Put16(r, 0, 1); // no compression
    Put32(r, 4, std::uint32_t(b.Text.size()));
    Put16(r, 8, std::uint32_t(textRecords));
    Put16(r, 10, kTextRecordSize);
    Put16(r, 12, b.Encryption);
    r.replace(16, 4, "MOBI");
    Put32(r, 20, 232);
    Put32(r, 24, 2); // a book
    Put32(r, 28, b.Cp1252 ? 1252 : 65001);
    Put32(r, 32, 12345);
    Put32(r, 36, 6);
    for (std::size_t at = 40; at < 80; at += 4)
        Put32(r, at, kNone);
    Put32(r, 80, std::uint32_t(textRecords + 1));
    Put32(r, 92, 9);
    Put32(r, 104, 6);
    Put32(r, 108, b.Resources.empty() ? kNone : std::uint32_t(firstResource));
    Put32(r, 128, 0x40); // EXTH follows
    for (std::size_t at : {164, 168, 200, 208, 224, 232, 236, 244})
        Put32(r, at, kNone);
    Put16(r, 192, 1);
    Put16(r, 194, std::uint32_t(textRecords));
    Put32(r, 196, 1);
    std::string exth = "EXTH";
    std::string records;
    for (const auto& [tag, value] : b.Exth) {
        Append32(records, tag);
        Append32(records, std::uint32_t(8 + value.size()));
        records += value;
    }
    // The stated length counts the 12 bytes of the EXTH header and the records, but not the
    // padding that follows.
    Append32(exth, std::uint32_t(12 + records.size()));
    Append32(exth, std::uint32_t(b.Exth.size()));
    exth += records;
    PadTo4(exth);
    r += exth;
    // Taken after the padded EXTH is in and before the title is added, so it points at the title's
    // first byte.
    Put32(r, 84, std::uint32_t(r.size()));
    Put32(r, 88, std::uint32_t(b.Title.size()));
    r += b.Title;
    r += std::string(2, '\0');
    PadTo4(r);
    return r;
}

} // namespace

std::string MakeKf7(const TKf7Book& b) {
    std::vector<std::string> records(1);
    // Runs at least once, so an empty text still gives one empty record; 5000 bytes give records
    // of 4096 and 904, with the first picture at index 3.
    for (std::size_t at = 0; at < b.Text.size() || records.size() == 1; at += kTextRecordSize)
        records.push_back(b.Text.substr(std::min(at, b.Text.size()), kTextRecordSize));
    const std::size_t textRecords = records.size() - 1;
    const std::size_t firstResource = records.size();
    for (const std::string& r : b.Resources)
        records.push_back(r);
    records[0] = HeaderRecord(b, textRecords, firstResource);

    std::string db(78, '\0');
    db.replace(0, std::min<std::size_t>(b.Title.size(), 31), b.Title.substr(0, 31));
    db.replace(60, 8, "BOOKMOBI");
    // One above the highest id handed out below: three records get 0, 2 and 4, and this is 5.
    Put32(db, 68, std::uint32_t(2 * records.size() - 1));
    Put16(db, 76, std::uint32_t(records.size()));
    // Two records start at 78 + 16 + 2 = 96, the last 2 being the gap after the table.
    std::size_t offset = 78 + 8 * records.size() + 2;
    for (std::size_t i = 0; i < records.size(); ++i) {
        Append32(db, std::uint32_t(offset));
        Append32(db, std::uint32_t(2 * i)); // attributes 0, then the record's id
        offset += records[i].size();
    }
    db += std::string(2, '\0');
    for (const std::string& r : records)
        db += r;
    return db;
}

std::string SmallJpeg(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG");
    return bytes.toStdString();
}

} // namespace lectorn::test
