/*
 * Keeps the configuration block and the trims of each simulated transmitter between runs, in text
 * files named after its serial number. Loading leaves the simulator as it is when the file cannot
 * be opened. A block is taken as a whole or not at all, while trims are taken line by line, so one
 * bad line does not cost the other trim.
 */
#include "sim/simulated_state.h"

#include "base/safe_file.h"
#include "sim/transmitter_simulator.h"

#include <QDir>
#include <QFile>

#include <cstdlib>

namespace {

QString blockFile(const QString& folder, int index)
{
    return QDir(folder).filePath(SimulatedSerialNumber(index) + QStringLiteral(".block"));
}

QString trimsFile(const QString& folder, int index)
{
    return QDir(folder).filePath(SimulatedSerialNumber(index) + QStringLiteral(".trims"));
}

// The transmitter's own limits: ±20,0 % and ±100,0 Ω in tenths.
constexpr int kCellTrimLimit = 200;
constexpr int kTempTrimLimit = 1000;

} // namespace

QString SimulatedDevicePath(int index)
{
    return QStringLiteral("sim:%1").arg(index);
}

QString SimulatedSerialNumber(int index)
{
    // Index 0 gives SIM0001 and 11 gives SIM0012; beyond four digits the number simply gets
    // longer.
    return QStringLiteral("SIM%1").arg(index + 1, 4, 10, QLatin1Char('0'));
}

void LoadSimulatedBlock(const QString& folder, int index, TransmitterSimulator& simulator)
{
    QFile file(blockFile(folder, index));
    if (!file.open(QIODevice::ReadOnly))
        return;
    // fromHex skips characters that are not hex digits, so damaged text tends to give a shorter
    // block, which setBlock refuses by its length.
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

void LoadSimulatedTrims(const QString& folder, int index, TransmitterSimulator& simulator)
{
    QFile file(trimsFile(folder, index));
    if (!file.open(QIODevice::ReadOnly))
        return;
    // A few short lines; anything longer is not a trims file.
    const QByteArray text = file.read(256);
    for (const QByteArray& line : text.split('\n')) {
        // This also passes over the empty piece after the final line break.
        const qsizetype equals = line.indexOf('=');
        if (equals < 0)
            continue;
        const QByteArray key = line.left(equals).trimmed();
        bool ok = false;
        const int tenths = line.mid(equals + 1).trimmed().toInt(&ok);
        // The limit is checked on the int, before the cast to qint16 could wrap it; the setters
        // take what they are given. If a key appears twice, the last valid line wins.
        if (ok && key == "cell" && std::abs(tenths) <= kCellTrimLimit)
            simulator.setCellTrim(static_cast<qint16>(tenths));
        else if (ok && key == "temp" && std::abs(tenths) <= kTempTrimLimit)
            simulator.setTempTrim(static_cast<qint16>(tenths));
    }
}

void SaveSimulatedTrims(const QString& folder, int index, const TransmitterSimulator& simulator)
{
    const QByteArray text = "cell=" + QByteArray::number(simulator.cellTrim()) +
                            "\ntemp=" + QByteArray::number(simulator.tempTrim()) + "\n";
    QString error;
    if (!WriteFileAtomically(trimsFile(folder, index), text, &error))
        qWarning("simulated trims not kept: %s", qPrintable(error));
}
