#pragma once
// The tables that tie a page key ("students", a short English word) to everything the main window
// needs: the ordered navigation entries with the permission that shows each, the page class that
// builds each page, and the rule that a page is reloaded whenever the navigation shows it. The key
// also names the entry's label (translation key "nav." + key) and its icon.
#include <QString>
#include <QWidget>
#include <array>
#include <functional>
#include <map>

#include "darsova/ui/components/service_runner.h"

namespace darsova::ui {

struct NavEntry {
    const char* key;
    const char* permission;
};

// The side bar in order. The first entry is the fixed dashboard button; the others are the
// navigation list, each shown to an actor who holds its permission.
inline constexpr std::array<NavEntry, 18> NAV = {{
    {"dashboard", perm::DASHBOARD_VOIR},
    {"students", perm::ELEVES_VOIR},
    {"parents", perm::PARENTS_VOIR},
    {"registrations", perm::INSCRIPTIONS_VOIR},
    {"pedagogy", perm::PEDAGOGIE_VOIR},
    {"groups", perm::GROUPES_VOIR},
    {"teachers", perm::ENSEIGNANTS_VOIR},
    {"timetable", perm::EMPLOIS_VOIR},
    {"attendance", perm::PRESENCES_VOIR},
    {"assessments", perm::EVALUATIONS_VOIR},
    {"transport", perm::TRANSPORT_VOIR},
    {"workers", perm::CHAUFFEURS_VOIR},
    {"finance", perm::FINANCES_VOIR},
    {"expenses", perm::DEPENSES_VOIR},
    {"documents", perm::DOCUMENTS_VOIR},
    {"statistics", perm::STATISTIQUES_VOIR},
    {"settings", perm::PARAMETRES_VOIR},
    {"users", perm::UTILISATEURS_VOIR},
}};

// Builds a page with the window's context (which outlives the page). The window takes ownership.
using PageFactory = std::function<QWidget*(components::AppContext& ctx)>;
using PageFactories = std::map<QString, PageFactory>;

// A new map from the key of every page that this build has to its page class. A key of NAV
// without an entry here opens the pending page.
PageFactories page_factories();

// Whether the navigation reloads a page each time it shows it: true for every key, so that what
// one page changed is up to date on the others.
bool key_refresh_on_show(const QString& key);

}  // namespace darsova::ui
