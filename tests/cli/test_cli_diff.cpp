// konfig-cli diff, run as the built program: its exit codes, its lines, and the transmitter
// as one side on the simulated transmitter.

#include "support/cli_run.h"
#include "support/config_type_cases.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class CliDiffTest : public ::testing::Test
{
  protected:
    QString writeKez(const QString& name, const QString& fields) const
    {
        QFile file(m_dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QByteArray(e2ecases::kProgSection) + fields.toUtf8());
        return file.fileName();
    }
    QString path(const char* name) const { return m_dir.filePath(QLatin1String(name)); }

    QTemporaryDir m_dir;
};

QString fieldsOf(int code)
{
    return QString::fromUtf8(e2ecases::caseOf(code).fields);
}

} // namespace

TEST_F(CliDiffTest, ExitCodesAndLines)
{
    const QString base = fieldsOf(1);
    const QString a = writeKez(QStringLiteral("a.kez"), base);
    const QString same = writeKez(QStringLiteral("same.kez"), base);
    const QString point =
        writeKez(QStringLiteral("point.kez"),
                 QString(base).replace(QStringLiteral("rot_von=20"), QStringLiteral("rot_von=21")));
    const QString colour =
        writeKez(QStringLiteral("colour.kez"), base + QStringLiteral("[LED]\nrot_color=65280\n"));
    // 200 is beyond the full scale of "100µS": it loads as 100, as 100 does.
    const QString clampedA =
        writeKez(QStringLiteral("ca.kez"), QString(base).replace(QStringLiteral("gruen_bis=50"),
                                                                 QStringLiteral("gruen_bis=200")));
    const QString clampedB =
        writeKez(QStringLiteral("cb.kez"), QString(base).replace(QStringLiteral("gruen_bis=50"),
                                                                 QStringLiteral("gruen_bis=100")));
    const struct
    {
        const char* what;
        QStringList arguments;
        int exitCode;
        QStringList out;
        bool usage = false; ///< the usage line is printed
    } cases[] = {
        {"equal files", {"--type", "1", "diff", a, same}, 0, {}},
        {"a clamped value", {"diff", "--type", "1", clampedA, clampedB}, 0, {}},
        {"one point",
         {"diff", "--type", "1", a, point},
         1,
         {QString::fromUtf8("LED.rot_von: 20,0 → 21,0 µS")}},
        {"a colour",
         {"diff", "--type", "1", a, colour},
         1,
         {QString::fromUtf8("LED.rot_color: #FF0000 → #00FF00 [file only]")}},
        {"csv",
         {"diff", "--type", "1", "--csv", a, point},
         1,
         {QStringLiteral("field;caption;%1;unit;%2;unit;sent;differs").arg(a, point),
          QString::fromUtf8("LED.rot_von;LEDs: rot von;20,0;µS;21,0;µS;1;1")}},
        {"no type", {"diff", a, point}, 2, {}, true},
        {"one side", {"diff", "--type", "1", a}, 2, {}, true},
        {"an unknown option", {"diff", "--type", "1", "--every", a, point}, 2, {}, true},
        {"a missing file", {"diff", "--type", "1", a, path("none.kez")}, 2, {}},
        {"a transmitter of another type",
         {"--simulate=9", "diff", "--type", "1", "device", a},
         2,
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const CliRun run = runCli(c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err.toStdString();
        EXPECT_EQ(run.out, c.out);
        EXPECT_EQ(run.err.contains(QLatin1String("usage:")), c.usage) << run.err.toStdString();
    }
    // --all lists the equal fields too, each once.
    const CliRun all = runCli({"diff", "--type", "1", "--all", a, point});
    EXPECT_EQ(all.exitCode, 1);
    EXPECT_EQ(all.out.size(), runCli({"show", "--type", "1", a}).out.size());
    EXPECT_TRUE(all.out.contains(QStringLiteral("PIEZO.VerzEin: 3 = 3 s")));
}

// A read of the transmitter that fails is a side that could not be read, never a comparison
// with the fields it would have had before the read.
TEST_F(CliDiffTest, AFailedReadOfTheTransmitterComparesNothing)
{
    const QString file = writeKez(QStringLiteral("a.kez"), fieldsOf(1));
    // The simulated transmitter is pulled out by the first command it gets: the read.
    const QStringList unplugged = {"--simulate=1", "--simulate-unplug=0", "--type", "1", "diff"};
    const QStringList sides[] = {{"device", file}, {file, "device"}, {"device", "device"}};
    for (const QStringList& side : sides) {
        SCOPED_TRACE(side.join(QLatin1Char(' ')).toStdString());
        for (const QStringList& options : {QStringList{}, QStringList{"--all"}}) {
            const CliRun run = runCli(unplugged + options + side);
            EXPECT_EQ(run.exitCode, 2) << run.err.toStdString();
            EXPECT_EQ(run.text.toStdString(), "");
            EXPECT_TRUE(run.err.contains(QLatin1String("the transmitter was disconnected")))
                << run.err.toStdString();
        }
    }
}

TEST_F(CliDiffTest, TheTransmitterComparesEqualToWhatWasReadFromIt)
{
    for (const e2ecases::TypeCase& c : e2ecases::kTypeCases) {
        SCOPED_TRACE(c.code);
        const QString simulate = QStringLiteral("--simulate=%1").arg(c.code);
        const QString code = QString::number(c.code);
        const QString read = path("read.kez");
        const CliRun saved = runCli({simulate, "read", "-o", read});
        ASSERT_EQ(saved.exitCode, 0) << saved.err.toStdString();
        const CliRun diff = runCli({simulate, "diff", "--type", code, "device", read});
        EXPECT_EQ(diff.exitCode, 0) << diff.err.toStdString();
        EXPECT_TRUE(diff.out.isEmpty()) << diff.text.toStdString();

        // A file of another configuration differs from the transmitter in sent fields.
        const QString other = writeKez(QStringLiteral("other.kez"), QString::fromUtf8(c.fields));
        const CliRun differs = runCli({simulate, "diff", "--type", code, other, "device"});
        EXPECT_EQ(differs.exitCode, 1) << differs.err.toStdString();
        EXPECT_FALSE(differs.out.filter(QRegularExpression(QStringLiteral("→ .*[^]]$"))).isEmpty())
            << differs.text.toStdString();
    }
}
