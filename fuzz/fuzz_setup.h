// What every fuzz target sets up once: an offscreen toolkit for fonts and the process-wide
// objects the document draws with.
#pragma once

#include "util/process_objects.h"

#include <QGuiApplication>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    lectorn::StartupProcessObjects();
    return 0;
}
