// What the platform's PNG reader does not guard against: a chunk whose declared length runs
// past the end of the data. The reader allocates that length (up to 2 GB) before it finds the
// bytes missing, so a few hundred bytes could cost gigabytes and seconds.
#pragma once

#include <string_view>

namespace lectorn {

// How far the chunks are walked: those a header read goes through (up to the first IDAT), or
// all of them up to IEND (a whole decode).
enum class TPngWalk { Header, Whole };

// True unless a chunk walked claims more bytes than follow its length and type, or more than
// the format allows (2^31 - 1). Data after IEND, and data ending before IEND between chunks,
// are left to the reader, which forgives the one and refuses the other.
bool PngChunksAreSound(std::string_view bytes, TPngWalk walk = TPngWalk::Whole);

} // namespace lectorn
