/*
 * Asks for the size and content of a report element in a modal dialog and returns the input, or
 * nullopt when nothing is to be inserted. Both functions follow the same path: build a FormDialog,
 * fill its form with the request's defaults, run it and copy the widgets' values back. The widgets
 * belong to the dialog, so they are read before the function returns.
 */
#include "report/report_insert_dialog.h"

#include "link/texts.h"
#include "report/report_template.h"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLabel>
#include <QSpinBox>

namespace {

// The key is looked up under the "treportinsert." prefix, with the German wording passed along as
// UTF-8.
QString text(const Texts& texts, const char* key, const char* german)
{
    return texts.window(QStringLiteral("treportinsert.") + QString::fromLatin1(key),
                        QString::fromUtf8(german));
}

/// A dialog with a form and OK / Cancel.
struct FormDialog
{
    QDialog dialog;
    QFormLayout* form;

    FormDialog(QWidget* parent, const QString& title) : dialog(parent)
    {
        dialog.setWindowTitle(title);
        // Constructed on the dialog, the layout gives it ownership of the widgets added as rows,
        // so they go when the FormDialog does.
        form = new QFormLayout(&dialog);
    }

    // Blocks until the dialog is closed and returns true only for OK. The buttons are appended
    // here, so other rows must be added before; a second call would add a second button row.
    bool run()
    {
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
        QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
        QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
        form->addRow(buttons);
        return dialog.exec() == QDialog::Accepted;
    }
};

QDoubleSpinBox* millimetres(double value)
{
    auto* box = new QDoubleSpinBox;
    // Set before the value, because a spin box clamps to its current range and the default upper
    // limit is 99.99.
    box->setRange(1.0, ReportTemplate::kMaxBoxMm);
    box->setDecimals(1);
    box->setSuffix(QStringLiteral(" mm"));
    box->setValue(value);
    return box;
}

} // namespace

std::optional<PictureBoxRequest> AskPictureBox(QWidget* parent, const Texts& texts)
{
    FormDialog d(parent, text(texts, "box.caption", "Bildbox einfügen"));
    d.dialog.setObjectName(QStringLiteral("InsertBoxDialog"));
    PictureBoxRequest request;
    auto* content = new QComboBox;
    content->setObjectName(QStringLiteral("CbBoxText"));
    // Editable, so the two charts are suggestions and other text can be typed.
    content->setEditable(true);
    content->addItem(QStringLiteral("Chart1"));
    content->addItem(QStringLiteral("Chart2"));
    auto* hint = new QLabel(text(texts, "box.hint",
                                 "Chart1: Schaltpunkte Leitfähigkeit, Chart2: Schaltpunkte "
                                 "Temperatur. Breite und Höhe in Millimetern."));
    hint->setWordWrap(true);
    auto* width = millimetres(request.widthMm);
    auto* height = millimetres(request.heightMm);
    d.form->addRow(text(texts, "box.content", "Inhalt:"), content);
    d.form->addRow(text(texts, "box.width", "Breite:"), width);
    d.form->addRow(text(texts, "box.height", "Höhe:"), height);
    d.form->addRow(hint);
    // The dialog runs first; OK with a blank content counts as a cancel, so a returned request has
    // non-empty text.
    if (!d.run() || content->currentText().trimmed().isEmpty())
        return std::nullopt;
    request.text = content->currentText().trimmed();
    request.widthMm = width->value();
    request.heightMm = height->value();
    return request;
}

std::optional<TableRequest> AskTableSize(QWidget* parent, const Texts& texts)
{
    FormDialog d(parent, text(texts, "table.caption", "Tabelle einfügen"));
    d.dialog.setObjectName(QStringLiteral("InsertTableDialog"));
    TableRequest request;
    auto* rows = new QSpinBox;
    // The spin boxes enforce the limits, so a returned table has 1 to 50 rows and 1 to 10 columns.
    rows->setRange(1, 50);
    rows->setValue(request.rows);
    auto* columns = new QSpinBox;
    columns->setRange(1, 10);
    columns->setValue(request.columns);
    d.form->addRow(text(texts, "table.rows", "Zeilen:"), rows);
    d.form->addRow(text(texts, "table.columns", "Spalten:"), columns);
    if (!d.run())
        return std::nullopt;
    request.rows = rows->value();
    request.columns = columns->value();
    return request;
}
