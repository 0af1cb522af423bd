/*
 * Turns the flat list of permission codes into a catalogue and derives the default roles from it.
 * Both tables are built on first use and then shared as constants; building the roles calls
 * PERMISSIONS(), so the catalogue must never depend on the roles in return. Role lists are
 * composed from whole areas through permissions_of_areas, plus single codes.
 */
#include "darsova/database/access_catalogue.h"

#include <algorithm>

#include "darsova/database/permission_codes.h"

namespace darsova::db {

namespace {

std::vector<PermissionCode> build_catalogue() {
    std::vector<PermissionCode> out;
    for (const char* code : perm::ALL) {
        const QString text = QString::fromUtf8(code);
        // The area is the text before the first point: "eleves.voir" gives "eleves". A code
        // without a point would be its own area, yet permissions_of_areas would not find it.
        out.push_back({text, text.section(u'.', 0, 0)});
    }
    return out;
}

std::vector<QString> texts(std::initializer_list<const char*> items) {
    std::vector<QString> out;
    for (const char* i : items) out.push_back(QString::fromUtf8(i));
    return out;
}

// A role list: the areas' codes in catalogue order, then the single codes in the order given.
std::vector<QString> compose(std::initializer_list<const char*> areas,
                             std::initializer_list<const char*> singles) {
    // Nothing removes duplicates here: a single code that belongs to a listed area would appear
    // twice, so singles must come from other areas.
    std::vector<QString> out = permissions_of_areas(texts(areas));
    for (const char* c : singles) out.push_back(QString::fromUtf8(c));
    return out;
}

// A code added to perm::ALL reaches ADMIN by itself, and DIRECTION too unless it begins with an
// excluded text; the other roles get it only through a listed area or as a single code.
std::vector<DefaultRole> build_default_roles() {
    std::vector<QString> everything;
    std::vector<QString> direction;
    for (const auto& p : PERMISSIONS()) {
        everything.push_back(p.code);
        // The prefix test keeps the table's wording; no other code begins with either text.
        if (!p.code.startsWith(perm::UTILISATEURS_GERER) && !p.code.startsWith(perm::SAUVEGARDES_RESTAURER))
            direction.push_back(p.code);
    }
    return {
        {QStringLiteral("ADMIN"), QStringLiteral("Administrateur"), QStringLiteral("المدير العام للنظام"),
         everything},
        {QStringLiteral("DIRECTION"), QStringLiteral("Direction"), QStringLiteral("الإدارة"), direction},
        {QStringLiteral("SECRETARIAT"), QStringLiteral("Secrétariat"), QStringLiteral("الكتابة"),
         compose({"dashboard", "eleves", "parents", "inscriptions", "documents"},
                 {perm::GROUPES_VOIR, perm::PEDAGOGIE_VOIR, perm::TRANSPORT_VOIR, perm::EMPLOIS_VOIR,
                  perm::FINANCES_VOIR})},
        {QStringLiteral("COMPTABILITE"), QStringLiteral("Comptabilité"), QStringLiteral("المحاسبة"),
         compose({"dashboard", "finances", "depenses", "paie_chauffeurs", "paie_personnel",
                  "paie_enseignants", "statistiques", "documents"},
                 {perm::ELEVES_VOIR, perm::PARENTS_VOIR, perm::INSCRIPTIONS_VOIR,
                  perm::PARAMETRES_COTISATIONS, perm::ENSEIGNANTS_VOIR, perm::CHAUFFEURS_VOIR})},
        {QStringLiteral("PEDAGOGIE"), QStringLiteral("Responsable pédagogique"),
         QStringLiteral("المسؤول التربوي"),
         compose({"dashboard", "pedagogie", "groupes", "enseignants", "emplois", "presences", "evaluations"},
                 {perm::ELEVES_VOIR, perm::INSCRIPTIONS_VOIR, perm::DOCUMENTS_VOIR,
                  perm::PAIE_ENSEIGNANTS_VALIDER_HEURES})},
    };
}

}  // namespace

// Takes the codes as given, without checking order or duplicates.
PermissionCatalogue::PermissionCatalogue(std::vector<PermissionCode> codes) : codes_(std::move(codes)) {}

// An exact, case-sensitive match found by a linear search.
bool PermissionCatalogue::contains(const QString& code) const {
    return std::any_of(codes_.begin(), codes_.end(), [&](const PermissionCode& p) { return p.code == code; });
}

QString PermissionCatalogue::area(const QString& code) const {
    for (const auto& p : codes_)
        if (p.code == code) return p.area;
    return {};
}

std::vector<QString> PermissionCatalogue::areas() const {
    std::vector<QString> out;
    // Compares only with the last area added, so the codes of one area must stay together in the
    // list: areas a, b, a would come out as three entries.
    for (const auto& p : codes_)
        if (out.empty() || out.back() != p.area) out.push_back(p.area);
    return out;
}

const PermissionCatalogue& PERMISSIONS() {
    static const PermissionCatalogue catalogue(build_catalogue());
    return catalogue;
}

const std::vector<DefaultRole>& DEFAULT_ROLES() {
    static const std::vector<DefaultRole> roles = build_default_roles();
    return roles;
}

std::vector<QString> permissions_of_areas(const std::vector<QString>& areas) {
    std::vector<QString> out;
    // The catalogue is the outer loop, which gives the result its order. An unknown area simply
    // adds nothing.
    for (const auto& p : PERMISSIONS()) {
        for (const auto& a : areas) {
            // The added point keeps an area from matching a longer one that starts with the same
            // letters: "paie" does not take in "paie_personnel".
            if (p.code.startsWith(a + u'.')) {
                out.push_back(p.code);
                // Stops at the first match, so an area given twice does not add its codes twice.
                break;
            }
        }
    }
    return out;
}

}  // namespace darsova::db
