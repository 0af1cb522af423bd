// The screens on a generated centre, as a user meets them:
//   darsova_bench_pages --centre=FOLDER [Google Benchmark flags]
// Every page of the navigation opened through the program's window (bench_window_pages.cpp), and
// the interactions below, each timed from what the user does to the next paint of what it changed
// (window_fixture.h), with the program's theme and style sheet:
// students_page_search and parents_page_search: the page reached through the navigation, a search
// text typed and Enter pressed; wizard_student_search: one keystroke in the registration wizard's
// student search; student_file_open: the student file of the student with the longest history (most
// dues), built, filled from its one read and painted; enrol_two_subjects: the wizard's validation,
// an enrolment in two subjects for the whole year (the annual registration, two enrolments, their
// dues and invoices), committed; group_detail_select: in the groups page, selecting the fullest
// group (most active members) fills its detail pane (fill, members, teacher history), another group
// selected between runs, untimed; group_list_pdf: the fullest group's list written as a PDF (its
// reads, layout, file and audit row, committed) beside group_list_pdf_floor, the same texts drawn by
// a bare QPdfWriter on one page.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLineEdit>
#include <QPainter>
#include <QPdfWriter>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <exception>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <type_traits>
#include <vector>

#include "centre_fixture.h"
#include "darsova/config.h"
#include "darsova/database/engine.h"
#include "darsova/i18n/translation.h"
#include "darsova/reports/group_reports.h"
#include "darsova/reports/pdf_base.h"
#include "darsova/services/registrations/enrolments.h"
#include "darsova/services/students/students.h"
#include "darsova/ui/components/data_table.h"
#include "darsova/ui/components/scripted_prompts.h"
#include "darsova/ui/main_window.h"
#include "darsova/ui/modules/groups/groups_page.h"
#include "darsova/ui/modules/parents/parents_page.h"
#include "darsova/ui/modules/registrations/registrations_page.h"
#include "darsova/ui/modules/students/registration_wizard.h"
#include "darsova/ui/modules/students/student_file.h"
#include "darsova/ui/modules/students/students_page.h"
#include "darsova/ui/page.h"
#include "declared_row.h"
#include "named_widget.h"
#include "screens_main.h"
#include "sessions.h"
#include "window_fixture.h"

namespace darsova::bench {

void register_window_pages();

namespace {

using ui::students::StudentsPage;

double seconds_since(std::chrono::steady_clock::time_point started) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
}

// A list page reached through the window's navigation, then one search per run: a text
// typed in the page's search field (named `field`) and Enter pressed, timed to the page's next paint.
template <class PageT>
void page_search(benchmark::State& state, const char* key, const char* field, const char* label,
                 double target_ms) {
    ui::components::ScriptedPrompts prompts;  // a failure must show up as a count, not a box
    try {
        auto w = open_main_window();
        navigate_ms(*w, QString::fromLatin1(key));
        auto* page = dynamic_cast<PageT*>(w->built_page(QString::fromLatin1(key)));
        if (!page) throw std::runtime_error("unexpected page class");
        auto* search = named_widget<QLineEdit>(*page, field);
        const QString texts[] = {QStringLiteral("b"), QStringLiteral("be"), QStringLiteral("ben")};
        std::size_t i = 0;
        for (auto _ : state) {
            const auto started = std::chrono::steady_clock::now();
            act_until_painted(
                [&] {
                    search->setText(texts[i++ % std::size(texts)]);
                    emit search->returnPressed();
                },
                [&] { return w->shown_area(); });
            state.SetIterationTime(seconds_since(started));
        }
        state.counters["rows_shown"] = shown_rows(*w);
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    declare_row(state, label, target_ms);
    if (prompts.calls().size()) state.SkipWithError("the page reported a failure");
}

void BM_StudentsPageSearch(benchmark::State& state) {
    page_search<StudentsPage>(state, "students", "students_search",
                              "students page: a search typed and Enter pressed, until painted", 20);
}

void BM_ParentsPageSearch(benchmark::State& state) {
    page_search<ui::parents::ParentsPage>(state, "parents", "parents_search",
                                          "parents page: a search typed and Enter pressed, until painted",
                                          50);
}

void BM_StudentFileOpen(benchmark::State& state) {
    ui::components::ScriptedPrompts prompts;
    const auto id = db::session_scope(db::Read, [](db::Session& s) {
        return s
            .scalar<long long>(
                "SELECT eleve_id FROM \"ECHEANCES\" GROUP BY eleve_id ORDER BY COUNT(*) DESC, eleve_id "
                "LIMIT 1")
            .value_or(centre().student_ids.front());
    });
    ui::components::AppContext ctx{centre().actor, centre().year_id};
    try {
        for (auto _ : state) {
            std::unique_ptr<ui::students::StudentFile> file;
            const auto started = std::chrono::steady_clock::now();
            act_until_painted(
                [&] {
                    file = std::make_unique<ui::students::StudentFile>(ctx, id);
                    file->show();
                },
                [&]() -> QWidget* { return file.get(); });
            state.SetIterationTime(seconds_since(started));
        }
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    declare_row(state, "student file of the student with the most dues, built, filled and painted", 50);
    if (prompts.calls().size()) state.SkipWithError("the file reported a failure");
}

void BM_WizardStudentSearch(benchmark::State& state) {
    ui::components::AppContext ctx{centre().actor, centre().year_id};
    ui::components::ScriptedPrompts prompts;
    try {
        ui::students::RegistrationWizard wizard(ctx);
        auto* search = named_widget<QLineEdit>(wizard, "wizard_search");
        act_until_painted([&] { wizard.show(); }, [&]() -> QWidget* { return &wizard; });
        const QString texts[] = {QStringLiteral("b"), QStringLiteral("be"), QStringLiteral("ben")};
        std::size_t i = 0;
        for (auto _ : state) {
            const auto started = std::chrono::steady_clock::now();
            // Each keystroke searches.
            act_until_painted([&] { search->setText(texts[i++ % std::size(texts)]); },
                              [&]() -> QWidget* { return &wizard; });
            state.SetIterationTime(seconds_since(started));
        }
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    declare_row(state, "registration wizard: one keystroke of its student search, until painted", 20);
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

// The wizard's validation: the enrolment of a new student in two subjects for the year, committed
// (the annual registration, two group enrolments, their dues and invoices). The student is saved
// in a transaction of its own before each run, untimed; the two groups are given room once.
void BM_EnrolTwoSubjects(benchmark::State& state) {
    namespace stu = services::students;
    const auto [level, groups] = write([](db::Session& s) {
        auto chosen = two_subject_groups(s);
        if (chosen.second.size() == 2)
            s.exec("UPDATE \"GROUPES_SCOLAIRES\" SET capacite_maximale = 1000 WHERE id IN (?, ?)",
                   chosen.second[0], chosen.second[1]);
        return chosen;
    });
    if (groups.size() != 2) {
        state.SkipWithError("no level with two open groups");
        return;
    }
    for (auto _ : state) {
        stu::StudentData data;
        data.nom = QStringLiteral("Banc");
        data.prenom = QStringLiteral("Essai");
        data.sexe = QStringLiteral("F");
        const auto student = write(
            [&](db::Session& s) { return stu::save_student_with_parents(s, centre().actor, data, {}); });
        const auto started = std::chrono::steady_clock::now();
        write([&, level = level, &groups = groups](db::Session& s) {
            services::registrations::EnrollOptions options;
            return services::registrations::enroll(s, centre().actor, student.id, centre().year_id, level,
                                                   groups, options);
        });
        state.SetIterationTime(seconds_since(started));
    }
    declare_row(state, "enrolment in two subjects for the year validated and committed", 20);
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

// The groups page reached through the navigation; each run selects the fullest group in the
// list, which fills its detail pane, timed to the page's paint; another group selected between
// runs, untimed.
void BM_GroupDetailSelect(benchmark::State& state) {
    ui::components::ScriptedPrompts prompts;
    try {
        auto w = open_main_window();
        const QString key = QStringLiteral("groups");
        navigate_ms(*w, key);
        auto* page = dynamic_cast<ui::groups::GroupsPage*>(w->built_page(key));
        if (!page) throw std::runtime_error("unexpected page class");
        auto* table = named_widget<ui::components::DataTable>(*page, "groups_table");
        auto* members = named_widget<ui::components::DataTable>(*page, "groups_members");
        auto* history = named_widget<ui::components::DataTable>(*page, "groups_history");
        const auto [full, other] = fullest_group();
        const auto area = [&] { return w->shown_area(); };
        for (auto _ : state) {
            act_until_painted([&] { table->select_id(other); }, area);
            const auto started = std::chrono::steady_clock::now();
            act_until_painted([&] { table->select_id(full); }, area);
            state.SetIterationTime(seconds_since(started));
        }
        state.counters["members"] = members->view()->model()->rowCount();
        state.counters["history"] = history->view()->model()->rowCount();
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    declare_row(state, "groups page: the fullest group selected, detail pane filled and painted", 30);
    if (prompts.calls().size()) state.SkipWithError("the page reported a failure");
}

QTemporaryDir& out_dir() {
    static QTemporaryDir dir;
    return dir;
}

// The document as the page writes it: its reads, layout, file and audit row in one write
// transaction, committed (the file reaches its path with the commit).
void BM_GroupListPdf(benchmark::State& state) {
    const Id gid = fullest_group().first;
    const QString path = out_dir().filePath(QStringLiteral("groupe.pdf"));
    for (auto _ : state) {
        const auto started = std::chrono::steady_clock::now();
        write([&](db::Session& s) { reports::group_reports::group_list_pdf(s, gid, path, centre().actor); });
        state.SetIterationTime(seconds_since(started));
    }
    state.SetLabel("group list PDF of the fullest group, journalled and committed");
    state.counters["floor_limit"] = 3;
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
        const auto started = std::chrono::steady_clock::now();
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
        p.end();  // the file is written here
        state.SetIterationTime(seconds_since(started));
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
        {"students_page_search", BM_StudentsPageSearch, 10},
        {"parents_page_search", BM_ParentsPageSearch, 10},
        {"wizard_student_search", BM_WizardStudentSearch, 10},
        {"enrol_two_subjects", BM_EnrolTwoSubjects, 4},
        {"student_file_open", BM_StudentFileOpen, 4},
        {"group_detail_select", BM_GroupDetailSelect, 10},
        {"group_list_pdf", BM_GroupListPdf, 4},
        {"group_list_pdf_floor", BM_GroupListPdfFloor, 4},
    };
    for (const auto& row : rows)
        benchmark::RegisterBenchmark(row.name, row.body)
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime()
            ->Repetitions(5)
            ->Iterations(row.iterations);
    register_window_pages();
}

}  // namespace

}  // namespace darsova::bench

int main(int argc, char** argv) {
    return darsova::bench::run_screens_on_centre(argc, argv, "darsova_bench_pages",
                                                 darsova::bench::register_all);
}
