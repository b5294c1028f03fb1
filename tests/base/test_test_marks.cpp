#include "support/test_marks.h"

#include <gtest/gtest.h>

namespace {

// The marks reach GoogleTest through its filter; a wrong join would run the POSIX-only tests under
// Wine or run every test as the ordinary user.
TEST(TestMarks, FilterKeepsWhatWasAskedAndAddsTheMarks)
{
    struct Case
    {
        const char* filter;
        QStringList positive;
        QStringList excluded;
        const char* combined;
    };
    const Case cases[] = {
        {"*", {}, {}, "*"},
        {"*", {}, {"A.b", "*/C.d/E"}, "*-A.b:*/C.d/E"},
        {"Suite.*", {}, {"A.b"}, "Suite.*-A.b"},
        {"Suite.*-Suite.slow", {}, {"A.b"}, "Suite.*-Suite.slow:A.b"},
        {"-Suite.slow", {}, {"A.b"}, "*-Suite.slow:A.b"},
        {"*", {"F.x", "G.*"}, {}, "F.x:G.*"},
        {"*-Suite.slow", {"F.x"}, {"A.b"}, "F.x-Suite.slow:A.b"},
        {"*", {}, {"*"}, "*-*"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.filter);
        EXPECT_EQ(
            testsupport::combinedTestFilter(QString::fromUtf8(c.filter), c.positive, c.excluded),
            QString::fromUtf8(c.combined));
    }
}

} // namespace
