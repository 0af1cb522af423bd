#include "darsova/services/registrations/reads.h"

#include <algorithm>
#include <set>
#include <string>

#include "darsova/database/base.h"
#include "darsova/database/stored_codes.h"
#include "darsova/database/text_pool.h"
#include "darsova/i18n/translation.h"
#include "darsova/i18n/wording.h"
#include "darsova/services/pedagogy/structure.h"
#include "darsova/services/registrations/enrolments.h"

namespace darsova::services::registrations::reads {

std::vector<Level> levels(db::Session& s, bool active_only) {
    std::vector<Level> out;
    for (const auto& n : db::select<models::Niveau>(
             s, active_only ? "WHERE actif = 1 ORDER BY ordre, id" : "ORDER BY ordre, id"))
        out.push_back({n.id, n.code, i18n::label(n.libelle_fr, n.libelle_ar)});
    return out;
}

std::vector<RegistrationRow> registration_rows(db::Session& s, Id annee_id, std::optional<Id> niveau_id) {
    // Three queries of the columns shown, whatever the number of registrations: the levels' codes,
    // the registrations with their students' texts, then the names of their active enrolments.
    std::vector<std::pair<Id, QString>> levels;  // a handful, in identifier order
    {
        auto st = s.prepare(std::string("SELECT id, code FROM \"NIVEAUX\" ORDER BY id"));
        while (st.step()) levels.emplace_back(st.column_int64(0), st.column_text(1));
    }
    const auto level_code = [&](Id id) {
        const auto it = std::lower_bound(levels.begin(), levels.end(), id,
                                         [](const auto& level, Id wanted) { return level.first < wanted; });
        return it != levels.end() && it->first == id ? it->second : QString();
    };

    // The year's registrations from their narrow index, in student order: each student's row is then
    // met one after the other in the students' table, never sought at random across it, and nothing
    // is sorted in the database (a sort there carried every row's texts). They are put in the list's
    // order here.
    struct Read {
        Id registration = 0;
        RegistrationRow row;
    };
    std::vector<Read> read;
    {
        auto st = s.prepare(
            std::string(
                "SELECT a.id, a.eleve_id, e.code, e.nom, e.prenom, a.niveau_id, a.date_inscription,"
                " a.statut FROM \"INSCRIPTIONS_ANNUELLES\" a INDEXED BY ix_inscriptions_annuelles_annee_eleve"
                " LEFT JOIN \"ELEVES\" e ON e.id = a.eleve_id WHERE a.annee_id = ?") +
            (niveau_id ? " AND a.niveau_id = ?" : "") + " ORDER BY a.eleve_id");
        st.bind(1, db::to_sql(annee_id));
        if (niveau_id) st.bind(2, db::to_sql(*niveau_id));
        db::TextPool statuses;
        while (st.step()) {
            Read& r = read.emplace_back();
            r.registration = st.column_int64(0);
            r.row.eleve_id = st.column_int64(1);
            r.row.code = st.column_text(2);
            r.row.nom = st.column_text(3);
            r.row.prenom = st.column_text(4);
            r.row.level = level_code(st.column_int64(5));
            r.row.date = db::from_sql<QDate>(st, 6);
            r.row.status = statuses.text(st, 7);
        }
    }
    if (read.empty()) return {};
    // The newest registrations first, then in the order they were made.
    std::vector<std::size_t> order(read.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        const Read &x = read[a], &y = read[b];
        return x.row.date != y.row.date ? x.row.date > y.row.date : x.registration < y.registration;
    });
    std::vector<RegistrationRow> out;
    out.reserve(read.size());
    std::vector<std::pair<Id, std::size_t>> row_of;  // registration -> its row, by registration
    row_of.reserve(read.size());
    for (const std::size_t i : order) {
        row_of.emplace_back(read[i].registration, out.size());
        out.push_back(std::move(read[i].row));
    }
    std::sort(row_of.begin(), row_of.end());

    // The active enrolments of the registrations from the year's lowest identifier to its highest,
    // one walk of the narrow index of the active enrolments, in enrolment order: a year's
    // registrations are made over a few months, so the walk meets few of another year's, which it
    // passes over. One search of that index per registration cost more than the walk.
    auto st = s.prepare(std::string(
        "SELECT g.inscription_annuelle_id, g.nom_groupe_inscription FROM \"INSCRIPTIONS_GROUPES\" g"
        " INDEXED BY ix_inscriptions_groupes_actives_annuelle"
        " WHERE g.statut = 'ACTIVE' AND g.inscription_annuelle_id BETWEEN ? AND ?"
        " ORDER BY g.inscription_annuelle_id, g.id"));
    st.bind(1, db::to_sql(row_of.front().first));
    st.bind(2, db::to_sql(row_of.back().first));
    auto r = row_of.cbegin();
    // A centre's enrolments name far fewer groups than they are: each name is made once and shared.
    db::TextPool names;
    while (st.step()) {
        const Id registration = st.column_int64(0);
        while (r != row_of.cend() && r->first < registration) ++r;
        if (r != row_of.cend() && r->first == registration) out[r->second].groups << names.shared(st, 1);
    }
    return out;
}

QString student_name(db::Session& s, Id eleve_id) {
    return db::get<models::Eleve>(s, eleve_id).nom_complet();
}

std::optional<Id> held_level(db::Session& s, Id eleve_id, Id annee_id) {
    std::optional<Id> niveau;
    for (const auto& ia : registrations::annual_registrations(s, eleve_id))
        if (ia.annee_id == annee_id && ia.statut == status::ACTIVE) niveau = ia.niveau_id;
    return niveau;
}

std::vector<SubjectChoice> subject_choices(db::Session& s, Id eleve_id, Id annee_id, Id niveau_id) {
    const auto active = registrations::student_enrollments(s, eleve_id, true);
    std::set<Id> annual_ids, group_ids;
    for (const auto& ig : active) {
        annual_ids.insert(ig.inscription_annuelle_id);
        group_ids.insert(ig.groupe_id);
    }
    const auto annuals = db::select_by_ids<models::InscriptionAnnuelle>(s, annual_ids);
    const auto groups = db::select_by_ids<models::GroupeScolaire>(s, group_ids);
    std::set<Id> held;
    for (const auto& ig : active) {
        const auto a = annuals.find(ig.inscription_annuelle_id);
        const auto g = groups.find(ig.groupe_id);
        if (a != annuals.end() && g != groups.end() && a->second.annee_id == annee_id)
            held.insert(g->second.matiere_id);
    }
    // The groups step's own rule (SubjectAvailability::all_full), for every subject at once.
    pedagogy::GroupFilter filter;
    filter.annee_id = annee_id;
    filter.niveau_id = niveau_id;
    std::set<Id> taught, open;
    for (const auto& g : pedagogy::list_groups(s, filter)) {
        taught.insert(g.matiere_id);
        if (pedagogy::capacity_info(s, g).selectable()) open.insert(g.matiere_id);
    }
    std::vector<SubjectChoice> out;
    for (const auto& ls : pedagogy::subjects_for_level(s, niveau_id)) {
        const Id id = ls.matiere.id;
        out.push_back({id, i18n::label(ls.matiere.libelle_fr, ls.matiere.libelle_ar),
                       ls.pairing.tarif_mensuel, held.contains(id), taught.contains(id) && !open.contains(id),
                       !taught.contains(id)});
    }
    return out;
}

SubjectOffer subject_offer(db::Session& s, Id annee_id, Id niveau_id, Id matiere_id) {
    const auto a = registrations::available_groups(s, annee_id, niveau_id, matiere_id);
    SubjectOffer out;
    const auto m = db::get<models::Matiere>(s, matiere_id);
    out.subject = i18n::label(m.libelle_fr, m.libelle_ar);
    out.all_full = a.all_full();
    std::set<Id> teacher_ids, room_ids;
    for (const auto& c : a.groups) {
        teacher_ids.insert(c.group.enseignant_id);
        if (c.group.salle_id) room_ids.insert(*c.group.salle_id);
        for (const auto& se : c.schedule) room_ids.insert(se.salle_id);
    }
    const auto teachers = db::select_by_ids<models::Enseignant>(s, teacher_ids);
    const auto rooms = db::select_by_ids<models::Salle>(s, room_ids);
    const auto room_name = [&](Id id) {
        const auto r = rooms.find(id);
        return r != rooms.end() ? r->second.nom : QString();
    };
    for (const auto& c : a.groups) {
        GroupOffer g;
        g.id = c.group.id;
        g.name = c.group.nom_affiche;
        if (const auto t = teachers.find(c.group.enseignant_id); t != teachers.end())
            g.teacher = t->second.nom_complet();
        for (const auto& se : c.schedule) g.schedule.push_back({int(se.jour), se.heure_debut, se.heure_fin});
        if (c.group.salle_id) {
            g.room = room_name(*c.group.salle_id);
        } else {
            std::set<QString> names;  // distinct, in character-code order
            for (const auto& se : c.schedule) names.insert(room_name(se.salle_id));
            g.room = QStringList(names.begin(), names.end()).join(i18n::list_separator());
        }
        g.capacity = c.capacity.capacity;
        g.enrolled = c.capacity.enrolled;
        g.available = c.capacity.available();
        g.status = c.capacity.status;
        g.fee = c.group.tarif_mensuel;
        out.groups.push_back(std::move(g));
    }
    return out;
}

Recap recap(db::Session& s, Id eleve_id, Id annee_id, Id niveau_id, const std::vector<Id>& group_ids,
            const std::map<Id, Money>& reductions) {
    Recap r;
    const auto groups = db::select_by_ids<models::GroupeScolaire>(s, group_ids);
    std::set<Id> subject_ids, teacher_ids;
    for (const auto& [id, g] : groups) {
        subject_ids.insert(g.matiere_id);
        teacher_ids.insert(g.enseignant_id);
    }
    const auto subjects = db::select_by_ids<models::Matiere>(s, subject_ids);
    const auto teachers = db::select_by_ids<models::Enseignant>(s, teacher_ids);
    for (const Id gid : group_ids) {
        const auto& g = groups.at(gid);
        const auto found = reductions.find(gid);
        RecapLine line;
        line.group_id = gid;
        const auto& m = subjects.at(g.matiere_id);
        line.subject = i18n::label(m.libelle_fr, m.libelle_ar);
        line.group = g.nom_affiche;
        if (const auto t = teachers.find(g.enseignant_id); t != teachers.end())
            line.teacher = t->second.nom_complet();
        line.fee = g.tarif_mensuel;
        line.reduction = found != reductions.end() ? found->second : Money();
        line.net = line.fee - line.reduction;
        r.total += line.net;
        r.lines.push_back(std::move(line));
    }
    const auto annee = db::get<models::AnneeScolaire>(s, annee_id);
    r.year = annee.libelle;
    r.registration_fee = annee.frais_inscription;
    r.student = student_name(s, eleve_id);
    const auto niveau = db::get<models::Niveau>(s, niveau_id);
    r.level = i18n::label(niveau.libelle_fr, niveau.libelle_ar);
    return r;
}

}  // namespace darsova::services::registrations::reads
