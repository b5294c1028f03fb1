#pragma once

#include <QStringList>

#include <gtest/gtest.h>

// Marks written beside a test that say where it runs:
//   KONFIG_POSIX_ONLY(Suite, Name) - it makes its fault or names its paths the POSIX way (a FIFO,
//       /dev/full, a file size limit, XDG folders, TZ with IANA names); the Windows build, whose
//       tests run under Wine, leaves it out.
//   KONFIG_FILE_FAULT(Suite, Name) - it makes a file-system fault (a read-only folder, a full
//       disk, a FIFO); a test run as root runs it once more as an ordinary user, because root
//       meets a read-only folder as an immutable one (EPERM) and the code takes another path.
// Each mark names the class GoogleTest generates for the test, so a renamed or removed test
// stops the build instead of slipping out of the mark. The _CASE forms mark one instance of a
// parameterised test, the _SUITE forms every test of a fixture.

namespace testsupport {

enum class TestMark {
    PosixOnly,
    FileFault,
};

/// Records a GoogleTest filter pattern under `mark`; true, for use in a static initialiser.
bool markTests(TestMark mark, const char* pattern);

/// The patterns recorded under `mark` in this test program.
QStringList markedTests(TestMark mark);

/// `filter` (GoogleTest's "POSITIVE-NEGATIVE") with `positive` in place of its positive part
/// when given, and `excluded` added to its negative part.
QString combinedTestFilter(const QString& filter, const QStringList& positive,
                           const QStringList& excluded);

/// Applies the marks to GoogleTest's filter: on Windows the POSIX-only tests are left out;
/// with KONFIG_FILE_FAULTS_ONLY=1 in the environment only the file-fault tests run.
void applyTestMarks();

} // namespace testsupport

#define KONFIG_MARK_NAME_2_(line) konfigTestMark_##line
#define KONFIG_MARK_NAME_(line) KONFIG_MARK_NAME_2_(line)
#define KONFIG_MARK_(mark, checked, pattern)                                                       \
    [[maybe_unused]] static const bool KONFIG_MARK_NAME_(__LINE__) =                               \
        (static_cast<void>(sizeof(checked)), ::testsupport::markTests(mark, pattern))

#define KONFIG_POSIX_ONLY(suite, name)                                                             \
    KONFIG_MARK_(::testsupport::TestMark::PosixOnly, GTEST_TEST_CLASS_NAME_(suite, name),          \
                 #suite "." #name)
#define KONFIG_POSIX_ONLY_CASE(suite, name, instance)                                              \
    KONFIG_MARK_(::testsupport::TestMark::PosixOnly, GTEST_TEST_CLASS_NAME_(suite, name),          \
                 "*/" #suite "." #name "/" #instance)
#define KONFIG_POSIX_ONLY_SUITE(fixture)                                                           \
    KONFIG_MARK_(::testsupport::TestMark::PosixOnly, fixture, #fixture ".*")

#define KONFIG_FILE_FAULT(suite, name)                                                             \
    KONFIG_MARK_(::testsupport::TestMark::FileFault, GTEST_TEST_CLASS_NAME_(suite, name),          \
                 #suite "." #name)
#define KONFIG_FILE_FAULT_SUITE(fixture)                                                           \
    KONFIG_MARK_(::testsupport::TestMark::FileFault, fixture, #fixture ".*:*/" #fixture ".*")
