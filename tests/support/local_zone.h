#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <ctime>

/// Runs the test body in another local time zone (a TZ name such as "Europe/Berlin") and
/// restores the old one after.
class LocalZone
{
  public:
    explicit LocalZone(const char* zone)
        : m_old(qgetenv("TZ")), m_hadOld(qEnvironmentVariableIsSet("TZ"))
    {
        qputenv("TZ", zone);
        tzset();
    }
    ~LocalZone()
    {
        if (m_hadOld)
            qputenv("TZ", m_old);
        else
            qunsetenv("TZ");
        tzset();
    }
    LocalZone(const LocalZone&) = delete;
    LocalZone& operator=(const LocalZone&) = delete;

  private:
    QByteArray m_old;
    bool m_hadOld;
};
