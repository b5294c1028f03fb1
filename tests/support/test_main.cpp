#include <QLocale>
#include <QtGlobal>

#ifdef KONFIG_TEST_WIDGETS
#include <QApplication>
using TestApplication = QApplication;
#else
#include <QCoreApplication>
using TestApplication = QCoreApplication;
#endif

#include <gtest/gtest.h>

#include "support/control_warnings.h"

// Every test runs inside an application object (widget tests offscreen) with the program's
// number format, and fails on a lookup of a control name that does not exist.
int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    TestApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    testsupport::failOnUnknownControls();
    return RUN_ALL_TESTS();
}
