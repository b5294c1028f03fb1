#pragma once

#include <QByteArray>

/// Where command reports go: THidLink in the program, a recorder in tests.
class ReportPort
{
  public:
    virtual ~ReportPort() = default;
    /// A device has been opened by the reader and announced.
    virtual bool IsConnected() const = 0;
    /// `report` is the HID report number (0) followed by the 64 report bytes; the result is
    /// that of hid_write, -1 when no device is open.
    [[nodiscard]] virtual qint64 WriteReport(const QByteArray& report) = 0;
};
