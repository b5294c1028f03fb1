#pragma once

#include "history/history_entry.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

class Texts;

/// One field a write, restore or trim changed: its old value (none: not known, since no
/// verified read of the transmitter came before), its new value, both as the window shows
/// them in the program's German number format, and its unit.
struct FieldChange
{
    QString field; ///< "LED.rot_von", or a trim: "FSE_ZK", "FSE_TKOMP"
    std::optional<QString> oldValue;
    QString newValue;
    QString unit;
    /// A trim's new value as a number, for its drift over the calibrations.
    std::optional<double> newNumber;

    bool operator==(const FieldChange&) const = default;
};

/// The old -> new values an entry keeps (its `changes` column).
namespace AuditChanges {

inline constexpr char kCellTrim[] = "FSE_ZK";
inline constexpr char kCableTrim[] = "FSE_TKOMP";

/// The changes as the history keeps them (compact JSON), and back; a text that is no such
/// list gives none.
QString toText(const std::vector<FieldChange>& changes);
std::vector<FieldChange> fromText(const QString& text);

/// What writing the configuration block `written` (a WriteConfig payload of type `code`)
/// changes over `basis`, the block the transmitter held by its last verified read or write:
/// each field whose value or unit differs. Without a basis, every field the transmitter
/// receives, its old value unknown. Values are worded by `texts`.
std::vector<FieldChange> ofConfiguration(int code, const QByteArray& written,
                                         const std::optional<QByteArray>& basis,
                                         const Texts& texts);
/// A trim write's payload ('T', 'Z' or 'K', value x 10): its field, the old value when known.
std::optional<FieldChange> ofTrim(const QByteArray& payload, std::optional<double> oldValue);

/// The field's caption in the program's language ("LEDs: rot von", "ZK-Abgleich").
QString caption(const FieldChange& change, int code, const Texts& texts);
/// "LEDs: rot von: 20,0 → 30,0 µS"; "unbekannt" for an old value not known.
QString line(const FieldChange& change, int code, const Texts& texts);
/// One line per change.
QStringList lines(const QString& changes, int code, const Texts& texts);
/// The word for an old value not known.
QString unknownText(const Texts& texts);

/// A trim value in tenths as the trim dialogs show it ("1,2").
QString trimText(double value);

} // namespace AuditChanges
