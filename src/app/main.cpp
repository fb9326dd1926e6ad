/*
 * Turns the command line into one kind of run: a text printed at once, a tool that works without a
 * window, or the reader itself. The fonts' configuration, and for the tools the platform, are set
 * before the Qt application object is made. The exit code is the tool's result or the event
 * loop's.
 */
#include "app/application.h"
#include "app/command_line.h"
#include "app/desktop_services.h"
#include "app/headless.h"
#include "app/main_window.h"
#include "app/settings.h"
#include "platform/clock.h"
#include "platform/font_configuration.h"
#include "util/process_objects.h"

#include <QApplication>
#include <QGuiApplication>

#include <cstdlib>
#include <iostream>

int main(int argc, char** argv) {
    lectorn::ReadTimeZoneOnce();
    std::vector<std::string> args(argv + 1, argv + argc);
    const lectorn::TCommandLine cmd = lectorn::ParseCommandLine(args);
    switch (cmd.Action) {
    case lectorn::TCommandAction::Help:
        std::cout << lectorn::HelpText();
        return 0;
    case lectorn::TCommandAction::Version:
        std::cout << lectorn::VersionText();
        return 0;
    case lectorn::TCommandAction::Error:
        std::cerr << "lectorn: " << cmd.Error << "\n" << lectorn::HelpText();
        return 2;
    case lectorn::TCommandAction::DumpLayout:
    case lectorn::TCommandAction::DumpText:
    case lectorn::TCommandAction::Render: {
        // The tools need no display.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        lectorn::LoadFontConfiguration();
        QApplication app(argc, argv);
        // Declared after the application, so it is destroyed before it.
        lectorn::TProcessObjectsScope objects;
        if (cmd.Action == lectorn::TCommandAction::DumpLayout)
            return lectorn::RunDumpLayout(cmd, std::cout, std::cerr);
        if (cmd.Action == lectorn::TCommandAction::DumpText)
            return lectorn::RunDumpText(cmd, std::cout, std::cerr);
        const int rc = lectorn::RunRender(cmd, std::cerr);
        // The picture is written and closed: leave without tearing the book down.
        std::cout.flush();
        // Runs no destructors and flushes no C++ streams, hence the flush just above.
        std::_Exit(rc);
    }
    case lectorn::TCommandAction::Thumbnail: {
        // No window, nor a display to ask for one: file managers run thumbnailers in the
        // background.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        lectorn::LoadFontConfiguration();
        // An application without widget support, so RunThumbnail must not create a widget.
        QGuiApplication app(argc, argv);
        return lectorn::RunThumbnail(cmd, std::cerr);
    }
    case lectorn::TCommandAction::Run:
        break;
    }
    lectorn::LoadFontConfiguration();
    // Destruction runs backwards: the form, then the process objects, then the application its
    // widgets need.
    lectorn::TLectornApplication app(argc, argv);
    lectorn::TProcessObjectsScope objects;
    lectorn::TForm1 form(lectorn::SettingsFileName(), cmd.BookPath, lectorn::MakeDesktopServices());
    if (cmd.Position)
        form.PlaceWindow(cmd.Position->first, cmd.Position->second, form.width(), form.height());
    form.show();
    // Comes after show(), because it fits the window by its frame, then opens the book.
    form.FormShow();
    return app.exec();
}
