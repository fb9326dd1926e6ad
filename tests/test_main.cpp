// Test programs run with a real GUI application (offscreen) so that fonts, images and the
// process-wide objects are the ones the reader uses.
#include "util/process_objects.h"

#include <QGuiApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    lectorn::TProcessObjectsScope objects;
    return RUN_ALL_TESTS();
}
