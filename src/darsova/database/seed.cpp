/*
 * Fills a database with the rows the program starts from: permissions, roles, payment modes,
 * expense and permit categories, alerts and settings, then, by a separate call, the school
 * curriculum. Both entry points look a row up by its code and insert it only when absent, so they
 * can run again without undoing what users changed. Permissions come before roles, which are
 * linked to them by identifier. The reference seed must precede the curriculum seed, whose marker
 * setting it creates. All writes go through the caller's session; no commit is made here.
 */
#include "darsova/database/seed.h"

#include <map>
#include <set>
#include <string_view>
#include <vector>

#include "darsova/database/access_catalogue.h"
#include "darsova/database/engine.h"
#include "darsova/database/models.h"
#include "darsova/database/setting_keys.h"
#include "darsova/database/stored_codes.h"

namespace darsova::db {

namespace {

namespace keys = db::setting_keys;

// The switch of each salaried-staff category is paired with the category codes of the staff model.
constexpr bool staff_keys_follow_categories() {
    // The sizes are compared first because the loop reads both arrays with one index.
    if (keys::STAFF_KEYS.size() != models::STAFF_CATEGORIES.size()) return false;
    for (std::size_t i = 0; i < models::STAFF_CATEGORIES.size(); ++i)
        if (std::string_view(keys::STAFF_KEYS[i].category) != models::STAFF_CATEGORIES[i]) return false;
    return true;
}
// Stops the build when a category is added, renamed or moved on one side only. Order counts as
// well: the same codes in another order fail.
static_assert(staff_keys_follow_categories());

// A payment mode as first stored. These values are read only when the code is absent from the
// table, so a change here does not reach a database that already has the row.
struct PaymentModeRow {
    const char* code;
    const char* libelle_fr;
    const char* libelle_ar;
    bool exige_reference;
};

const PaymentModeRow PAYMENT_MODES[] = {
    {payment_mode::ESPECES, "Espèces", "نقدا", false},
    {payment_mode::VIREMENT, "Virement", "تحويل بنكي", true},
    {payment_mode::CHEQUE, "Chèque", "شيك", true},
    {payment_mode::VERSEMENT, "Versement bancaire", "إيداع بنكي", true},
    {payment_mode::AUTRE, "Autre", "أخرى", false},
};

// The system flag, like the labels, is written at the first insertion only; turning it on here
// leaves existing rows as they are.
struct ExpenseCategoryRow {
    const char* code;
    const char* libelle_fr;
    const char* libelle_ar;
    bool systeme;
};

// Every category that pay is filed under is a system category, so that nobody can recode or
// deactivate it and break the filing of pay: the three salaried-staff categories included.
const ExpenseCategoryRow EXPENSE_CATEGORIES[] = {
    {"LOYER", "Loyer", "الكراء", false},
    {"EAU_ELEC", "Eau et électricité", "الماء والكهرباء", false},
    {"FOURNITURES", "Fournitures", "اللوازم", false},
    {"ENTRETIEN", "Entretien", "الصيانة", false},
    {"CARBURANT", "Carburant", "الوقود", false},
    {expense_category::TRANSPORT, "Transport", "النقل", false},
    {"REPARATIONS", "Réparations", "الإصلاحات", false},
    {expense_category::REM_ENSEIGNANTS, "Rémunérations des enseignants", "أجور الأساتذة", true},
    {expense_category::SAL_CHAUFFEURS, "Salaires et charges des chauffeurs", "أجور وتكاليف السائقين", true},
    {"COTISATIONS", "Cotisations sociales et charges patronales", "الاشتراكات الاجتماعية والتكاليف المشغلية",
     true},
    {expense_category::SAL_SECURITE, "Agents de sécurité", "مصاريف عمال الأمن", true},
    {expense_category::SAL_NETTOYAGE, "Agents de nettoyage", "مصاريف عمال النظافة", true},
    {expense_category::SAL_ADMIN, "Personnel administratif", "مصاريف الإداريين", true},
    {"AUTRES", "Autres", "أخرى", false},
};

const char* const PERMIT_CATEGORIES[] = {"A1", "A", "B", "C", "D", "EB", "EC", "ED"};

const char* const ALERT_CODES[] = {"PERMIS", "CONTRAT_CHAUFFEUR", "ASSURANCE_VEHICULE"};

struct DefaultSetting {
    const char* key;
    const char* value;
};

// In insertion order.
const DefaultSetting DEFAULT_SETTINGS[] = {
    {"centre.nom", ""},
    {"centre.adresse", ""},
    {"centre.ville", ""},
    {"centre.telephone", ""},
    {"centre.email", ""},
    {"centre.responsable", ""},
    {"centre.logo", ""},
    {"app.langue", "fr"},
    {"app.monnaie", "MAD"},
    {"recu.prefixe", "RC"},
    {"sauvegarde.auto_heures", "24"},
    {"sauvegarde.dossier", ""},
    {"sauvegarde.conserver", "30"},
    {"app.annee_active_id", ""},
    {"referentiel_initialise", "0"},
    {"paie.cotisations_chauffeurs", "0"},
    {"alertes.seuil_absences_parents", "0"},
    {"editeur.nom", keys::PUBLISHER_NAME},
    {"editeur.telephone", keys::SUPPORT_PHONE},
};

struct LevelRow {
    const char* code;
    const char* libelle_fr;
    const char* libelle_ar;
};

// A cycle with its levels. Their position in the lists matters: the stored order numbers are
// computed from it.
struct CycleRow {
    const char* code;
    const char* libelle_fr;
    const char* libelle_ar;
    std::vector<LevelRow> levels;
};

// Built on the first call and kept for the rest of the program, so the returned reference stays
// valid.
const std::vector<CycleRow>& CYCLES() {
    static const std::vector<CycleRow> cycles = {
        {"PRIMAIRE",
         "Primaire",
         "الابتدائي",
         {{"1AP", "1ère année primaire", "الأول ابتدائي"},
          {"2AP", "2ème année primaire", "الثاني ابتدائي"},
          {"3AP", "3ème année primaire", "الثالث ابتدائي"},
          {"4AP", "4ème année primaire", "الرابع ابتدائي"},
          {"5AP", "5ème année primaire", "الخامس ابتدائي"},
          {"6AP", "6ème année primaire", "السادس ابتدائي"}}},
        {"COLLEGE",
         "Collège",
         "الثانوي الإعدادي",
         {{"1AC", "1ère année collège", "الأولى إعدادي"},
          {"2AC", "2ème année collège", "الثانية إعدادي"},
          {"3AC", "3ème année collège", "الثالثة إعدادي"}}},
        {"LYCEE",
         "Lycée",
         "الثانوي التأهيلي",
         {{"TC", "Tronc commun", "الجذع المشترك"},
          {"1BAC", "1ère année bac", "الأولى باكالوريا"},
          {"2BAC", "2ème année bac", "الثانية باكالوريا"}}},
    };
    return cycles;
}

struct SubjectRow {
    const char* abreviation;
    const char* libelle_fr;
    const char* libelle_ar;
};

const SubjectRow SUBJECTS[] = {
    {"Math", "Mathématiques", "الرياضيات"},
    {"Phys", "Physique-Chimie", "الفيزياء والكيمياء"},
    {"SVT", "Sciences de la vie et de la terre", "علوم الحياة والأرض"},
    {"Fran", "Français", "اللغة الفرنسية"},
    {"Arab", "Arabe", "اللغة العربية"},
    {"Angl", "Anglais", "اللغة الإنجليزية"},
};

// The labels hold accented and Arabic letters, so they must be decoded as UTF-8 and not as
// Latin-1.
QString u8(const char* text) {
    return QString::fromUtf8(text);
}

// The identifier of the row of `table` whose `column` equals `value`, if any. Table and column
// are constants of this file.
std::optional<long long> id_by(Session& s, const char* table, const char* column, const QString& value) {
    // The value is bound to the placeholder; the names are joined into the text because SQL cannot
    // bind an identifier, which is why they must not come from input.
    return s.scalar<long long>(
        std::string("SELECT id FROM \"") + table + "\" WHERE \"" + column + "\" = ? LIMIT 1", value);
}

// Adds the links a role lacks and removes none. The set starts with the links already stored and
// grows with each insertion, so repeated identifiers are harmless: with 1 and 2 held and 2, 3, 3
// asked for, only 3 is inserted, once.
void link_permissions(Session& s, std::int64_t role_id, const std::vector<std::int64_t>& permission_ids) {
    std::set<std::int64_t> held;
    for (const auto& link : select<models::RolePermission>(s, "WHERE role_id = ?", role_id))
        held.insert(link.permission_id);
    for (const auto id : permission_ids) {
        if (!held.insert(id).second) continue;
        models::RolePermission link;
        link.role_id = role_id;
        link.permission_id = id;
        insert(s, link);
    }
}

// Creates the missing default roles with their listed permissions. `permissions` maps code to
// identifier and must already be complete, since a listed code absent from it throws.
void seed_roles(Session& s, const std::map<QString, std::int64_t>& permissions) {
    for (const auto& def : DEFAULT_ROLES()) {
        auto role = select_one<models::Role>(s, "WHERE code = ?", def.code);
        if (!role) {
            models::Role r;
            r.code = def.code;
            r.libelle_fr = def.libelle_fr;
            r.libelle_ar = def.libelle_ar;
            r.systeme = true;
            r.actif = true;
            insert(s, r);
            std::vector<std::int64_t> ids;
            // Every listed code is a catalogue code and was stored just before.
            for (const auto& code : def.permissions) ids.push_back(permissions.at(code));
            // Uses the identifier that insert has put into `r`, so the role has to be inserted
            // before its links.
            link_permissions(s, r.id, ids);
        } else if (role->code == QLatin1String("ADMIN")) {
            // Given every stored permission again at each start, so that codes a program update
            // adds reach it at once (its permissions cannot be edited otherwise).
            std::vector<std::int64_t> ids;
            // The map also holds stored codes that the catalogue no longer lists; ADMIN is linked
            // to those too.
            for (const auto& [code, id] : permissions) ids.push_back(id);
            link_permissions(s, role->id, ids);
        }
        // Any other existing role stays as its administrators left it.
    }
}

}  // namespace

void seed_reference_data(Session& s) {
    // Permissions: the stored rows, completed with the catalogue codes that are missing.
    std::map<QString, std::int64_t> permissions;
    for (const auto& p : select<models::Permission>(s, "")) permissions[p.code] = p.id;
    for (const auto& entry : PERMISSIONS()) {
        if (permissions.count(entry.code)) continue;
        models::Permission p;
        p.code = entry.code;
        p.module = entry.area;
        insert(s, p);
        // Without this the new code would be unknown to seed_roles below. It also keeps a code
        // listed twice from being inserted twice.
        permissions[p.code] = p.id;
    }

    seed_roles(s, permissions);

    for (const auto& row : PAYMENT_MODES) {
        // Tests whether a row was found, not the value of its identifier.
        if (id_by(s, "MODES_PAIEMENT", "code", u8(row.code))) continue;
        models::ModePaiement m;
        m.code = u8(row.code);
        m.libelle_fr = u8(row.libelle_fr);
        m.libelle_ar = u8(row.libelle_ar);
        m.exige_reference = row.exige_reference;
        insert(s, m);
    }

    for (const auto& row : EXPENSE_CATEGORIES) {
        // A category found by its code keeps its labels and flag, even if they differ from the
        // table above.
        if (id_by(s, "CATEGORIES_DEPENSES", "code", u8(row.code))) continue;
        models::CategorieDepense c;
        c.code = u8(row.code);
        c.libelle_fr = u8(row.libelle_fr);
        c.libelle_ar = u8(row.libelle_ar);
        c.systeme = row.systeme;
        insert(s, c);
    }

    for (const char* code : PERMIT_CATEGORIES) {
        if (id_by(s, "CATEGORIES_PERMIS", "code", u8(code))) continue;
        models::CategoriePermis c;
        c.code = u8(code);
        // Labels are composed from the code: "EB" gives "Permis catégorie EB".
        c.libelle_fr = QStringLiteral("Permis catégorie ") + u8(code);
        c.libelle_ar = QStringLiteral("رخصة السياقة صنف ") + u8(code);
        insert(s, c);
    }

    for (const char* code : ALERT_CODES) {
        if (id_by(s, "PARAMETRES_ALERTES", "code", u8(code))) continue;
        models::ParametreAlerte a;
        a.code = u8(code);
        // Only the starting value; an alert already stored keeps its own delays.
        a.delais_jours = QStringLiteral("90,60,30");
        insert(s, a);
    }

    // Inserts without looking, so each caller first checks that the key is absent.
    const auto add_setting = [&](const QString& key, const QString& value) {
        models::Parametre p;
        p.cle = key;
        p.valeur = value;
        insert(s, p);
    };
    // A stored key is left alone whatever its value, so a setting the user has emptied is not
    // filled again.
    for (const auto& d : DEFAULT_SETTINGS)
        if (!id_by(s, "PARAMETRES", "cle", u8(d.key))) add_setting(u8(d.key), u8(d.value));

    // Switches of features already in use are derived from the data, once: an installation that
    // already employs staff of a category or carries students keeps seeing those screens.
    for (const auto& sk : keys::STAFF_KEYS) {
        // The key's presence alone ends the matter: a switch first stored while no staff of the
        // category existed is not turned on here when some are added later.
        if (id_by(s, "PARAMETRES", "cle", u8(sk.key))) continue;
        const bool present = id_by(s, "PERSONNEL_SALARIE", "categorie", u8(sk.category)).has_value();
        add_setting(u8(sk.key), present ? QStringLiteral("1") : QString());
    }
    if (!id_by(s, "PARAMETRES", "cle", u8(keys::TRANSPORT_KEY))) {
        // One row of any kind is enough; the query filters neither by year nor by state.
        const bool any = s.scalar<long long>("SELECT id FROM \"INSCRIPTIONS_TRANSPORT\" LIMIT 1").has_value();
        add_setting(u8(keys::TRANSPORT_KEY), any ? QStringLiteral("1") : QString());
    }
}

// Adds the cycles, levels and subjects that are missing, once the marker allows it. After a
// completed run the marker is "1" and later calls return at once, so a level or subject deleted
// since then does not come back.
void seed_moroccan_curriculum(Session& s) {
    auto guard = select_one<models::Parametre>(s, "WHERE cle = ?", u8(keys::CURRICULUM_KEY));
    if (guard && guard->valeur == QStringLiteral("1")) return;

    // Position of the cycle in the list; it advances for cycles already stored too, so a new one
    // gets the same number either way.
    std::int64_t p = 0;
    for (const auto& cycle : CYCLES()) {
        std::int64_t cycle_id = 0;
        if (auto found = id_by(s, "CYCLES", "code", u8(cycle.code))) {
            cycle_id = *found;  // used as it is, labels, order and flag included
        } else {
            models::Cycle c;
            c.code = u8(cycle.code);
            c.libelle_fr = u8(cycle.libelle_fr);
            c.libelle_ar = u8(cycle.libelle_ar);
            c.ordre = p;
            insert(s, c);
            cycle_id = c.id;
        }
        std::int64_t q = 0;
        for (const auto& level : cycle.levels) {
            // A level found under any cycle is left where it is.
            if (!id_by(s, "NIVEAUX", "code", u8(level.code))) {
                models::Niveau n;
                n.cycle_id = cycle_id;
                n.code = u8(level.code);
                n.libelle_fr = u8(level.libelle_fr);
                n.libelle_ar = u8(level.libelle_ar);
                // Ten numbers are set aside per cycle: "1AP" gets 0, "3AC" 12 and "2BAC" 22. A
                // cycle with more than ten levels would run into the numbers of the next.
                n.ordre = p * 10 + q;
                insert(s, n);
            }
            // Counted for a level already stored as well, so the numbers of those after it do not
            // shift.
            ++q;
        }
        ++p;
    }

    for (const auto& subject : SUBJECTS) {
        // Subjects are matched by abbreviation, not by label: one stored under another
        // abbreviation is not recognised and is added again.
        if (id_by(s, "MATIERES", "abreviation", u8(subject.abreviation))) continue;
        models::Matiere m;
        m.libelle_fr = u8(subject.libelle_fr);
        m.libelle_ar = u8(subject.libelle_ar);
        m.abreviation = u8(subject.abreviation);
        insert(s, m);
    }

    // The reference seed creates the marker; without it (the seed not run first) none is made.
    if (guard) {
        // Set last, so that an insertion that throws leaves the marker unset and a later call can
        // complete the rest.
        guard->valeur = QStringLiteral("1");
        update(s, *guard);
    }
}

}  // namespace darsova::db
