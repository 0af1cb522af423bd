// The permission catalogue, the default roles and the acting user's permission tests.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "darsova/services/security/access_control.h"

namespace darsova::services::security {
namespace {

// Builds the vector in the order given; comparisons against it therefore check order as well as
// content.
std::vector<QString> Q(std::initializer_list<const char*> items) {
    std::vector<QString> out;
    for (const char* i : items) out.push_back(QString::fromUtf8(i));
    return out;
}

// Returns a reference into the list, so DEFAULT_ROLES() must hand out one that outlives the call.
// An unknown code throws, which fails the test instead of returning a dangling or empty role.
const DefaultRole& role(const char* code) {
    for (const auto& r : DEFAULT_ROLES())
        if (r.code == QLatin1String(code)) return r;
    throw std::logic_error("no such default role");
}

TEST(SecurityCatalogue, HoldsTheAreasAndActionsInTableOrder) {
    const auto& cat = PERMISSIONS();
    // Adding a permission changes this number, the unique count below and the size of ADMIN in the
    // roles test.
    ASSERT_EQ(cat.size(), 66u);
    EXPECT_EQ(cat.codes().front().code, "dashboard.voir");
    EXPECT_EQ(cat.codes().back().code, "audit.voir");
    EXPECT_EQ(
        cat.areas(),
        Q({"dashboard",       "eleves",         "parents",          "inscriptions", "pedagogie", "groupes",
           "enseignants",     "emplois",        "presences",        "evaluations",  "transport", "chauffeurs",
           "paie_chauffeurs", "paie_personnel", "paie_enseignants", "finances",     "depenses",  "documents",
           "statistiques",    "parametres",     "utilisateurs",     "sauvegardes",  "audit"}));
    // A set drops repeats, so reaching 66 again at the end proves that no code occurs twice.
    std::set<QString> unique;
    for (const auto& p : cat) {
        unique.insert(p.code);
        // section('.', 1) is what follows the first dot, "sante_voir" for "eleves.sante_voir", so
        // the area stored beside a code must equal the part before that dot.
        EXPECT_EQ(p.code, p.area + "." + p.code.section('.', 1)) << p.code.toStdString();
        EXPECT_EQ(p.code, p.code.toLower());
    }
    EXPECT_EQ(unique.size(), 66u);
    // Areas are contiguous: each area's codes follow one another.
    EXPECT_EQ(permissions_of_areas(Q({"eleves"})),
              Q({"eleves.voir", "eleves.creer", "eleves.modifier", "eleves.archiver", "eleves.sante_voir"}));
    EXPECT_EQ(cat.area("paie_enseignants.valider_heures"), "paie_enseignants");
    EXPECT_FALSE(cat.contains("eleves"));
}

TEST(SecurityCatalogue, AllFollowsCatalogueOrderAndWantsTheWholeArea) {
    struct Case {
        std::vector<QString> areas;
        std::vector<QString> expected;
    };
    // The first case asks for documents before dashboard and gets dashboard first: the catalogue's
    // order wins over the caller's. An unknown area adds nothing and raises no error.
    const Case cases[] = {
        {Q({"documents", "dashboard"}), Q({"dashboard.voir", "documents.voir", "documents.exporter"})},
        {Q({"paie"}), {}},  // only the first word of "paie_chauffeurs"
        {Q({"sauvegardes"}), Q({"sauvegardes.creer", "sauvegardes.restaurer"})},
        {{}, {}},
    };
    for (const auto& c : cases) EXPECT_EQ(permissions_of_areas(c.areas), c.expected);
}

TEST(SecurityCatalogue, DefaultRolesHaveTheirSizesWithoutRepeatsOrForeignCodes) {
    const auto& roles = DEFAULT_ROLES();
    ASSERT_EQ(roles.size(), 5u);
    // Matched to the roles by position, so this also fixes their order; the fatal size check above
    // keeps sizes[i] in range.
    const std::pair<const char*, std::size_t> sizes[] = {
        {"ADMIN", 66}, {"DIRECTION", 64}, {"SECRETARIAT", 19}, {"COMPTABILITE", 33}, {"PEDAGOGIE", 20}};
    for (std::size_t i = 0; i < roles.size(); ++i) {
        EXPECT_EQ(roles[i].code, sizes[i].first);
        EXPECT_EQ(roles[i].permissions.size(), sizes[i].second) << sizes[i].first;
        const std::set<QString> unique(roles[i].permissions.begin(), roles[i].permissions.end());
        EXPECT_EQ(unique.size(), roles[i].permissions.size()) << sizes[i].first;
        // Together with the two checks above, ADMIN's 66 distinct known codes can only be the
        // whole catalogue.
        for (const auto& c : roles[i].permissions) EXPECT_TRUE(PERMISSIONS().contains(c)) << c.toStdString();
    }
    EXPECT_EQ(role("ADMIN").libelle_fr, "Administrateur");
    EXPECT_EQ(role("PEDAGOGIE").libelle_ar, QStringLiteral("المسؤول التربوي"));
}

TEST(SecurityCatalogue, DirectionLacksOnlyUserManagementAndRestore) {
    const auto& direction = role("DIRECTION").permissions;
    std::vector<QString> missing;
    // Walking the catalogue rather than the role gives the missing codes in catalogue order. Two
    // missing out of 66 agrees with the size of 64 expected above.
    for (const auto& p : PERMISSIONS())
        if (std::find(direction.begin(), direction.end(), p.code) == direction.end())
            missing.push_back(p.code);
    EXPECT_EQ(missing, Q({"utilisateurs.gerer", "sauvegardes.restaurer"}));
}

TEST(SecurityCatalogue, RoleListsPutWholeAreasFirstThenSingleCodes) {
    const auto& compta = role("COMPTABILITE").permissions;
    EXPECT_EQ(compta.front(), "dashboard.voir");
    EXPECT_EQ(compta[1], "paie_chauffeurs.voir");
    // The single codes close the list: 6 of the 33, after 27 others. They keep the order in which
    // the role names them, with "parametres.cotisations" ahead of "enseignants.voir", not the
    // catalogue's.
    EXPECT_EQ(std::vector<QString>(compta.end() - 6, compta.end()),
              Q({"eleves.voir", "parents.voir", "inscriptions.voir", "parametres.cotisations",
                 "enseignants.voir", "chauffeurs.voir"}));
    EXPECT_EQ(role("SECRETARIAT").permissions.back(), "finances.voir");
    EXPECT_EQ(role("PEDAGOGIE").permissions.back(), "paie_enseignants.valider_heures");
    EXPECT_EQ(role("ADMIN").permissions.front(), "dashboard.voir");
}

TEST(SecurityActor, CanIsAnExactMatchOfTheWholeCode) {
    Actor a;
    // One code held, then near misses: the bare area, an empty text, a code one letter short and
    // another case must all be refused.
    a.permissions = {QStringLiteral("eleves.voir")};
    EXPECT_TRUE(a.can("eleves.voir"));
    EXPECT_FALSE(a.can("eleves"));
    EXPECT_FALSE(a.can(""));
    EXPECT_FALSE(a.can("eleves.voi"));
    EXPECT_FALSE(a.can("ELEVES.VOIR"));

    // A default actor holds no permission. The exception is caught by hand because its key,
    // parameter and permission are checked, not just its type.
    const Actor nobody;
    try {
        nobody.require(QStringLiteral("finances.encaisser"));
        FAIL() << "require passed without the permission";
    } catch (const PermissionDenied& e) {
        EXPECT_EQ(e.key(), "errors.permission_denied");
        EXPECT_EQ(e.param("permission").text(), "finances.encaisser");
        EXPECT_EQ(e.permission(), "finances.encaisser");
    }
    EXPECT_NO_THROW(a.require(QStringLiteral("eleves.voir")));
}

}  // namespace
}  // namespace darsova::services::security
