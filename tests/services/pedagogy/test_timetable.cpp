// Weekly slots: conflict control (teacher, then room, then group), saving, deactivation, lists and
// the slots held on a date.
#include <gtest/gtest.h>

#include "test_pedagogy_fixture.h"

namespace darsova::testing {
namespace {

namespace ped = services::pedagogy;
using Pairs = std::vector<std::pair<QString, QString>>;

// Slots are stored by weekday number and several tests depend on this date being day 1: a slot
// saved for day 1 is expected on kFrom itself, and one saved for day 2 on 3 September.
const QDate kFrom(2024, 9, 2);  // a Monday
const QDate kTo(2025, 6, 30);

class TimetableTest : public StructureTest {
  protected:
    void SetUp() override {
        StructureTest::SetUp();
        annee = year();
        niveau = level("1AC");
        math = subject("Mathématiques", "Math");
        pair(niveau, {math});
        prof = teacher("kéltis");
        other_prof = teacher("vorane");
        // g1 and g3 share prof while g2 has other_prof. A slot of g3 can therefore clash with one
        // of g1 on the teacher even in another room, whereas g2 against g1 can clash only on the
        // room.
        g1 = group(annee, niveau, math, prof);
        g2 = group(annee, niveau, math, other_prof);
        g3 = group(annee, niveau, math, prof);
        r1 = room("Salle 1");
        r2 = room("Salle 2");
    }
    // No teacher is passed, since save_session takes the one of the group. Without session_id a
    // new slot is created, with it that slot is rewritten. The default dates span the whole year,
    // so tests that vary only day and time always have overlapping periods.
    models::Seance save(Id group_id, Id room_id, int day, QTime start, QTime end, QDate from = kFrom,
                        QDate to = kTo, std::optional<Id> session_id = std::nullopt) {
        return write([&](db::Session& s) {
            return ped::save_session(s, actor, group_id, room_id, day, start, end, from, to, session_id);
        });
    }
    Id annee = 0, niveau = 0, math = 0, prof = 0, other_prof = 0, g1 = 0, g2 = 0, g3 = 0, r1 = 0, r2 = 0;
};

QTime t(int h, int m) {
    return QTime(h, m);
}

// A Wednesday 15:00-17:00 proposal over the whole year.
ped::ConflictCheck proposal(Id group_id, Id teacher_id, Id room_id) {
    ped::ConflictCheck check;
    check.group_id = group_id;
    check.teacher_id = teacher_id;
    check.room_id = room_id;
    // Days count from Monday as 1, so 3 is Wednesday.
    check.day = 3;
    check.start = t(15, 0);
    check.end = t(17, 0);
    check.valid_from = kFrom;
    check.valid_to = kTo;
    return check;
}

// An argument left at nullopt does not restrict the list, and neither does an id of 0, as
// ListFilters checks.
ped::SessionFilter filter(std::optional<Id> teacher_id, std::optional<Id> group_id = std::nullopt,
                          std::optional<Id> room_id = std::nullopt,
                          std::optional<Id> annee_id = std::nullopt) {
    ped::SessionFilter f;
    f.teacher_id = teacher_id;
    f.group_id = group_id;
    f.room_id = room_id;
    f.annee_id = annee_id;
    return f;
}

TEST_F(TimetableTest, TeacherClashesByTimeAndReportsTheExistingSlot) {
    save(g1, r1, 1, t(8, 0), t(10, 0));
    // The error names the slot already stored, so the expected name is g1's, not that of the
    // proposed g3.
    const QString g1_name = row<models::GroupeScolaire>(g1).nom_affiche;
    const struct {
        int day;
        QTime start, end;
        QString key;  // empty: accepted
    } cases[] = {
        {1, t(10, 0), t(12, 0), ""},  // touching end to start
        {1, t(9, 59), t(12, 0), "errors.conflict_teacher"},
        {1, t(7, 0), t(8, 1), "errors.conflict_teacher"},
        {1, t(7, 0), t(8, 0), ""},
        {2, t(8, 0), t(10, 0), ""},  // another weekday
    };
    for (const auto& c : cases) {
        ped::ConflictCheck check;
        // g3 and r2 differ from the stored slot's g1 and r1, which leaves the shared teacher as
        // the only possible clash.
        check.group_id = g3;
        check.teacher_id = prof;
        check.room_id = r2;
        check.day = c.day;
        check.start = c.start;
        check.end = c.end;
        check.valid_from = kFrom;
        check.valid_to = kTo;
        if (c.key.isEmpty()) {
            EXPECT_NO_THROW(write([&](db::Session& s) { ped::check_conflicts(s, check); }));
            continue;
        }
        const auto e =
            business_error([&] { write([&](db::Session& s) { ped::check_conflicts(s, check); }); });
        EXPECT_EQ(e.key(), c.key);
        // The times reported are the stored slot's as well: a proposal of 07:00-08:01 still gives
        // 08:00 and 10:00.
        EXPECT_EQ(param_texts(e), (Pairs{{"group", g1_name}, {"start", "08:00"}, {"end", "10:00"}}));
    }
    // Through the save: the teacher is the group's, 10:00-12:00 is accepted and 09:59 is not.
    EXPECT_NO_THROW(save(g3, r2, 1, t(10, 0), t(12, 0)));
    // By now prof holds 08:00-10:00 and 10:00-12:00, and a start at 09:59 overlaps both. Either
    // one gives this key.
    EXPECT_EQ(business_error([&] { save(g3, r2, 1, t(9, 59), t(12, 0)); }).key(), "errors.conflict_teacher");
}

// The stored slot runs 14:00-16:00 and each proposal 15:00-17:00, so the times overlap from 15:00
// to 16:00 in every case and only the shared teacher, room or group decides the result.
TEST_F(TimetableTest, ClashOrderTeacherThenRoomThenGroup) {
    save(g1, r1, 3, t(14, 0), t(16, 0));
    const struct {
        Id group_id, teacher_id, room_id;
        QString key;
    } cases[] = {
        {g3, prof, r1, "errors.conflict_teacher"},  // teacher and room clash: the teacher is reported
        {g2, other_prof, r1, "errors.conflict_room"},
        {g1, other_prof, r2, "errors.conflict_group"},
        {g2, other_prof, r2, ""},
    };
    for (const auto& c : cases) {
        // The check takes the teacher apart from the group, so g1 can be proposed with other_prof
        // to reach the group clash alone. A save of g1 would use prof and report the teacher
        // first.
        const auto check = proposal(c.group_id, c.teacher_id, c.room_id);
        if (c.key.isEmpty()) {
            EXPECT_NO_THROW(write([&](db::Session& s) { ped::check_conflicts(s, check); }));
        } else {
            EXPECT_EQ(
                business_error([&] { write([&](db::Session& s) { ped::check_conflicts(s, check); }); }).key(),
                c.key);
        }
    }
    EXPECT_EQ(business_error([&] { save(g3, r1, 3, t(15, 0), t(17, 0)); }).key(), "errors.conflict_teacher");
    // With the switches off, only the order of times and dates is checked.
    auto off = proposal(g1, prof, r1);
    // This proposal shares group, teacher and room with the stored slot, so each switch has a
    // clash to silence.
    off.check_group = off.check_room = off.check_teacher = false;
    EXPECT_NO_THROW(write([&](db::Session& s) { ped::check_conflicts(s, off); }));
    off.end = off.start;
    EXPECT_EQ(business_error([&] { write([&](db::Session& s) { ped::check_conflicts(s, off); }); }).key(),
              "errors.time_order");
    // The times are made valid again first, because their order is checked before that of the
    // dates and would hide the second error.
    off.end = t(17, 0);
    off.valid_to = kFrom.addDays(-1);
    EXPECT_EQ(business_error([&] { write([&](db::Session& s) { ped::check_conflicts(s, off); }); }).key(),
              "errors.dates_order");
}

// Both ends of a period count, so two periods that meet on 31 December clash and a start on 1
// January does not. Periods are compared as plain ranges: 31 December 2024 is a Tuesday, yet the
// slots, held on day 5, still clash. Likewise the one-day period at the end is accepted though
// that Monday holds no day 6.
TEST_F(TimetableTest, ValidityPeriodsSharingOneDayClash) {
    const QDate until(2024, 12, 31);
    save(g1, r1, 5, t(8, 0), t(10, 0), kFrom, until);
    EXPECT_EQ(business_error([&] { save(g2, r1, 5, t(8, 0), t(10, 0), until, kTo); }).key(),
              "errors.conflict_room");
    EXPECT_NO_THROW(save(g2, r1, 5, t(8, 0), t(10, 0), until.addDays(1), kTo));
    // One single day is a valid period.
    EXPECT_NO_THROW(save(g2, r2, 6, t(8, 0), t(10, 0), kFrom, kFrom));
}

// Each case starts with several wrong values and the next ones correct them step by step, so the
// key shows which check comes first: group, day, room, room active, times, dates, then the slot to
// edit. A new check in save_session has to keep its place in this order.
TEST_F(TimetableTest, SaveRefusalsInOrder) {
    // r2 is made inactive beforehand for the errors.room_inactive case; the later cases use r1.
    write([&](db::Session& s) { ped::save_room(s, actor, "Salle 2", 30, r2, false); });
    const struct {
        Id group_id, room_id;
        int day;
        QTime start, end;
        QDate from, to;
        std::optional<Id> session_id;
        QString key;
        Pairs params;
    } cases[] = {
        {999,
         999,
         0,
         t(8, 0),
         t(8, 0),
         kTo,
         kFrom,
         999,
         "errors.not_found",
         {{"entity", "GROUPES_SCOLAIRES"}, {"id", "999"}}},
        {g1, 999, 0, t(8, 0), t(8, 0), kTo, kFrom, 999, "errors.invalid_day", {}},
        {g1, 999, 8, t(8, 0), t(8, 0), kTo, kFrom, 999, "errors.invalid_day", {}},
        {g1,
         999,
         7,
         t(8, 0),
         t(8, 0),
         kTo,
         kFrom,
         999,
         "errors.not_found",
         {{"entity", "SALLES"}, {"id", "999"}}},
        {g1, r2, 7, t(8, 0), t(8, 0), kTo, kFrom, 999, "errors.room_inactive", {}},
        {g1, r1, 7, t(8, 0), t(8, 0), kTo, kFrom, 999, "errors.time_order", {}},
        {g1, r1, 7, t(8, 0), t(9, 0), kTo, kFrom, 999, "errors.dates_order", {}},
        {g1,
         r1,
         7,
         t(8, 0),
         t(9, 0),
         kFrom,
         kTo,
         999,
         "errors.not_found",
         {{"entity", "SEANCES"}, {"id", "999"}}},
    };
    for (const auto& c : cases) {
        const auto e = business_error(
            [&] { save(c.group_id, c.room_id, c.day, c.start, c.end, c.from, c.to, c.session_id); });
        EXPECT_EQ(e.key(), c.key);
        // Three cases share errors.not_found, and only the entity parameter tells whether the
        // group, the room or the slot was missing.
        EXPECT_EQ(param_texts(e), c.params);
    }
    // All other arguments are valid here, so the refusal can come only from the permission:
    // groupes.gerer does not include emplois.gerer.
    EXPECT_EQ(business_error([&] {
                  write([&](db::Session& s) {
                      ped::save_session(s, actor_with({"groupes.gerer"}), g1, r1, 1, t(8, 0), t(9, 0), kFrom,
                                        kTo);
                  });
              })
                  .param("permission")
                  .text(),
              "emplois.gerer");
}

TEST_F(TimetableTest, SaveEditDeactivateAndReactivate) {
    const auto slot = save(g1, r1, 2, t(8, 30), t(10, 0));
    // The teacher was not given to the save; it comes from g1.
    EXPECT_EQ(slot.enseignant_id, prof);
    EXPECT_EQ(slot.periodicite, "HEBDOMADAIRE");
    EXPECT_TRUE(slot.actif);
    // Saved again with its own values: no clash with itself.
    save(g1, r1, 2, t(8, 30), t(10, 0), kFrom, kTo, slot.id);
    const auto rows = journal("SEANCES");
    // An assertion that stops the test, because the lines below index both rows.
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].action, "CREATION");
    EXPECT_EQ(rows[1].action, "MODIFICATION");
    EXPECT_EQ(rows[1].details,
              QStringLiteral(R"({"groupe": "%1", "jour": 2, "debut": "08:30:00", "fin": "10:00:00"})")
                  .arg(row<models::GroupeScolaire>(g1).nom_affiche));

    const auto deactivate = [&](Id id) {
        write([&](db::Session& s) { ped::deactivate_session(s, actor, id); });
    };
    deactivate(slot.id);
    deactivate(slot.id);
    // Deactivating a slot that is already inactive is accepted and journaled again.
    EXPECT_EQ(actions("SEANCES"),
              (std::vector<QString>{"CREATION", "MODIFICATION", "DESACTIVATION", "DESACTIVATION"}));
    EXPECT_EQ(business_error([&] { deactivate(999); }).key(), "errors.not_found");
    // An inactive slot neither clashes nor is listed nor held.
    EXPECT_NO_THROW(save(g3, r1, 2, t(8, 30), t(10, 0)));
    EXPECT_TRUE(
        read([&](db::Session& s) { return ped::list_sessions(s, filter(std::nullopt, g1)); }).empty());
    // 3 September 2024 is a Tuesday, day 2. The single slot found is g3's, as g1's at the same
    // hour is inactive.
    EXPECT_TRUE(read([&](db::Session& s) { return ped::sessions_on(s, QDate(2024, 9, 3)); }).size() == 1u);
    // Saving it again reactivates it after the clash checks: now it clashes with g3's slot.
    EXPECT_EQ(business_error([&] { save(g1, r1, 2, t(8, 30), t(10, 0), kFrom, kTo, slot.id); }).key(),
              "errors.conflict_teacher");
    // The new time starts at 10:00, exactly when g3's slot ends, so prof is free and the save goes
    // through and sets actif again.
    save(g1, r2, 2, t(10, 0), t(11, 0), kFrom, kTo, slot.id);
    EXPECT_TRUE(row<models::Seance>(slot.id).actif);
}

TEST_F(TimetableTest, SlotInAnInactiveRoom) {
    const auto slot = save(g1, r1, 1, t(8, 0), t(9, 0));
    // A room can be made inactive while slots still use it. They stay listed and held, but saving
    // one again, even unchanged, is refused until it moves to an active room.
    write([&](db::Session& s) { ped::save_room(s, actor, "Salle 1", 30, r1, false); });
    EXPECT_EQ(read([&](db::Session& s) { return ped::list_sessions(s); }).size(), 1u);
    EXPECT_EQ(read([&](db::Session& s) { return ped::sessions_on(s, kFrom); }).size(), 1u);
    EXPECT_EQ(business_error([&] { save(g1, r1, 1, t(8, 0), t(9, 0), kFrom, kTo, slot.id); }).key(),
              "errors.room_inactive");
    EXPECT_NO_THROW(save(g1, r2, 1, t(8, 0), t(9, 0), kFrom, kTo, slot.id));
    EXPECT_NO_THROW(write([&](db::Session& s) { ped::deactivate_session(s, actor, slot.id); }));
}

TEST_F(TimetableTest, SessionsOnADate) {
    const QDate first(2024, 9, 2), last(2024, 9, 30);  // both Mondays
    // The later hour is saved first, so the expected order early, late can come only from the
    // start time and not from the ids.
    const Id late = save(g1, r1, 1, t(10, 0), t(11, 0), first, last).id;
    const Id early = save(g2, r2, 1, t(8, 0), t(9, 0), first, last).id;
    save(g3, r2, 2, t(8, 0), t(9, 0), first, last);
    const auto ids = [&](const QDate& d) {
        std::vector<Id> out;
        for (const auto& se : read([&](db::Session& s) { return ped::sessions_on(s, d); }))
            out.push_back(se.id);
        return out;
    };
    EXPECT_EQ(ids(first), (std::vector<Id>{early, late}));
    EXPECT_EQ(ids(last), (std::vector<Id>{early, late}));
    // Same weekday, one week outside the period on either side: the weekday alone is not enough.
    EXPECT_TRUE(ids(first.addDays(-7)).empty());
    EXPECT_TRUE(ids(last.addDays(7)).empty());
    EXPECT_TRUE(ids(first.addDays(5)).empty());  // a Saturday
}

TEST_F(TimetableTest, ListFilters) {
    const Id a = save(g1, r1, 3, t(10, 0), t(11, 0)).id;
    const Id b = save(g2, r2, 1, t(8, 0), t(9, 0)).id;
    const Id c = save(g3, r2, 3, t(8, 0), t(9, 0)).id;
    const Id later_year = year("2025-2026", QDate(2025, 9, 1), QDate(2026, 6, 30));
    const Id g4 = group(later_year, niveau, math, other_prof);
    // Same teacher, weekday and hour as b, but b ends on 30 June 2025 and this one starts on 1
    // September, so they do not clash.
    const Id d = save(g4, r1, 1, t(8, 0), t(9, 0), QDate(2025, 9, 1), QDate(2026, 6, 30)).id;
    const auto ids = [&](const ped::SessionFilter& f) {
        std::vector<Id> out;
        for (const auto& se : read([&](db::Session& s) { return ped::list_sessions(s, f); }))
            out.push_back(se.id);
        return out;
    };
    // The list is ordered by day, then start: b and d on day 1 at 08:00, then c at 08:00 and a at
    // 10:00 on day 3. On the tie, b, saved first, precedes d. The last case combines two filters:
    // b has the same teacher as d but is left out by its year.
    const struct {
        ped::SessionFilter filter;
        std::vector<Id> expected;
    } cases[] = {
        {ped::SessionFilter(), {b, d, c, a}},
        {filter(0, 0, 0, 0), {b, d, c, a}},
        {filter(prof), {c, a}},
        {filter(std::nullopt, g2), {b}},
        {filter(std::nullopt, std::nullopt, r2), {b, c}},
        {filter(std::nullopt, std::nullopt, std::nullopt, annee), {b, c, a}},
        {filter(other_prof, std::nullopt, std::nullopt, later_year), {d}},
    };
    for (const auto& k : cases) EXPECT_EQ(ids(k.filter), k.expected);
}

}  // namespace
}  // namespace darsova::testing
