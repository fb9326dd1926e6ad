#include "app/command_line.h"
#include "app/headless.h"
#include "util/process_objects.h"

#include <QGuiApplication>

#include <iostream>

int main(int argc, char** argv) {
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
    case lectorn::TCommandAction::DumpLayout: {
        // Headless: no display is needed to lay out a book.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        QGuiApplication app(argc, argv);
        lectorn::TProcessObjectsScope objects;
        return lectorn::RunDumpLayout(cmd, std::cout, std::cerr);
    }
    case lectorn::TCommandAction::Run:
        break;
    }
    std::cerr << "lectorn: the reader window is not available in this build yet\n";
    return 1;
}
