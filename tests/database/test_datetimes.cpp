// Stored date-times are wall-clock values: read and written back as they stand, whatever the
// local zone's daylight saving does to the hour they name.
#include <gtest/gtest.h>

#include <string_view>

#include "darsova/database/models/admin.h"
#include "darsova/database/sql_value.h"
#include "darsova/foundation/clock.h"
#include "support/local_zone.h"
#include "support/test_database.h"

namespace darsova {
namespace {

using models::Utilisateur;
using testing::kCasablanca;
using testing::LocalZone;

class StoredDateTimeTest : public testing::DatabaseTest {
  protected:
    void SetUp() override {
        with_curriculum_ = false;
        DatabaseTest::SetUp();
        // The local zone skips 02:00-03:00 on that day, or these tests would prove nothing.
        const QDateTime local(QDate(2024, 4, 14), QTime(2, 30));
        ASSERT_TRUE(!local.isValid() || local.time() != QTime(2, 30)) << "time zone data without the gap";
    }
    Utilisateur add_user() {
        return write([](db::Session& s) {
            Utilisateur u;
            u.nom_complet = QStringLiteral("Salma");
            u.nom_utilisateur = QStringLiteral("salma");
            u.mot_de_passe_hash = QStringLiteral("x");
            u.role_id = s.scalar<long long>("SELECT id FROM \"ROLES\" LIMIT 1").value_or(0);
            db::insert(s, u);
            return u;
        });
    }
    QString stored(std::int64_t id, const char* column) {
        return read([&](db::Session& s) {
            return s
                .scalar<QString>("SELECT " + std::string(column) + " FROM \"UTILISATEURS\" WHERE id = ?", id)
                .value_or(QStringLiteral("NULL"));
        });
    }
    LocalZone zone_{kCasablanca};
};

TEST_F(StoredDateTimeTest, HourSkippedByTheLocalZoneSurvivesReadAndWriteBack) {
    const auto id = add_user().id;
    write([&](db::Session& s) {
        s.exec("UPDATE \"UTILISATEURS\" SET bloque_jusqua = '2024-04-14 02:30:00' WHERE id = ?", id);
    });
    // Read through the mapper, then every column written back as it was read.
    write([&](db::Session& s) {
        Utilisateur u = db::get<Utilisateur>(s, id);
        ASSERT_TRUE(u.bloque_jusqua.has_value());
        ASSERT_TRUE(u.bloque_jusqua->isValid());
        EXPECT_EQ(u.bloque_jusqua->date(), QDate(2024, 4, 14));
        EXPECT_EQ(u.bloque_jusqua->time(), QTime(2, 30));
        db::update(s, u);
    });
    EXPECT_EQ(stored(id, "bloque_jusqua"), QStringLiteral("2024-04-14 02:30:00.000000"));
}

TEST_F(StoredDateTimeTest, LockOutCountsWallClockMinutesAcrossTheChange) {
    clock::FixedClock at(clock::wall(QDate(2024, 4, 14), QTime(1, 50)));
    const auto id = add_user().id;
    // A fifteen-minute lock-out taken at 01:50 ends at 02:05, inside the skipped hour.
    write([&](db::Session& s) {
        Utilisateur u = db::get<Utilisateur>(s, id);
        u.bloque_jusqua = clock::now().addSecs(15 * 60);
        db::update(s, u);
    });
    EXPECT_EQ(stored(id, "bloque_jusqua"), QStringLiteral("2024-04-14 02:05:00.000000"));
    EXPECT_EQ(stored(id, "updated_at"), QStringLiteral("2024-04-14 01:50:00.000000"));
    const auto until = [&] {
        return read([&](db::Session& s) { return db::get<Utilisateur>(s, id).bloque_jusqua; });
    };
    struct Case {
        QTime now;
        bool locked;
        qint64 minutes_left;
    } cases[] = {
        {QTime(1, 59), true, 6}, {QTime(2, 4), true, 1}, {QTime(2, 5), false, 0}, {QTime(3, 1), false, -56}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.now.toString().toStdString());
        at.set(clock::wall(QDate(2024, 4, 14), c.now));
        const auto end = until();
        ASSERT_TRUE(end && end->isValid());
        EXPECT_EQ(*end > clock::now(), c.locked);
        EXPECT_EQ(clock::now().secsTo(*end) / 60, c.minutes_left);
    }
}

// The stored forms are read alike from Qt's text and from the column's UTF-8 as SQLite holds it.
TEST(StoredDateTimeText, BothFormsReadTheSameValue) {
    struct Case {
        const char* text;
        QDate date;
        QTime time;  // invalid for a date alone; both invalid for an unreadable text
    };
    const Case cases[] = {
        {"2024-04-14 02:30:00.123456", QDate(2024, 4, 14), QTime(2, 30, 0, 123)},
        {"2024-04-14 10:05:59", QDate(2024, 4, 14), QTime(10, 5, 59)},
        {"2024-04-14T10:05", QDate(2024, 4, 14), QTime(10, 5)},
        {"  2024-04-14 10:05:07.5 ", QDate(2024, 4, 14), QTime(10, 5, 7, 500)},
        {"2024-04-14 10:05:07.1234567", QDate(2024, 4, 14), QTime(10, 5, 7, 123)},
        {"2024-04-14 10:05:07+00:00", QDate(2024, 4, 14), QTime(10, 5, 7)},
        {"2024-04-14", QDate(2024, 4, 14), QTime()},
        {"2024-02-30 10:00:00", QDate(), QTime()},
        {"2024-04-14 1:00:00", QDate(), QTime()},
        {"2024-04-14 10:00:0x", QDate(), QTime()},
        {"2024-04-14 10:00:00.12a", QDate(), QTime()},
        {"2024-04-14 25:00:00", QDate(), QTime()},
        {"2024-04-14 ", QDate(2024, 4, 14), QTime()},
        {"14/04/2024", QDate(), QTime()},
        {"", QDate(), QTime()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const QDateTime expected = !c.date.isValid()  ? QDateTime()
                                   : c.time.isValid() ? clock::wall(c.date, c.time)
                                                      : clock::wall(c.date);
        const QDateTime from_qt = db::parse_datetime(QString::fromLatin1(c.text));
        const QDateTime from_utf8 = db::parse_datetime(std::string_view(c.text));
        EXPECT_EQ(from_qt.isValid(), expected.isValid());
        EXPECT_EQ(from_utf8.isValid(), expected.isValid());
        if (expected.isValid()) {
            EXPECT_EQ(from_qt, expected);
            EXPECT_EQ(from_utf8, expected);
        }
    }
}

// The written forms are the fixed texts that every stored row holds, digit for digit what Qt's
// patterns give, at the ends of the four-digit years and of the day; a year the four digits cannot
// hold and an invalid value are written as Qt writes them.
TEST(StoredDateTimeText, WrittenFormsAreTheFixedTexts) {
    struct Case {
        QDate date;
        QTime time;
        const char* datetime;  // nullptr: as Qt's patterns write it
    };
    const Case cases[] = {
        {QDate(2024, 4, 14), QTime(2, 30), "2024-04-14 02:30:00.000000"},
        {QDate(2026, 12, 31), QTime(23, 59, 59, 999), "2026-12-31 23:59:59.999000"},
        {QDate(1, 1, 1), QTime(0, 0, 0, 1), "0001-01-01 00:00:00.001000"},
        {QDate(999, 3, 7), QTime(9, 8, 7, 60), "0999-03-07 09:08:07.060000"},
        {QDate(9999, 12, 31), QTime(12, 0, 5, 500), "9999-12-31 12:00:05.500000"},
        {QDate(10000, 1, 2), QTime(1, 2, 3), nullptr},
        {QDate(-44, 3, 15), QTime(1, 2, 3), nullptr},
        {QDate(2024, 2, 30), QTime(1, 2, 3), nullptr},
        {QDate(2024, 2, 29), QTime(), nullptr},
    };
    const auto qt_date = [](const QDate& d) { return d.toString(QStringLiteral("yyyy-MM-dd")); };
    const auto qt_time = [](const QTime& t) {
        return t.toString(QStringLiteral("HH:mm:ss.zzz")) + QStringLiteral("000");
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.date.toString(Qt::ISODate).toStdString() + " " + c.time.toString().toStdString());
        EXPECT_EQ(db::format_date(c.date), qt_date(c.date));
        EXPECT_EQ(db::format_time(c.time), qt_time(c.time));
        const QDateTime moment =
            c.date.isValid() && c.time.isValid() ? clock::wall(c.date, c.time) : QDateTime(c.date, c.time);
        const QString written = db::format_datetime(moment);
        EXPECT_EQ(written, qt_date(moment.date()) + u' ' + qt_time(moment.time()));
        if (c.datetime) {
            EXPECT_EQ(written, QString::fromLatin1(c.datetime));
        }
    }
}

}  // namespace
}  // namespace darsova
