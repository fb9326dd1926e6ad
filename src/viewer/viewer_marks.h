// Ranges of text painted under the text, each in its colour: the matches of a search, the
// reader's highlights. The owner hands the viewer a layer's marks whole
// (ThtmlQuen::SetMarks); a paint draws only the marks that meet its clip.
#pragma once

#include "platform/colors.h"

#include <array>
#include <cstdint>
#include <vector>

namespace lectorn {

// Layers paint in this order, a later one over an earlier one.
enum class TMarkLayer : std::uint8_t { Highlights = 0, Search = 1 };
inline constexpr std::size_t kMarkLayerCount = 2;

// Cursor indexes [From, To) in a colour.
struct TTextMark {
    int From = 0;
    int To = 0;
    TColor Colour = 0;
};

// One layer's marks, sorted by From, with the furthest To reached so far beside each, so
// that the first mark reaching an index is a binary search away even when long marks
// overlap short ones.
class TMarkList {
public:
    void Assign(std::vector<TTextMark> marks);
    bool Empty() const { return FMarks.empty(); }
    // The marks meeting [from, to), in order of From.
    template <class F> void ForEachMeeting(int from, int to, F&& f) const {
        for (std::size_t i = FirstReaching(from); i < FMarks.size() && FMarks[i].From < to; ++i)
            if (FMarks[i].To > from)
                f(FMarks[i]);
    }

private:
    std::size_t FirstReaching(int index) const;
    std::vector<TTextMark> FMarks;
    std::vector<int> FReach; // FReach[i]: the largest To of FMarks[0..i]
};

using TMarkLayers = std::array<TMarkList, kMarkLayerCount>;

} // namespace lectorn
