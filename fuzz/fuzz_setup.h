// What every fuzz target that lays text out sets up once: an offscreen toolkit for fonts and
// the process-wide objects the document draws with.
#pragma once

#include "fuzz/gui_application.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    StartGuiApplication(argc, argv);
    return 0;
}
