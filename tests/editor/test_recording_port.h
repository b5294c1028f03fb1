#pragma once

#include "link/report_port.h"

#include <QList>

namespace testsupport {

/// Records what would go to the HID write; always connected.
class RecordingPort : public ReportPort
{
  public:
    bool IsConnected() const override { return true; }
    qint64 WriteReport(const QByteArray& report) override
    {
        written.append(report);
        return report.size();
    }
    QList<QByteArray> written;
};

} // namespace testsupport
