// An enrolment ended before its first day, by a cancellation or a transfer said ahead: it covers
// no day (no roll call line, no mark, no due, no seat), and a transfer starts the new enrolment
// from its own date, no earlier than the school year's first day.
#include <gtest/gtest.h>

#include <QFile>

#include "darsova/database/setting_keys.h"
#include "darsova/foundation/clock.h"
#include "darsova/services/attendance/roll_call.h"
#include "darsova/services/finance/ended_dues.h"
#include "darsova/services/finance/receivables.h"
#include "darsova/services/pedagogy/groups.h"
#include "darsova/services/pedagogy/timetable.h"
#include "test_billing_fixture.h"

namespace darsova::testing::billing {
namespace {

using models::InscriptionGroupe;
namespace att = services::attendance;

const QDate kFirstDay(2025, 5, 5);  // a Monday

class EnrolmentBeforeStart : public MoneyTest {
  protected:
    void SetUp() override {
        MoneyTest::SetUp();
        clock_ = std::make_unique<clock::FixedClock>(clock::wall(QDate(2025, 4, 20), QTime(9, 0)));
        teacher_desk = actor_with({"emplois.gerer", "presences.voir", "presences.saisir"});
        slot =
            write([&](db::Session& s) {
                return services::pedagogy::save_session(s, teacher_desk, math_a, room(), 1, QTime(9, 0),
                                                        QTime(10, 30), QDate(2024, 9, 2), QDate(2025, 6, 30));
            }).id;
    }
    void TearDown() override {
        clock_.reset();
        MoneyTest::TearDown();
    }
    void on(const QDate& day) { clock_->set(clock::wall(day, QTime(9, 0))); }
    std::vector<InscriptionGroupe> listed_on(Id group_id, const QDate& day) {
        return read([&](db::Session& s) { return att::enrolled_on(s, group_id, day); });
    }
    long long live_dues(Id ig) {
        return read([&](db::Session& s) {
            return *s.scalar<long long>(
                "SELECT COUNT(*) FROM \"ECHEANCES\" WHERE inscription_groupe_id = ? AND annulee = 0", ig);
        });
    }
    // What a roll call of the group's Monday says of a mark for the enrolment: the error's key, or
    // "" when it is saved.
    std::string mark(const QDate& day, Id ig) {
        const Id occurrence =
            write([&](db::Session& s) { return att::get_occurrence(s, teacher_desk, slot, day).id; });
        try {
            write([&](db::Session& s) {
                att::save_attendance(s, teacher_desk, occurrence, {{ig, att::Mark{"PRESENT", std::nullopt}}});
            });
        } catch (const BusinessError& e) {
            return e.key().toStdString();
        }
        return "";
    }
    // The live tuition dues of the student for the subject, per month.
    std::map<QString, int> live_per_month(Id eleve_id) {
        std::map<QString, int> out;
        for (const auto& d : dues_of(eleve_id, "AND annulee = 0 AND categorie = 'SCOLARITE'")) ++out[d.mois];
        return out;
    }

    services::Actor teacher_desk;
    Id slot = 0;

  private:
    std::unique_ptr<clock::FixedClock> clock_;
};

// Enrolled on 20 April from Monday 5 May, cancelled on 20 April (with today's date or with that
// date given): it ends on the day it was cancelled, and on 5 May no sheet lists the student, no
// mark is taken, no due is left and no seat is held.
TEST_F(EnrolmentBeforeStart, CancelledBeforeItsFirstDayItCoversNoDay) {
    for (const std::optional<QDate> end :
         {std::optional<QDate>(), std::optional<QDate>(QDate(2025, 4, 20))}) {
        SCOPED_TRACE(end ? "dated" : "today");
        on(QDate(2025, 4, 20));
        const Id eleve = pupil();
        const auto ig = enrol(eleve, {math_a}, kFirstDay).front();
        ASSERT_EQ(live_dues(ig.id), 2);  // May and June
        EXPECT_EQ(
            write([&](db::Session& s) { return rs::cancel_enrollment(s, actor, ig.id, "désisté", end); }),
            std::make_pair(2, 0));
        const auto stored = row<InscriptionGroupe>(ig.id);
        EXPECT_EQ(stored.date_fin, QDate(2025, 4, 20));
        EXPECT_FALSE(services::finance::began(stored));
        EXPECT_EQ(read([&](db::Session& s) { return services::pedagogy::active_count(s, math_a); }), 0);

        on(kFirstDay);
        EXPECT_TRUE(listed_on(math_a, kFirstDay).empty());
        EXPECT_EQ(mark(kFirstDay, ig.id), "errors.student_not_in_group");
        EXPECT_EQ(live_dues(ig.id), 0);
    }
}

// Once its first day is past, an end before it would undo the days it covered: refused. So is a
// transfer dated before the first day of an enrolment that has a mark.
TEST_F(EnrolmentBeforeStart, AnEndBeforeTheFirstDayOfAnEnrolmentThatBeganIsRefused) {
    const Id math_b = group(annee, niveau, math, prof, 20);
    const auto ig = enrol(pupil(), {math_a}, kFirstDay).front();
    on(kFirstDay);
    ASSERT_EQ(mark(kFirstDay, ig.id), "");
    on(QDate(2025, 5, 6));
    EXPECT_EQ(business_error([&] {
                  write([&](db::Session& s) {
                      rs::cancel_enrollment(s, actor, ig.id, "erreur", QDate(2025, 4, 20));
                  });
              }).key(),
              "errors.dates_order");
    EXPECT_EQ(business_error([&] {
                  write([&](db::Session& s) {
                      rs::transfer_enrollment(s, actor, ig.id, math_b, "erreur", QDate(2025, 4, 20));
                  });
              }).key(),
              "errors.dates_order");
    EXPECT_EQ(row<InscriptionGroupe>(ig.id).statut, "ACTIVE");
}

// A transfer said before the old enrolment's first day: the old one ends without having begun and
// bills nothing; the new one starts on the transfer date, or on the first day of its school year
// when that comes later (next year's groups, moved in August).
TEST_F(EnrolmentBeforeStart, ATransferBeforeTheFirstDayStartsTheNewEnrolmentFromItsDate) {
    const Id next_year = write([&](db::Session& s) {
        return services::pedagogy::save_school_year(s, actor, "2025-2026", QDate(2025, 9, 1),
                                                    QDate(2026, 6, 30), 5, money_of("200"))
            .id;
    });
    const Id next_a = group(next_year, niveau, math, prof, 20);
    const Id next_b = group(next_year, niveau, math, prof, 20);
    const Id math_b = group(annee, niveau, math, prof, 20);
    const struct {
        const char* what;
        Id year, from, to;
        QDate first_day, when, new_start;
        std::vector<QString> new_months;
    } cases[] = {
        {"this year, before its first day",
         annee,
         math_a,
         math_b,
         kFirstDay,
         QDate(2025, 4, 20),
         QDate(2025, 4, 20),
         {"2025-04", "2025-05", "2025-06"}},
        {"next year's groups, in August",
         next_year,
         next_a,
         next_b,
         QDate(2025, 9, 1),
         QDate(2025, 8, 25),
         QDate(2025, 9, 1),
         {"2025-09", "2025-10", "2025-11", "2025-12", "2026-01", "2026-02", "2026-03", "2026-04", "2026-05",
          "2026-06"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        on(c.when);
        const Id eleve = pupil();
        const auto old = write([&](db::Session& s) {
                             rs::EnrollOptions o;
                             o.start = c.first_day;
                             return rs::enroll(s, actor, eleve, c.year, niveau, {c.from}, o);
                         }).front();
        const auto moved = write([&](db::Session& s) {
            return rs::transfer_enrollment(s, actor, old.id, c.to, "changement d'horaire", c.when);
        });
        const auto ended = row<InscriptionGroupe>(old.id);
        EXPECT_EQ(ended.statut, "ANNULEE");
        EXPECT_EQ(ended.date_fin, c.when);
        EXPECT_FALSE(services::finance::began(ended));
        EXPECT_EQ(live_dues(old.id), 0);
        EXPECT_EQ(moved.date_debut, c.new_start);
        std::vector<QString> months;
        for (const auto& d : dues_of(
                 eleve, ("AND annulee = 0 AND inscription_groupe_id = " + std::to_string(moved.id)).c_str()))
            months.push_back(d.mois);
        EXPECT_EQ(months, c.new_months);
        for (const auto& [mois, n] : live_per_month(eleve)) EXPECT_EQ(n, 1) << mois.toStdString();
        EXPECT_TRUE(listed_on(c.from, c.new_start).empty());
        const auto day_list = listed_on(c.to, c.new_start);
        ASSERT_EQ(day_list.size(), 1u);
        EXPECT_EQ(day_list.front().id, moved.id);
    }
}

// Transferred before its first day, then back, on the same day or two days later: each month of
// the subject is billed once, the enrolment that never began bills nothing, the student is listed
// only in the group he came back to, and the start-up repair, run twice, finds nothing to change.
TEST_F(EnrolmentBeforeStart, ATransferBeforeTheFirstDayThenBackBillsEachMonthOnce) {
    const Id math_b = group(annee, niveau, math, prof, 20);
    for (const QDate& back : {QDate(2025, 4, 20), QDate(2025, 4, 22)}) {
        SCOPED_TRACE(back.toString(Qt::ISODate).toStdString());
        on(QDate(2025, 4, 20));
        const Id eleve = pupil();
        const auto first = enrol(eleve, {math_a}, kFirstDay).front();
        const auto there = write([&](db::Session& s) {
            return rs::transfer_enrollment(s, actor, first.id, math_b, "changement", QDate(2025, 4, 20));
        });
        on(back);
        const auto again = write([&](db::Session& s) {
            return rs::transfer_enrollment(s, actor, there.id, math_a, "retour", back);
        });
        const auto billed = live_per_month(eleve);
        for (int run = 0; run < 2; ++run)
            write([&](db::Session& s) {
                // As on a database where it never ran: the marker of an earlier run removed.
                s.exec("DELETE FROM \"PARAMETRES\" WHERE cle = ?",
                       QString::fromLatin1(db::setting_keys::DUES_AFTER_END_KEY));
                services::finance::repair_unpaid_after_end(s);
            });
        EXPECT_EQ(live_per_month(eleve), billed);
        for (const auto& [mois, n] : billed) EXPECT_EQ(n, 1) << mois.toStdString();
        EXPECT_EQ(billed.size(), 3u);  // April to June
        EXPECT_EQ(live_dues(first.id), 0);
        const auto listed = [&](Id group_id) {
            std::vector<Id> out;
            for (const auto& ig : listed_on(group_id, kFirstDay))
                if (ig.eleve_id == eleve) out.push_back(ig.id);
            return out;
        };
        EXPECT_TRUE(listed(math_b).empty());
        EXPECT_EQ(listed(math_a), std::vector<Id>{again.id});
    }
}

// Rows an earlier version stored: an enrolment cancelled before its first day ended on that day,
// as one ended on its first day does. The migration tells them apart by what the cancellation did
// (it cancelled the first month's due with its reason, with no record of its own on the due) and
// by the marks taken: only the first kind ends before its first day.
TEST_F(EnrolmentBeforeStart, AnEarlierVersionsCancellationBeforeTheFirstDayIsReadAsNeverBegun) {
    const auto stored_the_old_way = [&](Id ig) {
        write([&](db::Session& s) {
            s.exec("UPDATE \"INSCRIPTIONS_GROUPES\" SET date_fin = date_debut WHERE id = ?", ig);
        });
    };
    const auto cancelled_ahead = [&] {
        const auto ig = enrol(pupil(), {math_a}, kFirstDay).front().id;
        write([&](db::Session& s) { rs::cancel_enrollment(s, actor, ig, "désisté"); });
        stored_the_old_way(ig);
        return ig;
    };
    const Id never_began = cancelled_ahead();
    const Id marked = cancelled_ahead();
    const Id one_day = enrol(pupil(), {math_a}, kFirstDay).front().id;
    write([&](db::Session& s) { rs::cancel_enrollment(s, actor, one_day, "essai", kFirstDay); });
    const Id waived = enrol(pupil(), {math_a}, kFirstDay).front().id;
    write([&](db::Session& s) { rs::cancel_enrollment(s, actor, waived, "essai", kFirstDay); });
    write([&](db::Session& s) {
        const Id may = *s.scalar<long long>(
            "SELECT id FROM \"ECHEANCES\" WHERE inscription_groupe_id = ? AND mois = '2025-05'", waived);
        services::finance::cancel_due(s, actor, may, "essai");
    });
    on(kFirstDay);
    ASSERT_EQ(mark(kFirstDay, marked), "");

    QFile script(QStringLiteral(DARSOVA_SOURCE_DIR) +
                 QStringLiteral("/resources/database/migrations/0027_enrolments_cancelled_before_start.sql"));
    ASSERT_TRUE(script.open(QIODevice::ReadOnly));
    const std::string sql = QString::fromUtf8(script.readAll()).toStdString();
    for (int run = 0; run < 2; ++run) write([&](db::Session& s) { s.exec(sql); });

    EXPECT_EQ(row<InscriptionGroupe>(never_began).date_fin, kFirstDay.addDays(-1));
    EXPECT_FALSE(services::finance::began(row<InscriptionGroupe>(never_began)));
    for (const Id began : {marked, one_day, waived}) {
        EXPECT_EQ(row<InscriptionGroupe>(began).date_fin, kFirstDay) << began;
        EXPECT_TRUE(services::finance::began(row<InscriptionGroupe>(began))) << began;
    }
    const auto day_list = listed_on(math_a, kFirstDay);
    EXPECT_TRUE(
        std::none_of(day_list.begin(), day_list.end(), [&](const auto& ig) { return ig.id == never_began; }));
}

}  // namespace
}  // namespace darsova::testing::billing
