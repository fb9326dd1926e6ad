/*
 * Passes the reader's requests to the desktop through Qt, except that wave sounds go to the sound
 * module. The module is loaded at the first sound and its player is kept for later ones. Programs
 * and the second instance are started detached, so they can outlive this one, and whether they
 * started is not reported.
 */
#include "app/desktop_services.h"

#include "app/sound_module.h"
#include "app/sound_module_loader.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QLibrary>
#include <QProcess>
#include <QUrl>

namespace lectorn {
namespace {

// The sound module, loaded when the first sound is asked for. Without it (or without sound
// output) sounds are silently not played.
class TSoundOutput {
public:
    TSoundOutput() = default;
    // The object owns FPlayer; a copy would destroy it a second time.
    TSoundOutput(const TSoundOutput&) = delete;
    TSoundOutput& operator=(const TSoundOutput&) = delete;
    ~TSoundOutput() {
        // FPlayer is set only when all three functions were found, so FDestroy can be called here.
        if (FPlayer)
            FDestroy(FPlayer);
    }

    void Play(const std::string& file) {
        if (!FTried)
            Load();
        if (FPlayer)
            FPlay(FPlayer, file.c_str());
    }

private:
    void Load() {
        // Set first, so a missing module is looked for once and not at every sound.
        FTried = true;
        if (!LoadSoundModule(FLibrary))
            return;
        auto create = reinterpret_cast<TSoundCreate>(FLibrary.resolve("LectornSoundCreate"));
        FPlay = reinterpret_cast<TSoundPlay>(FLibrary.resolve("LectornSoundPlay"));
        FDestroy = reinterpret_cast<TSoundDestroy>(FLibrary.resolve("LectornSoundDestroy"));
        if (create && FPlay && FDestroy)
            FPlayer = create();
    }

    QLibrary FLibrary;
    bool FTried = false;
    void* FPlayer = nullptr;
    TSoundPlay FPlay = nullptr;
    TSoundDestroy FDestroy = nullptr;
};

class TQtDesktopServices : public TDesktopServices {
public:
    bool OpenUrl(const std::string& url) override {
        return QDesktopServices::openUrl(QUrl(QString::fromStdString(url)));
    }
    void PlaySound(const std::string& file) override { FSound.Play(file); }
    void StartProgram(const std::string& program, const std::vector<std::string>& args) override {
        QStringList list;
        // Each argument stays its own list entry, so blanks and quotes in it need no escaping.
        for (const std::string& a : args)
            list << QString::fromStdString(a);
        QProcess::startDetached(QString::fromStdString(program), list);
    }
    void PlayMedia(const std::string& file) override {
        // fromLocalFile takes the string as a path, so a # or % in a file name is not read as URL
        // syntax.
        QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(file)));
    }
    // Builds arguments that ParseCommandLine reads back: left 40 and top 60 give --position 40,60
    // -- and then the book.
    void StartSelf(const std::string& book, int left, int top) override {
        // "--" keeps a book whose name starts with "-" from being read as an option.
        QProcess::startDetached(QCoreApplication::applicationFilePath(),
                                {"--position", QString("%1,%2").arg(left).arg(top), "--",
                                 QString::fromStdString(book)});
    }

private:
    TSoundOutput FSound;
};

} // namespace

// Creating the services loads no sound module yet; the first PlaySound does.
std::unique_ptr<TDesktopServices> MakeDesktopServices() {
    return std::make_unique<TQtDesktopServices>();
}

} // namespace lectorn
