// The offscreen GUI application and process-wide objects that targets measuring text need,
// made once for the process in their LLVMFuzzerInitialize.
#pragma once

#include "util/process_objects.h"

#include <QGuiApplication>

inline void StartGuiApplication(int* argc, char*** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    lectorn::StartupProcessObjects();
}
