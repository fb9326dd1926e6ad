// The records read for the text agree with libmobi's own pass over the test set's books: the
// decompressed text, the NCX, skeleton and fragment indexes, and the assembled KF8 files.
#include "mobi/mobi_records.h"
#include "testdata.h"

#include <gtest/gtest.h>
#include <mobi.h>

#include <cstdio>
#include <memory>

namespace lectorn {
namespace {

// One book in two forms: Raw is libmobi's parse to compare with, Records the input for the code
// under test. Pdb holds libmobi's record nodes without owning them, at the same indexes as
// Records, and stays valid while Data lives. Data is declared before Raw, so Raw is freed first.
struct TLibmobiBook {
    std::unique_ptr<MOBIData, void (*)(MOBIData*)> Data{mobi_init(), mobi_free};
    std::unique_ptr<MOBIRawml, void (*)(MOBIRawml*)> Raw{nullptr, mobi_free_rawml};
    std::vector<const MOBIPdbRecord*> Pdb;
    TRecords Records;

    explicit TLibmobiBook(const std::string& path) {
        FILE* file = std::fopen(path.c_str(), "rb");
        EXPECT_EQ(mobi_load_file(Data.get(), file), MOBI_SUCCESS);
        std::fclose(file);
        Raw.reset(mobi_init_rawml(Data.get()));
        // The contents are parsed, dictionaries are not, and reconstruction is off, so the parts
        // keep the mark-up as stored instead of having their links rewritten.
        EXPECT_EQ(mobi_parse_rawml_opt(Raw.get(), Data.get(), true, false, false), MOBI_SUCCESS);
        for (const MOBIPdbRecord* r = Data->rec; r; r = r->next) {
            Pdb.push_back(r);
            Records.emplace_back(reinterpret_cast<const char*>(r->data), r->size);
        }
    }
};

// Compares entry by entry and tag by tag, in order. The counts are asserted first because the
// loops index libmobi's arrays by our sizes.
void ExpectSameIndex(const TIndex& ours, const MOBIIndx* theirs) {
    ASSERT_NE(theirs, nullptr);
    ASSERT_EQ(ours.Entries.size(), theirs->entries_count);
    for (std::size_t i = 0; i < ours.Entries.size(); ++i) {
        const TIndexEntry& e = ours.Entries[i];
        const MOBIIndexEntry& t = theirs->entries[i];
        EXPECT_EQ(e.Label, t.label);
        ASSERT_EQ(e.Tags.size(), t.tags_count) << e.Label;
        for (std::size_t k = 0; k < e.Tags.size(); ++k) {
            EXPECT_EQ(e.Tags[k].first, t.tags[k].tagid);
            EXPECT_EQ(e.Tags[k].second,
                      std::vector<std::uint32_t>(t.tags[k].tagvalues,
                                                 t.tags[k].tagvalues + t.tags[k].tagvalues_count))
                << e.Label << " tag " << e.Tags[k].first;
        }
    }
}

TEST(MobiRecords, AgreeWithLibmobisOwnPass) {
    LECTORN_NEEDS_TESTDATA();
    for (const char* name : {"moby-dick.mobi", "war-of-the-worlds.mobi", "peter-rabbit.mobi",
                             "moby-dick.azw3", "childrens-literature.azw3", "wasteland.azw3"}) {
        SCOPED_TRACE(name);
        TLibmobiBook b(test::TestData("formats/") + name);
        const MOBIData* m = b.Data.get();
        // Text records start at 1, after the header record. The callback tells how many trailing
        // bytes of record i are not text; the bound is 256 MiB.
        const auto text = DecompressText(
            b.Records, 1, m->rh->text_record_count, m->rh->compression_type,
            [&](std::size_t i) { return mobi_get_record_extrasize(b.Pdb[i], *m->mh->extra_flags); },
            std::size_t(1) << 28);
        ASSERT_TRUE(text);
        // The size goes in as the buffer's capacity and comes back as the length written; without
        // the trim the unused zero bytes would break the comparison.
        std::string theirs(mobi_get_text_maxsize(m), '\0');
        std::size_t size = theirs.size();
        ASSERT_EQ(mobi_get_rawml(m, theirs.data(), &size), MOBI_SUCCESS);
        theirs.resize(size);
        EXPECT_EQ(*text, theirs);

        if (b.Raw->ncx) {
            const auto ncx = ReadIndex(b.Records, *m->mh->ncx_index);
            ASSERT_TRUE(ncx);
            ExpectSameIndex(*ncx, b.Raw->ncx);
        }
        // Skeletons, fragments and flows belong to KF8, so an old-format book is done here.
        if (!mobi_is_kf8(m))
            continue;
        const auto skeletons = ReadIndex(b.Records, *m->mh->skeleton_index);
        const auto fragments = ReadIndex(b.Records, *m->mh->fragment_index);
        ASSERT_TRUE(skeletons && fragments);
        ExpectSameIndex(*skeletons, b.Raw->skel);
        ExpectSameIndex(*fragments, b.Raw->frag);
        const auto flows = FlowsOf(b.Records[*m->mh->fdst_index], text->size());
        std::size_t n = 0;
        // A flow is a half-open byte range of the text. The assertion catches too few flows, the
        // count after the loop too many.
        for (const MOBIPart* f = b.Raw->flow; f; f = f->next, ++n) {
            ASSERT_LT(n, flows.size());
            EXPECT_EQ(text->substr(flows[n].first, flows[n].second - flows[n].first),
                      std::string(reinterpret_cast<const char*>(f->data), f->size));
        }
        EXPECT_EQ(n, flows.size());
        // Flow 0 holds the files' mark-up, so just that part of the text goes into the assembly.
        const TKf8Layout layout = AssembleFiles(std::string_view(*text).substr(0, flows[0].second),
                                                *skeletons, *fragments, std::size_t(1) << 30);
        n = 0;
        for (const MOBIPart* p = b.Raw->markup; p; p = p->next, ++n) {
            ASSERT_LT(n, layout.Files.size());
            EXPECT_EQ(layout.Files[n], std::string(reinterpret_cast<const char*>(p->data), p->size))
                << "file " << n;
        }
        EXPECT_EQ(n, layout.Files.size());
    }
}

// Fragments set in at their places cost what they move; past the bound the rest is left out
// rather than the open taking quadratic time.
TEST(MobiRecords, AssemblyStopsAtItsBound) {
    TIndex skeletons, fragments;
    // One skeleton of 3 fragments, taking bytes 0 to 10 of the flow; each fragment is 4 bytes long
    // and goes in at position 5, between the two dashes.
    skeletons.Entries.push_back({"SKEL0", {{1, {3}}, {6, {0, 11}}}});
    for (int i = 0; i < 3; ++i)
        fragments.Entries.push_back({"0000000005", {{6, {0, 4}}}});
    const std::string flow = "<p>[--]</p>aaaabbbbcccc";
    TKf8Layout layout = AssembleFiles(flow, skeletons, fragments, 1000);
    ASSERT_EQ(layout.Files.size(), 1u);
    // Each fragment lands ahead of the one before it, hence c, b, a. The third one's raw bytes
    // start at 11 + 4 + 4 = 19.
    EXPECT_EQ(layout.Files[0], "<p>[-ccccbbbbaaaa-]</p>");
    ASSERT_EQ(layout.Fragments.size(), 3u);
    EXPECT_EQ(layout.Fragments[2].RawStart, 19u);
    // The same input under a bound of 15 yields no file at all, not one with fragments lacking.
    layout = AssembleFiles(flow, skeletons, fragments, 15);
    EXPECT_TRUE(layout.Files.empty());
}

} // namespace
} // namespace lectorn
