/*
 * Builds a window with the running log, the dumps and the checksum lists, along with buttons for
 * actions on the device. The tables kCrcGroups and kButtons drive both the building and the
 * translation, so a new row there takes effect in both. Live labels are kept by key in m_labels
 * and rewritten when the readings report that key. The constructor has to fill m_buttons, m_labels
 * and m_groups before it calls retranslate(), which goes through all three.
 */
#include "gui/dialogs/log_form.h"

#include "base/logs.h"
#include "base/texts.h"
#include "dialogs/dialog_actions.h"
#include "gui/widgets/keyboard_access.h"
#include "gui/widgets/log_view.h"
#include "gui/widgets/plain_text.h"
#include "model/readings.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

/// The CRC page's framed groups, in reading order.
struct CrcGroup
{
    // Object name and text key in one, so renaming it also changes which translation is found.
    const char* name;
    const char* caption;
    LogList list;
};
const std::array<CrcGroup, 4> kCrcGroups = {{
    {"GroupBox1", "CRC Letzter Empfang", LogList::MemoCRC_Last},
    {"GroupBox2", "CRC Konfig empfang", LogList::MemoCRC_Konfig_Empf},
    {"GroupBox3", "CRC Konfig gesendet", LogList::MemoCRC_Konfig_send},
    {"GroupBox4", "CRC Berechnung", LogList::Memo_CRC_Debug},
}};

/// Buttons, their captions and actions, in the order they stand.
struct ButtonRow
{
    const char* name;
    const char* caption;
    // Pointer to a member function, which addButton() calls on m_actions at each click.
    void (DialogActions::*action)();
    bool onLogPage; ///< on page "Log" instead of the bottom row
};
const std::array<ButtonRow, 6> kButtons = {{
    {"Button1", "Clear", &DialogActions::clearTraffic, false},
    {"Button2", "CRC", &DialogActions::queryChecksums, false},
    {"Button3", "Stop", &DialogActions::stopPolling, false},
    {"Button4", "Start", &DialogActions::startPolling, false},
    {"Button5", "Loop Test", &DialogActions::loopTest, false},
    {"Button6", "alte MZ identifizieren", &DialogActions::identifyOld, true},
}};

/// What a live label shows until the first measured values arrive.
QString placeholderOf(const QString& key)
{
    if (key == QLatin1String("LastRecv"))
        return QStringLiteral("Last Recv. OK: ");
    if (key == QLatin1String("LabelZKLive"))
        return QStringLiteral("ZK: ?");
    // Returning the key itself tells showLabel() that this label has no caption to translate.
    return key;
}

/// The hex dumps line up only in a fixed-pitch font; some platforms offer a proportional one.
/// Measured rather than asked, as some monospaced fonts do not declare themselves fixed.
QFont dumpFont()
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    const QFontMetrics metrics(font);
    // A narrow and a wide letter differ clearly in a proportional font. Equal widths are taken as
    // proof that the columns will line up, and the system font is kept.
    if (metrics.horizontalAdvance(QLatin1Char('i')) !=
        metrics.horizontalAdvance(QLatin1Char('W'))) {
        font.setFamilies({QStringLiteral("monospace")});
        // The hint helps Qt choose a substitute where no family of the name above is installed.
        font.setStyleHint(QFont::TypeWriter);
        font.setFixedPitch(true);
    }
    return font;
}

} // namespace

LogForm::LogForm(Logs& logs, const Readings& readings, DialogActions& actions, const Texts& texts,
                 QWidget* parent)
    : QWidget(parent, Qt::Window), m_logs(logs), m_readings(readings), m_actions(actions),
      m_texts(texts, QStringLiteral("TLogForm"))
{
    setObjectName(QStringLiteral("LogForm"));
    // The buttons come first because both the log page and the bottom row fetch them from
    // m_buttons. They start as children of the window; the layout moves the one on the log page to
    // that page.
    for (const ButtonRow& row : kButtons)
        addButton(QString::fromLatin1(row.name), row.action);

    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("PageControl1"));

    // Page "Log": the running log beside the dumps, live labels underneath.
    auto* logPage = new QWidget;
    logPage->setObjectName(QStringLiteral("TabSheet1"));
    auto* dumps = new QVBoxLayout;
    // Of the spare height, the sent reports get two parts and the received ones get one.
    dumps->addWidget(addList(LogList::MemoSend, logPage), 2);
    dumps->addWidget(addList(LogList::MemoEmpf, logPage), 1);
    auto* lists = new QHBoxLayout;
    lists->addWidget(addList(LogList::MemoLog, logPage), 1);
    lists->addLayout(dumps);

    auto* labels = new QGridLayout;
    labels->setHorizontalSpacing(16);
    labels->addWidget(addLabel(QStringLiteral("LastRecv"), logPage), 0, 0, 1, 2);
    labels->addWidget(addLabel(QStringLiteral("LabelZKLive"), logPage), 0, 2);
    labels->addWidget(addLabel(QStringLiteral("Label43"), logPage), 0, 3);
    labels->addWidget(addLabel(QStringLiteral("LabelRecCount"), logPage), 0, 4, 1, 2);
    int column = 0;
    for (const char* name : {"Label2", "Label3", "Label4", "Label5"})
        labels->addWidget(addLabel(QString::fromLatin1(name), logPage), 1, column++);
    // Column 6 stays empty and takes the spare width, which pushes the button in column 7 to the
    // right edge.
    labels->setColumnStretch(6, 1);
    for (const ButtonRow& row : kButtons) {
        if (row.onLogPage)
            labels->addWidget(m_buttons.value(QString::fromLatin1(row.name)), 0, 7, 2, 1,
                              Qt::AlignRight | Qt::AlignVCenter);
    }

    auto* logLayout = new QVBoxLayout(logPage);
    logLayout->addLayout(lists, 1);
    logLayout->addLayout(labels);
    // The tab text is left empty here. retranslate() sets it by index, so the log page has to be
    // added first and the CRC page second.
    m_pages->addTab(logPage, QString());

    // Page "CRC": four framed lists and one live label.
    auto* crcPage = new QWidget;
    crcPage->setObjectName(QStringLiteral("TabSheet2"));
    auto* groups = new QGridLayout;
    for (std::size_t i = 0; i < kCrcGroups.size(); ++i) {
        auto* group = new QGroupBox(crcPage);
        group->setObjectName(QString::fromLatin1(kCrcGroups[i].name));
        auto* inner = new QVBoxLayout(group);
        inner->addWidget(addList(kCrcGroups[i].list, group));
        // Stored under the same index as in kCrcGroups, by which retranslate() finds the group for
        // each title.
        m_groups[i] = group;
        // Fills two columns row by row: index 2 goes to row 1, column 0, and index 3 to row 1,
        // column 1.
        groups->addWidget(group, static_cast<int>(i / 2), static_cast<int>(i % 2));
    }
    auto* crcLayout = new QVBoxLayout(crcPage);
    crcLayout->addLayout(groups, 1);
    crcLayout->addWidget(addLabel(QStringLiteral("Label1"), crcPage));
    m_pages->addTab(crcPage, QString());

    auto* buttons = new QHBoxLayout;
    for (const ButtonRow& row : kButtons) {
        if (!row.onLogPage)
            buttons->addWidget(m_buttons.value(QString::fromLatin1(row.name)));
    }
    buttons->addStretch();
    m_historyButton = new QPushButton(this);
    m_historyButton->setObjectName(QStringLiteral("BtnVerlauf"));
    // This button and the next one are not in kButtons because they emit signals of this window
    // and do not call DialogActions.
    connect(m_historyButton, &QPushButton::clicked, this, &LogForm::historyRequested);
    buttons->addWidget(m_historyButton);
    m_diagnoseButton = new QPushButton(this);
    m_diagnoseButton->setObjectName(QStringLiteral("BtnDiagnose"));
    connect(m_diagnoseButton, &QPushButton::clicked, this, &LogForm::diagnoseRequested);
    buttons->addWidget(m_diagnoseButton);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pages, 1);
    layout->addLayout(buttons);

    // A reading comes with its text: no search of the readings for it.
    connect(&readings, &Readings::labelChanged, this,
            [this](const QString& key, const QString& text) {
                // value() gives a null pointer for a key without a label in this window, so such
                // readings are passed over.
                if (QLabel* label = m_labels.value(key))
                    label->setText(text);
            });
    connect(&texts, &Texts::changed, this, &LogForm::retranslate);

    addCloseShortcuts(*this);
    retranslate();
    resize(860, 560);
    // Centred, not over the start window's corner.
    placeWhenShown(*this);
}

// The view becomes a child of `parent`, which owns it. Both scroll bars are shown permanently, so
// the text area does not change size as lines come in.
LogView* LogForm::addList(LogList list, QWidget* parent)
{
    auto* view = new LogView(m_logs, list, parent);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Has to come before the measuring below, which uses the metrics of the view's own font.
    view->setFont(dumpFont());
    // Wide enough for one whole dump line (" 42 08 ... 63 : B.....Mc") and its scroll bar.
    const int dumpLine = view->fontMetrics().horizontalAdvance(QString(40, QLatin1Char('0')));
    // With digits 8 pixels wide, 40 of them make 320; a scroll bar of 16 and a frame of 1 on each
    // side bring the minimum to 338.
    view->setMinimumWidth(dumpLine + view->verticalScrollBar()->sizeHint().width() +
                          2 * view->frameWidth());
    return view;
}

// The name serves as object name, as key in m_labels and as the key under which a reading is
// reported, so the three have to stay the same.
QLabel* LogForm::addLabel(const QString& name, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_labels.insert(name, label);
    return label;
}

void LogForm::addButton(const QString& name, void (DialogActions::*action)())
{
    auto* button = new QPushButton(this);
    button->setObjectName(name);
    // The member pointer is captured by value, so the click does not depend on the table row it
    // came from.
    connect(button, &QPushButton::clicked, this, [this, action] { (m_actions.*action)(); });
    m_buttons.insert(name, button);
}

// Goes through the same tables as the constructor. Live labels pass through showLabel(), so a
// change of language keeps measured values and does not put captions over them.
void LogForm::retranslate()
{
    SetPlainWindowTitle(*this, m_texts.caption(QStringLiteral("Log")));
    m_historyButton->setText(
        m_texts.caption(QStringLiteral("BtnVerlauf"), QStringLiteral("Verlauf")));
    m_diagnoseButton->setText(
        m_texts.caption(QStringLiteral("BtnDiagnose"), QString::fromUtf8("Diagnose speichern…")));
    m_pages->setTabText(0, m_texts.caption(QStringLiteral("TabSheet1"), QStringLiteral("Log")));
    m_pages->setTabText(1, m_texts.caption(QStringLiteral("TabSheet2"), QStringLiteral("CRC")));
    for (std::size_t i = 0; i < kCrcGroups.size(); ++i) {
        m_groups[i]->setTitle(m_texts.caption(QString::fromLatin1(kCrcGroups[i].name),
                                              QString::fromUtf8(kCrcGroups[i].caption)));
        // Finds the list by object name, so it depends on the view inside the group carrying the
        // name that Logs::name() gives for its list.
        NameInput(m_groups[i]->findChild<QWidget*>((Logs::name(kCrcGroups[i].list))),
                  m_groups[i]->title());
    }
    // The lists of page "Log" have no caption on screen; a screen reader still names them.
    for (const auto& [name, german] :
         {std::pair{"MemoSend", "Gesendete Berichte"}, std::pair{"MemoEmpf", "Empfangene Berichte"},
          std::pair{"MemoLog", "Protokoll"}})
        NameInput(m_pages->widget(0)->findChild<QWidget*>(QString::fromLatin1(name)),
                  m_texts.caption(QString::fromLatin1(name) + QStringLiteral(".accessible"),
                                  QString::fromUtf8(german)));
    for (const ButtonRow& row : kButtons) {
        const QString name = QString::fromLatin1(row.name);
        m_buttons.value(name)->setText(m_texts.caption(name, QString::fromUtf8(row.caption)));
    }
    for (auto it = m_labels.cbegin(); it != m_labels.cend(); ++it)
        showLabel(it.key());
    // Comes last, so the shortcut letters are chosen from the texts now in place.
    AssignMnemonics(*this);
}

// A reading wins over any caption. Before the first one, "LabelZKLive" shows the translation of
// "ZK: ?", while "Label43", for which placeholderOf() returns the key unchanged, shows its own
// name.
void LogForm::showLabel(const QString& key)
{
    QLabel* label = m_labels.value(key);
    if (!label)
        return;
    // Live texts come from the readings; until then the label shows its translated caption.
    const QString placeholder = placeholderOf(key);
    if (m_readings.hasReading(key))
        label->setText(m_readings.label(key));
    else if (placeholder == key)
        label->setText(key); // only ever shows live values: its name is nothing to translate
    else
        label->setText(m_texts.caption(key, placeholder));
}
