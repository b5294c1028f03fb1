/*
 * Asks for the values needed to insert a picture box or a table into a report template. One dialog
 * class serves both: the constructor builds the rows for the requested kind with empty labels, and
 * retranslate then fills in the texts, again whenever the language changes. Labels are found by
 * the text keys they were added under. The two functions at the end run the dialog modally and
 * return the values, or nothing when the user cancels.
 */
#include "gui/report/report_insert_dialog.h"

#include "base/texts.h"
#include "gui/widgets/keyboard_access.h"
#include "gui/widgets/limited_spin_box.h"
#include "gui/widgets/plain_text.h"
#include "report/report_template.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLabel>
#include <QSpinBox>

namespace {

/// Every text of both kinds of dialog, by the last part of its key.
struct InsertText
{
    // Appended to "treportinsert." for the lookup, and also the key under which addRow files the
    // label. Both spellings must match, or the label stays empty.
    const char* key;
    // The German text handed along with the key, stored as UTF-8.
    const char* german;
};
constexpr InsertText kTexts[] = {
    {"box.caption", "Bildbox einfügen"},
    {"box.hint", "Chart1: Schaltpunkte Leitfähigkeit, Chart2: Schaltpunkte Temperatur. Breite "
                 "und Höhe in Millimetern."},
    {"box.content", "Inhalt:"},
    {"box.width", "Breite:"},
    {"box.height", "Höhe:"},
    {"table.caption", "Tabelle einfügen"},
    {"table.rows", "Zeilen:"},
    {"table.columns", "Spalten:"},
};

QDoubleSpinBox* millimetres(double value, const Texts& texts)
{
    // Created without a parent; the form layout takes it into the dialog when addRow adds it.
    auto* box = new LimitedDoubleSpinBox;
    box->setNoteTexts(&texts);
    // Range and decimals come before the value, because a spin box fits a new value to the limits
    // in force: with its standard maximum of 99.99, a width of 120 would be cut.
    box->setRange(1.0, ReportTemplate::kMaxBoxMm);
    box->setDecimals(1);
    box->setSuffix(QStringLiteral(" mm"));
    box->setValue(value);
    return box;
}

} // namespace

ReportInsertDialog::ReportInsertDialog(Kind kind, const Texts& texts, QWidget* parent)
    : QDialog(parent), m_kind(kind), m_texts(texts)
{
    // Installed on the dialog first, since addRow and retranslate fetch the form through layout()
    // and cast it without a check.
    new QFormLayout(this);
    if (kind == Kind::PictureBox)
        buildPictureBox();
    else
        buildTable();
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->setObjectName(QStringLiteral("DialogButtons"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    static_cast<QFormLayout*>(layout())->addRow(buttons);
    // Needs all rows in place, as it fills the labels and ties them to their fields.
    retranslate();
    connect(&m_texts, &Texts::changed, this, &ReportInsertDialog::retranslate);
}

// Adds a row whose label is still empty and files it under `key` for retranslate. Without a field,
// the label spans both columns, as for the hint.
QLabel* ReportInsertDialog::addRow(const char* key, QWidget* field)
{
    auto* label = new QLabel;
    MakePlainText(*label);
    m_labels.insert(QString::fromLatin1(key), label);
    auto* form = static_cast<QFormLayout*>(layout());
    if (field)
        form->addRow(label, field);
    else
        form->addRow(label);
    return label;
}

void ReportInsertDialog::buildPictureBox()
{
    setObjectName(QStringLiteral("InsertBoxDialog"));
    // A default-constructed request supplies the starting sizes, so they are defined in one place.
    const PictureBoxRequest defaults;
    m_content = new QComboBox;
    m_content->setObjectName(QStringLiteral("CbBoxText"));
    // The two entries are suggestions; another text can be typed in, which is why pictureBox has
    // to check for an empty one.
    m_content->setEditable(true);
    m_content->addItem(QStringLiteral("Chart1"));
    m_content->addItem(QStringLiteral("Chart2"));
    m_width = millimetres(defaults.widthMm, m_texts);
    m_width->setObjectName(QStringLiteral("SE_BoxWidth"));
    m_height = millimetres(defaults.heightMm, m_texts);
    m_height->setObjectName(QStringLiteral("SE_BoxHeight"));
    addRow("box.content", m_content);
    addRow("box.width", m_width);
    addRow("box.height", m_height);
    addRow("box.hint", nullptr)->setWordWrap(true);
}

void ReportInsertDialog::buildTable()
{
    setObjectName(QStringLiteral("InsertTableDialog"));
    const TableRequest defaults;
    auto* rows = new LimitedSpinBox;
    rows->setNoteTexts(&m_texts);
    m_rows = rows;
    m_rows->setObjectName(QStringLiteral("SE_TableRows"));
    // The range is set before the value, so the default is fitted to 1 to 50 rows and not to the
    // spin box's standard limits.
    m_rows->setRange(1, 50);
    m_rows->setValue(defaults.rows);
    auto* columns = new LimitedSpinBox;
    columns->setNoteTexts(&m_texts);
    m_columns = columns;
    m_columns->setObjectName(QStringLiteral("SE_TableColumns"));
    m_columns->setRange(1, 10);
    m_columns->setValue(defaults.columns);
    addRow("table.rows", m_rows);
    addRow("table.columns", m_columns);
}

// Goes through the texts of both kinds. The caption of this kind becomes the window title; a key
// with no label in this dialog, such as "table.rows" in the box dialog, is passed over.
void ReportInsertDialog::retranslate()
{
    const QString title = m_kind == Kind::PictureBox ? QStringLiteral("box.caption")
                                                     : QStringLiteral("table.caption");
    for (const InsertText& t : kTexts) {
        const QString key = QString::fromLatin1(t.key);
        const QString text =
            m_texts.window(QStringLiteral("treportinsert.") + key, QString::fromUtf8(t.german));
        if (key == title)
            SetPlainWindowTitle(*this, text);
        else if (QLabel* label = m_labels.value(key))
            label->setText(text);
    }
    // Each field is named by its label in the form.
    auto* form = static_cast<QFormLayout*>(layout());
    for (int row = 0; row < form->rowCount(); ++row) {
        // Rows that span both columns, such as the hint and the buttons, have no item in the label
        // role and are skipped.
        QLayoutItem* labelItem = form->itemAt(row, QFormLayout::LabelRole);
        auto* label = qobject_cast<QLabel*>(labelItem ? labelItem->widget() : nullptr);
        QLayoutItem* field = form->itemAt(row, QFormLayout::FieldRole);
        if (label && field && field->widget())
            NameAfterLabel(field->widget(), label);
    }
    // Comes last because it works on the finished texts; setting a label's text afterwards would
    // replace what it assigned.
    AssignMnemonics(*this);
}

// Nothing for a table dialog, which has no content field, and for a content of blanks only.
// Otherwise the text is trimmed: " Chart1 " becomes "Chart1".
std::optional<PictureBoxRequest> ReportInsertDialog::pictureBox() const
{
    if (!m_content || m_content->currentText().trimmed().isEmpty())
        return std::nullopt;
    return PictureBoxRequest{m_content->currentText().trimmed(), m_width->value(),
                             m_height->value()};
}

TableRequest ReportInsertDialog::table() const
{
    // A picture box dialog has no row field and yields a default request.
    if (!m_rows)
        return {};
    return {m_rows->value(), m_columns->value()};
}

std::optional<PictureBoxRequest> AskPictureBox(QWidget* parent, const Texts& texts)
{
    ReportInsertDialog dialog(ReportInsertDialog::Kind::PictureBox, texts, parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    // Pressing OK with an empty content also gives nothing, so the caller cannot tell it from a
    // cancelled dialog.
    return dialog.pictureBox();
}

std::optional<TableRequest> AskTableSize(QWidget* parent, const Texts& texts)
{
    ReportInsertDialog dialog(ReportInsertDialog::Kind::Table, texts, parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.table();
}
