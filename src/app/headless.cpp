#include "app/headless.h"

#include "app/book_facts.h"
#include "app/comic_viewer_source.h"
#include "app/data_file.h"
#include "app/epub_viewer_source.h"
#include "app/fb2_viewer_source.h"
#include "app/mobi_viewer_source.h"
#include "app/settings.h"

#include "builder/builder.h"
#include "comic/comic_book.h"
#include "document/layout_dump.h"
#include "epub/epub_book.h"
#include "fb2/fb2_book.h"
#include "images/fetch_image.h"
#include "mobi/mobi_book.h"
#include "platform/encoding.h"
#include "platform/exceptions.h"
#include "platform/heap.h"
#include "platform/qt_png.h"
#include "viewer/html_viewer.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPoint>
#include <QRegion>

#include <filesystem>
#include <ostream>

namespace lectorn {
namespace {

// Pictures are files beside the book, so that their sizes are the ones the reader shows.
class TBookFolderHost : public TStandaloneHost {
public:
    TBookFolderHost(TSectionList& document, std::u32string folder)
        : TStandaloneHost(document), FFolder(std::move(folder)) {}

    std::u32string ExpandSourceName(const std::u32string& name) override {
        return name.empty() || name[0] == U'/' || FFolder.empty() ? name : FFolder + U"/" + name;
    }
    TFetchedPicture FetchPicture(const std::u32string& source, bool transparentCorner) override {
        return FetchImage(
            source, transparentCorner ? TTranspKind::CornerColor : TTranspKind::Opaque, nullptr);
    }

private:
    std::u32string FFolder;
};

// The reader's own style from the settings file (its line spacing), as the window gives it.
std::string SettingsReaderStyle() {
    return ReaderStyle(ReadSettings(TIniFile(SettingsFileName())));
}

} // namespace

int RunDumpLayout(const TCommandLine& cmd, std::ostream& out, std::ostream& err) {
    // A missing book is reported by the parse, with the same message as the viewer's.
    TSectionList document;
    TBookFolderHost host(document,
                         FromUtf8(std::filesystem::path(cmd.BookPath).parent_path().string()));
    document.SetHost(&host);
    document.SetDefaultFonts("Times New Roman", "Courier New", 12, clBlack, clBlue, clWhite);
    TAnchorList anchors;
    TParseHandlers handlers;
    handlers.ReaderStyle = SettingsReaderStyle();
    try {
        if (cmd.PlainText)
            ParseTextFile(document, anchors, cmd.BookPath, handlers.ReaderStyle);
        else if (const auto epub = EpubBookSource(cmd.BookPath))
            ParseHtmlBuffer(document, anchors, *epub, handlers);
        else if (const auto comic = ComicBookSource(cmd.BookPath))
            ParseHtmlBuffer(document, anchors, *comic, handlers);
        else if (const auto mobi = MobiBookSource(cmd.BookPath))
            ParseHtmlBuffer(document, anchors, *mobi, handlers);
        else if (const auto fb2 = Fb2BookSource(cmd.BookPath))
            ParseHtmlBuffer(document, anchors, *fb2, handlers);
        else
            ParseHtmlFile(document, anchors, cmd.BookPath, handlers);
    } catch (const Exception& e) {
        err << e.Message << "\n";
        return 1;
    }
    TBitmap scratch(1, 1);
    TCanvas canvas(scratch);
    const TArranged laidOut = document.ArrangeBlocks(canvas, 0, cmd.Width, 0);
    out << "height=" << laidOut.Height << " width=" << laidOut.MaxWidth << "\n"
        << DumpLayout(document);
    return 0;
}

} // namespace lectorn

namespace lectorn {
namespace {

// A viewer as the reader sets it up: Verdana 12, black on white, the settings' line spacing.
std::unique_ptr<ThtmlQuen> ReaderViewer(const TCommandLine& cmd, int width, int height) {
    auto viewer = std::make_unique<ThtmlQuen>();
    viewer->SetReaderStyle(SettingsReaderStyle());
    viewer->SetDefFontName("Verdana");
    viewer->SetDefFontSize(12);
    viewer->SetDefFontColor(clBlack);
    viewer->SetDefBackground(clWhite);
    viewer->SetBorderStyle(htNone);
    viewer->resize(width, height);
    new TEpubViewerSource(*viewer);
    new TComicViewerSource(*viewer);
    new TMobiViewerSource(*viewer);
    new TFb2ViewerSource(*viewer);
    viewer->OnBookMemory = PrepareHeapForBook;
    if (cmd.Picture)
        viewer->LoadPictureFile(cmd.BookPath);
    else if (cmd.PlainText)
        viewer->LoadPlainFile(cmd.BookPath);
    else
        viewer->LoadHtmlFile(cmd.BookPath);
    return viewer;
}

} // namespace

int RunDumpText(const TCommandLine& cmd, std::ostream& out, std::ostream& err) {
    try {
        auto viewer = ReaderViewer(cmd, cmd.Width, 600);
        viewer->SelectAll();
        out << ToUtf8(viewer->SelectedText());
    } catch (const Exception& e) {
        err << e.Message << "\n";
        return 1;
    }
    return 0;
}

int RunRender(const TCommandLine& cmd, std::ostream& err) {
    try {
        auto viewer = ReaderViewer(cmd, cmd.Width, cmd.Height);
        viewer->SetVerticalPos(cmd.Scroll);
        // Painted straight into the picture that is written (grab would paint a pixmap
        // and copy it): the flags are grab's own.
        QImage shot(viewer->size(), QImage::Format_RGB32);
        shot.fill(Qt::transparent);
        viewer->render(&shot, QPoint(), QRegion(),
                       QWidget::DrawWindowBackground | QWidget::DrawChildren | QWidget::IgnoreMask);
        const bool saved = SavePng(shot, cmd.OutFile);
        // The process ends right after the picture: tearing a large book down would cost
        // more than painting it.
        (void)viewer.release();
        if (!saved) {
            err << "Can't write " << cmd.OutFile << "\n";
            return 1;
        }
    } catch (const Exception& e) {
        err << e.Message << "\n";
        return 1;
    }
    return 0;
}

int RunThumbnail(const TCommandLine& cmd, std::ostream& err) {
    const QString book = QString::fromStdString(cmd.BookPath);
    QString problem;
    const TBookFacts facts = ReadBookFacts(book, &problem);
    if (!problem.isEmpty()) {
        err << "lectorn: no thumbnail of " << cmd.BookPath << ": " << problem.toStdString() << "\n";
        return 1;
    }
    const int side = cmd.ThumbnailSize;
    QImage cover = ReadBookCover(book, QSize(side, side));
    // A card as a book stands: three wide to four high.
    if (cover.isNull())
        cover = DrawnCover(facts, QSize(std::max(1, side * 3 / 4), side));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    std::string reason = "the picture cannot be encoded";
    // The picture goes where it is asked to, and nowhere else: no folder is made for it.
    const QFileInfo out(QString::fromStdString(cmd.OutFile));
    if (!out.absoluteDir().exists()) {
        err << "lectorn: can't write " << cmd.OutFile << ": its folder does not exist\n";
        return 1;
    }
    if (!cover.save(&buffer, "PNG") ||
        !WriteDataFile(cmd.OutFile, std::string_view(png.constData(), std::size_t(png.size())),
                       &reason)) {
        err << "lectorn: can't write " << cmd.OutFile << ": " << reason << "\n";
        return 1;
    }
    return 0;
}

} // namespace lectorn
