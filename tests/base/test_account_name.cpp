#include "base/account_name.h"

#include <gtest/gtest.h>

#ifndef Q_OS_WIN
#include <pwd.h>
#include <unistd.h>
#endif

namespace {

/// Sets an environment variable for the guard's lifetime (unset with nullptr).
class Variable
{
  public:
    Variable(const char* name, const char* value)
        : m_name(name), m_old(qgetenv(name)), m_had(qEnvironmentVariableIsSet(name))
    {
        if (value)
            qputenv(name, value);
        else
            qunsetenv(name);
    }
    ~Variable()
    {
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }
    Variable(const Variable&) = delete;
    Variable& operator=(const Variable&) = delete;

  private:
    const char* m_name;
    QByteArray m_old;
    bool m_had;
};

} // namespace

// The name comes from the system's user database, not from variables anyone can set.
TEST(AccountName, IsTheSystemsNameWhateverTheEnvironmentSays)
{
    const QString name = AccountName();
    EXPECT_FALSE(name.isEmpty());
#ifndef Q_OS_WIN
    const passwd* entry = getpwuid(geteuid());
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(name, QString::fromLocal8Bit(entry->pw_name));
#endif
    for (const char* value : {"mallory", static_cast<const char*>(nullptr)}) {
        const Variable user("USER", value);
        const Variable logname("LOGNAME", value);
        const Variable username("USERNAME", value);
        EXPECT_EQ(AccountName(), name);
    }
}
