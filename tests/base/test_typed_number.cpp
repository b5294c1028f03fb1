#include "base/typed_number.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <optional>

namespace {

TEST(TypedNumber, ReadsWhatATechnicianTypesNeverAnotherNumber)
{
    const QLocale german(QLocale::German, QLocale::Germany);
    const QLocale english(QLocale::English, QLocale::UnitedKingdom);
    struct Case
    {
        const QLocale& locale;
        const char* typed;
        std::optional<double> value;
    };
    const Case cases[] = {
        // German: "," is the decimal point, "." groups thousands where it can.
        {german, "0,5", 0.5},
        {german, "0.5", 0.5},
        {german, "1.5", 1.5},
        {german, "12.5", 12.5},
        {german, "2.0", 2.0},
        {german, "1.50", 1.5},
        {german, "1.5000", 1.5},
        {german, "1234.567", 1234.567},
        {german, "1.500", 1500},
        {german, "1.500,5", 1500.5},
        {german, "12.345.678", 12345678},
        {german, "1.234.5", 1234.5},
        {german, "-7,5", -7.5},
        {german, "-0.5", -0.5},
        {german, "+3", 3},
        {german, " 42 ", 42},
        {german, "5,", 5},
        {german, ",5", 0.5},
        {german, "1.", 1},
        {german, "-", std::nullopt},
        {german, "+", std::nullopt},
        {german, "", std::nullopt},
        {german, "   ", std::nullopt},
        {german, ",", std::nullopt},
        {german, "1e3", std::nullopt},
        {german, "1E3", std::nullopt},
        {german, "abc", std::nullopt},
        {german, "1,5,0", std::nullopt},
        {german, "1.5.0", std::nullopt},
        {german, "1.50,5", std::nullopt},
        {german, "1,500.5", std::nullopt},
        {german, "1 000", std::nullopt},
        {german, "--1", std::nullopt},
        {german, "0x10", std::nullopt},
        {german, "inf", std::nullopt},
        {german, "nan", std::nullopt},
        {german, "1,5%", std::nullopt},
        // English: "." is the decimal point and "," only ever groups thousands.
        {english, "0.5", 0.5},
        {english, "1,500", 1500},
        {english, "1,500.25", 1500.25},
        {english, "1,5", std::nullopt},
        {english, "1e3", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.locale.name().toStdString() << " \"" << c.typed << "\"");
        const std::optional<double> read = ParseTypedNumber(QString::fromLatin1(c.typed), c.locale);
        ASSERT_EQ(read.has_value(), c.value.has_value());
        if (read) {
            EXPECT_DOUBLE_EQ(*read, *c.value);
        }
    }
}

} // namespace
