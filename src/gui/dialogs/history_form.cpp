#include "gui/dialogs/history_form.h"

#include "base/texts.h"
#include "base/user_messages.h"
#include "editor/recent_files.h"
#include "gui/widgets/keyboard_access.h"
#include "gui/widgets/plain_text.h"
#include "history/history_recorder.h"
#include "model/device_catalog.h"
#include "model/editor_model.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

struct Choice
{
    const char* value;
    const char* key;
    const char* german;
};

constexpr Choice kActions[] = {
    {"read", "ActionRead", "Lesen"},
    {"write", "ActionWrite", "Schreiben"},
    {"trim-write", "ActionTrim", "Abgleich schreiben"},
    {"output-test", "ActionTest", "Ausgangstest"},
};
constexpr Choice kOutcomes[] = {
    {"verified", "OutcomeVerified", "bestätigt"},
    {"failed", "OutcomeFailed", "fehlgeschlagen"},
    {"timed-out", "OutcomeTimedOut", "Zeit abgelaufen"},
    {"abandoned", "OutcomeAbandoned", "abgebrochen"},
};

template <typename T> T* named(T* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

QString choiceText(const WindowTexts& texts, const Choice* begin, const Choice* end,
                   const QString& value)
{
    for (const Choice* c = begin; c != end; ++c)
        if (value == QLatin1String(c->value))
            return texts.caption(QLatin1String(c->key), QString::fromUtf8(c->german));
    return value;
}

} // namespace

HistoryForm::HistoryForm(TransferHistory* history, ConfigReceiver& receiver, EditorModel& working,
                         const Texts& texts, UserMessages& messages, QWidget* parent)
    : QWidget(parent, Qt::Window), m_history(history), m_receiver(receiver), m_working(working),
      m_allTexts(texts), m_texts(texts, QStringLiteral("THistoryForm")), m_messages(messages)
{
    setObjectName(QStringLiteral("HistoryForm"));
    m_type = named(new QComboBox(this), "CB_Type");
    m_action = named(new QComboBox(this), "CB_Action");
    m_outcome = named(new QComboBox(this), "CB_Outcome");
    m_dates = named(new QCheckBox(this), "CB_Dates");
    m_from = named(new QDateEdit(QDate::currentDate().addDays(-7), this), "DE_From");
    m_to = named(new QDateEdit(QDate::currentDate(), this), "DE_To");
    for (QDateEdit* edit : {m_from, m_to}) {
        edit->setCalendarPopup(true);
        edit->setEnabled(false);
    }
    m_table = named(new QTableWidget(0, 5, this), "HistoryTable");
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_details = named(new QPlainTextEdit(this), "MemoDetails");
    m_details->setReadOnly(true);
    m_status = named(new QLabel(this), "LabelStatus");
    MakePlainText(*m_status);
    m_csv = named(new QPushButton(this), "BtnExportCsv");
    m_takeOver = named(new QPushButton(this), "BtnTakeOver");
    m_close = named(new QPushButton(this), "BtnClose");

    auto* filters = new QGridLayout;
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
    filters->setColumnStretch(6, 1);

    auto* split = new QSplitter(Qt::Vertical, this);
    split->addWidget(m_table);
    split->addWidget(m_details);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_takeOver);
    buttons->addWidget(m_status, 1);
    buttons->addWidget(m_csv);
    buttons->addWidget(m_close);
    auto* box = new QVBoxLayout(this);
    box->addLayout(filters);
    box->addWidget(split, 1);
    box->addLayout(buttons);

    addCloseShortcuts(*this);
    connect(m_close, &QPushButton::clicked, this, &QWidget::close);
    connect(m_csv, &QPushButton::clicked, this, &HistoryForm::exportCsv);
    connect(m_takeOver, &QPushButton::clicked, this, &HistoryForm::takeOver);
    for (QComboBox* combo : {m_type, m_action, m_outcome})
        connect(combo, &QComboBox::currentIndexChanged, this, &HistoryForm::refresh);
    connect(m_dates, &QCheckBox::toggled, this, [this](bool on) {
        m_from->setEnabled(on);
        m_to->setEnabled(on);
        refresh();
    });
    connect(m_from, &QDateEdit::dateChanged, this, &HistoryForm::refresh);
    connect(m_to, &QDateEdit::dateChanged, this, &HistoryForm::refresh);
    connect(m_table, &QTableWidget::itemSelectionChanged, this, &HistoryForm::showDetails);
    connect(&texts, &Texts::changed, this, &HistoryForm::retranslate);

    HistoryRecorder::askEveryText(texts);
    retranslate();
    resize(820, 560);
    placeWhenShown(*this);
}

void HistoryForm::retranslate()
{
    SetPlainWindowTitle(*this, m_texts.caption(QStringLiteral("Verlauf")));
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
    m_close->setText(m_texts.caption(QStringLiteral("BtnClose"), QStringLiteral("Schließen")));
    m_table->setHorizontalHeaderLabels(
        {m_texts.caption(QStringLiteral("ColumnTime"), QStringLiteral("Zeit (UTC)")),
         m_texts.caption(QStringLiteral("ColumnAction"), QStringLiteral("Aktion")),
         m_texts.caption(QStringLiteral("ColumnType"), QStringLiteral("Gerät")),
         m_texts.caption(QStringLiteral("ColumnOutcome"), QStringLiteral("Ergebnis")),
         m_texts.caption(QStringLiteral("ColumnFile"), QStringLiteral("Datei"))});

    const QString all = m_texts.caption(QStringLiteral("All"), QStringLiteral("alle"));
    const QSignalBlocker b1(m_type), b2(m_action), b3(m_outcome);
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
    for (const Choice& c : kActions)
        actions << qMakePair(actionText(QLatin1String(c.value)), QVariant(QLatin1String(c.value)));
    for (const Choice& c : kOutcomes)
        outcomes << qMakePair(outcomeText(QLatin1String(c.value)),
                              QVariant(QLatin1String(c.value)));
    refill(m_action, actions);
    refill(m_outcome, outcomes);
    countText(2); // asked once, so the translation template lists it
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

QString HistoryForm::countText(qint64 count) const
{
    return m_allTexts.plural(QStringLiteral("thistoryform.count"), QString::fromUtf8("%1 Eintrag"),
                             QString::fromUtf8("%1 Einträge"), count);
}

void HistoryForm::nameInputs()
{
    const std::array<QComboBox*, 3> filters = {m_type, m_action, m_outcome};
    for (std::size_t i = 0; i < filters.size(); ++i)
        NameAfterLabel(filters[i], m_labels[i]);
    NameInput(m_from, m_dates->text());
    NameAfterLabel(m_to, m_labels[3]);
    NameInput(m_table, windowTitle());
    NameInput(m_details, m_texts.caption(QStringLiteral("MemoDetails.accessible"),
                                         QStringLiteral("Details des Eintrags")));
    AssignMnemonics(*this);
}

QString HistoryForm::actionText(const QString& action) const
{
    return choiceText(m_texts, std::begin(kActions), std::end(kActions), action);
}

QString HistoryForm::outcomeText(const QString& outcome) const
{
    return choiceText(m_texts, std::begin(kOutcomes), std::end(kOutcomes), outcome);
}

void HistoryForm::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    refresh();
}

HistoryFilter HistoryForm::filter() const
{
    HistoryFilter f;
    if (m_type->currentIndex() > 0)
        f.typeCode = m_type->currentData().toInt();
    f.action = m_action->currentData().toString();
    f.outcome = m_outcome->currentData().toString();
    if (m_dates->isChecked()) {
        f.since = QDateTime(m_from->date(), QTime(0, 0), Qt::UTC);
        f.until = QDateTime(m_to->date().addDays(1), QTime(0, 0), Qt::UTC);
    }
    return f;
}

void HistoryForm::refresh()
{
    m_entries = m_history ? m_history->list(filter()) : std::vector<HistoryEntry>{};
    m_table->clearContents();
    m_table->setRowCount(static_cast<int>(m_entries.size()));
    for (int row = 0; row < m_table->rowCount(); ++row) {
        const HistoryEntry& e = m_entries[static_cast<std::size_t>(row)];
        const QStringList cells = {
            e.timeUtc.toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), actionText(e.action),
            e.typeName, outcomeText(e.outcome), e.file};
        for (int c = 0; c < cells.size(); ++c)
            m_table->setItem(row, c, new QTableWidgetItem(cells.at(c)));
    }
    m_table->resizeColumnsToContents();
    m_status->setText(m_history
                          ? countText(static_cast<qint64>(m_entries.size())).arg(m_entries.size())
                          : m_texts.caption(QStringLiteral("NoHistory"),
                                            QStringLiteral("Es wird kein Verlauf geführt.")));
    showDetails();
}

const HistoryEntry* HistoryForm::selected() const
{
    const QModelIndexList rows = m_table->selectionModel()->selectedRows();
    if (rows.isEmpty())
        return nullptr;
    return &m_entries[static_cast<std::size_t>(rows.first().row())];
}

void HistoryForm::showDetails()
{
    const HistoryEntry* e = selected();
    m_takeOver->setEnabled(
        e && e->outcome == QLatin1String("verified") && !e->block.isEmpty() &&
        (e->action == QLatin1String("read") || e->action == QLatin1String("write")));
    if (!e) {
        m_details->clear();
        return;
    }
    QStringList lines = {
        QStringLiteral("#%1  %2 UTC").arg(e->id).arg(e->timeUtc.toUTC().toString(Qt::ISODate)),
        QStringLiteral("%1 / %2  (%3 %4)")
            .arg(actionText(e->action), outcomeText(e->outcome), QString::number(e->typeCode),
                 e->typeName),
        e->product, QStringLiteral("%1@%2, %3").arg(e->user, e->host, e->version)};
    if (!e->file.isEmpty())
        lines << e->file;
    if (!e->message.isEmpty())
        lines << e->message;
    if (!e->checksum.isEmpty())
        lines << QStringLiteral("CRC %1").arg(e->checksum);
    if (!e->changed.isEmpty())
        lines << e->changed.join(QStringLiteral(", "));
    if (!e->block.isEmpty())
        lines << QString::fromLatin1(e->block.toHex(' ').toUpper());
    m_details->setPlainText(lines.join(QLatin1Char('\n')));
}

void HistoryForm::exportCsv()
{
    saveThroughDialog(
        m_messages, m_texts.caption(QStringLiteral("CsvFilter"), QStringLiteral("CSV-Datei|*.csv")),
        TransferHistory::csv(m_entries).toUtf8(),
        SuggestedExportName(0, QDate::currentDate(),
                            m_texts.caption(QStringLiteral("FileName"), QStringLiteral("Verlauf")),
                            QStringLiteral(".csv")));
}

void HistoryForm::takeOver()
{
    const HistoryEntry* e = selected();
    if (!e)
        return;
    if (e->typeCode != m_working.deviceType()) {
        m_messages.showMessage(
            m_texts
                .caption(QStringLiteral("OtherType"),
                         QStringLiteral("Der Eintrag gehört zu Gerätetyp %1; das Fenster ist für "
                                        "%2 eingerichtet."))
                .arg(e->typeCode)
                .arg(m_working.deviceType()));
        return;
    }
    if (m_mayReplace && !m_mayReplace())
        return;
    QString error;
    if (!ApplyHistoryBlock(m_receiver, *e, &error))
        m_messages.showMessage(error);
}
