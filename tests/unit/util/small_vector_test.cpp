#include "util/small_vector.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace lectorn {
namespace {

// Owns a string and is not assignable, like a font run: a fault in moving or destroying
// elements shows as a wrong value, a leak or a double free under the sanitizers.
struct TItem {
    explicit TItem(std::string s) : Text(std::make_unique<std::string>(std::move(s))) {}
    TItem(TItem&&) noexcept = default;
    TItem& operator=(TItem&&) = delete;
    std::unique_ptr<std::string> Text;
};

std::vector<std::string> Texts(const TSmallVector<TItem>& v) {
    std::vector<std::string> out;
    for (const TItem& item : v)
        out.push_back(*item.Text);
    return out;
}

TEST(SmallVector, KeepsItsElementsInPlaceAndAcrossGrowth) {
    TSmallVector<TItem> v;
    EXPECT_TRUE(v.empty());
    v.emplace_back("a");
    EXPECT_EQ(v.capacity(), 1u);
    // Growing from the element in place, and from a full heap block.
    for (const char* s : {"b", "c", "d", "e"})
        v.push_back(TItem(s));
    EXPECT_EQ(Texts(v), (std::vector<std::string>{"a", "b", "c", "d", "e"}));
    EXPECT_EQ(*v.front().Text, "a");
    EXPECT_EQ(*v.back().Text, "e");
    v.pop_back();
    EXPECT_EQ(v.size(), 4u);
    v.clear();
    EXPECT_TRUE(v.empty());
    v.emplace_back("again");
    EXPECT_EQ(Texts(v), (std::vector<std::string>{"again"}));

    TSmallVector<TItem> reserved;
    reserved.reserve(3);
    EXPECT_EQ(reserved.capacity(), 3u);
    reserved.emplace_back("x");
    EXPECT_EQ(Texts(reserved), (std::vector<std::string>{"x"}));
}

TEST(SmallVector, AppendsACopyOfItsOwnElementWhileGrowing) {
    TSmallVector<std::string> v;
    v.push_back(std::string(40, 'x'));
    for (int i = 0; i < 5; ++i)
        v.push_back(v[0]); // the growth moves v[0] while the copy is made from it
    ASSERT_EQ(v.size(), 6u);
    for (const std::string& s : v)
        EXPECT_EQ(s, std::string(40, 'x'));
    v.resize(2);
    EXPECT_EQ(v.size(), 2u);
    v.resize(4);
    EXPECT_EQ(v[3], "");
    EXPECT_EQ(v[1], std::string(40, 'x'));
}

} // namespace
} // namespace lectorn
