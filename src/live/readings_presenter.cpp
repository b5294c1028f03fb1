#include "live/readings_presenter.h"

#include "base/texts.h"
#include "link/measured_values.h"
#include "link/reply_dispatcher.h"
#include "model/app_state.h"
#include "model/device_catalog.h"
#include "model/readings.h"

#include <QDateTime>
#include <QLocale>

ReadingsPresenter::ReadingsPresenter(ReplyDispatcher& dispatcher, Readings& readings,
                                     AppState& state, const Texts& texts, QObject* parent)
    : QObject(parent), m_readings(readings), m_state(state), m_texts(texts),
      m_clock([this] { return m_timeText.now(); }),
      m_wallClock([] { return QDateTime::currentMSecsSinceEpoch(); })
{
    connect(&dispatcher, &ReplyDispatcher::deviceTypeReported, this,
            &ReadingsPresenter::showDeviceType);
    connect(&dispatcher, &ReplyDispatcher::measuredValuesReceived, this,
            &ReadingsPresenter::showMeasuredValues);
}

void ReadingsPresenter::setClock(std::function<QTime()> clock)
{
    m_clock = std::move(clock);
}

void ReadingsPresenter::setWallClock(std::function<qint64()> clock)
{
    m_wallClock = std::move(clock);
}

void ReadingsPresenter::showDeviceType(int code)
{
    m_readings.ReportedDeviceType = code;
    if (!m_state.deviceTypeChosen())
        selectReportedType(code);
    emit matchMarked(code == m_state.selectedDeviceType());
    if (const DeviceType* type = DeviceCatalog::byCode(code))
        m_readings.setLabel(QStringLiteral("StatusPanel2"), QString::fromUtf8(type->connectedName));
}

void ReadingsPresenter::selectReportedType(int code)
{
    if (const DeviceType* type = DeviceCatalog::byCode(code))
        m_state.setDeviceListIndex(type->listIndex);
    m_state.SelectDeviceTypeFromList();
    emit startTimerStopped();
    m_state.setSelectionEnabled(true);
}

void ReadingsPresenter::showMeasuredValues(const MeasuredReading& m)
{
    m_readings.setLabel(QStringLiteral("LastRecv"),
                        QStringLiteral("Last Recv. OK: ") + m_timeText.format(m_clock()));

    // The unassigned cell-constant code leaves both labels as they were.
    if (!m.cellConstant.suffix.isEmpty()) {
        const QString text = m_texts.rs(u"rszk") + m.cellConstant.suffix;
        m_readings.setLabel(QStringLiteral("LabelZKLive"), text);
        m_readings.setLabel(QStringLiteral("LabelZKrecv"), text);
    }
    m_readings.setLabel(QStringLiteral("Label1"), QString::number(m.raw.byte12));
    m_readings.setLabel(QStringLiteral("OhmLabel"),
                        formatFixed(m.resistanceOhm, m.is1000mS ? 3 : 1) + QStringLiteral(" Ohm"));

    m_readings.setLabel(QStringLiteral("TempLabel"),
                        formatGeneral(m.temperatureC) + QString::fromUtf8(" °C"));
    m_readings.LatestTemperature = m.temperatureC;
    m_readings.addTemperaturePoint(m.temperatureC);

    const QString microSiemens = QString::fromUtf8(" µS");
    m_readings.setLabel(QStringLiteral("LFLabelUnKomp"),
                        formatFixed(m.uncompensatedUs, 3) + microSiemens);
    m_readings.setLabel(QStringLiteral("LFLabelKomp"),
                        formatFixed(m.compensatedUs, 3) + microSiemens);
    m_readings.LatestConductivityNs = m.compensatedUs * 1000.0;
    m_readings.addConductivityPoint(m_readings.LatestConductivityNs);
    m_readings.stampSample(m_wallClock());

    emit drawPositionMarkers();

    m_readings.setLabel(QStringLiteral("Label43"),
                        QStringLiteral("Int. Shunt: ") + QString::number(m.raw.internalShunt));
    m_readings.setLabel(QStringLiteral("Label2"), formatWord(m.raw.statusWord));
    m_readings.setLabel(QStringLiteral("Label3"), formatWord(m.raw.word27));
    m_readings.setLabel(QStringLiteral("Label4"), formatWord(m.raw.word29));
    m_readings.setLabel(QStringLiteral("Label5"), formatWord(m.raw.word31));
    m_readings.setLabel(QStringLiteral("LabelRecCount"),
                        QStringLiteral("Rec_OK Count: ") + QString::number(m.raw.receiveCounter));
}
