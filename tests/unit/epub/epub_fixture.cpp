/*
 * Builds EPUB books in memory for tests and returns their bytes as a string, without touching the
 * disk. MakeLongSpineEpub and MakeEpub put together the package text and the list of entries, and
 * MakeZip turns that list into an archive through libzip. Text is pasted into the XML as given, so
 * callers must pass names, bodies and fragments already escaped.
 */
#include "epub_fixture.h"

#include <zip.h>

#include <sys/stat.h>

#include <stdexcept>

namespace lectorn::test {

std::string MakeZip(const std::vector<TZipEntry>& entries) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* out = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_t* archive = zip_open_from_source(out, ZIP_TRUNCATE, &error);
    if (!archive)
        throw std::runtime_error("zip_open_from_source");
    // zip_close drops the archive's reference to the source; this extra one keeps the buffer alive
    // to be read back afterwards, and zip_source_free releases it.
    zip_source_keep(out);
    for (const auto& e : entries) {
        // With a last argument of 0 libzip neither copies nor frees the data. It is read only in
        // zip_close, so the entries must stay unchanged until then.
        zip_source_t* data = zip_source_buffer(archive, e.Data.data(), e.Data.size(), 0);
        const zip_int64_t index = zip_file_add(archive, e.Name.c_str(), data, ZIP_FL_ENC_UTF_8);
        if (index < 0)
            throw std::runtime_error("zip_file_add " + e.Name);
        // EPUB wants the mimetype entry stored uncompressed, so that its text can be read at a
        // fixed place in the file.
        if (e.Name == "mimetype")
            zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_STORE, 0);
        // The Unix mode sits in the upper 16 bits of the attributes: S_IFLNK | 0777 is 0xA1FF,
        // giving 0xA1FF0000.
        if (e.SymbolicLink)
            zip_file_set_external_attributes(archive, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX,
                                             zip_uint32_t(S_IFLNK | 0777) << 16);
    }
    if (zip_close(archive) != 0)
        throw std::runtime_error("zip_close");
    zip_source_open(out);
    zip_source_seek(out, 0, SEEK_END);
    const zip_int64_t size = zip_source_tell(out);
    zip_source_seek(out, 0, SEEK_SET);
    std::string bytes(std::size_t(size), '\0');
    zip_source_read(out, bytes.data(), zip_uint64_t(size));
    zip_source_close(out);
    zip_source_free(out);
    return bytes;
}

std::string Xhtml(const std::string& body, const std::string& head) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<html "
           "xmlns=\"http://www.w3.org/1999/xhtml\"><head><title>t</title>" +
           head + "</head><body>" + body + "</body></html>";
}

std::string MakeEpub(const std::vector<std::pair<std::string, std::string>>& documents,
                     const std::vector<TZipEntry>& extra, const std::string& manifestExtra,
                     const std::string& spineExtra) {
    std::string manifest, spine;
    std::vector<TZipEntry> entries = {
        {"mimetype", "application/epub+zip"},
        {"META-INF/container.xml",
         "<?xml version=\"1.0\"?><container version=\"1.0\" "
         "xmlns=\"urn:oasis:names:tc:opendocument:xmlns:container\"><rootfiles><rootfile "
         "full-path=\"OEBPS/content.opf\" media-type=\"application/oebps-package+xml\"/>"
         "</rootfiles></container>"}};
    int n = 0;
    for (const auto& [name, xhtml] : documents) {
        // Ids run d0, d1 and so on in reading order, so spineExtra can refer to them and ids in
        // manifestExtra must differ.
        const std::string id = std::string("d").append(std::to_string(n++));
        manifest +=
            "<item id=\"" + id + "\" href=\"" + name + "\" media-type=\"application/xhtml+xml\"/>";
        spine += "<itemref idref=\"" + id + "\"/>";
        entries.push_back({"OEBPS/" + name, xhtml});
    }
    entries.push_back(
        {"OEBPS/content.opf",
         "<?xml version=\"1.0\"?><package xmlns=\"http://www.idpf.org/2007/opf\" version=\"3.0\">"
         "<metadata xmlns:dc=\"http://purl.org/dc/elements/1.1/\"><dc:title>A Test</dc:title>"
         "<dc:creator>Ann Author</dc:creator></metadata><manifest>" +
             manifest + manifestExtra + "</manifest><spine>" + spine + spineExtra +
             "</spine></package>"});
    // Extras go last, which keeps mimetype first; one that repeats a name already present makes
    // zip_file_add fail and MakeZip throw.
    entries.insert(entries.end(), extra.begin(), extra.end());
    return MakeZip(entries);
}

std::string MakeLongSpineEpub(int items) {
    std::string manifest, spine;
    // Starts at 1 because MakeEpub adds d0 itself: 3 items give d0, r1 and r2, all showing the one
    // a.xhtml.
    for (int i = 1; i < items; ++i) {
        const std::string id = std::string("r").append(std::to_string(i));
        manifest +=
            "<item id=\"" + id + "\" href=\"a.xhtml\" media-type=\"application/xhtml+xml\"/>";
        spine += "<itemref idref=\"" + id + "\"/>";
    }
    return MakeEpub({{"a.xhtml", Xhtml("<p>A line.</p>")}}, {}, manifest, spine);
}

} // namespace lectorn::test
