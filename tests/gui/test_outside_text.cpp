// Text from outside the program (a file, a file's name, a template's place, a catalogue, a
// setting, the transmitter) is shown as plain text wherever the program shows it: never taken
// for HTML, its control characters escaped.

#include "gui/test_program_support.h"

#include "base/logs.h"
#include "base/texts.h"
#include "editor/recent_files.h"
#include "gui/dialogs/log_form.h"
#include "gui/editor/main_form.h"
#include "gui/report/report_actions.h"
#include "gui/report/report_designer_window.h"
#include "gui/widgets/help_window.h"
#include "gui/widgets/log_view.h"
#include "gui/widgets/qt_user_messages.h"
#include "model/editor_model.h"
#include "sim/transmitter_simulator.h"
#include "support/file_faults.h"
#include "support/test_marks.h"

#include <QAction>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QTextBrowser>
#include <QTimer>
#include <QWindow>

using namespace programtest;

namespace {

/// A hostile value and how it must look: on one line (status bar, title, list, log row), and
/// in a message of several lines.
struct Hostile
{
    // Names the case in the trace of a failed check.
    const char* what;
    QString value;
    QString oneLine;
};

/// What a message box showed.
struct SeenBox
{
    QString title; ///< as the window system shows it
    QString text;
    // AutoText is Qt's default, under which a text with tags is taken for HTML. It also stands for
    // a box without a text label, so such a box fails the checks for plain text.
    Qt::TextFormat format = Qt::AutoText;
};

/// Message boxes as the program shows them; file dialogs answered from a queue.
class BoxesShown : public QtUserMessages
{
  public:
    QString chooseOpenFile(const QString&) override
    {
        // An empty queue gives an empty string, which is also what Qt's file dialog returns when
        // it is cancelled.
        return openAnswers.isEmpty() ? QString() : openAnswers.takeFirst();
    }
    QString chooseSaveFile(const QString&) override
    {
        return saveAnswers.isEmpty() ? QString() : saveAnswers.takeFirst();
    }
    // Also handed to FileRoutes, which can thus supply the path for a route that goes through the
    // open dialog.
    QStringList openAnswers;
    QStringList saveAnswers;
};

/// Records every message box that comes up and answers it: a question about unsaved changes
/// with "Verwerfen", anything else with its default button.
class BoxWatcher
{
  public:
    // A modal box blocks the code that opened it but runs an event loop of its own, and this timer
    // fires in there. The watcher must therefore exist before the call that brings up the box, or
    // nobody would answer it.
    BoxWatcher()
    {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { poll(); });
        m_timer.start();
    }
    QList<SeenBox> boxes;

  private:
    void poll()
    {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // The property marks a box already recorded, so a box still on the screen at the next tick
        // is not listed twice.
        if (!box || !box->isVisible() || box->property("seen").toBool())
            return;
        box->setProperty("seen", true);
        // This is the object name Qt gives the text label of a message box. Reading the label
        // shows the format really used for display.
        const auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        boxes.append({box->windowHandle() ? box->windowHandle()->title() : QString(),
                      label ? label->text() : QString(),
                      label ? label->textFormat() : Qt::AutoText});
        // Discard is looked for first, as the question about unsaved changes may have another
        // default button, and that could keep the next file from being opened.
        if (QAbstractButton* discard = box->button(QMessageBox::Discard))
            discard->click();
        else if (box->defaultButton())
            box->defaultButton()->click();
        else
            box->buttons().value(0)->click();
    }

    QTimer m_timer;
};

class OutsideTextTest : public ProgramFixture
{
  protected:
    // Prepares the files and hostile values but does not start the program; each test does that
    // itself, some after changing the settings.
    void SetUp() override
    {
        ProgramFixture::SetUp();
        ASSERT_TRUE(m_dir.isValid());
        // A picture no file of the program's may show: another folder's, readable only here.
        m_picture = m_dir.filePath(QStringLiteral("privat/bild.png"));
        ASSERT_TRUE(QDir(m_dir.path()).mkpath(QStringLiteral("privat")));
        // A plain red square: the help page test recognises the picture by the colour of a pixel
        // in its middle.
        QImage image(16, 16, QImage::Format_RGB32);
        image.fill(Qt::red);
        ASSERT_TRUE(image.save(m_picture));
        QFile::setPermissions(m_picture, QFileDevice::ReadOwner | QFileDevice::WriteOwner);

        // Each value is paired with its expected one-line form. Only the row with control
        // characters differs between the two; the others must come through unchanged.
        m_hostile = {
            {"markup", QStringLiteral("<b>bold</b> [*]"), QStringLiteral("<b>bold</b> [*]")},
            {"private picture", QStringLiteral("<img src=\"%1\">").arg(m_picture),
             QStringLiteral("<img src=\"%1\">").arg(m_picture)},
            {"control characters",
             QString::fromUtf8("A\x1b[31mB\x07"
                               "C&D\x7f"
                               "E\u202eF\u2028G"),
             QStringLiteral("A\\x1B[31mB\\x07C&D\\x7FE\\u202EF\\u2028G")},
            {"picture of /dev/zero", QStringLiteral("<img src=\"/dev/zero\">"),
             QStringLiteral("<img src=\"/dev/zero\">")},
        };
#ifndef Q_OS_WIN
        // Opening a FIFO for reading waits until someone writes to it, so a program that tried to
        // load this picture would hang instead of failing.
        m_fifo = std::make_unique<UnansweredFifo>(m_dir.filePath(QStringLiteral("fifo")));
        ASSERT_TRUE(m_fifo->made());
        const QString fromFifo =
            QStringLiteral("<img src=\"%1\">").arg(m_dir.filePath(QStringLiteral("fifo")));
        m_hostile.push_back({"picture from a FIFO", fromFifo, fromFifo});
#endif
        // Set before the program starts, so its boxes and file dialogs go through m_boxes.
        userMessages = &m_boxes;
        TemporarySettings::remember(0, 1); // "VKT-2x Analog", code 8
    }

    void startProgram()
    {
        start(8);
        openConfiguration(1);
        ASSERT_TRUE(gui->mainForm().isVisible());
    }

    QString write(const QString& name, const QByteArray& bytes)
    {
        const QString path = m_dir.filePath(name);
        // A value with a "/" makes folders: "<b>bold</b> [*].kez" becomes the folder "<b>bold<"
        // with the file "b> [*].kez" in it. EXPECT is used because ASSERT cannot stand in a
        // function that returns a value.
        EXPECT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath())) << path.toStdString();
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
        f.write(bytes);
        return path;
    }

    static QByteArray kez(const QString& type, const QString& version)
    {
        return "[Prog]\r\nType=" + type.toUtf8() + "\r\nVersion=" + version.toUtf8() +
               "\r\n\r\n[LED]\r\nrot_von=33\r\n";
    }

    QLabel* label(QWidget& window, const char* name)
    {
        return find<QLabel>(window, name);
    }

    /// The label shows `shown` as plain text.
    static void expectPlain(const QLabel* label, const QString& shown)
    {
        // A failure here leaves only this helper, not the test that called it.
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->objectName().toStdString();
        EXPECT_EQ(label->text(), shown) << label->objectName().toStdString();
    }

    QTemporaryDir m_dir;
    QString m_picture;
    std::vector<Hostile> m_hostile;
#ifndef Q_OS_WIN
    std::unique_ptr<UnansweredFifo> m_fifo;
#endif
    BoxesShown m_boxes;
};

// Opens two files by every route the program offers, one with a hostile type and one with a
// hostile version, and reads the message boxes that come up.
TEST_F(OutsideTextTest, WhatAFileSaysIsShownAsTextWhicheverWayTheFileCame)
{
    startProgram();
    // On a second start the window has an unsaved change, answered with "Verwerfen".
    FileRoutes ways(*gui, m_boxes.openAnswers, [this] {
        bench->editor().userSetValue(QStringLiteral("FloatSpinEdit_gr_max"), 42);
    });
    ASSERT_TRUE(ways.listening());
    for (const Hostile& h : m_hostile) {
        SCOPED_TRACE(h.what);
        // Only one of the two entries is hostile in each file, so it is clear which box belongs to
        // which entry.
        const QString wrongType = write(QStringLiteral("typ.kez"), kez(h.value, "0.0.0.7"));
        const QString oldVersion =
            write(QStringLiteral("version.kez"), kez("Konfigsoftware", h.value));
        for (const auto& [route, open] : ways.routes) {
            SCOPED_TRACE(route);
            BoxWatcher watcher;
            open(wrongType);
            open(oldVersion);
            const QString german = QString::fromUtf8("Nicht unterstütztes Gerät ");
            // The question about the unsaved change comes first on a second start.
            QList<SeenBox> boxes = watcher.boxes;
            // The question about unsaved changes appears on some routes only. Taking it out leaves
            // the same two boxes for each route, in the order the files were opened.
            boxes.erase(std::remove_if(boxes.begin(), boxes.end(),
                                       [](const SeenBox& b) {
                                           return b.text.startsWith(QString::fromUtf8(
                                               "Die Konfiguration wurde geändert"));
                                       }),
                        boxes.end());
            ASSERT_EQ(boxes.size(), 2);
            EXPECT_EQ(boxes[0].text, german + h.oneLine);
            // The line break directly after the value shows that the version stayed on a single
            // line.
            EXPECT_TRUE(boxes[1].text.contains(QStringLiteral("Version der Konfig: ") + h.oneLine +
                                               QLatin1Char('\n')))
                << boxes[1].text.toStdString();
            for (const SeenBox& box : boxes) {
                ASSERT_EQ(box.format, Qt::PlainText) << box.text.toStdString();
                EXPECT_EQ(box.title, QStringLiteral("Konfigurationssoftware"));
            }
            // The version message does not stop the file from being opened.
            EXPECT_EQ(bench->editor().fileName(), oldVersion);
        }
    }
}

TEST_F(OutsideTextTest, AFilesNameIsShownAsTextInTheStatusBarTheRecentListAndMessages)
{
    startProgram();
    for (const Hostile& h : m_hostile) {
        SCOPED_TRACE(h.what);
        // The value as a file's name: a "/" in it makes folders, as in ".../<b>bold</b>.kez".
        const QString path =
            write(h.value + QStringLiteral(".kez"), kez("Konfigsoftware", "0.0.0.7"));
        const QString shown = QDir::toNativeSeparators(path);
        // The expected path is built from the escaped value, while the file on the disk has the
        // raw one.
        const QString oneLine =
            QDir::toNativeSeparators(m_dir.filePath(h.oneLine + QStringLiteral(".kez")));
        gui->openConfigFile(path);
        ASSERT_EQ(bench->editor().fileName(), path);
        expectPlain(label(gui->mainForm(), "StatusPanel1"), oneLine);
        QAction* recent = find<QAction>(gui->mainForm(), "RecentFile1");
        ASSERT_NE(recent, nullptr);
        // In a menu "&" marks the access key, so one that belongs to the name has to be doubled:
        // "C&D" is stored as "C&&D". The replacement works on a copy because replace changes its
        // string.
        EXPECT_EQ(recent->text(), QStringLiteral("&1 ") + QString(oneLine).replace("&", "&&"));

        // A file name the program refuses is named in its message, as text.
        const QString folder = m_dir.filePath(h.value + QStringLiteral("-ordner.kez"));
        // A folder with the extension of a configuration exists but cannot be read as a file,
        // which brings up the message with its name.
        ASSERT_TRUE(QDir().mkpath(folder));
        BoxWatcher watcher;
        gui->openConfigFile(folder);
        ASSERT_EQ(watcher.boxes.size(), 1);
        ASSERT_EQ(watcher.boxes[0].format, Qt::PlainText);
        EXPECT_TRUE(watcher.boxes[0].text.contains(
            QDir::toNativeSeparators(m_dir.filePath(h.oneLine + QStringLiteral("-ordner.kez")))))
            << watcher.boxes[0].text.toStdString();
        // After the refusal the file opened before is still the current one.
        EXPECT_EQ(bench->editor().fileName(), path) << shown.toStdString();
    }
}
// The names contain characters such as "<" and the quotation mark, which Windows does not allow in
// file names.
KONFIG_POSIX_ONLY(OutsideTextTest, AFilesNameIsShownAsTextInTheStatusBarTheRecentListAndMessages);

TEST_F(OutsideTextTest, ARecentFileFromTheSettingsIsListedAsText)
{
    for (const Hostile& h : m_hostile) {
        SCOPED_TRACE(h.what);
        // No file is created under this name: the entry is listed from the settings alone.
        const QString path = m_dir.filePath(h.value + QStringLiteral(".kez"));
        TemporarySettings::store()->setValue(QStringLiteral("recentFiles"), QStringList{path});
        // Takes down the program of the previous round, so startProgram reads the stored list
        // afresh.
        gui.reset();
        bench.reset();
        startProgram();
        auto* menu = find<QMenu>(gui->mainForm(), "RecentMenu");
        // Emitted by hand, so the menu gets ready as if it were opened, without a popup on the
        // screen.
        emit menu->aboutToShow();
        QAction* recent = find<QAction>(gui->mainForm(), "RecentFile1");
        ASSERT_NE(recent, nullptr);
        EXPECT_EQ(recent->text(),
                  QStringLiteral("&1 ") +
                      QDir::toNativeSeparators(m_dir.filePath(h.oneLine) + QStringLiteral(".kez"))
                          .replace("&", "&&"));
    }
}

TEST_F(OutsideTextTest, TheTransmittersProductStringAndLogLinesAreShownAsText)
{
    start(8);
    ASSERT_TRUE(waitConnected(*bench));
    for (const Hostile& h : m_hostile) {
        SCOPED_TRACE(h.what);
        TransmitterSimulator* device = bench->simulator();
        device->setProductString(h.value);
        // The new product string is to be read when the device is plugged in again, so the device
        // is taken away first.
        device->unplug();
        // Waiting for the empty text first makes sure that the next wait is met by the new
        // connection and not by what was shown before.
        ASSERT_TRUE(waitFor([&] { return gui->intro().statusText(1).isEmpty(); }));
        device->replug();
        ASSERT_TRUE(waitFor([&] { return gui->intro().statusText(1) == h.oneLine; }))
            << gui->intro().statusText(1).toStdString();
        QLabel* panel = label(gui->intro(), "StatusPanel1");
        ASSERT_EQ(panel->textFormat(), Qt::PlainText);
        // Qt decides by the content whether a tooltip is HTML, so the tags must not appear in it
        // unescaped.
        EXPECT_FALSE(panel->toolTip().contains(QLatin1String("<b>")));
        EXPECT_FALSE(panel->toolTip().contains(QLatin1String("<img")));

        // A log line that quotes such a text is one row of the log window, as text.
        bench->logs().append(LogList::MemoLog, h.value + QStringLiteral("\r\nnext"));
        gui->logForm().show();
        auto* memo = find<LogView>(gui->logForm(), "MemoLog");
        const QAbstractItemModel* rows = memo->model();
        // The line break in the entry has to appear as the visible characters \r\n. Were it taken
        // as a break, the last row would be "next" alone.
        EXPECT_EQ(rows->data(rows->index(rows->rowCount() - 1, 0)).toString(),
                  h.oneLine + QStringLiteral("\\r\\nnext"));
    }
}

TEST_F(OutsideTextTest, ACatalogueTranslatesEveryTextIntoPlainText)
{
    startProgram();
    Texts& texts = bench->texts();
    gui->helpWindow().show();
    auto* help = find<QTextBrowser>(gui->helpWindow(), "HelpText");
    const QList<QWidget*> windows = gui->windows() + QList<QWidget*>{&gui->helpWindow()};
    for (const Hostile& h : m_hostile) {
        SCOPED_TRACE(h.what);
        // Every text the windows asked for, and every named text and message, is the value.
        QHash<QString, QString> byKey;
        // Keys come from three sources: the texts the windows asked for, the named texts and the
        // messages. Together they replace every one of these texts by the hostile value.
        for (const auto& [key, german] : texts.windowTexts())
            byKey.insert(key, h.value);
        for (const auto& [name, german] : Texts::namedTexts())
            byKey.insert(Texts::keyOf(name), h.value);
        for (const auto& [id, german] : Texts::messageTexts())
            byKey.insert(Texts::messageKey(id), h.value);
        texts.setCatalog(byKey, {});
        // Shows that the catalogue is in use; otherwise the checks below could pass on the German
        // texts.
        ASSERT_EQ(texts.rs(u"rsname"), h.value);

        for (QWidget* window : windows) {
            SCOPED_TRACE(window->objectName().toStdString());
            for (const QLabel* l : window->findChildren<QLabel*>())
                ASSERT_EQ(l->textFormat(), Qt::PlainText) << l->objectName().toStdString();
            // A window that was never shown has no window handle yet; creating its id makes one,
            // so its title can be read.
            window->createWinId();
            EXPECT_FALSE(window->windowHandle()->title().contains(QChar(0x1b)));
            // Every caption but the configuration window's (set at Start) is the value.
            if (window != &gui->mainForm()) {
                EXPECT_TRUE(window->windowHandle()->title().contains(h.oneLine))
                    << window->windowHandle()->title().toStdString();
            }
            for (const QWidget* w : window->findChildren<QWidget*>()) {
                EXPECT_FALSE(w->toolTip().contains(QLatin1String("<img")));
                EXPECT_FALSE(w->toolTip().contains(QLatin1String("<b>")));
            }
        }
        // The help page may format, but load nothing: no picture a catalogue names.
        for (const QUrl& url : {QUrl::fromLocalFile(m_picture), QUrl(m_picture)}) {
            // What stands there is at most Qt's mark for a missing picture.
            const QVariant loaded = help->document()->resource(QTextDocument::ImageResource, url);
            // The document may hold the resource as an image or as raw bytes, so both are tried
            // before concluding that there is no picture.
            QImage image = qvariant_cast<QImage>(loaded);
            if (image.isNull())
                image.loadFromData(loaded.toByteArray());
            // Pixel (8, 8) is in the middle of the red 16 by 16 picture made in SetUp. Finding red
            // there means that the file was loaded.
            ASSERT_FALSE(!image.isNull() && image.pixelColor(8, 8) == QColor(Qt::red))
                << url.toString().toStdString();
        }
    }
}

// The hostile value is part of the folder's name here. It has to appear escaped in the designer's
// title, and again in the message when the template cannot be loaded.
TEST_F(OutsideTextTest, ATemplatesPlaceIsShownAsTextInTheDesignersTitleAndTheLoadError)
{
    startProgram();
    ReportActions& reports = gui->reports();
    for (const Hostile& h : m_hostile) {
        SCOPED_TRACE(h.what);
        const QString folder = m_dir.filePath(h.value + QStringLiteral("-vorlagen"));
        const QString shownFolder =
            QDir::toNativeSeparators(m_dir.filePath(h.oneLine + QStringLiteral("-vorlagen")));
        // Valid HTML first, so the designer opens and has a title to check.
        write(h.value + QStringLiteral("-vorlagen/default.lrf"),
              "<html><body><p>[Gereat]</p></body></html>");
        reports.setTemplateFolders({folder}, QString());
        ReportDesignerWindow* designer = reports.BtnReportEditClick(&gui->mainForm());
        ASSERT_NE(designer, nullptr);
        designer->createWinId();
        EXPECT_TRUE(designer->windowHandle()->title().contains(shownFolder))
            << designer->windowHandle()->title().toStdString();
        designer->close();

        // Overwrites the same template with text that is not HTML, so printing now fails while the
        // folder in the message stays the same.
        write(h.value + QStringLiteral("-vorlagen/default.lrf"), "kein HTML");
        BoxWatcher watcher;
        // A failed load returns no window and reports itself in exactly one box.
        EXPECT_EQ(reports.BtnDruckenClick(&gui->mainForm()), nullptr);
        ASSERT_EQ(watcher.boxes.size(), 1);
        ASSERT_EQ(watcher.boxes[0].format, Qt::PlainText);
        EXPECT_TRUE(watcher.boxes[0].text.contains(shownFolder))
            << watcher.boxes[0].text.toStdString();
    }
}
// Here the folder names contain the characters that Windows does not allow.
KONFIG_POSIX_ONLY(OutsideTextTest, ATemplatesPlaceIsShownAsTextInTheDesignersTitleAndTheLoadError);

} // namespace
