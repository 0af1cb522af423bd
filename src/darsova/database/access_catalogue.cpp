#include "darsova/database/access_catalogue.h"

#include <algorithm>

namespace darsova::db {

namespace {

struct Area {
    const char* name;
    std::vector<const char*> actions;
};

std::vector<PermissionCode> build_catalogue() {
    const std::vector<Area> areas = {
        {"dashboard", {"voir"}},
        {"eleves", {"voir", "creer", "modifier", "archiver", "sante_voir"}},
        {"parents", {"voir", "creer", "modifier"}},
        {"inscriptions", {"voir", "creer", "annuler"}},
        {"pedagogie", {"voir", "gerer"}},
        {"groupes", {"voir", "gerer", "capacite"}},
        {"enseignants", {"voir", "gerer", "donnees_sensibles"}},
        {"emplois", {"voir", "gerer"}},
        {"presences", {"voir", "saisir", "modifier"}},
        {"evaluations", {"voir", "gerer"}},
        {"transport", {"voir", "gerer"}},
        {"chauffeurs", {"voir", "gerer", "donnees_sensibles"}},
        {"paie_chauffeurs", {"voir", "gerer", "cloturer", "reouvrir", "exceptionnel"}},
        {"paie_personnel", {"voir", "gerer", "cloturer", "reouvrir", "exceptionnel"}},
        {"paie_enseignants", {"voir", "gerer", "valider_heures", "cloturer", "reouvrir"}},
        {"finances", {"voir", "encaisser", "annuler_paiement", "tarifs", "reductions"}},
        {"depenses", {"voir", "gerer", "annuler"}},
        {"documents", {"voir", "exporter"}},
        {"statistiques", {"voir"}},
        {"parametres", {"voir", "gerer", "cotisations"}},
        {"utilisateurs", {"voir", "gerer"}},
        {"sauvegardes", {"creer", "restaurer"}},
        {"audit", {"voir"}},
    };
    std::vector<PermissionCode> out;
    for (const auto& a : areas)
        for (const char* action : a.actions)
            out.push_back(
                {QString::fromUtf8(a.name) + u'.' + QString::fromUtf8(action), QString::fromUtf8(a.name)});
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
    std::vector<QString> out = permissions_of_areas(texts(areas));
    for (const char* c : singles) out.push_back(QString::fromUtf8(c));
    return out;
}

std::vector<DefaultRole> build_default_roles() {
    std::vector<QString> everything;
    std::vector<QString> direction;
    for (const auto& p : PERMISSIONS()) {
        everything.push_back(p.code);
        // The prefix test keeps the table's wording; no other code begins with either text.
        if (!p.code.startsWith(QStringLiteral("utilisateurs.gerer")) &&
            !p.code.startsWith(QStringLiteral("sauvegardes.restaurer")))
            direction.push_back(p.code);
    }
    return {
        {QStringLiteral("ADMIN"), QStringLiteral("Administrateur"), QStringLiteral("المدير العام للنظام"),
         everything},
        {QStringLiteral("DIRECTION"), QStringLiteral("Direction"), QStringLiteral("الإدارة"), direction},
        {QStringLiteral("SECRETARIAT"), QStringLiteral("Secrétariat"), QStringLiteral("الكتابة"),
         compose({"dashboard", "eleves", "parents", "inscriptions", "documents"},
                 {"groupes.voir", "pedagogie.voir", "transport.voir", "emplois.voir", "finances.voir"})},
        {QStringLiteral("COMPTABILITE"), QStringLiteral("Comptabilité"), QStringLiteral("المحاسبة"),
         compose({"dashboard", "finances", "depenses", "paie_chauffeurs", "paie_personnel",
                  "paie_enseignants", "statistiques", "documents"},
                 {"eleves.voir", "parents.voir", "inscriptions.voir", "parametres.cotisations",
                  "enseignants.voir", "chauffeurs.voir"})},
        {QStringLiteral("PEDAGOGIE"), QStringLiteral("Responsable pédagogique"),
         QStringLiteral("المسؤول التربوي"),
         compose({"dashboard", "pedagogie", "groupes", "enseignants", "emplois", "presences", "evaluations"},
                 {"eleves.voir", "inscriptions.voir", "documents.voir", "paie_enseignants.valider_heures"})},
    };
}

}  // namespace

PermissionCatalogue::PermissionCatalogue(std::vector<PermissionCode> codes) : codes_(std::move(codes)) {}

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
    for (const auto& p : PERMISSIONS()) {
        for (const auto& a : areas) {
            if (p.code.startsWith(a + u'.')) {
                out.push_back(p.code);
                break;
            }
        }
    }
    return out;
}

}  // namespace darsova::db
