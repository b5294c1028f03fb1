#pragma once

#include "link/report_port.h"

#include <QByteArray>
#include <QList>

namespace testsupport {

/// Records what would go to the HID write. While `connected` is false it still records, and
/// answers -1 as the HID write does without a device.
class RecordingPort : public ReportPort
{
  public:
    bool IsConnected() const override { return connected; }
    [[nodiscard]] qint64 WriteReport(const QByteArray& report) override
    {
        written.append(report);
        return connected ? report.size() : -1;
    }

    bool connected = true;
    QList<QByteArray> written;
};

} // namespace testsupport
