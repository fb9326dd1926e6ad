// Parses HTML through the real builder into a document laid out headless.
#pragma once

#include "builder/builder.h"
#include "document/block_elements.h"
#include "document/layout_dump.h"
#include "document/text_line.h"
#include "platform/encoding.h"

#include <gtest/gtest.h>

namespace lectorn::test {

// Shared base for builder tests: one document, its anchors and a canvas to measure on. Repeated
// parses work on the same Doc, so a test that wants a fresh one calls Doc.Clear() first.
class BuildFixture : public ::testing::Test {
protected:
    BuildFixture() : Scratch(1, 1), Canvas(Scratch) {
        Doc.SetDefaultFonts("Times New Roman", "Courier New", 12, clBlack, clBlue, clWhite);
    }

    // If the builder throws, neither Result nor the layout is updated; the caller must then call
    // Layout() before reading positions.
    TParseResult Parse(std::string_view html, const TParseHandlers& handlers = {}) {
        Result = ParseHtmlBuffer(Doc, Anchors, html, handlers);
        Layout();
        return Result;
    }

    // Returns the height of the laid-out document, 0 when it has no text.
    int Layout(int width = 600) { return Doc.ArrangeBlocks(Canvas, 0, width, 0).Height; }

    // The picture is thrown away on return; a test can look just at what drawing does to Doc.
    void Paint(int width, int height) {
        TBitmap out(width, height);
        TCanvas c(out);
        Doc.Draw(c, TPaintArea::Whole({0, 0, width, height}), width, 0, 0);
    }

    // The blocks as "Kind" or "Kind 'text'" for text sections with content.
    std::vector<std::string> Blocks() const {
        std::vector<std::string> out;
        for (const auto& b : Doc) {
            std::string s = b->KindName();
            // An empty section stays the bare word "TSection", which is what Visible() filters
            // out.
            if (auto* sec = dynamic_cast<const TSection*>(b.get()); sec && !sec->Chars.empty())
                s += " '" + ToUtf8(sec->Chars.str()) + "'";
            else if (auto* line = dynamic_cast<const TTextLine*>(b.get()))
                s += " '" + ToUtf8(line->Chars.str()) + "'";
            out.push_back(s);
        }
        return out;
    }

    // Blocks that show something (non-empty sections and every other kind).
    std::vector<std::string> Visible() const {
        std::vector<std::string> out;
        for (const std::string& s : Blocks())
            if (s != "TSection")
                out.push_back(s);
        return out;
    }

    // The pointers belong to Doc and dangle after Doc.Clear().
    std::vector<const TSection*> Sections() const {
        std::vector<const TSection*> out;
        for (const auto& b : Doc)
            if (auto* sec = dynamic_cast<const TSection*>(b.get()); sec && !sec->Chars.empty())
                out.push_back(sec);
        return out;
    }

    // The section whose text is `text`.
    const TSection* Find(std::u32string_view text) const {
        // The whole text must match, not a part of it; the first match wins, and null means none.
        for (const TSection* s : Sections())
            if (s->Chars.str() == text)
                return s;
        return nullptr;
    }

    // Selects everything to read it and leaves that selection in place.
    std::u32string AllText() {
        Doc.SelFrom = 0;
        Doc.SelTo = Doc.IndexCount;
        return Doc.SelectionText();
    }

    TSectionList Doc;
    TAnchorList Anchors;
    TParseResult Result;
    // Must stay declared before Canvas, which is built on it. One pixel is enough, since layout
    // just measures.
    TBitmap Scratch;
    TCanvas Canvas;
};

using Strings = std::vector<std::string>;

} // namespace lectorn::test
