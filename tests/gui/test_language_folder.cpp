// The start window's language list over a folder with a regional and an unknown catalogue.

#include "gui/test_program_support.h"
#include "gui/widgets/keyboard_access.h"

#include "base/logs.h"
#include "base/texts.h"
#include "gui/widgets/qt_user_messages.h"

#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QTimer>

using namespace programtest;

namespace {

// Builds a small catalogue with a header that declares UTF-8 and a single translated entry. Other
// texts find no translation in it, which the tests rely on. label1 must be UTF-8 and free of
// quotes, as it is inserted unescaped.
QByteArray catalogueNaming(const char* label1)
{
    return QByteArray("msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\n"
                      "#: tintroform.label1.caption\nmsgid \"Ger\xC3\xA4teauswahl\"\nmsgstr \"") +
           label1 + "\"\n";
}

// Brings images to one format without alpha. QImage treats images of different formats as unequal,
// so a bitmap from disk and an icon's pixmap could otherwise differ despite showing the same
// picture.
QImage rgb(const QImage& image)
{
    return image.convertToFormat(QImage::Format_RGB32);
}

// Prepares a folder with three catalogues but flags for just one of them: de has its own bitmap,
// while pt_BR and zz have to share yy.bmp.
class LanguageFolderTest : public ProgramFixture
{
  protected:
    void SetUp() override
    {
        ProgramFixture::SetUp();
        ASSERT_TRUE(m_languages.isValid());
        for (const char* file : {"konfigsoftware.de.po", "de.bmp", "yy.bmp"})
            ASSERT_TRUE(QFile::copy(QDir(shippedLanguages()).filePath(QString::fromLatin1(file)),
                                    m_languages.filePath(QString::fromLatin1(file))));
        write("konfigsoftware.pt_BR.po", catalogueNaming("Sele\xC3\xA7\xC3\xA3o"));
        write("konfigsoftware.zz.po", catalogueNaming("zz-Auswahl"));
    }

    // Replaces a file of the same name. The data is flushed when f goes out of scope, so the file
    // is complete once the call returns.
    void write(const char* name, const QByteArray& bytes)
    {
        QFile f(m_languages.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QImage flag(const char* file) const
    {
        return rgb(QImage(m_languages.filePath(QString::fromLatin1(file))));
    }

    QTemporaryDir m_languages;
};

TEST_F(LanguageFolderTest, RegionalAndUnknownCataloguesAreListedAndTranslateUnderTheirOwnCode)
{
    start(1, m_languages.path());
    auto* list = find<QComboBox>(gui->intro(), "Sprachwahl");
    auto* label1 = find<QLabel>(gui->intro(), "Label1");
    ASSERT_EQ(list->count(), 3);
    EXPECT_EQ(list->itemText(0), QStringLiteral("de - German"));
    EXPECT_EQ(list->itemText(1), QStringLiteral("pt_BR - Portuguese"));
    EXPECT_EQ(list->itemText(2), QStringLiteral("zz - Unknown"));
    // If both flags looked alike, or neither could be loaded, the icon checks below could not tell
    // the right flag from the wrong one.
    ASSERT_NE(flag("de.bmp"), flag("yy.bmp"));
    const QSize size(16, 16);
    EXPECT_EQ(rgb(list->itemIcon(0).pixmap(size).toImage()), flag("de.bmp"));
    EXPECT_EQ(rgb(list->itemIcon(1).pixmap(size).toImage()), flag("yy.bmp"));
    EXPECT_EQ(rgb(list->itemIcon(2).pixmap(size).toImage()), flag("yy.bmp"));
    ASSERT_EQ(WithoutMnemonic(label1->text()), QString::fromUtf8("Geräteauswahl"));

    // The regional catalogue applies under its own code.
    list->setCurrentIndex(1);
    // The catalogue holds no entry for the restart message, so the German text appears although
    // the label is translated.
    EXPECT_EQ(messages.messages, QStringList{Texts::german(u"rsneustart")});
    EXPECT_EQ(WithoutMnemonic(label1->text()), QString::fromUtf8("Seleção"));
    // The code is reported in lower case, whereas the list shows it as spelled in the file name.
    EXPECT_EQ(bench->texts().languageCode(), QStringLiteral("pt_br"));

    list->setCurrentIndex(2);
    EXPECT_EQ(WithoutMnemonic(label1->text()), QStringLiteral("zz-Auswahl"));
    EXPECT_EQ(bench->texts().languageCode(), QStringLiteral("zz"));

    EXPECT_TRUE(gui->intro().close());
    EXPECT_EQ(TemporarySettings::store()->value(QStringLiteral("lang")), QVariant(2));
}

TEST_F(LanguageFolderTest, ACatalogueThatCannotBeReadIsNamedWithTheReason)
{
    write("konfigsoftware.eb.po", "msgid \"kaputt\n");
    // 5 MiB against a limit of 4 MiB. The content is one long run of comment characters, so the
    // size is the expected reason for refusing it.
    write("konfigsoftware.fi.po", QByteArray(5 * 1024 * 1024, '#'));
    start(1, m_languages.path());
    auto* list = find<QComboBox>(gui->intro(), "Sprachwahl");
    const struct
    {
        const char* text;
        QString file;
        QString reason;
    } cases[] = {
        {"eb - Unknown", m_languages.filePath(QStringLiteral("konfigsoftware.eb.po")), ":1:"},
        {"fi - Finnish", m_languages.filePath(QStringLiteral("konfigsoftware.fi.po")),
         QString::fromUtf8("größer als 4 MiB")},
    };
    for (const auto& c : cases) {
        const int index = list->findText(QLatin1String(c.text));
        ASSERT_GE(index, 0) << c.text;
        messages.messages.clear();
        list->setCurrentIndex(index);
        // Two messages in a fixed order: why the catalogue could not be read, then the request to
        // restart. The second is German because the program stays on "de".
        ASSERT_EQ(messages.messages.size(), 2) << c.text;
        EXPECT_TRUE(messages.messages[0].contains(c.file)) << messages.messages[0].toStdString();
        EXPECT_TRUE(messages.messages[0].contains(c.reason)) << messages.messages[0].toStdString();
        EXPECT_EQ(messages.messages[1], Texts::german(u"rsneustart"));
        EXPECT_EQ(bench->texts().languageCode(), QStringLiteral("de"));
    }
}

TEST_F(LanguageFolderTest, ADamagedCatalogueIsNamedInAFewLinesAndItsProblemsListedInTheLogWindow)
{
    // Every translation of the shipped catalogue loses its closing quote: a problem per entry.
    QFile shipped(QDir(shippedLanguages()).filePath(QStringLiteral("konfigsoftware.de.po")));
    ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
    QByteArray damaged;
    int entries = 0;
    for (QByteArray line : shipped.readAll().split('\n')) {
        // An empty translation, msgstr "", is exactly 9 characters long, so "> 9" passes over the
        // header and entries continued on later lines. For example msgstr "Los" has 12 characters,
        // loses its last quote and counts as one entry.
        if (line.startsWith("msgstr \"") && line.endsWith('"') && line.size() > 9) {
            line.chop(1);
            ++entries;
        }
        damaged += line + '\n';
    }
    // Guards the tests below: with few damaged entries the message would be short anyway and its
    // limits would not be put to use.
    ASSERT_GT(entries, 100);
    write("konfigsoftware.eb.po", damaged);
    const QString file = QDir::toNativeSeparators(m_languages.filePath("konfigsoftware.eb.po"));

    QtUserMessages boxes;
    // Must be set before start() so that the program uses real message boxes in place of the
    // recorder; their size on screen is part of what is checked.
    userMessages = &boxes;
    start(1, m_languages.path());
    auto* list = find<QComboBox>(gui->intro(), "Sprachwahl");
    const int index = list->findText(QStringLiteral("eb - Unknown"));
    ASSERT_GE(index, 0);
    QString said;
    QRect box;
    QRect screen;
    // Every box is answered; the first one is the catalogue's, the restart message follows.
    QTimer answerer;
    answerer.setInterval(10);
    // Runs inside the event loop of the open box. Text and geometry are taken from the first
    // visible box, before accept() closes it; once said is filled, later boxes are just accepted.
    QObject::connect(&answerer, &QTimer::timeout, [&] {
        auto* message = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!message || !message->isVisible())
            return;
        if (said.isEmpty()) {
            said = message->text();
            box = message->frameGeometry();
            screen = message->screen()->availableGeometry();
        }
        message->accept();
    });
    // Has to run before the selection changes, because that call does not return while a modal box
    // is waiting for an answer.
    answerer.start();
    list->setCurrentIndex(index);

    // The file and its first problems in two lines, the count of the others after them.
    const QStringList lines = said.split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 2) << said.toStdString();
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("Language catalogue ") + file +
                                    QStringLiteral(" cannot be read: konfigsoftware.eb.po:")))
        << said.toStdString();
    EXPECT_LT(said.size(), 1200);
    EXPECT_TRUE(lines[1].contains(QStringLiteral("more problems, listed in the log window")));
    EXPECT_TRUE(screen.contains(box)) << box.height() << " on " << screen.height();

    // The log window lists every problem, one a line, below the file's name.
    const QStringList logged = bench->logs().lines(LogList::MemoLog);
    const qsizetype heading = logged.indexOf(QStringLiteral("Language catalogue ") + file +
                                             QStringLiteral(" cannot be read:"));
    ASSERT_GE(heading, 0);
    // Counts from the line after the heading, which the assertion above has shown to exist.
    const qsizetype problems =
        std::count_if(logged.begin() + heading + 1, logged.end(), [](const QString& line) {
            return line.startsWith(QStringLiteral("  konfigsoftware.eb.po:"));
        });
    // At least one problem per damaged entry; a lost quote may lead to more than one, so the count
    // is not compared exactly.
    EXPECT_GE(problems, entries);
    EXPECT_EQ(bench->texts().languageCode(), QStringLiteral("de"));
}

} // namespace
