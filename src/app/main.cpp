#include "app/command_line.h"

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
    case lectorn::TCommandAction::Run:
        break;
    }
    std::cerr << "lectorn: the reader window is not available in this build yet\n";
    return 1;
}
