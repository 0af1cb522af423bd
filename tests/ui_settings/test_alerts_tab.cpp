// The alerts tab: the counting period, the controls each permission enables (the students and
// their parents' telephones only for an actor allowed to see parents), the threshold's save and
// summary, the prepared absence message and the document alert delays.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QTemporaryDir>

#include "alerts_view.h"
#include "darsova/i18n/translation.h"
#include "darsova/io/xlsx_reader.h"
#include "darsova/services/finance/whatsapp.h"
#include "darsova/services/settings/alert_reads.h"
#include "darsova/ui/components/background_task.h"
#include "darsova/ui/components/quick_form.h"
#include "darsova/ui/components/scripted_prompts.h"
#include "darsova/ui/modules/settings/alerts_tab.h"
#include "services/test_attendance_fixture.h"
#include "settings_support.h"

namespace darsova::testing {
namespace {

using i18n::tr;
using ui::components::PromptKind;
using ui::components::ScriptedPrompts;
using ui::settings::AlertsTab;

class AlertsTabTest : public AttendanceTest {
  protected:
    // Sara: two absences (one justified) and a late arrival, her mother to warn by telephone;
    // Omar: one absence and no parent.
    void SetUp() override {
        // The base set-up goes first, as the enrolments below go into its group.
        AttendanceTest::SetUp();
        const Id sara_in = enrol_named(grp, "Alaoui", "Sara");
        const Id omar_in = enrol_named(grp, "Bennani", "Omar");
        // The marks take enrolment ids but the parent link takes a student id, so the student is
        // read back from Sara's enrolment row.
        sara = row<models::InscriptionGroupe>(sara_in).eleve_id;
        mark(QDate(2024, 9, 30), {{sara_in, "ABSENT"}, {omar_in, "ABSENT"}});
        mark(QDate(2024, 10, 7), {{sara_in, "JUSTIFIE"}, {omar_in, "PRESENT"}});
        mark(kMonday, {{sara_in, "RETARD"}, {omar_in, "PRESENT"}});
        write([&](db::Session& s) {
            models::Parent p;
            p.code = QStringLiteral("PA-000001");
            p.nom = QStringLiteral("Alaoui");
            p.prenom = QStringLiteral("Fatima");
            p.telephone = QStringLiteral("06 11 22 33 44");
            // The parent is inserted before the link is filled in, because l.parent_id needs the
            // id that the insert gives p.
            db::insert(s, p);
            models::EleveParent l;
            l.eleve_id = sara;
            l.parent_id = p.id;
            l.type_relation = QStringLiteral("MERE");
            l.contact_principal = true;
            db::insert(s, l);
        });
    }
    // Saves one session day at a time. Each pair is an enrolment id and a status, and the optional
    // value beside the status stays empty.
    void mark(const QDate& day, const std::vector<std::pair<Id, QString>>& marks) {
        services::attendance::Marks m;
        for (const auto& [id, status] : marks) m.push_back({id, {status, std::nullopt}});
        save(occurrence(day).id, m);
    }
    ui::components::AppContext ctx(const std::set<QString>& permissions, std::optional<Id> year = {}) {
        return {actor_with(permissions), year};
    }
    // Writes the setting directly, without the tab, so a tab shows it from its next refresh. This
    // is an UPDATE: it changes nothing if the setting has no row yet.
    void set_threshold(int n) {
        write([&](db::Session& s) {
            s.exec("UPDATE PARAMETRES SET valeur = ? WHERE cle = 'alertes.seuil_absences_parents'",
                   QString::number(n));
        });
    }
    // Reads the cells through the table's export rows, so a test compares the text of one column
    // from top to bottom without touching the view.
    static QStringList column(const ui::components::DataTable& table, int col) {
        QStringList out;
        const auto [headers, rows] = table.rows_for_export();
        for (const auto& r : rows) out << r[col];
        return out;
    }
    // Lives as long as the test and keeps what it records, so counts and texts add up over all the
    // clicks of one test.
    ScriptedPrompts prompts;
    Id sara = 0;
};

// Without a usable year the period is the 365 days before today, not the same date a year earlier.
// From 10 March 2025 that gives 10 March 2024, but from 10 March 2024 it gives 11 March 2023, as
// 29 February 2024 takes one of the days.
TEST_F(AlertsTabTest, CountingPeriod) {
    const struct {
        QDate today;
        bool with_year;
        std::optional<Id> year_offset;  // added to the real year's id; nullopt: no year
        QDate start, end;
    } cases[] = {
        {QDate(2025, 1, 15), true, 0, QDate(2024, 9, 1), QDate(2025, 6, 30)},  // the whole year
        {QDate(2025, 3, 10), false, std::nullopt, QDate(2024, 3, 10), QDate(2025, 3, 10)},
        {QDate(2024, 3, 10), false, std::nullopt, QDate(2023, 3, 11), QDate(2024, 3, 10)},  // 29 Feb
        {QDate(2025, 3, 10), true, 999, QDate(2024, 3, 10), QDate(2025, 3, 10)},            // no such year
    };
    for (const auto& c : cases) {
        // Pins today's date for this pass of the loop; the period has to be read while the clock
        // is in scope.
        const clock::FixedClock at(clock::wall(c.today, QTime(8, 0)));
        std::optional<Id> year;
        // Offset 0 is the fixture's own year, whose dates are used as they stand. Offset 999 is an
        // id without a year, and the result is the same as with no year at all.
        if (c.year_offset) year = annee + *c.year_offset;
        const auto [start, end] =
            read([&](db::Session& s) { return services::settings::reads::absence_period(s, year); });
        EXPECT_EQ(start, c.start) << qPrintable(c.today.toString());
        EXPECT_EQ(end, c.end) << qPrintable(c.today.toString());
    }
}

// The export needs two rights together: "documents.exporter" alone leaves its button disabled, and
// so does "parents.voir" alone, which is enough for the message button.
TEST_F(AlertsTabTest, EachControlFollowsItsPermission) {
    const struct {
        std::set<QString> permissions;
        bool manage, export_, whatsapp;
    } cases[] = {
        {{"parametres.voir"}, false, false, false},
        {{"parametres.voir", "parametres.gerer"}, true, false, false},
        {{"parametres.voir", "parents.voir"}, false, false, true},
        {{"parametres.voir", "documents.exporter"}, false, false, false},
        {{"parametres.voir", "parents.voir", "documents.exporter"}, false, true, true},
    };
    for (const auto& c : cases) {
        auto context = ctx(c.permissions);
        AlertsTab tab(context);
        const auto v = alerts_view(tab);
        tab.refresh();
        const QString what = QStringList(c.permissions.begin(), c.permissions.end()).join(' ');
        EXPECT_EQ(v.threshold->isEnabled(), c.manage) << qPrintable(what);
        EXPECT_EQ(v.btn_save->isEnabled(), c.manage) << qPrintable(what);
        EXPECT_EQ(v.btn_edit->isEnabled(), c.manage) << qPrintable(what);
        EXPECT_EQ(v.btn_export->isEnabled(), c.export_) << qPrintable(what);
        EXPECT_EQ(v.btn_whatsapp->isEnabled(), c.whatsapp) << qPrintable(what);
        // Every control stays in sight; the lists are shown to everyone who reaches the page.
        EXPECT_FALSE(v.threshold->isHidden() || v.btn_whatsapp->isHidden() || v.btn_edit->isHidden());
        // One row for each kind of document alert, whatever the actor's rights.
        EXPECT_EQ(v.table->proxy()->rowCount(), 3) << qPrintable(what);
    }
}

TEST_F(AlertsTabTest, StudentsAndTelephonesOnlyForThoseWhoMaySeeParents) {
    // With a threshold of 1 both students are listed. Sara's 2 are the absence of 30 September and
    // the justified one of 7 October; Omar's 1 is that of 30 September.
    set_threshold(1);
    auto allowed = ctx({"parametres.voir", "parents.voir"});
    AlertsTab tab(allowed);
    const auto v = alerts_view(tab);
    tab.refresh();
    EXPECT_EQ(column(*v.parents, 1), (QStringList{"Alaoui Sara", "Bennani Omar"}));
    EXPECT_EQ(column(*v.parents, 2), (QStringList{"2", "1"})) << "a justified absence counts, lateness not";
    EXPECT_EQ(column(*v.parents, 4), (QStringList{"06 11 22 33 44", ""}));
    EXPECT_EQ(v.parent_line->text(), tr("settings.parent_alerts_line", {{"n", 2}, {"t", 1}}));

    // Every right used in this test except "parents.voir": the threshold can still be read, while
    // the list is empty and the summary line says it is hidden.
    auto other = ctx({"parametres.voir", "parametres.gerer", "documents.exporter"});
    AlertsTab hidden(other);
    const auto hv = alerts_view(hidden);
    hidden.refresh();
    EXPECT_EQ(hv.parents->proxy()->rowCount(), 0);
    EXPECT_EQ(hv.parent_line->text(), tr("settings.parent_alerts_hidden"));
    EXPECT_EQ(hv.threshold->value(), 1);
    // Called directly, since a click on a disabled button does nothing: this shows that the
    // actions check the right themselves and don't rely on the button's state.
    hidden.whatsapp_absence();
    hidden.export_parents();
    EXPECT_TRUE(prompts.calls().empty()) << "neither action runs without the right";
}

TEST_F(AlertsTabTest, SavedThresholdReloadsTheList) {
    auto context = ctx({"parametres.voir", "parametres.gerer", "parents.voir"});
    AlertsTab tab(context);
    const auto v = alerts_view(tab);
    tab.refresh();
    // The threshold the fixture starts with means no parent alerts: the line says so and the list
    // is empty, though both students have absences.
    EXPECT_EQ(v.parent_line->text(), tr("settings.parent_alerts_off"));
    EXPECT_EQ(v.parents->proxy()->rowCount(), 0);
    // The threshold is inclusive: at 2, Sara with exactly 2 absences is listed and Omar with 1 is
    // not. In the summary, n is the number of students and t the threshold.
    v.threshold->setValue(2);
    v.btn_save->click();
    EXPECT_EQ(prompts.texts(PromptKind::Info), QStringList{tr("common.saved")});
    EXPECT_EQ(column(*v.parents, 1), QStringList{"Alaoui Sara"});
    EXPECT_EQ(v.parent_line->text(), tr("settings.parent_alerts_line", {{"n", 1}, {"t", 2}}));
}

TEST_F(AlertsTabTest, AbsenceMessageForTheRowUnderTheCursor) {
    set_threshold(1);
    write([&](db::Session& s) {
        s.exec("UPDATE PARAMETRES SET valeur = 'Centre Nour' WHERE cle = 'centre.nom'");
    });
    auto context = ctx({"parametres.voir", "parents.voir"});
    AlertsTab tab(context);
    const auto v = alerts_view(tab);
    tab.refresh();

    // No row is selected yet, so the click asks for a student and opens no link.
    v.btn_whatsapp->click();
    EXPECT_EQ(prompts.texts(PromptKind::Info), QStringList{tr("students.select_student_first")});

    // Reversing the order puts Sara on view row 1, where Omar was. The message must follow the row
    // as shown: an index used without mapping it through the sort would pick the wrong student.
    v.parents->view()->sortByColumn(1, Qt::DescendingOrder);  // Omar first now
    v.parents->view()->selectRow(1);
    v.btn_whatsapp->click();
    const auto urls = prompts.texts(PromptKind::OpenUrl);
    // Stops the test here if no link was opened, as urls[0] is read below.
    ASSERT_EQ(urls.size(), 1);
    // The stored number has spaces, "06 11 22 33 44"; in the link they are gone and the leading 0
    // has become 212, which gives 212611223344.
    const auto expected = services::finance::link(
        QStringLiteral("0611223344"),
        services::finance::absence_text(QStringLiteral("Alaoui Sara"), 2, QStringLiteral("Centre Nour")));
    // The expected link passes through QUrl as well, because toString can write escaped characters
    // differently from the raw text.
    EXPECT_EQ(urls[0], QUrl(*expected).toString());
    EXPECT_TRUE(urls[0].contains("212611223344")) << qPrintable(urls[0]);

    v.parents->view()->selectRow(0);  // Omar: no parent, no telephone
    v.btn_whatsapp->click();
    EXPECT_EQ(prompts.texts(PromptKind::Warn), QStringList{tr("whatsapp.no_phone")});
    EXPECT_EQ(prompts.count(PromptKind::OpenUrl), 1);
}

TEST_F(AlertsTabTest, ExportForcesTheWorkbookSuffix) {
    set_threshold(1);
    auto context = ctx({"parametres.voir", "parents.voir", "documents.exporter"});
    AlertsTab tab(context);
    const auto v = alerts_view(tab);
    tab.refresh();
    const QTemporaryDir out;
    // The suffix is added to the chosen name and does not replace its ending: "liste.bat" becomes
    // "liste.bat.xlsx", and no file is left under the name as typed.
    prompts.answer_file(QDir(out.path()).filePath("liste.bat"));
    v.btn_export->click();
    // The workbook is written in the background, so the test waits before it looks for the file.
    ui::components::wait_for_background();
    EXPECT_TRUE(QFileInfo(QDir(out.path()).filePath("liste.bat.xlsx")).isFile());
    EXPECT_FALSE(QFileInfo::exists(QDir(out.path()).filePath("liste.bat")));
    EXPECT_TRUE(prompts.calls(PromptKind::SaveFile)[0].text.endsWith("alertes_parents.xlsx"));
    const auto rows = io::xlsx_reader::read_first_sheet(QDir(out.path()).filePath("liste.bat.xlsx"));
    // A header row, then Sara and Omar, who both reach the threshold of 1.
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[1][1], "Alaoui Sara");
}

TEST_F(AlertsTabTest, DelaysEditedOneKindAtATime) {
    auto context = ctx({"parametres.voir", "parametres.gerer"});
    AlertsTab tab(context);
    const auto v = alerts_view(tab);
    tab.refresh();
    EXPECT_EQ(column(*v.table, 0),
              (QStringList{tr("settings.alert_ASSURANCE_VEHICULE"), tr("settings.alert_CONTRAT_CHAUFFEUR"),
                           tr("settings.alert_PERMIS")}));
    // Queues the answer for the next form and must be called before the click that opens it. The
    // inner function runs later, so it holds its own copies of the text and the switch.
    const auto type = [&](const QString& text, bool on) {
        prompts.answer_form([text, on](ui::components::QuickForm& form) {
            qobject_cast<QLineEdit*>(form.widget(QStringLiteral("delays")))->setText(text);
            qobject_cast<QCheckBox*>(form.widget(QStringLiteral("on")))->setChecked(on);
            return true;
        });
    };
    v.table->select_id(QVariant(QStringLiteral("PERMIS")));
    // Semicolons and commas both separate, spaces are dropped, a repeated delay is kept once and
    // the result runs from longest to shortest: "30; 60,60 , 90" is stored as "90,60,30".
    type(QStringLiteral("30; 60,60 , 90"), false);
    v.btn_edit->click();
    // PERMIS is the third row of the table, hence index 2 here and below.
    EXPECT_EQ(column(*v.table, 1)[2], "90,60,30");
    EXPECT_EQ(column(*v.table, 2)[2], tr("common.no"));

    v.table->select_id(QVariant(QStringLiteral("PERMIS")));
    // 731 is refused with a warning, and the row still shows the delays of the first edit.
    type(QStringLiteral("731"), true);
    v.btn_edit->click();
    EXPECT_EQ(prompts.texts(PromptKind::Warn).value(0), tr("errors.alert_delays"));
    EXPECT_EQ(column(*v.table, 1)[2], "90,60,30") << "a refused value keeps the stored one";
    EXPECT_EQ(prompts.calls(PromptKind::QuickForm)[0].title, tr("settings.alert_PERMIS"));
}

}  // namespace
}  // namespace darsova::testing
