/*
 * Keeps a simulated transmitter's configuration block between runs as a line of hexadecimal text,
 * with loading and saving sharing one path helper so that the serial number derived from the index
 * leads to the same file again.
 */
#include "sim/simulated_state.h"

#include "base/safe_file.h"
#include "sim/transmitter_simulator.h"

#include <QDir>
#include <QFile>

namespace {

QString blockFile(const QString& folder, int index)
{
    return QDir(folder).filePath(SimulatedSerialNumber(index) + QStringLiteral(".block"));
}

} // namespace

QString SimulatedDevicePath(int index)
{
    return QStringLiteral("sim:%1").arg(index);
}

QString SimulatedSerialNumber(int index)
{
    return QStringLiteral("SIM%1").arg(index + 1, 4, 10, QLatin1Char('0'));
}

void LoadSimulatedBlock(const QString& folder, int index, TransmitterSimulator& simulator)
{
    QFile file(blockFile(folder, index));
    // A file that cannot be opened ends the load quietly, as on a first run.
    if (!file.open(QIODevice::ReadOnly))
        return;
    // Trimming removes the line break that SaveSimulatedBlock appends.
    const QByteArray block = QByteArray::fromHex(file.readAll().trimmed());
    if (!simulator.setBlock(block))
        qWarning("simulated state %s does not fit its transmitter", qPrintable(file.fileName()));
}

void SaveSimulatedBlock(const QString& folder, int index, const TransmitterSimulator& simulator)
{
    QString error;
    if (!WriteFileAtomically(blockFile(folder, index), simulator.block().toHex() + '\n', &error))
        qWarning("simulated state not kept: %s", qPrintable(error));
}
