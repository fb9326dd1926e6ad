// Limits that keep hostile or broken input from exhausting memory or time.
#pragma once

namespace lectorn {

// Letters of a tag word, an attribute word or a token that are kept; longer ones are read
// and dropped.
constexpr int kMaxTokenLength = 150;
// A run of text is delivered in pieces of at most this many characters.
constexpr int kTextRunLength = 100;
// Digits collected for a numeric entity before it stays as written (a named one stops past
// the longest name of the entity table, html/entity_table.h).
constexpr int kMaxEntityDigits = 6;
// Characters kept of one attribute value (the rest is read and dropped).
constexpr int kMaxAttributeValueLength = 1 << 20;
// Attributes of one tag that style sheets' attribute selectors see, and the characters of a
// value they compare (the rest is not seen); the characters of attribute values an element
// keeps for the selectors of its later siblings; the earlier siblings of an element kept for
// "+" and "~" (the nearest ones).
constexpr int kMaxKeptAttributes = 16;
constexpr int kMaxSelectorAttributeValue = 4096;
constexpr int kMaxSiblingAttributeChars = 1024;
constexpr int kMaxSelectorSiblings = 2048;
// Characters of one paragraph (or preformatted line); text past it is not read, and the
// reader says so. Far beyond any book, and what a paragraph's text can count.
constexpr long kMaxParagraphLength = (1L << 29) - 1;
// Characters of one run drawn at a time: beyond the few a screen shows, only characters of
// no width (a hostile line of combining marks) could still be in view.
constexpr int kMaxShownChars = 1 << 16;
// Open block constructs (lists, BLOCKQUOTE, CENTER, DIV, tables) nested inside each other;
// deeper start tags are read as content of the innermost one, so no book exhausts the stack.
constexpr int kMaxBlockNesting = 200;
// Fonts open at once in the builder (the base font included).
constexpr int kMaxOpenFonts = 25;
// Bytes of a settings file that are read; a larger file is not taken for settings.
constexpr long kMaxSettingsFileSize = 1 << 20;
// Bytes of the reading places file that are read; a larger file is kept aside as damaged.
constexpr long kMaxPositionsFileSize = 16L << 20;
// Copies of a damaged places file kept aside; the oldest goes when another is kept.
constexpr int kMaxDamagedCopies = 3;
// Bytes of the annotations file that are read (a larger one is kept aside as damaged), the
// characters of a quote or note kept, and the places a changed book's text is looked through
// for a quote found again.
constexpr long kMaxAnnotationsFileSize = 64L << 20;
constexpr int kMaxAnnotationChars = 1 << 16;
constexpr int kMaxQuoteHits = 1000;
// Annotations of one book that are placed and shown: each may cost a look through the whole
// book, so a file made to hold more would keep the book from opening. The rest stay in the file.
constexpr int kMaxBookAnnotations = 2000;
// Bytes of the library's file that are read (a larger one is kept aside as damaged), and the
// books it lists and a scan of its folders finds: far beyond any reader's shelves.
constexpr long kMaxLibraryFileSize = 64L << 20;
constexpr int kMaxLibraryBooks = 100000;
// Folders a scan walks into below a folder the reader added (no link is followed).
constexpr int kMaxLibraryFolderDepth = 32;
// Covers the library window holds decoded; the least lately shown go first and come back
// from the cover cache on disk.
constexpr int kMaxLibraryCoversHeld = 600;
// Bytes of one note's HTML kept for showing it in place; a longer note, or one whose end is
// not found within it, is shown as its first block, and a footnote's ASIDE then stays in the
// flow.
constexpr long kMaxNoteBytes = 64L << 10;
// A note marked in the text by an asterisk or a dagger, not linked, begins within this many
// characters after its mark's paragraph. A click on such a mark looks through at most so many
// blocks after it and so many characters: of the paragraph after the mark, of the blocks
// after it, and of the note's own lines.
constexpr int kMaxTextNoteReach = 3000;
constexpr int kMaxTextNoteBlocksWalked = 200;
constexpr int kMaxTextNoteWalk = 1 << 16;
// Items of an EPUB's spine that are read; a book listing more opens with the first ones and
// says so. Far beyond any book's chapters, and within what an open can join in a moment.
constexpr int kMaxSpineItems = 10000;
// Bytes of a Kindle book file that are read (all of its records are held while it opens), and
// of its decompressed text. Far beyond any novel's, and within what an open can hold.
constexpr long long kMaxMobiFileBytes = 512LL << 20;
constexpr long long kMaxMobiTextBytes = 256LL << 20;
// Bytes moved while a KF8 book's fragments are set into their files' skeletons; a crafted book
// could make it quadratic in the text. Files past it are left out.
constexpr long long kMaxMobiAssemblyBytes = 1LL << 30;
// Bytes of one detail of a book (an author, a description) that are shown; the rest is cut.
constexpr int kMaxBookDetailBytes = 4096;
// Bytes of a FictionBook's XML (a .fb2 file, or what the .fb2 of a .fb2.zip expands to); a
// larger one is refused. Far beyond any illustrated book, and what an open may hold at once
// several times over (the XML, its HTML and the decoded pictures).
constexpr long long kMaxFictionBookBytes = 128LL << 20;
// Pages of a comic book that are shown (the first in its container); a book of more says so.
// Far beyond any comic, and what an open can lay out in a moment.
constexpr int kMaxComicPages = 10000;
// Bytes one page of a comic book may expand to; a larger one shows as a broken page. Far
// beyond a scan's JPEG or PNG within kMaxImagePixels, and never a big allocation.
constexpr long long kMaxComicPageBytes = 64LL << 20;
// Bytes all of a comic's entries may expand to (its pages are read one at a time), and its
// ComicInfo.xml may.
constexpr long long kMaxComicBytes = 16LL << 30;
constexpr long long kMaxComicInfoBytes = 1LL << 20;
// Bytes of a book's head read for the library's title and authors (an EPUB's package document,
// a Kindle book's first record, a FictionBook's description): far beyond any book's, and what a
// folder of a thousand books can be listed with in a moment. A longer head shows the file's name.
constexpr long long kMaxBookHeadBytes = 4LL << 20;
// Bytes of a cover picture that are read, and pixels on a side of a cover thumbnail.
constexpr long long kMaxCoverBytes = 64LL << 20;
constexpr int kMaxThumbnailSide = 4096;
// Pixel sizes a table or a table cell may be given with WIDTH and HEIGHT; larger ones are
// taken as this, so that the sums layout forms of them stay far from overflowing.
constexpr int kMaxGivenExtent = 1 << 16;
// Characters across (SIZE, COLS) or rows down (SIZE, ROWS) a form control is sized for; more
// are taken as this: no screen shows more, and its pixel size stays far from overflowing.
constexpr int kMaxControlChars = 1000;
// Bytes of a memo's text, and of its longest line, that its window's document holds whole; a
// longer text the window holds itself, in UTF-8, giving the document a piece at a time (the
// document would hold it again twice over, in UTF-16 and a block a line, and lay a long line
// out whole).
constexpr long kMaxWholeMemoBytes = 1L << 20;
constexpr long kMaxMemoLineBytes = 1L << 16;
// Height of a document's or a cell's blocks together; blocks beyond it are laid out at it.
constexpr int kMaxDocumentHeight = 1 << 30;
// Height of a table's rows together; rows beyond it get no height.
constexpr int kMaxTableHeight = 1 << 28;
// Matches of one search the search panel keeps (to count, step through and mark): a letter
// searched in a huge book would otherwise hold a range for nearly every character.
constexpr int kMaxSearchMatches = 1000000;

// A picture claiming more pixels on a side, or more in all, is refused from its header before
// anything is allocated.
constexpr int kMaxImageSide = 16384;
constexpr long long kMaxImagePixels = 64LL << 20;
// Scans a progressive JPEG may have; crafted files with thousands of tiny scans take minutes.
constexpr int kMaxJpegScans = 1000;
// Frames of one GIF animation that are read; later image blocks are ignored.
constexpr int kMaxGifFrames = 256;
// Pixels of all frames of one GIF together: a small file can claim many huge frames, and each
// is held decoded; reading stops at the frame that would pass this.
constexpr long long kMaxGifFramePixels = 2 * kMaxImagePixels;

inline bool ImageSizeAllowed(long long width, long long height) {
    return width > 0 && height > 0 && width <= kMaxImageSide && height <= kMaxImageSide &&
           width * height <= kMaxImagePixels;
}

} // namespace lectorn
