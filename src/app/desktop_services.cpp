#include "app/desktop_services.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QProcess>
#include <QSoundEffect>
#include <QUrl>

namespace lectorn {
namespace {

class TQtDesktopServices : public TDesktopServices {
public:
    void OpenUrl(const std::string& url) override {
        QDesktopServices::openUrl(QUrl(QString::fromStdString(url)));
    }
    void PlaySound(const std::string& file) override {
        FSound.setSource(QUrl::fromLocalFile(QString::fromStdString(file)));
        FSound.play();
    }
    void StartProgram(const std::string& program, const std::vector<std::string>& args) override {
        QStringList list;
        for (const std::string& a : args)
            list << QString::fromStdString(a);
        QProcess::startDetached(QString::fromStdString(program), list);
    }
    void PlayMedia(const std::string& file) override {
        QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(file)));
    }
    void StartSelf(const std::string& book) override {
        QProcess::startDetached(QCoreApplication::applicationFilePath(),
                                {QString::fromStdString(book)});
    }

private:
    QSoundEffect FSound;
};

} // namespace

std::unique_ptr<TDesktopServices> MakeDesktopServices() {
    return std::make_unique<TQtDesktopServices>();
}

} // namespace lectorn
