/*
 * Shows two configurations side by side, one table row per field, and lets the user copy, export
 * or take over values. showComparison() sets the other side's name; refresh() then compares both
 * models, filters the result and keeps it in m_shown, where index i is table row i. Copying, the
 * CSV export and the take-over read m_shown, so they work on what the table lists. The other model
 * has to be filled before showComparison() runs. retranslate() supplies the texts, once from the
 * constructor and again at each language change.
 */
#include "gui/editor/compare_form.h"

#include "base/display_text.h"
#include "base/texts.h"
#include "base/user_messages.h"
#include "editor/recent_files.h"
#include "gui/widgets/keyboard_access.h"
#include "gui/widgets/plain_text.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

const QColor kDiffering(255, 243, 205);
const QColor kFileOnly(110, 110, 110);

// Joins value and unit with one space: "4" and "mA" give "4 mA". Without a unit the value stays
// bare, so no trailing space gets into a cell or the copied text.
QString withUnit(const QString& value, const QString& unit)
{
    return unit.isEmpty() ? value : value + QLatin1Char(' ') + unit;
}

QPushButton* button(const char* name, QWidget* parent)
{
    auto* b = new QPushButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    return b;
}

} // namespace

// Widgets are created first, then laid out and connected. The object names of the check box and
// the buttons are also the keys under which retranslate() asks for their captions, so the two must
// be renamed together.
CompareForm::CompareForm(EditorModel& working, const Texts& texts, UserMessages& messages,
                         QWidget* parent)
    : QWidget(parent, Qt::Window), m_working(working), m_allTexts(texts),
      m_texts(texts, QStringLiteral("TCompareForm")), m_messages(messages), m_other(texts)
{
    setObjectName(QStringLiteral("CompareForm"));
    m_summary = new QLabel(this);
    m_summary->setObjectName(QStringLiteral("LabelSummary"));
    MakePlainText(*m_summary);
    m_showAll = new QCheckBox(this);
    m_showAll->setObjectName(QStringLiteral("CB_ShowAll"));
    // The columns are field, working copy and other side, in the order in which refresh() builds
    // its cells.
    m_table = new QTableWidget(0, 3, this);
    m_table->setObjectName(QStringLiteral("CompareTable"));
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Cells are read-only: a typed value would change the table but not the model behind it.
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->verticalHeader()->hide();
    m_table->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_copy = button("BtnCopy", this);
    m_csv = button("BtnSaveCsv", this);
    m_takeOver = button("BtnTakeOver", this);
    m_close = button("BtnClose", this);

    auto* top = new QHBoxLayout;
    top->addWidget(m_summary, 1);
    top->addWidget(m_showAll);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_takeOver);
    buttons->addStretch(1);
    buttons->addWidget(m_copy);
    buttons->addWidget(m_csv);
    buttons->addWidget(m_close);
    auto* box = new QVBoxLayout(this);
    box->addLayout(top);
    box->addWidget(m_table, 1);
    box->addLayout(buttons);

    addCloseShortcuts(*this);

    // Toggling compares again instead of filtering m_shown, which no longer holds the equal rows
    // once refresh() has dropped them.
    connect(m_showAll, &QCheckBox::toggled, this, &CompareForm::refresh);
    connect(m_copy, &QPushButton::clicked, this, &CompareForm::copyTable);
    connect(m_csv, &QPushButton::clicked, this, &CompareForm::saveCsv);
    connect(m_takeOver, &QPushButton::clicked, this, &CompareForm::takeOverSelected);
    connect(m_close, &QPushButton::clicked, this, &QWidget::close);
    connect(m_table, &QTableWidget::itemSelectionChanged, this,
            [this] { m_takeOver->setEnabled(!m_table->selectedItems().isEmpty()); });
    connect(&texts, &Texts::changed, this, &CompareForm::retranslate);

    // Every caption is asked once here, so the translation template lists them.
    ConfigCompare::askEveryText(texts);
    // m_otherName is still empty here, so this sets the texts without comparing against a model
    // nobody has filled yet.
    retranslate();
    resize(760, 520);
    placeWhenShown(*this);
}

// The result still contains %1, which refresh() replaces with the count: in German, 1 gives "1
// Feld unterscheidet sich." and 3 gives "3 Felder unterscheiden sich."
QString CompareForm::differText(qint64 count) const
{
    return m_allTexts.plural(QStringLiteral("tcompareform.differ"),
                             QStringLiteral("%1 Feld unterscheidet sich."),
                             QStringLiteral("%1 Felder unterscheiden sich."), count);
}

// Also a template with %1 left in; takeOverSelected() fills in the list of field captions.
QString CompareForm::alsoTakenText() const
{
    return m_texts.caption(QStringLiteral("AlsoTaken"),
                           QString::fromUtf8("Mit übernommen, damit die Schaltpunkte in ihrem "
                                             "Messbereich stehen: %1"));
}

QString CompareForm::notTakenText() const
{
    return m_texts.caption(QStringLiteral("NotTaken"),
                           QString::fromUtf8("Nicht wie im Vergleich übernommen (außerhalb der "
                                             "Grenzen des Fensters): %1"));
}

QString CompareForm::workingName() const
{
    return m_texts.caption(QStringLiteral("WorkingCopy"), QStringLiteral("Fenster"));
}

void CompareForm::retranslate()
{
    SetPlainWindowTitle(*this, m_texts.caption(QStringLiteral("Vergleich")));
    m_showAll->setText(
        m_texts.caption(QStringLiteral("CB_ShowAll"), QStringLiteral("Alle Felder zeigen")));
    m_copy->setText(m_texts.caption(QStringLiteral("BtnCopy"), QStringLiteral("Kopieren")));
    m_csv->setText(
        m_texts.caption(QStringLiteral("BtnSaveCsv"), QStringLiteral("Als CSV speichern…")));
    m_takeOver->setText(m_texts.caption(QStringLiteral("BtnTakeOver"),
                                        QStringLiteral("Auswahl ins Fenster übernehmen")));
    m_close->setText(m_texts.caption(QStringLiteral("BtnClose"), QStringLiteral("Schließen")));
    // The headings are escaped for display only; tableText() and saveCsv() use the plain names.
    m_table->setHorizontalHeaderLabels(
        {m_texts.caption(QStringLiteral("ColumnField"), QStringLiteral("Feld")),
         EscapeControlCharacters(workingName()), EscapeControlCharacters(m_otherName)});
    m_texts.caption(QStringLiteral("Equal"), QStringLiteral("Beide Seiten sind gleich."));
    differText(2); // asked once, so the translation template lists it
    m_texts.caption(QStringLiteral("CsvFilter"), QStringLiteral("CSV-Datei|*.csv"));
    m_texts.caption(QStringLiteral("Transmitter"), QStringLiteral("Transmitter"));
    alsoTakenText();
    notTakenText();
    m_texts.caption(QStringLiteral("FileName"), QStringLiteral("Vergleich"));
    m_texts.caption(QStringLiteral("Unreadable"),
                    QStringLiteral("Die Datei kann nicht gelesen werden: %1"));
    // Reuses the window title as the table's name, so the title must have been set before this.
    NameInput(m_table, windowTitle());
    // Has to follow the setText() calls, because a new button caption replaces the shortcut taken
    // from the old one.
    AssignMnemonics(*this);
    // Field captions and the summary depend on the language too, so an open comparison is built
    // again.
    if (!m_otherName.isEmpty())
        refresh();
}

// The name is stored before retranslate(), which writes it into the column heading. The explicit
// refresh() also covers an empty name, for which retranslate() skips the comparison.
void CompareForm::showComparison(const QString& otherName)
{
    m_otherName = otherName;
    retranslate();
    refresh();
    show();
    raise();
    activateWindow();
}

void CompareForm::refresh()
{
    const int code = m_working.deviceType();
    std::vector<FieldComparison> rows =
        ConfigCompare::compare(m_working, m_other, code, m_allTexts);
    // Counted before the filter below, so the summary is the same with either setting of the check
    // box. With 3 differing fields among 100, the table lists 3 or 100 rows, and the summary says
    // 3 both times.
    const auto differing =
        std::count_if(rows.begin(), rows.end(), [](const FieldComparison& r) { return r.differs; });
    m_summary->setText(differing == 0 ? m_texts.caption(QStringLiteral("Equal"),
                                                        QStringLiteral("Beide Seiten sind gleich."))
                                      : differText(differing).arg(differing));
    if (!m_showAll->isChecked())
        std::erase_if(rows, [](const FieldComparison& r) { return !r.differs; });
    // From here on a table row and its entry in m_shown share one index. takeOverSelected() relies
    // on that, so the table must not be sorted or filtered on its own.
    m_shown = std::move(rows);

    m_table->clearContents();
    m_table->setRowCount(static_cast<int>(m_shown.size()));
    for (int i = 0; i < m_table->rowCount(); ++i) {
        const FieldComparison& r = m_shown[static_cast<std::size_t>(i)];
        const QStringList cells = {r.caption, withUnit(r.valueA, r.unitA),
                                   withUnit(r.valueB, r.unitB)};
        for (int c = 0; c < cells.size(); ++c) {
            // A text value of a file (a delay text) is shown as it is, on one line.
            auto* item = new QTableWidgetItem(EscapeControlCharacters(cells.at(c)));
            item->setToolTip(QString::fromLatin1(r.field->name));
            if (r.differs)
                item->setBackground(kDiffering);
            // Fields kept only in the file are greyed: the transmitter never sees them.
            if (!r.sent)
                item->setForeground(kFileOnly);
            // The table takes ownership of the item, and clearContents() deletes it at the next
            // refresh.
            m_table->setItem(i, c, item);
        }
    }
    m_takeOver->setEnabled(false);
}

QString CompareForm::tableText() const
{
    // The heading of column 0 is read back from the table, while the rows come from m_shown, so
    // fields hidden by the filter are not copied.
    QStringList lines = {
        QStringList{m_table->horizontalHeaderItem(0)->text(), workingName(), m_otherName}.join(
            QLatin1Char('\t'))};
    for (const FieldComparison& r : m_shown)
        lines << QStringList{r.caption, withUnit(r.valueA, r.unitA), withUnit(r.valueB, r.unitB)}
                     .join(QLatin1Char('\t'));
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

void CompareForm::copyTable()
{
    QGuiApplication::clipboard()->setText(tableText());
}

void CompareForm::saveCsv()
{
    saveThroughDialog(
        m_messages, m_texts.caption(QStringLiteral("CsvFilter"), QStringLiteral("CSV-Datei|*.csv")),
        ConfigCompare::csv(m_shown, workingName(), m_otherName).toUtf8(),
        SuggestedExportName(
            m_working.deviceType(), QDate::currentDate(),
            m_texts.caption(QStringLiteral("FileName"), QStringLiteral("Vergleich")),
            QStringLiteral(".csv")));
}

void CompareForm::takeOverSelected()
{
    QSet<int> selected;
    for (const QModelIndex& index : m_table->selectionModel()->selectedRows())
        selected.insert(index.row());
    // The field pointers are collected before anything changes, because refresh() below replaces
    // m_shown and with it the meaning of the row numbers.
    std::vector<const KonfigField*> fields;
    for (int row : selected)
        fields.push_back(m_shown[static_cast<std::size_t>(row)].field);
    if (fields.empty())
        return;
    // The guard runs after the check for an empty selection, so nobody is asked about a take-over
    // that would do nothing. A refusal leaves model and table as they were.
    if (m_mayReplace && !m_mayReplace())
        return;
    const int code = m_working.deviceType();
    const ConfigCompare::TakeOverResult result =
        ConfigCompare::takeOverWithRange(m_working, m_other, fields, code);
    // Refreshed before any message, so the table already shows the new values while the user reads
    // it. Unless all fields are shown, rows that have become equal disappear.
    refresh();
    // Nothing happens unseen: the range taken along and a value that could not be taken.
    const auto captions = [this, code](const std::vector<const KonfigField*>& list) {
        QStringList names;
        for (const KonfigField* f : list)
            names << ConfigCompare::caption(*f, code, m_allTexts);
        return names.join(QStringLiteral(", "));
    };
    // Up to two paragraphs, joined by a blank line. If the take-over did just what was selected,
    // the list stays empty and no message appears.
    QStringList said;
    if (!result.alsoTaken.empty())
        said << alsoTakenText().arg(captions(result.alsoTaken));
    if (!result.notTaken.empty())
        said << notTakenText().arg(captions(result.notTaken));
    if (!said.isEmpty())
        m_messages.showMessage(said.join(QStringLiteral("\n\n")));
}
