// The screens on a generated centre, as a user meets them:
//   darsova_bench_pages --centre=FOLDER [Google Benchmark flags]
// students_page_open: building the students page (its one read session and the table filled with
// the centre's active students); students_page_keystroke: one refresh with a search text, which is
// what one key costs once the search follows typing; student_file_open: the student file of the
// student with the longest history (most dues), built and filled from its one read;
// registrations_page_open and parents_page_open: the pages built and filled; parents_page_search:
// one search; wizard_student_search: one keystroke in the wizard's student search;
// enrol_two_subjects: the validation of an enrolment in two subjects for the whole year (the
// annual registration, two enrolments, their dues and invoices), rolled back after each run. The widgets are
// shown on the offscreen platform unless another one is chosen; events are processed between iterations,
// untimed.
// groups_page_open: the groups page built and filled with the year's groups; group_detail_select:
// selecting the fullest group (most active members) fills its detail pane (fill, members, teacher
// history), another group selected between runs, untimed; group_list_pdf: the fullest group's
// list written as a PDF (its reads, layout, file and audit row, rolled back after each run) beside
// group_list_pdf_floor, the same texts drawn by a bare QPdfWriter on one page.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <type_traits>
#include <vector>

#include "centre_fixture.h"
#include "darsova/config.h"
#include "darsova/database/engine.h"
#include "darsova/i18n/translation.h"
#include "darsova/reports/group_reports.h"
#include "darsova/reports/pdf_base.h"
#include "darsova/services/registration_service.h"
#include "darsova/services/student_service.h"
#include "darsova/ui/components/scripted_prompts.h"
#include "darsova/ui/modules/groups/groups_page.h"
#include "darsova/ui/modules/parents/parents_page.h"
#include "darsova/ui/modules/registrations/registration_wizard.h"
#include "darsova/ui/modules/registrations/registrations_page.h"
#include "darsova/ui/modules/students/student_file.h"
#include "darsova/ui/modules/students/students_page.h"
#include "darsova/ui/page.h"
#include "screens_main.h"

namespace darsova::bench {

namespace {

using ui::students::StudentsPage;

void settle(benchmark::State& state) {
    state.PauseTiming();
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    state.ResumeTiming();
}

void BM_StudentsPageOpen(benchmark::State& state) {
    ui::components::AppContext ctx{centre().actor, centre().year_id};
    ui::components::ScriptedPrompts prompts;  // a failure must show up as a count, not a box
    std::size_t rows = 0;
    for (auto _ : state) {
        auto page = std::make_unique<StudentsPage>(ctx);
        page->refresh();  // what the window does on the first visit: pages are built without reading
        page->show();
        rows = static_cast<std::size_t>(page->table->model->rowCount());
        settle(state);
        state.PauseTiming();
        page.reset();
        state.ResumeTiming();
    }
    state.counters["rows"] = static_cast<double>(rows);
    if (prompts.calls().size()) state.SkipWithError("the page reported a failure");
}

// One refresh of a list page per keystroke of "ben" typed into its search field.
template <class Page>
void page_keystroke(benchmark::State& state) {
    ui::components::AppContext ctx{centre().actor, centre().year_id};
    ui::components::ScriptedPrompts prompts;
    Page page(ctx);
    page.show();
    const QString texts[] = {QStringLiteral("b"), QStringLiteral("be"), QStringLiteral("ben")};
    std::size_t i = 0;
    for (auto _ : state) {
        page.search->setText(texts[i++ % std::size(texts)]);
        page.refresh();
        settle(state);
    }
    if (prompts.calls().size()) state.SkipWithError("the page reported a failure");
}

void BM_StudentFileOpen(benchmark::State& state) {
    ui::components::AppContext ctx{centre().actor, centre().year_id};
    ui::components::ScriptedPrompts prompts;
    const auto id = db::session_scope(db::Read, [](db::Session& s) {
        return s
            .scalar<long long>(
                "SELECT eleve_id FROM \"ECHEANCES\" GROUP BY eleve_id ORDER BY COUNT(*) DESC, eleve_id "
                "LIMIT 1")
            .value_or(centre().student_ids.front());
    });
    for (auto _ : state) {
        auto file = std::make_unique<ui::students::StudentFile>(ctx, id);
        file->show();
        settle(state);
        state.PauseTiming();
        file.reset();
        state.ResumeTiming();
    }
    if (prompts.calls().size()) state.SkipWithError("the file reported a failure");
}

template <class Page>
void page_open(benchmark::State& state) {
    ui::components::AppContext ctx{centre().actor, centre().year_id};
    ui::components::ScriptedPrompts prompts;
    for (auto _ : state) {
        auto page = std::make_unique<Page>(ctx);
        // What the window does on a visit: a page built without reading reads on its refresh.
        if (auto* p = dynamic_cast<ui::Page*>(page.get())) p->refresh();
        page->show();
        settle(state);
        state.PauseTiming();
        page.reset();
        state.ResumeTiming();
    }
    if (prompts.calls().size()) state.SkipWithError("the page reported a failure");
}

void BM_WizardStudentSearch(benchmark::State& state) {
    ui::components::AppContext ctx{centre().actor, centre().year_id};
    ui::components::ScriptedPrompts prompts;
    ui::registrations::RegistrationWizard wizard(ctx);
    wizard.show();
    const QString texts[] = {QStringLiteral("b"), QStringLiteral("be"), QStringLiteral("ben")};
    std::size_t i = 0;
    for (auto _ : state) {
        wizard.s_search->setText(texts[i++ % std::size(texts)]);  // each keystroke searches
        settle(state);
    }
    if (prompts.calls().size()) state.SkipWithError("the wizard reported a failure");
}

// Two open groups of two subjects of one level of the year, with room left.
std::pair<Id, std::vector<Id>> two_subject_groups(db::Session& s) {
    Id level = 0;
    std::vector<Id> groups;
    s.each(
        "SELECT g.niveau_id, MIN(g.id) FROM \"GROUPES_SCOLAIRES\" g WHERE g.annee_id = ? AND "
        "g.statut_admin = 'ACTIF' GROUP BY g.niveau_id, g.matiere_id ORDER BY g.niveau_id",
        [&](const db::Statement& row) {
            if (groups.size() == 2) return;
            if (groups.size() == 1 && row.column_int64(0) != level) groups.clear();
            level = row.column_int64(0);
            groups.push_back(row.column_int64(1));
        },
        centre().year_id);
    return {level, groups};
}

void BM_EnrolTwoSubjects(benchmark::State& state) {
    namespace ss = services::student_service;
    for (auto _ : state) {
        state.PauseTiming();
        auto s = db::new_session(db::Write);
        const auto [level, groups] = two_subject_groups(*s);
        if (groups.size() != 2) {
            state.SkipWithError("no level with two open groups");
            break;
        }
        s->exec("UPDATE \"GROUPES_SCOLAIRES\" SET capacite_maximale = 1000 WHERE id IN (?, ?)", groups[0],
                groups[1]);
        ss::StudentData data;
        data.nom = QStringLiteral("Banc");
        data.prenom = QStringLiteral("Essai");
        data.sexe = QStringLiteral("F");
        const auto student = ss::save_student_with_parents(*s, centre().actor, data, {});
        services::registration_service::EnrollOptions options;
        state.ResumeTiming();
        services::registration_service::enroll(*s, centre().actor, student.id, centre().year_id, level,
                                               groups, options);
        state.PauseTiming();
        s->rollback();
        state.ResumeTiming();
    }
}

// The year's group with the most active members, and another group of the year.
std::pair<Id, Id> fullest_group() {
    return db::session_scope(db::Read, [](db::Session& s) {
        std::vector<Id> ids;
        s.each(
            "SELECT g.id FROM \"GROUPES_SCOLAIRES\" g LEFT JOIN \"INSCRIPTIONS_GROUPES\" ig ON ig.groupe_id "
            "= "
            "g.id AND ig.statut = 'ACTIVE' WHERE g.annee_id = ? GROUP BY g.id ORDER BY COUNT(ig.id) DESC, "
            "g.id "
            "LIMIT 2",
            [&](const db::Statement& row) { ids.push_back(row.column_int64(0)); }, centre().year_id);
        if (ids.empty()) ids.push_back(0);
        if (ids.size() == 1) ids.push_back(ids.front());
        return std::pair<Id, Id>{ids[0], ids[1]};
    });
}

void BM_GroupDetailSelect(benchmark::State& state) {
    ui::components::AppContext ctx{centre().actor, centre().year_id};
    ui::components::ScriptedPrompts prompts;
    ui::groups::GroupsPage page(ctx);
    page.refresh();
    page.show();
    const auto [full, other] = fullest_group();
    for (auto _ : state) {
        state.PauseTiming();
        page.table->select_id(other);
        QCoreApplication::processEvents();
        state.ResumeTiming();
        page.table->select_id(full);
        settle(state);
    }
    state.counters["members"] = page.members->view->model()->rowCount();
    state.counters["history"] = page.history->view->model()->rowCount();
    if (prompts.calls().size()) state.SkipWithError("the page reported a failure");
}

QTemporaryDir& out_dir() {
    static QTemporaryDir dir;
    return dir;
}

void BM_GroupListPdf(benchmark::State& state) {
    const Id gid = fullest_group().first;
    const QString path = out_dir().filePath(QStringLiteral("groupe.pdf"));
    for (auto _ : state) {
        state.PauseTiming();
        auto s = db::new_session(db::Write);
        state.ResumeTiming();
        reports::group_reports::group_list_pdf(*s, gid, path, centre().actor);
        state.PauseTiming();
        s->rollback();  // the audit row of each run
        state.ResumeTiming();
    }
}

// The texts the group list prints, drawn with no frame: fixed widths, one drawText per cell.
void BM_GroupListPdfFloor(benchmark::State& state) {
    const Id gid = fullest_group().first;
    std::vector<QStringList> identity, members;
    db::session_scope(db::Read, [&](db::Session& s) {
        s.each(
            "SELECT g.nom_affiche, a.libelle, n.libelle_fr, m.libelle_fr, e.nom || ' ' || e.prenom, "
            "COALESCE(r.nom, ''), g.capacite_maximale FROM \"GROUPES_SCOLAIRES\" g JOIN \"ANNEES_SCOLAIRES\" "
            "a "
            "ON a.id = g.annee_id JOIN \"NIVEAUX\" n ON n.id = g.niveau_id JOIN \"MATIERES\" m ON m.id = "
            "g.matiere_id JOIN \"ENSEIGNANTS\" e ON e.id = g.enseignant_id LEFT JOIN \"SALLES\" r ON r.id = "
            "g.salle_id WHERE g.id = ?",
            [&](const db::Statement& row) {
                const char* keys[] = {"groups.name",    "registrations.year", "registrations.level",
                                      "groups.subject", "groups.teacher",     "pedagogy.room"};
                for (int i = 0; i < 6; ++i) identity.push_back({i18n::tr(keys[i]), row.column_text(i)});
                identity.push_back({i18n::tr("timetable.title"), QString()});
                identity.push_back({i18n::tr("groups.enrolled"), row.column_text(6)});
            },
            gid);
        int n = 0;
        s.each(
            "SELECT e.code, e.nom, e.prenom, COALESCE(e.telephone, '') FROM \"INSCRIPTIONS_GROUPES\" ig JOIN "
            "\"ELEVES\" e ON e.id = ig.eleve_id WHERE ig.groupe_id = ? AND ig.statut = 'ACTIVE' ORDER BY "
            "e.nom, "
            "e.prenom",
            [&](const db::Statement& row) {
                members.push_back({QString::number(++n), row.column_text(0), row.column_text(1),
                                   row.column_text(2), row.column_text(3)});
            },
            gid);
    });
    if (identity.size() == 8)
        identity[7][1] = QStringLiteral("%1 / %2").arg(members.size()).arg(identity[7][1]);
    const QString path = out_dir().filePath(QStringLiteral("floor.pdf"));
    namespace pdf = reports::pdf_base;
    pdf::register_fonts();
    const QFont font = pdf::document_font(pdf::FONT(), pdf::CELL_PT);
    const QFont bold = pdf::document_font(pdf::FONT_BOLD(), pdf::CELL_PT);
    const QStringList headers{QStringLiteral("#"), i18n::tr("students.code"), i18n::tr("students.last_name"),
                              i18n::tr("students.first_name"), i18n::tr("students.phone")};
    for (auto _ : state) {
        QPdfWriter writer(path);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        writer.setResolution(72);
        QPainter p(&writer);
        const double left = pdf::mm(15), row_h = 14;
        const auto draw_row = [&](const QStringList& cells, double y, double width) {
            for (qsizetype c = 0; c < cells.size(); ++c)
                p.drawText(QRectF(left + c * width, y, width, row_h), Qt::AlignCenter | Qt::TextWordWrap,
                           cells[c]);
        };
        double y = pdf::mm(15);
        p.setFont(bold);
        p.drawText(QRectF(left, y, pdf::mm(180), row_h), Qt::AlignCenter, i18n::tr("reports.group_list"));
        p.setFont(font);
        for (const auto& kv : identity) draw_row(kv, y += row_h, pdf::mm(90));
        y += 8;
        p.setFont(bold);
        draw_row(headers, y += row_h, pdf::mm(36));
        p.setFont(font);
        for (const auto& m : members) draw_row(m, y += row_h, pdf::mm(36));
    }
    state.counters["members"] = static_cast<double>(members.size());
}

void register_all() {
    // Name, body, iterations per repetition (more for the cheap ones, so that a median is stable).
    const struct {
        const char* name;
        void (*body)(benchmark::State&);
        int iterations;
    } rows[] = {
        {"students_page_open", BM_StudentsPageOpen, 4},
        {"students_page_keystroke", page_keystroke<StudentsPage>, 10},
        {"registrations_page_open", page_open<ui::registrations::RegistrationsPage>, 4},
        {"parents_page_open", page_open<ui::parents::ParentsPage>, 4},
        {"parents_page_search", page_keystroke<ui::parents::ParentsPage>, 10},
        {"wizard_student_search", BM_WizardStudentSearch, 10},
        {"enrol_two_subjects", BM_EnrolTwoSubjects, 4},
        {"student_file_open", BM_StudentFileOpen, 4},
        {"groups_page_open", page_open<ui::groups::GroupsPage>, 4},
        {"group_detail_select", BM_GroupDetailSelect, 10},
        {"group_list_pdf", BM_GroupListPdf, 4},
        {"group_list_pdf_floor", BM_GroupListPdfFloor, 4},
    };
    for (const auto& row : rows)
        benchmark::RegisterBenchmark(row.name, row.body)
            ->Unit(benchmark::kMillisecond)
            ->Repetitions(5)
            ->Iterations(row.iterations);
}

}  // namespace

}  // namespace darsova::bench

int main(int argc, char** argv) {
    return darsova::bench::run_screens_on_centre(argc, argv, "darsova_bench_pages",
                                                 darsova::bench::register_all);
}
