#include <QLocale>
#include <QSet>
#include <QtGlobal>

#ifdef KONFIG_TEST_WIDGETS
#include <QApplication>
using TestApplication = QApplication;
#else
#include <QCoreApplication>
using TestApplication = QCoreApplication;
#endif

#include <gtest/gtest.h>

#include "base/texts.h"
#include "support/control_warnings.h"
#include "support/template_keys.h"
#include "support/test_marks.h"

// Every test runs inside an application object (widget tests offscreen) with the program's
// number format, and fails on a lookup of a control name that does not exist or on a text
// that the translation template does not list. The marks beside the tests pick which run here.
int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    TestApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    testsupport::applyTestMarks();
    const QSet<QString> keys = testsupport::checkedInTemplateKeys();
    if (keys.isEmpty()) {
        fprintf(stderr, "the translation template %s/languages/konfigsoftware.pot has no entries\n",
                qPrintable(testsupport::sourceFolder()));
        return 1;
    }
    Texts::setTemplateKeys(keys);
    testsupport::failOnUnknownControls();
    return RUN_ALL_TESTS();
}
