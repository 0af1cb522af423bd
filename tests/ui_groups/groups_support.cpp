/*
 * Lays the ground for the group and pedagogy screen tests: SetUp prepares the database and then
 * stores an admin actor, and the helpers write school structure and return the new row's id. Those
 * ids chain, as a level needs its cycle's id and a pairing needs a subject's and a level's. Every
 * helper does its work in its own write call, so a later helper or a page finds the earlier rows
 * stored.
 */
#include "groups_support.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <memory>

#include "darsova/config.h"
#include "darsova/database/base.h"
#include "darsova/database/models/pedagogy.h"
#include "darsova/i18n/translation.h"
#include "darsova/services/pedagogy/structure.h"
#include "support/actors.h"

namespace darsova::testing::groups_ui {

namespace {

namespace ped = services::pedagogy;

// Only the call's effect is wanted, run while this file's statics are initialised; nothing reads
// the pointer, hence maybe_unused.
[[maybe_unused]] const auto* const registered = install_offscreen_app("test_ui_groups");

}  // namespace

void GroupScreenTest::SetUp() {
    // Has to come before the base SetUp for that call to see the value.
    with_curriculum_ = false;
    DatabaseTest::SetUp();
    admin =
        write([](db::Session& s) { return make_actor(s, every_permission(), QStringLiteral("admin_test")); });
}

ui::components::AppContext GroupScreenTest::context(const std::set<QString>& permissions) {
    return {write([&](db::Session& s) { return numbered_actor(s, permissions); }), std::nullopt};
}

std::int64_t GroupScreenTest::add_year(const QString& label, const QDate& start) {
    return write([&](db::Session& s) {
        // The year ends ten months after it starts: 1 September 2025 gives 1 July 2026.
        return ped::save_school_year(s, admin, label, start, start.addMonths(10)).id;
    });
}

std::int64_t GroupScreenTest::add_cycle(const QString& code) {
    return write([&](db::Session& s) { return ped::save_cycle(s, admin, code, code, code).id; });
}

std::int64_t GroupScreenTest::add_level(std::int64_t cycle, const QString& code, int order) {
    return write([&](db::Session& s) {
        // The two names differ by suffix, "1AC fr" and "1AC ar", so a mix-up of languages would
        // show.
        return ped::save_level(s, admin, cycle, code, code + QStringLiteral(" fr"),
                               code + QStringLiteral(" ar"), order)
            .id;
    });
}

std::int64_t GroupScreenTest::add_subject(const QString& fr, const QString& abbreviation) {
    return write([&](db::Session& s) { return ped::save_subject(s, admin, fr, fr, abbreviation).id; });
}

std::int64_t GroupScreenTest::add_pairing(std::int64_t subject, std::int64_t level, const Decimal& fee,
                                          long long capacity, bool active) {
    return write([&](db::Session& s) {
        models::MatiereNiveau p;
        p.matiere_id = subject;
        p.niveau_id = level;
        p.tarif_mensuel = Money::of(fee);
        p.capacite_defaut = capacity;
        p.actif = active;
        db::insert(s, p);
        return p.id;
    });
}

long long GroupScreenTest::count(const QString& sql) {
    // A query that yields no value counts as 0.
    return read([&](db::Session& s) { return s.scalar<long long>(sql.toStdString()).value_or(0); });
}

}  // namespace darsova::testing::groups_ui
