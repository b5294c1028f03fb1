/*
 * Builds a window that lists recorded transfers, narrows them by filters and acts on the selected
 * one. A changed filter control leads to refresh(), which hands filter() to the table model and
 * then brings the status line and the details up to date. A changed selection leads to
 * showDetails(), which keeps the whole entry in m_selected; saving, taking over and writing back
 * work on that copy and not on the table. Texts are set in retranslate(), which the constructor
 * calls once the widgets exist and which runs again when the texts change.
 */
#include "gui/dialogs/history_form.h"

#include "base/texts.h"
#include "base/user_messages.h"
#include "config/kez_file.h"
#include "editor/config_file_actions.h"
#include "editor/recent_files.h"
#include "gui/widgets/keyboard_access.h"
#include "gui/widgets/plain_text.h"
#include "gui/widgets/window_support.h"
#include "history/history_configuration.h"
#include "history/history_details.h"
#include "history/history_recorder.h"
#include "history/history_table_model.h"
#include "history/transmitter_table.h"
#include "model/device_catalog.h"
#include "model/editor_model.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Hands back the widget it was given, so creating, naming and storing fit in one expression. The
// names of the filter labels are also their text keys in retranslate().
template <typename T> T* named(T* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

/// How many rows the column widths are measured on: the first page, not the whole history.
constexpr int kWidthSampleRows = 100;

} // namespace

// Widgets are created first, then laid out and connected; retranslate() comes after that because
// it writes to them. The table is not filled here: the first refresh() comes with showEvent().
HistoryForm::HistoryForm(TransferHistory* history, ConfigReceiver& receiver, EditorModel& working,
                         const Texts& texts, UserMessages& messages, QWidget* parent)
    : QWidget(parent, Qt::Window), m_history(history), m_receiver(receiver), m_working(working),
      m_textsSource(texts), m_texts(texts, QStringLiteral("THistoryForm")), m_messages(messages),
      m_model(new HistoryTableModel(history, texts, this))
{
    setObjectName(QStringLiteral("HistoryForm"));
    m_type = named(new QComboBox(this), "CB_Type");
    m_action = named(new QComboBox(this), "CB_Action");
    m_outcome = named(new QComboBox(this), "CB_Outcome");
    m_dates = named(new QCheckBox(this), "CB_Dates");
    // The range starts as today and the seven days before it: on 15 March it runs from the 8th to
    // the 15th. It has no effect on the filter until the check box is ticked.
    m_from = named(new QDateEdit(QDate::currentDate().addDays(-7), this), "DE_From");
    m_to = named(new QDateEdit(QDate::currentDate(), this), "DE_To");
    for (QDateEdit* edit : {m_from, m_to}) {
        edit->setCalendarPopup(true);
        edit->setEnabled(false);
    }
    m_table = named(new QTableView(this), "HistoryTable");
    m_table->setModel(m_model);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->horizontalHeader()->setResizeContentsPrecision(kWidthSampleRows);
    // Rows of one text line, all alike: nothing is measured per row.
    m_table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Text height plus 8 pixels, so a font 16 pixels high gives rows of 24.
    m_table->verticalHeader()->setDefaultSectionSize(m_table->fontMetrics().height() + 8);
    m_details = named(new QPlainTextEdit(this), "MemoDetails");
    m_details->setReadOnly(true);
    m_status = named(new QLabel(this), "LabelStatus");
    MakePlainText(*m_status);
    m_csv = named(new QPushButton(this), "BtnExportCsv");
    m_saveKez = named(new QPushButton(this), "BtnSaveKez");
    m_takeOver = named(new QPushButton(this), "BtnTakeOver");
    m_restore = named(new QPushButton(this), "BtnRestore");
    // Stays hidden until setRestore() supplies a function that can write an entry back.
    m_restore->setVisible(false);
    m_close = named(new QPushButton(this), "BtnClose");

    auto* filters = new QGridLayout;
    // Appends each label to m_labels, so the order of the calls below fixes the indexes: 0 type, 1
    // action, 2 outcome, 3 the word between the two dates. retranslate() and nameInputs() address
    // the labels by these indexes.
    const auto label = [this](const char* name) {
        m_labels.push_back(named(new QLabel(this), name));
        MakePlainText(*m_labels.back());
        return m_labels.back();
    };
    filters->addWidget(label("LabelType"), 0, 0);
    filters->addWidget(m_type, 0, 1);
    filters->addWidget(label("LabelAction"), 0, 2);
    filters->addWidget(m_action, 0, 3);
    filters->addWidget(label("LabelOutcome"), 0, 4);
    filters->addWidget(m_outcome, 0, 5);
    filters->addWidget(m_dates, 1, 0, 1, 2);
    filters->addWidget(m_from, 1, 2);
    filters->addWidget(label("LabelTo"), 1, 3, Qt::AlignRight);
    filters->addWidget(m_to, 1, 4);
    // Column 6 holds no widget and takes the spare width, which keeps the filters together on the
    // left.
    filters->setColumnStretch(6, 1);

    auto* split = new QSplitter(Qt::Vertical, this);
    split->addWidget(m_table);
    split->addWidget(m_details);
    // Spare height is shared 3 to 2 between the list and the details.
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_takeOver);
    buttons->addWidget(m_restore);
    buttons->addWidget(m_saveKez);
    buttons->addStretch(1);
    buttons->addWidget(m_csv);
    buttons->addWidget(m_close);
    auto* box = new QVBoxLayout(this);
    box->addLayout(filters);
    box->addWidget(split, 1);
    // On a line of its own, so the buttons keep the window narrow enough for a small screen.
    box->addWidget(m_status);
    box->addLayout(buttons);

    addCloseShortcuts(*this);
    connect(m_close, &QPushButton::clicked, this, &QWidget::close);
    connect(m_csv, &QPushButton::clicked, this, &HistoryForm::exportCsv);
    connect(m_takeOver, &QPushButton::clicked, this, &HistoryForm::takeOver);
    connect(m_restore, &QPushButton::clicked, this, &HistoryForm::restore);
    connect(m_saveKez, &QPushButton::clicked, this, &HistoryForm::saveConfiguration);
    // The boxes are still empty here. retranslate() blocks their signals while it fills them, so
    // only a choice made afterwards starts a query.
    for (QComboBox* combo : {m_type, m_action, m_outcome})
        connect(combo, &QComboBox::currentIndexChanged, this, &HistoryForm::refresh);
    // Ticking or clearing the box changes the filter even when both dates stay as they are, hence
    // the refresh.
    connect(m_dates, &QCheckBox::toggled, this, [this](bool on) {
        m_from->setEnabled(on);
        m_to->setEnabled(on);
        refresh();
    });
    connect(m_from, &QDateEdit::dateChanged, this, &HistoryForm::refresh);
    connect(m_to, &QDateEdit::dateChanged, this, &HistoryForm::refresh);
    // setModel() gives the view a new selection model, so this connection has to come after it; a
    // later setModel() would lose the connection.
    connect(m_table->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &HistoryForm::showDetails);
    // A read that fails outside refresh() also reaches the status line this way.
    connect(m_model, &HistoryTableModel::readFailed, this, &HistoryForm::showStatus);
    connect(&texts, &Texts::changed, this, &HistoryForm::retranslate);

    // Called only for the asking, like the caption() calls in retranslate() whose results are
    // dropped.
    HistoryRecorder::askEveryText(texts);
    AskHistoryDetailTexts(texts);
    TransmitterTable::AskEveryText(texts);
    retranslate();
    resize(820, 560);
    placeWhenShown(*this);
}

HistoryForm::~HistoryForm() = default;

// Sets the texts anew and refills the three combo boxes, keeping the chosen positions. Only a
// visible window queries the history at once; a hidden one does so in its next showEvent().
void HistoryForm::retranslate()
{
    SetPlainWindowTitle(*this, m_texts.caption(QStringLiteral("Verlauf")));
    // Same order as the labels in m_labels, as entry i here is the caption of label i. A further
    // label needs a further caption, or at() runs past the end.
    const QStringList captions = {QStringLiteral("Gerätetyp:"), QStringLiteral("Aktion:"),
                                  QStringLiteral("Ergebnis:"), QStringLiteral("bis")};
    for (std::size_t i = 0; i < m_labels.size(); ++i)
        m_labels[i]->setText(
            m_texts.caption(m_labels[i]->objectName(), captions.at(static_cast<qsizetype>(i))));
    m_dates->setText(m_texts.caption(QStringLiteral("CB_Dates"), QStringLiteral("Zeitraum von")));
    m_csv->setText(
        m_texts.caption(QStringLiteral("BtnExportCsv"), QStringLiteral("Als CSV speichern…")));
    m_takeOver->setText(m_texts.caption(QStringLiteral("BtnTakeOver"),
                                        QString::fromUtf8("Konfiguration übernehmen")));
    m_restore->setText(
        m_texts.caption(QStringLiteral("BtnRestore"), QString::fromUtf8("Zurückschreiben")));
    m_saveKez->setText(
        m_texts.caption(QStringLiteral("BtnSaveKez"), QString::fromUtf8("Als .kez speichern…")));
    m_close->setText(m_texts.caption(QStringLiteral("BtnClose"), QStringLiteral("Schließen")));

    const QString all = m_texts.caption(QStringLiteral("All"), QStringLiteral("alle"));
    // The blockers last until the function returns. Without them clear() and setCurrentIndex()
    // would each set off refresh() while the boxes are only half filled.
    const QSignalBlocker b1(m_type), b2(m_action), b3(m_outcome);
    // Keeps the position and not the value, which holds as long as the lists come in the same
    // order each time. An empty box reports index -1, which max() turns into 0, the entry for
    // "alle". That entry carries no data.
    const auto refill = [&all](QComboBox* combo, const QList<QPair<QString, QVariant>>& items) {
        const int index = std::max(combo->currentIndex(), 0);
        combo->clear();
        combo->addItem(all);
        for (const auto& [text, value] : items)
            combo->addItem(text, value);
        combo->setCurrentIndex(index);
    };
    QList<QPair<QString, QVariant>> types;
    for (const DeviceType& t : DeviceCatalog::all())
        types << qMakePair(QString::fromUtf8(t.listEntry), QVariant(t.code));
    refill(m_type, types);
    QList<QPair<QString, QVariant>> actions, outcomes;
    for (const HistoryChoice& c : HistoryActions())
        actions << qMakePair(HistoryActionText(c.value, m_textsSource), QVariant(c.value));
    for (const HistoryChoice& c : HistoryOutcomes())
        outcomes << qMakePair(HistoryOutcomeText(c.value, m_textsSource), QVariant(c.value));
    refill(m_action, actions);
    refill(m_outcome, outcomes);
    countText(2); // asked once, so the translation template lists it
    m_texts.caption(QStringLiteral("CountMore"), QStringLiteral("mehr als %1 Einträge"));
    m_texts.caption(QStringLiteral("NoHistory"), QStringLiteral("Es wird kein Verlauf geführt."));
    m_texts.caption(QStringLiteral("OtherType"),
                    QStringLiteral("Der Eintrag gehört zu Gerätetyp %1; das Fenster ist für %2 "
                                   "eingerichtet."));
    m_texts.caption(QStringLiteral("CsvFilter"), QStringLiteral("CSV-Datei|*.csv"));
    m_texts.caption(QStringLiteral("FileName"), QStringLiteral("Verlauf"));
    nameInputs();
    if (isVisible())
        refresh();
}

// The result still contains %1; showStatus() puts the number in. The count passed here only picks
// the form: with the German texts 1 gives "%1 Eintrag" and 5 gives "%1 Einträge".
QString HistoryForm::countText(qint64 count) const
{
    return m_textsSource.plural(QStringLiteral("thistoryform.count"),
                                QString::fromUtf8("%1 Eintrag"), QString::fromUtf8("%1 Einträge"),
                                count);
}

// Has to run after the visible texts are set, because the names are taken from the labels, the
// check box and the window title.
void HistoryForm::nameInputs()
{
    const std::array<QComboBox*, 3> filters = {m_type, m_action, m_outcome};
    for (std::size_t i = 0; i < filters.size(); ++i)
        NameAfterLabel(filters[i], m_labels[i]);
    // The start date has no label of its own; the text of the check box stands before it and
    // serves as its name.
    NameInput(m_from, m_dates->text());
    NameAfterLabel(m_to, m_labels[3]);
    NameInput(m_table, windowTitle());
    NameInput(m_details, m_texts.caption(QStringLiteral("MemoDetails.accessible"),
                                         QStringLiteral("Details des Eintrags")));
    AssignMnemonics(*this);
}

// Queries on each show, so entries added while the window was hidden turn up. Qt also sends this
// event when a minimised window is restored.
void HistoryForm::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    refresh();
}

// Translates the controls into a filter. With "alle" chosen, the type code keeps its default and
// action and outcome are empty strings, since that item holds no data.
HistoryFilter HistoryForm::filter() const
{
    HistoryFilter f;
    if (m_type->currentIndex() > 0)
        f.typeCode = m_type->currentData().toInt();
    f.action = m_action->currentData().toString();
    f.outcome = m_outcome->currentData().toString();
    // The days of the local calendar, as the list shows its times.
    if (m_dates->isChecked()) {
        // The end is the midnight after the last chosen day, so that day is covered in full. For 1
        // to 3 May in a zone two hours ahead of UTC, since is 30 April 22:00 UTC and until is 3
        // May 22:00 UTC.
        f.since = QDateTime(m_from->date(), QTime(0, 0)).toUTC();
        f.until = QDateTime(m_to->date().addDays(1), QTime(0, 0)).toUTC();
    }
    return f;
}

// The model takes the filter first, because the column widths, the status line and the details are
// all read from it afterwards.
void HistoryForm::refresh()
{
    static_cast<void>(m_model->setFilter(filter())); // a failure shows in the status line
    // The last column (the file) takes what is left.
    if (m_model->rowCount() > 0)
        for (int column = 0; column + 1 < m_model->columnCount(); ++column)
            m_table->resizeColumnToContents(column);
    showStatus();
    // When a model is reset, Qt clears the selection without sending selectionChanged, so the
    // details are brought up to date by a direct call.
    showDetails();
}

// Shows one text, chosen by rank: no history kept, then a read error, then the number of entries.
// The first two return early so that no count covers them up.
void HistoryForm::showStatus()
{
    if (!m_history) {
        m_status->setText(m_texts.caption(QStringLiteral("NoHistory"),
                                          QStringLiteral("Es wird kein Verlauf geführt.")));
        return;
    }
    if (!m_model->error().isEmpty()) {
        m_status->setText(m_model->error());
        return;
    }
    // When the model has no total, the number of rows it holds now stands in for it.
    const qint64 matching = m_model->matching().value_or(m_model->rowCount());
    // From the limit upward the text names the limit and not the count, written with the digit
    // grouping of the locale.
    if (matching >= HistoryTableModel::kCountLimit)
        m_status->setText(
            m_texts.caption(QStringLiteral("CountMore"), QStringLiteral("mehr als %1 Einträge"))
                .arg(QLocale().toString(HistoryTableModel::kCountLimit)));
    else
        m_status->setText(countText(matching).arg(matching));
}

// Fetches the entry through the model by row. Anything but Found updates the status line and
// counts as no selection, so callers have a single empty case to handle.
std::optional<HistoryEntry> HistoryForm::selected()
{
    const QModelIndexList rows = m_table->selectionModel()->selectedRows();
    if (rows.isEmpty())
        return std::nullopt;
    HistoryEntry entry;
    if (m_model->entry(rows.first().row(), entry) != HistoryLookup::Found) {
        showStatus();
        return std::nullopt;
    }
    return entry;
}

// Keeps the entry for the button actions, so they work on the one whose details are on screen. The
// three buttons are enabled only if the entry holds a configuration; with no selection they are
// disabled and the text is cleared.
void HistoryForm::showDetails()
{
    m_selected = selected();
    const bool configuration = m_selected && HistoryConfiguration::holdsConfiguration(*m_selected);
    m_takeOver->setEnabled(configuration);
    m_restore->setEnabled(configuration);
    m_saveKez->setEnabled(configuration);
    if (!m_selected) {
        m_details->clear();
        return;
    }
    m_details->setPlainText(HistoryDetailLines(*m_selected, m_textsSource).join(QLatin1Char('\n')));
}

// Passes the filter to the history itself, so the file does not depend on how many rows the table
// has loaded. An empty path means that no file was chosen.
void HistoryForm::exportCsv()
{
    if (!m_history)
        return;
    // The suggested path has to be set before chooseSaveFile() opens the dialog.
    m_messages.setFileDialogStart(SuggestedSavePath(
        SuggestedExportName(0, QDate::currentDate(),
                            m_texts.caption(QStringLiteral("FileName"), QStringLiteral("Verlauf")),
                            QStringLiteral(".csv"))));
    const QString path = m_messages.chooseSaveFile(
        m_texts.caption(QStringLiteral("CsvFilter"), QStringLiteral("CSV-Datei|*.csv")));
    if (path.isEmpty())
        return;
    QString error;
    if (!m_history->saveCsv(filter(), path, &error))
        m_messages.showMessage(error);
}

// Decodes before asking for a file name, so an entry that cannot be decoded is reported without a
// dialog coming up first.
void HistoryForm::saveConfiguration()
{
    if (!m_selected)
        return;
    HistoryConfiguration configuration(m_textsSource);
    QString error;
    if (!configuration.decode(*m_selected, &error)) {
        m_messages.showMessage(error);
        return;
    }
    // Named after the entry's type and day, as "Speichern unter" names a new file.
    m_messages.setFileDialogStart(
        SuggestedFileName(m_selected->typeCode, m_selected->timeUtc.toLocalTime().date()));
    const QString chosen = m_messages.chooseSaveFile(KezFileFilter(m_textsSource));
    if (chosen.isEmpty())
        return;
    // Looks for the name with the extension applied, which may differ from the name chosen in the
    // dialog. Answering no ends the action with nothing written.
    if (QFileInfo::exists(WithKezExtension(chosen)) &&
        !m_messages.askYesNo(m_textsSource.rs(u"rsoverride"), m_textsSource.rs(u"rsfileexist")))
        return;
    if (!configuration.save(chosen, &error))
        m_messages.showMessage(error);
}

// Passing an empty function hides the button again. The cast is needed because std::function
// converts to bool only explicitly.
void HistoryForm::setRestore(std::function<bool(qint64, QString*)> restore)
{
    m_restoreEntry = std::move(restore);
    m_restore->setVisible(static_cast<bool>(m_restoreEntry));
}

// Hands over only the id of the entry. The guard is asked first, and a no leaves the working copy
// and the transmitter alone; with no guard set the action goes ahead.
void HistoryForm::restore()
{
    if (!m_selected || !m_restoreEntry)
        return;
    // The working copy takes the entry's values before they are sent.
    if (m_mayReplace && !m_mayReplace())
        return;
    QString error;
    if (!m_restoreEntry(m_selected->id, &error))
        m_messages.showMessage(error);
}

// Compares the types before asking the guard, so nobody is asked about replacing values for an
// entry that is then refused.
void HistoryForm::takeOver()
{
    if (!m_selected)
        return;
    const HistoryEntry& e = *m_selected;
    if (e.typeCode != m_working.deviceType()) {
        m_messages.showMessage(
            m_texts
                .caption(QStringLiteral("OtherType"),
                         QStringLiteral("Der Eintrag gehört zu Gerätetyp %1; das Fenster ist für "
                                        "%2 eingerichtet."))
                .arg(e.typeCode)
                .arg(m_working.deviceType()));
        return;
    }
    if (m_mayReplace && !m_mayReplace())
        return;
    QString error;
    if (!ApplyHistoryBlock(m_receiver, e, &error))
        m_messages.showMessage(error);
}
