// Every screen, document and export writes a date through date_text: the same text as the
// configured format gives, for every day a centre may hold, including the edges of the years.
#include <gtest/gtest.h>

#include "darsova/foundation/date_text.h"

using darsova::date_format;
using darsova::date_text;

TEST(DateText, IsTheConfiguredFormatForEveryKindOfDay) {
    const QDate cases[] = {QDate(2027, 2, 5),   QDate(2024, 2, 29), QDate(2026, 12, 31), QDate(1000, 1, 1),
                           QDate(9999, 12, 31), QDate(999, 7, 14),  QDate(10000, 1, 1),  QDate(1987, 10, 9)};
    for (const QDate& d : cases)
        EXPECT_EQ(date_text(d), d.toString(date_format())) << d.toString(Qt::ISODate).toStdString();
    EXPECT_EQ(date_text(QDate(2027, 2, 5)), QStringLiteral("05/02/2027"));
}

TEST(DateText, NoDateOrAnInvalidOneIsTheEmptyText) {
    EXPECT_EQ(date_text(std::nullopt), QString());
    EXPECT_EQ(date_text(QDate()), QString());
    EXPECT_EQ(date_text(QDate(2027, 2, 30)), QString());
}
