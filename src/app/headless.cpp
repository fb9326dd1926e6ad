#include "app/headless.h"

#include "document/layout_dump.h"
#include "parser/builder.h"
#include "platform/exceptions.h"
#include "platform/files.h"

#include <ostream>

namespace lectorn {

int RunDumpLayout(const TCommandLine& cmd, std::ostream& out, std::ostream& err) {
    if (!BookFileExists(cmd.BookPath)) {
        err << kCantLocateFileMessage << cmd.BookPath << "\n";
        return 1;
    }
    TSectionList document;
    document.SetDefaultFonts("Times New Roman", "Courier New", 12, clBlack, clBlue, clWhite);
    TAnchorList anchors;
    try {
        if (cmd.PlainText)
            ParseTextFile(document, anchors, cmd.BookPath);
        else
            ParseHtmlFile(document, anchors, cmd.BookPath);
    } catch (const Exception& e) {
        err << e.Message << "\n";
        return 1;
    }
    TBitmap scratch(1, 1);
    TCanvas canvas(scratch);
    int docWidth = 0, curs = 0;
    const int height = document.ArrangeBlocks(canvas, 0, cmd.Width, docWidth, curs);
    out << "height=" << height << " width=" << docWidth << "\n" << DumpLayout(document);
    return 0;
}

} // namespace lectorn
