// The student file: one read fills every tab, the health note follows its permission, the
// transport tab follows the centre's switch, family payments reach the payments tab, and the
// cancellation of a group registration writes only after a reason and a yes.
#include <gtest/gtest.h>

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <algorithm>

#include "darsova/foundation/clock.h"
#include "darsova/i18n/translation.h"
#include "darsova/services/settings/settings.h"
#include "darsova/services/transport/transport.h"
#include "darsova/ui/components/scripted_prompts.h"
#include "darsova/ui/components/status_texts.h"
#include "darsova/ui/components/widgets.h"
#include "darsova/ui/modules/students/student_file.h"
#include "services/test_billing_fixture.h"
#include "students_support.h"
#include "support/language_scope.h"
#include "support/screens/named_child.h"
#include "support/screens/person_file_view.h"

namespace darsova::testing {
namespace {

using i18n::tr;
using ui::components::AppContext;
using ui::components::PromptKind;
using ui::components::ScriptedPrompts;
using ui::students::StudentFile;

// Builds on MoneyTest, whose helpers enrol, pay and read, and adds one district, one pupil with a
// health note and one father linked to her. Each test changes the stored data first and then opens
// a StudentFile, because the file reads the database as it opens and as its tabs come to the
// front. The widgets are found by object name, and messages and questions go to the scripted
// prompts.
class StudentFileTest : public billing::MoneyTest {
  protected:
    void SetUp() override {
        // The base set-up runs first, since the rows added below go through its helpers.
        MoneyTest::SetUp();
        district = write([](db::Session& s) {
            models::Quartier q;
            q.nom_fr = QStringLiteral("Hay Riad");
            q.nom_ar = QStringLiteral("حي الرياض");
            db::insert(s, q);
            return q.id;
        });
        eleve = pupil(QStringLiteral("Alaoui"), QStringLiteral("Sara"));
        write([&](db::Session& s) {
            // The pupil gets a district but no transport enrolment, so the tests can tell the two
            // apart in the information table.
            s.exec(
                "UPDATE \"ELEVES\" SET souffre_maladie = 1, note_sante = 'Asthme', quartier_id = ? WHERE id "
                "= ?",
                district, eleve);
        });
        father = guardian(QStringLiteral("Alaoui"), QStringLiteral("Karim"), QStringLiteral("0611"));
        link(eleve, father, true, true);
    }
    // Each test keeps the result in a local declared before the file, so the context outlives the
    // dialog that uses it.
    AppContext ctx(const std::set<QString>& permissions) { return {actor_with(permissions), std::nullopt}; }
    // Reads one zero-based column as text through the export rows, so a check sees what the user
    // would export. An empty table gives an empty list.
    static QStringList column(const ui::components::DataTable* t, int col) {
        QStringList out;
        for (const auto& r : t->rows_for_export().second) out << r.at(col);
        return out;
    }
    // A table exists only once its tab has been in front, so bring() has to come before this for
    // every tab but the first.
    static ui::components::DataTable* table(const StudentFile& f, const char* name) {
        return child<ui::components::DataTable>(f, name);
    }
    static QTableWidget* info_table(const StudentFile& f) { return child<QTableWidget>(f, "InfoTable"); }
    static QLabel* balance(const StudentFile& f) { return child<QLabel>(f, "student_balance"); }
    static QPushButton* cancel_button(const StudentFile& f) {
        return child<QPushButton>(f, "student_file_cancel");
    }
    // Column 0 holds the label and column 1 the value. The row must exist, as item() gives null
    // for a missing cell and the text is read straight from it.
    static QString info(const StudentFile& f, int row) { return info_table(f)->item(row, 1)->text(); }
    // Brings a tab to the front, where it reads, as the user's click does.
    static void bring(StudentFile& f, int tab) { file_tabs(f)->setCurrentIndex(tab); }

    // As a member the clock is fixed before SetUp runs, so the pupil, the enrolments and the
    // cancellation all happen on 15 October 2024 at 10:00.
    const clock::FixedClock at{QDateTime(QDate(2024, 10, 15), QTime(10, 0))};
    // Answers are queued before the click that needs them, and the calls recorded here add up
    // through a test until reset().
    ScriptedPrompts prompts;
    Id district = 0, eleve = 0, father = 0;
};

TEST_F(StudentFileTest, OneReadFillsEveryTabWithTheSameMoment) {
    const auto made = enrol(eleve, {math_a});
    // The father pays in his own name: the payment settles the daughter's dues and belongs in her file.
    const auto paid = pay("200", by_parent(father, QDate(2024, 10, 1)));
    auto c = ctx(billing::kMoneyPermissions);
    StudentFile file(c, eleve);

    const auto e = row<models::Eleve>(eleve);
    EXPECT_EQ(file.windowTitle(), e.code + QStringLiteral(" \u2014 Alaoui Sara"));
    EXPECT_EQ(file_header(file)->text(),
              QStringLiteral("Alaoui Sara  (%1) \u2014 %2").arg(e.code, tr("status.ACTIF")));
    // An assertion rather than an expectation: with fewer rows the item() calls below would give
    // null and crash the run instead of failing it.
    ASSERT_EQ(info_table(file)->rowCount(), 9);
    EXPECT_EQ(info_table(file)->item(0, 0)->text(), tr("students.sex"));
    EXPECT_EQ(info(file, 0), tr("students.female"));
    EXPECT_EQ(info(file, 4), tr("common.no"));
    EXPECT_EQ(info(file, 5), QStringLiteral("Hay Riad"));  // shown even without transport
    EXPECT_EQ(info(file, 6), tr("common.yes"));            // the note needs its own permission
    EXPECT_FALSE(info_table(file)->item(0, 1)->flags() & Qt::ItemIsEditable);

    bring(file, StudentFile::PARENTS_TAB);
    EXPECT_EQ(table(file, "t_parents")->rows_for_export().second.at(0),
              (QStringList{"Alaoui Karim", tr("relation.PERE"), "0611", tr("common.yes"), tr("common.yes"),
                           tr("common.yes")}));
    bring(file, StudentFile::ANNUAL_TAB);
    EXPECT_EQ(column(table(file, "t_annual"), 0), QStringList{"2024-2025"});
    bring(file, StudentFile::GROUPS_TAB);
    ASSERT_EQ(table(file, "t_groups")->rows_for_export().second.size(), 1u);
    EXPECT_EQ(column(table(file, "t_groups"), 1), QStringList{QStringLiteral("Mathématiques")});
    EXPECT_EQ(column(table(file, "t_groups"), 5), QStringList{tr("status.ACTIVE")});
    // The model is checked apart from the export rows, so the one enrolment must be both exported
    // and on display.
    EXPECT_EQ(table(file, "t_groups")->model()->rowCount(), 1);
    bring(file, StudentFile::BILLING_TAB);
    // Registration fee and the monthly dues from September to June, in month order.
    const auto months = column(table(file, "t_dues"), 0);
    // One registration fee and ten months, four from September to December and six from January to
    // June, make 11.
    EXPECT_EQ(months.size(), 11);
    // This compares texts, so the months must be written in a form that sorts as they follow each
    // other. Equal neighbours pass, which lets two dues share a month.
    EXPECT_TRUE(std::is_sorted(months.begin(), months.end()));
    bring(file, StudentFile::PAYMENTS_TAB);
    EXPECT_EQ(column(table(file, "t_payments"), 0), QStringList{paid.numero_recu});
    // The expected line is built from the finance service's own figures, so the test checks that
    // the heading agrees with the service and not that certain amounts are right.
    const auto bal = read([&](db::Session& s) { return billing::fin::balance(s, {eleve}); });
    EXPECT_EQ(balance(file)->text(),
              tr("finance.balance_line", {{"net", ui::components::fmt_money(bal.total_net)},
                                          {"paid", ui::components::fmt_money(bal.total_paid)},
                                          {"rest", ui::components::fmt_money(bal.outstanding())},
                                          {"late", ui::components::fmt_money(bal.total_late)}}));
    bring(file, StudentFile::HISTORY_TAB);
    // The newest entry comes first, as the cancellation test also shows. The payment was made
    // after the enrolment, yet the enrolment is on top, so the payment adds no row above it in the
    // pupil's history.
    EXPECT_EQ(column(table(file, "t_history"), 2).first(),
              ui::components::audit_action_text("INSCRIPTION_GROUPE"));
    // count() includes hidden tabs, so the total stays 9 while the transport tab is out of sight.
    // Hiding it instead of removing it keeps the index constants valid.
    EXPECT_EQ(file_tabs(file)->count(), 9);
    EXPECT_FALSE(file_tabs(file)->isTabVisible(StudentFile::TRANSPORT_TAB));
    // No prompt of any kind was recorded, so none of the tabs read above reported an error.
    EXPECT_EQ(prompts.calls().size(), 0u);
    (void)made;
}

TEST_F(StudentFileTest, HealthRowAndTransportTabFollowPermissionAndSwitch) {
    // The switch is saved before the file is built, so that the file finds it on when it opens.
    write([&](db::Session& s) { services::settings::save_transport_choice(s, actor, true); });
    {
        // The block ends the first file before the stored pupil is changed; the second file below
        // then starts from the new values.
        auto c = ctx({"eleves.sante_voir"});
        StudentFile file(c, eleve);
        EXPECT_EQ(info(file, 6), tr("common.yes") + QStringLiteral(" \u2014 Asthme"));
        EXPECT_TRUE(file_tabs(file)->isTabVisible(StudentFile::TRANSPORT_TAB));
        // This context holds the health permission alone, which does not enable cancelling a
        // registration.
        EXPECT_FALSE(cancel_button(file)->isEnabled());
    }
    write([&](db::Session& s) {
        // The note 'Asthme' stays in the row and only the flag is cleared. The file must therefore
        // follow the flag: a note left behind is not shown, even to a user who may read it.
        s.exec("UPDATE \"ELEVES\" SET souffre_maladie = 0, sexe = 'M' WHERE id = ?", eleve);
    });
    auto c = ctx({"eleves.sante_voir"});
    StudentFile file(c, eleve);
    EXPECT_EQ(info(file, 6), tr("students.no_health_issue"));
    EXPECT_EQ(info(file, 0), tr("students.male"));
}

// The transport tab names the group as everywhere else in the program, after its district.
TEST_F(StudentFileTest, TransportTabNamesTheGroupAfterItsDistrict) {
    namespace ts = services::transport;
    // The set-up acts with these two rights, while the file is opened below with the money
    // permissions, so what the tab shows does not depend on the rights used to create the data.
    const auto manager = actor_with({"transport.gerer", "parametres.gerer"});
    write([&](db::Session& s) {
        services::settings::save_transport_choice(s, manager, true);
        // The group is saved first because the enrolment needs its id. It is given a district and
        // no name, and the tab is expected to show one made from the district: "Hay Riad" becomes
        // "Groupe_transport_Hay_Riad".
        const auto g = ts::save_transport_group(s, manager, district, 10,
                                                optional_money_of(i18n::Value(QStringLiteral("200"))));
        ts::EnrollOptions o;
        o.start = QDate(2024, 10, 1);
        ts::enroll_transport(s, manager, eleve, annee, g.id, QStringLiteral("ALLER_RETOUR"), o);
    });
    auto c = ctx(billing::kMoneyPermissions);
    StudentFile file(c, eleve);
    bring(file, StudentFile::TRANSPORT_TAB);
    EXPECT_EQ(column(table(file, "t_transport"), 0),
              QStringList{QStringLiteral("Groupe_transport_Hay_Riad")});
}

TEST_F(StudentFileTest, CancellationWritesOnlyAfterAReasonAndAYes) {
    const auto made = enrol(eleve, {math_a});
    auto c = ctx(billing::kMoneyPermissions);
    StudentFile file(c, eleve);
    bring(file, StudentFile::GROUPS_TAB);
    // click() does nothing on a disabled button, so without this check the "nothing asked" and
    // "nothing written" expectations below would pass for the wrong reason.
    ASSERT_TRUE(cancel_button(file)->isEnabled());
    // Taken after the enrolment, which leaves its own trace, so any growth from here on could only
    // come from an attempt to cancel.
    const auto journal_size = journal("ELEVES").size();

    cancel_button(file)->click();  // no current row: nothing asked
    EXPECT_EQ(prompts.calls().size(), 0u);

    // The row is chosen by the enrolment's id and stays current through the three refused
    // attempts, which click again without selecting anew.
    table(file, "t_groups")->select_id(made[0].id);
    prompts.answer_text(std::nullopt);  // reason dismissed
    cancel_button(file)->click();
    prompts.answer_text(QStringLiteral("Déménagement")).answer_confirm(false);  // then no
    cancel_button(file)->click();
    prompts.answer_text(QStringLiteral("   ")).answer_confirm(true);  // blank reason refused by the service
    cancel_button(file)->click();
    // The list covers all three attempts. Only the blank reason warns; dismissing the reason or
    // answering no ends quietly.
    EXPECT_EQ(prompts.texts(PromptKind::Warn), QStringList{tr("errors.reason_required")});
    // The status is read from the database and not from the table, so it proves that nothing was
    // stored.
    EXPECT_EQ(row<models::InscriptionGroupe>(made[0].id).statut, QStringLiteral("ACTIVE"));
    EXPECT_EQ(journal("ELEVES").size(), journal_size);

    // Forgets the earlier calls. Otherwise index 0 below would be the dismissed question, and the
    // warning count would still include the blank reason.
    prompts.reset();
    prompts.answer_text(QStringLiteral("Déménagement")).answer_confirm(true);
    cancel_button(file)->click();
    ASSERT_EQ(prompts.count(PromptKind::Warn), 0);
    EXPECT_EQ(prompts.calls(PromptKind::Text).at(0).title, tr("registrations.cancel"));
    EXPECT_EQ(prompts.calls(PromptKind::Text).at(0).text, tr("common.reason"));
    // The question names the student and the group, and its buttons say which way they go.
    const QString asked = prompts.calls(PromptKind::Text).at(0).extra;
    EXPECT_TRUE(asked.contains(row<models::Eleve>(eleve).nom_complet())) << asked.toStdString();
    EXPECT_TRUE(asked.contains(column(table(file, "t_groups"), 0).at(0))) << asked.toStdString();
    EXPECT_EQ(prompts.calls(PromptKind::Text).at(0).items,
              (QStringList{tr("registrations.cancel"), tr("registrations.keep")}));
    EXPECT_EQ(prompts.texts(PromptKind::Confirm), QStringList{tr("registrations.confirm_cancel")});
    // The file is read again: the row, the dues, the balance and the history show the change.
    EXPECT_EQ(column(table(file, "t_groups"), 5), QStringList{tr("status.ANNULEE")});
    // The end date is the day of the fixed clock, in display form.
    EXPECT_EQ(column(table(file, "t_groups"), 3), QStringList{QStringLiteral("15/10/2024")});
    bring(file, StudentFile::BILLING_TAB);
    // At least one due must be marked cancelled; the others may keep their own state, so the whole
    // column is not compared.
    EXPECT_TRUE(column(table(file, "t_dues"), 7).contains(tr("finance.st_ANNULE")));
    bring(file, StudentFile::HISTORY_TAB);
    EXPECT_EQ(column(table(file, "t_history"), 2).first(),
              ui::components::audit_action_text("ANNULATION_INSCRIPTION"));
    bring(file, StudentFile::GROUPS_TAB);

    // The row is still current after the reread and the tab changes. A cancelled registration can
    // be asked about again, and it is the refusal after the yes that stops it, giving the only
    // warning since reset().
    prompts.answer_text(QStringLiteral("encore")).answer_confirm(true);
    cancel_button(file)->click();
    EXPECT_EQ(prompts.texts(PromptKind::Warn), QStringList{tr("errors.already_cancelled")});
}

TEST_F(StudentFileTest, AStudentThatIsGoneLeavesTheFileEmptyAfterOneMessage) {
    auto c = ctx({});
    // No pupil has this id. The dialog is still built with its widgets, so the checks below find
    // them empty and not missing.
    StudentFile file(c, 999999);
    EXPECT_EQ(prompts.count(PromptKind::Critical), 1);
    EXPECT_TRUE(file.windowTitle().isEmpty());
    EXPECT_TRUE(file_header(file)->text().isEmpty());
    EXPECT_EQ(info_table(file)->rowCount(), 0);
}

// Opening the file reads the heading and the tab in front; another tab reads when it comes to the
// front, so a table that cannot be read troubles only its own tab.
TEST_F(StudentFileTest, OnlyTheTabInFrontIsRead) {
    enrol(eleve, {math_a});
    auto c = ctx(billing::kMoneyPermissions);
    // Renaming the table makes the dues unreadable and leaves the rest of the database working. It
    // comes after the enrolment, which has to write those dues.
    write([](db::Session& s) { s.exec("ALTER TABLE ECHEANCES RENAME TO GONE"); });
    StudentFile file(c, eleve);
    // Opening reports nothing, so neither the heading nor the first tab depends on the dues table.
    EXPECT_EQ(prompts.count(PromptKind::Critical), 0);
    bring(file, StudentFile::GROUPS_TAB);
    EXPECT_EQ(prompts.count(PromptKind::Critical), 0);
    EXPECT_EQ(table(file, "t_groups")->model()->rowCount(), 1);
    bring(file, StudentFile::BILLING_TAB);
    EXPECT_EQ(prompts.count(PromptKind::Critical), 1);
    write([](db::Session& s) { s.exec("ALTER TABLE GONE RENAME TO ECHEANCES"); });
    // Going to another tab and back is what asks for the read again, since selecting the tab
    // already in front signals no change.
    bring(file, StudentFile::HISTORY_TAB);
    bring(file, StudentFile::BILLING_TAB);
    // Still the one message from the failed read. The failure did not mark the tab as read, so
    // coming back tried again and filled its 11 rows.
    EXPECT_EQ(prompts.count(PromptKind::Critical), 1);
    EXPECT_EQ(table(file, "t_dues")->model()->rowCount(), 11);
}

// A tab's table is made when the tab is first read: a file opens with none but the tab in front's.
TEST_F(StudentFileTest, ATabsTableIsMadeOnItsFirstShow) {
    enrol(eleve, {math_a});
    auto c = ctx(billing::kMoneyPermissions);
    StudentFile file(c, eleve);
    // findChild gives null when no such table exists, so absence can be tested as a plain result.
    const auto made = [&](const char* name) {
        return file.findChild<ui::components::DataTable*>(QString::fromLatin1(name)) != nullptr;
    };
    EXPECT_EQ(file_tabs(file)->currentIndex(), StudentFile::INFO_TAB);  // in front, filled by the heading
    EXPECT_FALSE(made("t_parents"));
    EXPECT_FALSE(made("t_groups"));
    EXPECT_FALSE(made("t_history"));
    EXPECT_EQ(file.findChild<ui::components::DataTable*>(QStringLiteral("t_groups")), nullptr);
    bring(file, StudentFile::GROUPS_TAB);
    EXPECT_TRUE(made("t_groups"));
    EXPECT_EQ(table(file, "t_groups")->model()->rowCount(), 1);
    // Showing the groups tab made its own table and no other.
    EXPECT_FALSE(made("t_history"));
}

// The details column shows the values as the rest of the program does: yes and no in words, the
// dash for nothing, dates, moments and amounts in their display forms, a change as its two values.
TEST(StudentFileDetails, AuditDetailsReadAsTheProgramShowsValues) {
    using ui::components::fmt_money;
    const QString dash = QStringLiteral("\u2014");
    const auto change = [](const QString& before, const QString& after) {
        return tr("audit.change", {{"before", before}, {"after", after}});
    };
    // Text that is not a JSON object, an array included, is shown unchanged. In an object, null
    // and the empty text both become the dash, and members keep their written order: "ok" comes
    // before "non", which sorting would reverse. The text "350.00" is shown as an amount while the
    // number 3 stays plain, and nested lists and objects go in parentheses.
    const struct {
        const char* raw;
        QString shown;
    } cases[] = {
        {"", QString()},
        {"pas du json", QStringLiteral("pas du json")},
        {R"(["not", "an object"])", QStringLiteral(R"(["not", "an object"])")},
        {R"({"motif": "Déménagement", "n": 3, "ok": true, "non": false, "x": null, "vide": ""})",
         QStringLiteral("motif: Déménagement, n: 3, ok: %1, non: %2, x: %3, vide: %3")
             .arg(tr("common.yes"), tr("common.no"), dash)},
        {R"({"nom": {"avant": "Alaoui", "apres": "Alaoui-Idrissi"}})",
         QStringLiteral("nom: ") + change(QStringLiteral("Alaoui"), QStringLiteral("Alaoui-Idrissi"))},
        {R"({"date_naissance": {"avant": null, "apres": "2012-03-05"}})",
         QStringLiteral("date_naissance: ") + change(dash, QStringLiteral("05/03/2012"))},
        {R"({"beneficie_transport": {"avant": false, "apres": true}})",
         QStringLiteral("beneficie_transport: ") + change(tr("common.no"), tr("common.yes"))},
        {R"({"groupe": "MATH-A", "tarif": "350.00", "reduction": "0.00"})",
         QStringLiteral("groupe: MATH-A, tarif: %1, reduction: %2")
             .arg(fmt_money(Decimal(350)), fmt_money(Decimal(0)))},
        {R"({"le": "2024-10-15T10:05:00"})", QStringLiteral("le: 15/10/2024 10:05")},
        {R"({"ids": [1, "a", false], "sous": {"x": 1, "y": true}})",
         QStringLiteral("ids: (1, a, %1), sous: (x: 1, y: %2)").arg(tr("common.no"), tr("common.yes"))},
    };
    // The raw texts hold accented letters as UTF-8 bytes, so they are decoded as such before the
    // call.
    for (const auto& c : cases)
        EXPECT_EQ(ui::students::history_details(QString::fromUtf8(c.raw)), c.shown) << c.raw;
}

// In Arabic every column of the billing tab, the due date included, is in view without scrolling.
TEST_F(StudentFileTest, TheBillingColumnsAreInViewInArabic) {
    enrol(eleve, {math_a});
    // Declared before the file, so that its headers and layout are made in Arabic.
    const CatalogueLanguage speaking(QStringLiteral("ar"));
    auto c = ctx(billing::kMoneyPermissions);
    StudentFile file(c, eleve);
    file.show();
    bring(file, StudentFile::BILLING_TAB);
    // The table is made when its tab comes to the front, so pending layout work has to finish
    // before positions are measured.
    settle();
    const auto* header = table(file, "t_dues")->view()->horizontalHeader();
    const int due_date = 6, width = table(file, "t_dues")->view()->viewport()->width();
    // Ties index 6 to its title: if the columns are reordered, this fails instead of the checks
    // below measuring another column.
    EXPECT_EQ(header->model()->headerData(due_date, Qt::Horizontal).toString(), tr("finance.due_date"));
    // The left edge must not be negative and the right edge must not pass the viewport. With a
    // width of 800, a section at 700 that is 120 wide ends at 820 and fails.
    EXPECT_GE(header->sectionViewportPosition(due_date), 0);
    EXPECT_LE(header->sectionViewportPosition(due_date) + header->sectionSize(due_date), width);
    // length() is the sum of all sections, so this covers the other columns too: they fit together
    // without a horizontal scroll.
    EXPECT_LE(header->length(), width);
}

}  // namespace
}  // namespace darsova::testing
