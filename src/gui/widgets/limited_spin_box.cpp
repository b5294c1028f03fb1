/*
 * Shows on a number box why its input was refused or limited: a tint, a tool tip and a description
 * for screen readers. showRefused() and showLimited() choose the text and pass it to mark();
 * clear() takes it all back. The state lies in two dynamic properties of the box itself, the note
 * and the palette from before.
 */
#include "gui/widgets/limited_spin_box.h"

#include "base/texts.h"

#include <QAbstractSpinBox>
#include <QPalette>
#include <QToolTip>
#include <QVariant>

namespace {

const char* const kNoteProperty = "numberNote";
const char* const kPaletteProperty = "numberNotePalette";
const QColor kRefusedTint(255, 215, 215);
const QColor kLimitedTint(255, 240, 200);

const char* const kRefusedKey = "tnumberbox.refused";
const char* const kRefusedText = "\"%1\" ist keine Zahl. Der Wert bleibt %2.";
const char* const kRefusedWholeKey = "tnumberbox.refusedwhole";
const char* const kRefusedWholeText = "\"%1\" ist keine ganze Zahl. Der Wert bleibt %2.";
const char* const kEmptyKey = "tnumberbox.empty";
const char* const kEmptyText = "Keine Zahl eingegeben. Der Wert bleibt %1.";
const char* const kLimitedKey = "tnumberbox.limited";
const char* const kLimitedText = "%1 liegt außerhalb von %2 bis %3. Eingetragen ist die Grenze %4.";

// Without a catalogue the German text is used as it stands.
QString text(const Texts* texts, const char* key, const char* german)
{
    const QString base = QString::fromUtf8(german);
    return texts ? texts->window(QString::fromLatin1(key), base) : base;
}

// A non-empty note is the sign that the box is marked, so the note must not be empty. A second
// mark keeps the palette stored by the first; otherwise clear() would give back a tint.
void mark(QAbstractSpinBox& box, const QString& note, const QColor& tint)
{
    // The palette before the first mark is the one clear() gives back.
    if (box.property(kNoteProperty).toString().isEmpty())
        box.setProperty(kPaletteProperty, QVariant::fromValue(box.palette()));
    box.setProperty(kNoteProperty, note);
    box.setToolTip(note);
    box.setAccessibleDescription(note);
    QPalette palette = box.palette();
    palette.setColor(QPalette::Base, tint);
    box.setPalette(palette);
    // A hidden box keeps the note but pops nothing up.
    if (box.isVisible())
        QToolTip::showText(box.mapToGlobal(QPoint(0, box.height())), note, &box);
}

} // namespace

namespace NumberBoxNotes {

void showRefused(QAbstractSpinBox& box, const Texts* texts, const QString& typed,
                 const QString& kept, bool wholeNumber)
{
    if (typed.isEmpty()) {
        mark(box, text(texts, kEmptyKey, kEmptyText).arg(kept), kRefusedTint);
        return;
    }
    const QString pattern = wholeNumber ? text(texts, kRefusedWholeKey, kRefusedWholeText)
                                        : text(texts, kRefusedKey, kRefusedText);
    // One arg() call for both values, so a "%2" in the typed text stays as typed. "12a" with 5
    // kept gives: "12a" ist keine Zahl. Der Wert bleibt 5.
    mark(box, pattern.arg(typed, kept), kRefusedTint);
}

void showLimited(QAbstractSpinBox& box, const Texts* texts, const QString& typed,
                 const QString& minimum, const QString& maximum, const QString& taken)
{
    mark(box, text(texts, kLimitedKey, kLimitedText).arg(typed, minimum, maximum, taken),
         kLimitedTint);
}

void clear(QAbstractSpinBox& box)
{
    // An unmarked box has no stored palette to give back and keeps its own tool tip.
    if (box.property(kNoteProperty).toString().isEmpty())
        return;
    box.setProperty(kNoteProperty, QString());
    box.setToolTip(QString());
    box.setAccessibleDescription(QString());
    box.setPalette(box.property(kPaletteProperty).value<QPalette>());
    QToolTip::hideText();
}

// The results are dropped: asking is the purpose, so each key is looked up without an input error.
void askTexts(const Texts& texts)
{
    text(&texts, kRefusedKey, kRefusedText);
    text(&texts, kRefusedWholeKey, kRefusedWholeText);
    text(&texts, kEmptyKey, kEmptyText);
    text(&texts, kLimitedKey, kLimitedText);
}

} // namespace NumberBoxNotes
