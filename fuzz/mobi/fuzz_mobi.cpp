// Arbitrary bytes as a Kindle book: a Palm database ("BOOKMOBI" or "TEXtREAd" at its type)
// through libmobi, the indexes and the writer, the book's HTML into the builder; anything else
// as the mark-up of one text, written with every hook answering and anchors placed across it.
// Whatever the input, the body written holds no script and no comment (an include command).
#include "builder/builder.h"
#include "mobi/mobi_book.h"
#include "mobi/mobi_markup.h"

#include "../fuzz_setup.h"

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace lectorn;

namespace {

// A SCRIPT start tag ("<scriptx" is another element) or a comment is a finding.
void CheckClean(const std::string& html) {
    std::string lower = html;
    for (char& c : lower)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    for (std::size_t at = lower.find("<script"); at != std::string::npos;
         at = lower.find("<script", at + 1)) {
        const char next = at + 7 < lower.size() ? lower[at + 7] : '>';
        if (next == '>' || next == '/' || next == ' ' || next == '\t' || next == '\n')
            std::abort();
    }
    if (html.find("<!--") != std::string::npos)
        std::abort();
}

void Build(const std::string& html) {
    TSectionList doc;
    doc.SetDefaultFonts("Times New Roman", "Courier New", 12, clBlack, clBlue, clWhite);
    TAnchorList anchors;
    ParseHtmlBuffer(doc, anchors, html);
}

void ReadBook(std::string_view bytes) {
    try {
        const TMobiBook book = ReadMobiBook(bytes, "/b/x.azw3");
        // The head's sheets are CSS, where "<!--" is a token like any other.
        CheckClean(book.Html.substr(book.Html.find("</head><body>")));
        // Every picture handed over is one the text shows.
        for (const auto& [name, picture] : book.Pictures)
            if (book.Html.find("src=\"" + name + "\"") == std::string::npos)
                std::abort();
        Build(book.Html);
    } catch (const EMobiError&) {
    }
}

void WriteText(std::string_view bytes) {
    std::vector<std::pair<std::size_t, std::string>> anchors;
    for (std::size_t at = 0; at < bytes.size(); at += 1 + bytes.size() / 7)
        anchors.emplace_back(at, "a" + std::to_string(at));
    const std::string target = "t";
    TMarkupHooks hooks;
    hooks.Cp1252 = !bytes.empty() && (bytes[0] & 1);
    hooks.Link = [](std::string_view, std::string_view value) { return std::string(value); };
    hooks.Picture = [](std::string_view, std::string_view value) { return std::string(value); };
    hooks.LinkedSheet = [](std::string_view href) { return std::optional<std::string>(href); };
    hooks.PlacedAnchors = &anchors;
    hooks.ElementAnchor = [&](std::string_view, std::string_view value) {
        return value.size() == 1 ? &target : nullptr;
    };
    TMarkupPart part;
    WriteMarkup(bytes, hooks, part);
    CheckClean(part.Body);
    Build("<html><body>" + part.Body + "</body></html>");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::string_view type = size >= 68 ? bytes.substr(60, 8) : std::string_view();
    if (type == "BOOKMOBI" || type == "TEXtREAd")
        ReadBook(bytes);
    else
        WriteText(bytes);
    return 0;
}
