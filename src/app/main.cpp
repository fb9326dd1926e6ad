#include "app/command_line.h"
#include "app/headless.h"
#include "util/process_objects.h"

#include <QApplication>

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
    case lectorn::TCommandAction::DumpLayout:
    case lectorn::TCommandAction::DumpText:
    case lectorn::TCommandAction::Render: {
        // The tools need no display.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        QApplication app(argc, argv);
        lectorn::TProcessObjectsScope objects;
        if (cmd.Action == lectorn::TCommandAction::DumpLayout)
            return lectorn::RunDumpLayout(cmd, std::cout, std::cerr);
        if (cmd.Action == lectorn::TCommandAction::DumpText)
            return lectorn::RunDumpText(cmd, std::cout, std::cerr);
        return lectorn::RunRender(cmd, std::cerr);
    }
    case lectorn::TCommandAction::Run:
        break;
    }
    std::cerr << "lectorn: the reader window is not available in this build yet\n";
    return 1;
}
