/*
 * Prepares the centre's copy for timing the workers page, then opens that page through the
 * program's own window. Both preparation steps run their writes in one write session each, inside
 * the initialiser of a function-local static, so later calls in the process skip them.
 * open_workers depends on the order of its steps: the data is written before the window is built,
 * and the page is fetched only after the navigation has painted it.
 */
#include "workers_fixture.h"

#include <QDate>
#include <QString>
#include <algorithm>
#include <stdexcept>
#include <vector>

#include "centre_fixture.h"
#include "darsova/database/engine.h"
#include "darsova/services/drivers/permits.h"
#include "darsova/services/settings/settings.h"
#include "darsova/services/staff/staff.h"
#include "darsova/ui/components/data_table.h"
#include "darsova/ui/modules/drivers/drivers_tab.h"
#include "named_widget.h"
#include "window_fixture.h"

namespace darsova::bench {
namespace {

namespace ds = services::drivers;
namespace stf = services::staff;

const QString CLEANING = QStringLiteral("SAL_NETTOYAGE");

// Transport switched on and one licence per driver, once per process, on the copy.
Id prepare_drivers() {
    // When the initialiser throws, the static stays uninitialised and the next call runs it again;
    // once it succeeds, later calls return the stored identifier without touching the database.
    static const Id first = [] {
        const auto& actor = centre().actor;
        return db::session_scope(db::Write, [&](db::Session& s) {
            services::settings::save_transport_choice(s, actor, true);
            std::vector<Id> categories;
            s.each("SELECT id FROM CATEGORIES_PERMIS WHERE code IN ('B', 'D') ORDER BY code",
                   [&](const db::Statement& st) { categories.push_back(st.column_int64(0)); });
            std::vector<Id> drivers;
            s.each("SELECT id FROM CHAUFFEURS ORDER BY id",
                   [&](const db::Statement& st) { drivers.push_back(st.column_int64(0)); });
            if (drivers.empty()) throw std::runtime_error("the centre has no drivers");
            // A single existing licence is enough to skip the whole loop, so drivers without one
            // are not topped up.
            if (!s.scalar<long long>("SELECT COUNT(*) FROM PERMIS_CONDUIRE").value_or(0))
                for (std::size_t i = 0; i < drivers.size(); ++i) {
                    ds::PermitData p;
                    p.numero = QStringLiteral("BP-%1").arg(i);
                    p.category_ids = categories;
                    // Expiry dates are a week apart: driver 0 gets 1 January 2027, driver 1 gets 8
                    // January and driver 10 gets 12 March.
                    p.expires = QDate(2027, 1, 1).addDays(static_cast<int>(i) * 7);
                    ds::save_permit(s, actor, drivers[i], p);
                }
            return drivers.front();
        });
    }();
    return first;
}

// Transport and the three staff categories switched on, once per process, and the generator's
// staff added to a centre that has none (one generated before the generator made them).
void prepare_staff() {
    static const bool done = [] {
        const auto& actor = centre().actor;
        db::session_scope(db::Write, [&](db::Session& s) {
            namespace settings = services::settings;
            settings::save_transport_choice(s, actor, true);
            std::vector<std::pair<QString, bool>> presence;
            for (const char* code : stf::STAFF_CATEGORIES)
                presence.emplace_back(QString::fromLatin1(code), true);
            settings::save_staff_presence(s, actor, presence);
            // Leaves only the session's lambda: the choices saved above still stand and the step
            // counts as done.
            if (s.scalar<long long>("SELECT COUNT(*) FROM PERSONNEL_SALARIE").value_or(0)) return;
            const long long drivers = s.scalar<long long>("SELECT COUNT(*) FROM CHAUFFEURS").value_or(0);
            // Multiplies before the integer division, with a floor of 20: 45 drivers give 30
            // people, while 10 drivers would give 6 and so get 20.
            const long long people = std::max<long long>(20, drivers * 20 / 30);
            // Every fifth person leaves the cleaning category, alternating between two others: 4
            // and 14 take entry 0, 9 and 19 take entry 2, so 20 people include 16 cleaners.
            for (long long i = 0; i < people; ++i) {
                stf::StaffData d;
                // Most of them clean: the tab timed lists them all.
                d.categorie =
                    i % 5 == 4 ? QString::fromLatin1(stf::STAFF_CATEGORIES[i % 2 == 0 ? 0 : 2]) : CLEANING;
                // The index keeps names and numbers distinct; person 7 becomes NOM0007, PS000007
                // and 0600000007.
                d.nom = QStringLiteral("NOM%1").arg(i, 4, 10, QLatin1Char('0'));
                d.prenom = QStringLiteral("Prenom");
                d.cin = QStringLiteral("PS%1").arg(i, 6, 10, QLatin1Char('0'));
                d.telephone = QStringLiteral("06%1").arg(i, 8, 10, QLatin1Char('0'));
                d.salaire_mensuel = Money(3200);
                stf::save_staff(s, actor, d);
            }
        });
        return true;
    }();
    (void)done;
}

}  // namespace

std::int64_t prepare_workers() {
    prepare_staff();
    return prepare_drivers();
}

OpenedWorkers open_workers() {
    prepare_workers();
    OpenedWorkers out;
    out.window = open_main_window();
    const QString key = QStringLiteral("workers");
    navigate_ms(*out.window, key);
    // The cast gives null both for a page not built and for one of another class. The result is a
    // plain pointer, to be used only while the window lives.
    out.page = dynamic_cast<ui::workers::WorkersPage*>(out.window->built_page(key));
    if (!out.page) throw std::runtime_error("unexpected page class");
    // An empty list stops the benchmark here, so that it never times a page without rows.
    if (!named_widget<ui::components::DataTable>(*out.page->drivers(), "drivers_table")->model()->rowCount())
        throw std::runtime_error("no driver listed");
    return out;
}

}  // namespace darsova::bench
