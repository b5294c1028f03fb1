/*
 * Builds the note from the device that SelectDevice picks, and returns an empty string when there
 * is nothing to choose between.
 */
#include "shell/transmitter_note.h"

#include "link/device_selection.h"

QString SeveralTransmittersNote(const std::vector<HidDeviceInfo>& attached, const QString& selector,
                                const QString& pattern)
{
    if (attached.size() < 2)
        return QString();
    const SelectedDevice used = SelectDevice(attached, selector);
    QString name = used.device.path;
    if (!used.device.serialNumber.isEmpty())
        name += QStringLiteral(" (%1)").arg(used.device.serialNumber);
    // Both values go in with one call, so a "%1" or "%2" inside the path stays as it is.
    return pattern.arg(QString::number(attached.size()), name);
}
