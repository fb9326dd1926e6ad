#include "util/free_list.h"

#include <gtest/gtest.h>

#include <vector>

namespace lectorn {
namespace {

struct Tracked {
    Tracked(std::vector<int>& log, int id) : Log(log), Id(id) {}
    ~Tracked() { Log.push_back(Id); }
    std::vector<int>& Log;
    int Id;
};

TEST(FreeList, ClearAndDestructionDestroyEveryItemOnceInIndexOrder) {
    std::vector<int> log;
    {
        TFreeList<Tracked> list;
        for (int i = 0; i < 3; ++i)
            list.Add(std::make_unique<Tracked>(log, i));
        list.Clear();
        EXPECT_EQ(list.Count(), 0u);
        EXPECT_EQ(log, (std::vector<int>{0, 1, 2}));
        list.Add(std::make_unique<Tracked>(log, 7));
        list.Add(std::make_unique<Tracked>(log, 8));
        auto kept = list.Extract(0);
        EXPECT_EQ(list.Count(), 1u);
        EXPECT_EQ(list[0]->Id, 8);
    }
    // The extracted item left the list: it dies with its new owner, not with the list.
    EXPECT_EQ(log, (std::vector<int>{0, 1, 2, 7, 8}));
}

} // namespace
} // namespace lectorn
