// Inline images on their own: attributes as the tokenizer reads them, the sizing rules, the
// placeholders, links with ISMAP and USEMAP, and map areas.
#include "document/section_list.h"
#include "images/fetch_image.h"
#include "images/image_obj.h"
#include "images/map_item.h"
#include "parser/tokenizer.h"
#include "platform/encoding.h"
#include "util/process_objects.h"

#include "image_fixtures.h"
#include "jpeg_writer.h"

#include <gtest/gtest.h>

#include <map>

namespace lectorn {
namespace {

// Builds image objects from tag text and checks their size, drawing, links and map areas against
// worked numbers. A tag passes through the tokenizer into an attribute list, Arranged lays the
// image out against Doc, and the drawing tests then paint it on Surface and read pixels back. Doc
// gets its pictures through two callbacks that look at the fixture's Handler when they are called,
// so a test sets Handler before its first Arranged. ImageCache lives outside the fixture and is
// therefore cleared before and after each test.
TAttributeList Attributes(const std::string& tag) {
    TTokenizer t(tag, TSourceKind::Buffer, 1);
    t.NextChar();
    t.NextSymbol();
    // A member of a local object is not moved implicitly on return, hence the explicit move.
    return std::move(t.TagAttributes);
}

class ImageObjTest : public ::testing::Test {
protected:
    // The document's host as the viewer is one: pictures through the cache, names against
    // the book's folder, and the handler when one is given.
    class TFolderHost : public TStandaloneHost {
    public:
        explicit TFolderHost(ImageObjTest& test) : TStandaloneHost(test.Doc), Test(test) {}
        std::u32string ExpandSourceName(const std::u32string& name) override {
            const std::u32string folder = FromUtf8(Test.Temp.Path.string()) + U"/";
            return Test.Handler || (!name.empty() && name[0] == U'/') ? name : folder + name;
        }
        TFetchedPicture FetchPicture(const std::u32string& source, bool corner) override {
            return FetchImage(source, corner ? TTranspKind::CornerColor : TTranspKind::Opaque,
                              Test.Handler ? &Test.Handler : nullptr);
        }
        ImageObjTest& Test;
    };

    void SetUp() override {
        ImageCache.Clear();
        Temp.Write("p200x50.bmp", test::BmpBytes(200, 50, [](int, int) { return clGreen; }));
        Doc.SetHost(&Host);
    }
    void TearDown() override {
        Doc.Clear();
        Doc.SetHost(nullptr);
        ImageCache.Clear();
    }
    std::unique_ptr<TImageObj> Arranged(const std::string& tag, int avail = 400,
                                        const TUrlTarget* link = nullptr) {
        auto img = std::make_unique<TImageObj>(Attributes(tag));
        TRunContext run;
        run.Link = link;
        img->Arrange(Host, Canvas, avail, run);
        return img;
    }
    test::TTempFolder Temp;
    TImageRequestHandler Handler;
    TSectionList Doc;
    TFolderHost Host{*this};
    TBitmap Surface{600, 400};
    TCanvas Canvas{Surface};
};

TEST_F(ImageObjTest, SizingRules) {
    const struct {
        const char* Tag;
        int W, H;
    } cases[] = {
        {"<img src=p200x50.bmp>", 200, 50},
        {"<img src=p200x50.bmp width=100>", 100, 25},
        {"<img src=p200x50.bmp height=100>", 400, 100},
        {"<img src=p200x50.bmp width=30 height=40>", 30, 40},
        {"<img src=p200x50.bmp width='50%'>", 200, 50},
        {"<img src=p200x50.bmp width='150%'>", 200, 50},
        {"<img src=p200x50.bmp width=0>", 200, 50},
        {"<img src=p200x50.bmp height=0>", 4, 1},
        {"<img src=missing.bmp>", 24, 24},
        {"<img src=missing.bmp width=10 height=12>", 10, 12},
        {"<img>", 24, 24},
    };
    for (const auto& c : cases) {
        auto img = Arranged(c.Tag);
        EXPECT_EQ(img->DrawnWidth, c.W) << c.Tag;
        EXPECT_EQ(img->DrawnHeight, c.H) << c.Tag;
        EXPECT_EQ(img->BoxWidth(), c.W) << c.Tag;
    }
    // Percent widths follow the available width at every layout.
    auto pct = Arranged("<img src=p200x50.bmp width='50%'>", 400);
    pct->Arrange(Host, Canvas, 600, TRunContext());
    EXPECT_EQ(pct->DrawnWidth, 300);
    EXPECT_EQ(pct->DrawnHeight, 50);
    // ALT text widens a placeholder to hold the icon and one line of it.
    auto alt = Arranged("<img src=missing.bmp alt='A longer description'>");
    EXPECT_GT(alt->DrawnWidth, 24 + 60);
    EXPECT_EQ(alt->DrawnHeight, 24);
}

// In a document that fits its pictures, one of no given size that is wider than its column is
// shown at the column's width with its aspect kept, again at every layout; narrower pictures
// and those given a size keep theirs.
TEST_F(ImageObjTest, FittedPicturesShrinkToTheirColumn) {
    Doc.FitPictures = true;
    auto img = Arranged("<img src=p200x50.bmp>", 100);
    EXPECT_EQ(std::pair(img->DrawnWidth, img->DrawnHeight), std::pair(100, 25));
    EXPECT_TRUE(img->WidthIsPercent()); // no minimum width for the column to keep
    const std::pair<int, int> layouts[] = {{400, 50}, {80, 20}, {0, 50}};
    for (const auto& [avail, height] : layouts) {
        img->Arrange(Host, Canvas, avail, TRunContext());
        EXPECT_EQ(img->DrawnHeight, height) << avail;
        EXPECT_EQ(img->BoxWidth(), std::min(avail > 0 ? avail : 200, 200)) << avail;
    }
    auto given = Arranged("<img src=p200x50.bmp width=300>", 100);
    EXPECT_EQ(std::pair(given->DrawnWidth, given->DrawnHeight), std::pair(300, 75));
    EXPECT_FALSE(given->WidthIsPercent());
    Doc.FitPictures = false;
    EXPECT_EQ(Arranged("<img src=p200x50.bmp>", 100)->DrawnWidth, 200);
}

TEST_F(ImageObjTest, AttributesAndLinkFrame) {
    // Without hspace the side space is 5, and -30 ends as 20, not as a negative gap. The value
    // center is not a synonym of middle: it ends at Bottom.
    const struct {
        const char* Tag;
        TPlacement Placement;
        int SideSpace;
    } cases[] = {{"<img align=top>", TPlacement::Top, 5},
                 {"<img align=middle>", TPlacement::Middle, 5},
                 {"<img align=ABSMIDDLE>", TPlacement::Middle, 5},
                 {"<img align=center>", TPlacement::Bottom, 5},
                 {"<img align=left hspace=-30>", TPlacement::LeftFloat, 20},
                 {"<img align=right hspace=7>", TPlacement::RightFloat, 7}};
    for (const auto& c : cases) {
        TImageObj img(Attributes(c.Tag));
        EXPECT_EQ(img.Placement(), c.Placement) << c.Tag;
        EXPECT_EQ(img.SideSpace(), c.SideSpace) << c.Tag;
    }
    TUrlTarget link;
    link.Url = U"map.htm";
    auto framed = Arranged("<img src=p200x50.bmp>", 400, &link);
    EXPECT_TRUE(framed->LinkBorder);
    // The link frame adds one pixel on each side: 200 + 2 and 50 + 2.
    EXPECT_EQ(framed->BoxWidth(), 202);
    EXPECT_EQ(framed->BoxHeight(), 52);
    EXPECT_FALSE(Arranged("<img src=p200x50.bmp border=0>", 400, &link)->LinkBorder);
    EXPECT_TRUE(Arranged("<img src=p200x50.bmp border=5>", 400, &link)->LinkBorder);
    // The reference loses its # and is upper-cased, the form in which the map tests below set
    // MapName. A lone # is kept as it is.
    EXPECT_EQ(TImageObj(Attributes("<img usemap='#nav'>")).MapRef, U"NAV");
    EXPECT_EQ(TImageObj(Attributes("<img usemap='#'>")).MapRef, U"#");
}

// A missing picture is a 24 x 24 sunken frame with the icon 4 pixels in; images off show the
// pending globe.
TEST_F(ImageObjTest, PlaceholdersAreDrawnFramedWithTheirIcon) {
    // A white ground lets the checks tell painted pixels from untouched ones.
    Surface.Fill(clWhite);
    auto missing = Arranged("<img src=nothing.bmp>");
    TRunContext run;
    // The box stands on 40, so its top is 40 - 24 = 16; with the inset of 4 the icon starts at
    // (14, 20).
    missing->Draw(Canvas, 10, run, 40, 16);
    EXPECT_TRUE(missing->IsPlaceholder());
    EXPECT_FALSE(missing->GetViewBitmap());
    EXPECT_EQ(missing->DrawLeft, 14);
    EXPECT_EQ(missing->DrawTop, 20);
    // The icon's yellow body at its middle, the frame's dark edge at the top-left corner.
    EXPECT_EQ(Surface.Pixel(14 + 4, 20 + 6), clYellow);
    EXPECT_NE(Surface.Pixel(10, 16), clWhite);
    // This point lies between frame and icon, so it shows that the gap is left unpainted.
    EXPECT_EQ(Surface.Pixel(12, 18), clWhite);

    // Set before the layout: the file exists, yet the image must get the placeholder's size.
    Doc.ShowImages = false;
    auto off = Arranged("<img src=p200x50.bmp>");
    EXPECT_EQ(off->DrawnWidth, 24);
    off->Draw(Canvas, 100, run, 40, 16);
    EXPECT_EQ(Surface.Pixel(104 + 7, 20 + 7), PendingImageBitmap->Pixel(7, 7));
}

TEST_F(ImageObjTest, PicturesAreDrawnStretchedAndViewable) {
    Surface.Fill(clWhite);
    auto img = Arranged("<img src=p200x50.bmp width=100>");
    Doc.SetViewTop(100); // window Y 50 is document Y 150
    // The picture is 100 x 25 and stands on window Y 75, so it covers window rows 50 to 74.
    // DrawTop is kept in document coordinates, 50 + 100 = 150.
    img->Draw(Canvas, 0, TRunContext(), 50 + 25, 50);
    EXPECT_EQ(Surface.Pixel(50, 60), clGreen);
    EXPECT_EQ(Surface.Pixel(101, 60), clWhite);
    EXPECT_EQ(img->DrawTop, 150);
    // HitAt takes document coordinates and answers relative to the picture: 155 - 150 = 5. Column
    // 100 is the first one outside.
    const auto at = img->HitAt(10, 155);
    ASSERT_TRUE(at);
    EXPECT_EQ(at->X, 10);
    EXPECT_EQ(at->Y, 5);
    EXPECT_FALSE(img->HitAt(100, 155));
    const TBitmap* view = img->GetViewBitmap();
    ASSERT_TRUE(view);
    // Viewing gets the picture at its own width, not the 100 it is drawn at.
    EXPECT_EQ(view->Width(), 200);
}

TEST_F(ImageObjTest, IsmapAndUsemapLinks) {
    TUrlTarget link;
    link.Url = U"map.htm";
    TRunContext run;
    run.Link = &link;
    auto ismap = Arranged("<img src=p200x50.bmp ismap>", 400, &link);
    EXPECT_EQ(ismap->LinkAt(run, 10, 5)->Url, U"map.htm?10,5");
    EXPECT_EQ(Arranged("<img src=p200x50.bmp>", 400, &link)->LinkAt(run, 10, 5)->Url, U"map.htm");

    auto map = std::make_unique<TMapItem>();
    // The map object stays where it is when its unique_ptr moves into Doc, so this reference
    // remains valid for the count below.
    TMapItem& nav = *map;
    nav.MapName = U"NAV";
    // Areas are tried in order: (5, 5) lies in this one and the next, and the first match gives no
    // link.
    nav.AddArea(Attributes("<area nohref coords='0,0,9,9'>"));
    nav.AddArea(Attributes("<area href=a.htm target=t coords='0,0,50,20'>"));
    nav.AddArea(Attributes("<area shape=circle href=c.htm coords='100,25,10'>"));
    // The odd seventh number has no partner and is ignored, which leaves a triangle.
    nav.AddArea(Attributes("<area shape=polygon href=p.htm coords='150,0,190,0,170,40,7'>"));
    // The empty item ends the list after 10, too few numbers for a rectangle, so this area is not
    // added and four remain.
    nav.AddArea(Attributes("<area href=dropped.htm coords='10,,20,30,40'>"));
    Doc.ImageMaps.Add(std::move(map));
    auto mapped = Arranged("<img src=p200x50.bmp usemap='#nav'>", 400, &link);
    // The circle has radius 10, so (109, 25) is inside at distance 9 and (100, 36) outside at 11.
    // At (60, 40) no area matches, and a map that was found then gives no link, even though the
    // image sits inside one.
    const struct {
        int X, Y;
        const char32_t* Url; // null: no link
    } hits[] = {{5, 5, nullptr},    {20, 10, U"a.htm"},  {100, 25, U"c.htm"}, {109, 25, U"c.htm"},
                {100, 36, nullptr}, {170, 10, U"p.htm"}, {150, 39, nullptr},  {60, 40, nullptr}};
    for (const auto& h : hits) {
        const auto found = mapped->LinkAt(run, h.X, h.Y);
        EXPECT_EQ(found.has_value(), h.Url != nullptr) << h.X << "," << h.Y;
        // A mismatch is already reported above; this guard keeps it from dereferencing an empty
        // result or a null Url.
        if (found && h.Url) {
            EXPECT_EQ(found->Url, h.Url);
        }
    }
    EXPECT_EQ(mapped->LinkAt(run, 20, 10)->Target, U"t");
    EXPECT_EQ(nav.Areas.size(), 4u);
    // A map that does not exist leaves the enclosing link.
    EXPECT_EQ(
        Arranged("<img src=p200x50.bmp usemap='#none' ismap>", 400, &link)->LinkAt(run, 1, 2)->Url,
        U"map.htm?1,2");
}

// Layout reads only the header: a file whose data turns out broken when first drawn shows the
// missing icon in the box its header gave, and has nothing to view.
TEST_F(ImageObjTest, DataBrokenBehindAGoodHeaderShowsTheMissingIcon) {
    // A 100 x 75 JPEG cut short a little into its scan.
    const std::string whole = test::JpegBytes(100, 75, test::GradientColour);
    const std::string truncated =
        Temp.Write("cut.jpg", whole.substr(0, whole.find("\xFF\xDA") + 200));
    auto img = Arranged("<img src='" + truncated + "'>");
    EXPECT_EQ(img->DrawnWidth, 100); // from the header
    EXPECT_FALSE(img->IsPlaceholder());
    Surface.Fill(clWhite);
    img->Draw(Canvas, 0, TRunContext(), 80, 0); // the box's top at 80 - 75
    EXPECT_TRUE(img->IsPlaceholder());
    EXPECT_FALSE(img->GetViewBitmap());
    EXPECT_EQ(Surface.Pixel(4, 5 + 6), clYellow);
}

TEST(MapCoords, SplitAtCommasUpToTheFirstEmptyItem) {
    // Blanks and a plus sign are accepted, and an item that is no number counts as 0. An empty
    // item ends the list, so a trailing comma adds nothing.
    const struct {
        std::u32string_view Value;
        std::vector<int> Numbers;
    } cases[] = {{U"10, 20, 30,40", {10, 20, 30, 40}},
                 {U"10,,20", {10}},
                 {U"", {}},
                 {U" -5 ,+7,x", {-5, 7, 0}},
                 {U"1,2,", {1, 2}}};
    for (const auto& c : cases)
        EXPECT_EQ(ParseCoords(c.Value), c.Numbers);
    std::u32string many;
    for (int i = 0; i < 300; ++i)
        many += U"1,";
    // Of 300 items just 201 are kept, so long lists are cut and not refused.
    EXPECT_EQ(ParseCoords(many).size(), 201u);
}

// The handler's "not yet" shows the pending icon and is asked once per document.
TEST_F(ImageObjTest, DeferredPicturesAreAskedForOnce) {
    int asked = 0;
    Handler = [&](const std::string&, TMemoryStream*& stream) {
        ++asked;
        // get() only lends the pointer; DeferStream keeps the ownership.
        stream = DeferStream.get();
    };
    auto first = Arranged("<img src=later.jpg>");
    auto second = Arranged("<img src=later.jpg>");
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(first->IsPlaceholder());
    EXPECT_TRUE(second->IsPlaceholder());
    // Two images share one entry, under the name as written, because Handler is set and the folder
    // is not put in front.
    ASSERT_EQ(Doc.DeferredImages.size(), 1u);
    EXPECT_EQ(Doc.DeferredImages[0].Source, U"later.jpg");
}

} // namespace
} // namespace lectorn
