// The audit journal viewer: the period of whole days, the two filter lists, the typed text taken
// literally, the cap with the count of what matched, and the readable details.
#include <gtest/gtest.h>

#include "audit_view.h"
#include "darsova/foundation/clock.h"
#include "darsova/i18n/bidi.h"
#include "darsova/i18n/translation.h"
#include "darsova/services/security/audit_reads.h"
#include "darsova/ui/components/background_task.h"
#include "darsova/ui/components/scripted_prompts.h"
#include "darsova/ui/components/status_texts.h"
#include "darsova/ui/modules/users/audit_details.h"
#include "darsova/ui/modules/users/audit_tab.h"
#include "i18n/visual_order.h"
#include "support/actors.h"
#include "support/language_scope.h"
#include "users_support.h"

namespace darsova::testing::users_ui {
namespace {

using ui::components::PromptKind;
using ui::components::ScriptedPrompts;
using ui::users::AuditTab;

const QDate TODAY(2026, 5, 20);

class AuditTabTest : public UsersScreenTest {
  protected:
    void SetUp() override {
        UsersScreenTest::SetUp();
        // The records the set-up wrote lie outside every period below.
        write([](db::Session& s) { s.exec("DELETE FROM JOURNAL_AUDIT"); });
    }
    static QDateTime at(const QDate& d, int h, int m, int sec, int ms = 0) {
        return QDateTime(d, QTime(h, m, sec, ms));
    }
    static QStringList column(const AuditTab& tab, int c) {
        QStringList out;
        for (const auto& r : audit_view(tab).table->rows_for_export().second) out << r.value(c);
        return out;
    }
    // The action column as it reads: each code's text.
    static QStringList shown(const QStringList& codes) {
        QStringList out;
        for (const auto& c : codes) out << ui::components::audit_action_text(c);
        return out;
    }
    static QString table(const char* code) {
        return ui::components::audit_table_text(QString::fromLatin1(code));
    }
    static QStringList items(const QComboBox* combo) {
        QStringList out;
        for (int i = 0; i < combo->count(); ++i) out << combo->itemText(i);
        return out;
    }
    clock::FixedClock fixed{QDateTime(TODAY, QTime(10, 0))};
};

// The period runs from the first day's midnight to the last day's end; a first day after the last
// gives an empty list without a word.
TEST_F(AuditTabTest, ThePeriodHoldsWholeDays) {
    ScriptedPrompts prompts;
    journal(at(TODAY.addDays(-8), 23, 59, 59, 999), "a", "AVANT", "ELEVES");
    journal(at(TODAY.addDays(-7), 0, 0, 0), "a", "PREMIER", "ELEVES");
    journal(at(TODAY, 23, 59, 59, 500), "a", "DERNIER", "ELEVES");
    journal(at(TODAY.addDays(1), 0, 0, 0), "a", "APRES", "ELEVES");
    auto ctx = context(every_permission());
    AuditTab tab(ctx);
    const auto v = audit_view(tab);
    EXPECT_EQ(v.d1->date(), TODAY.addDays(-7));
    EXPECT_EQ(v.d2->date(), TODAY);
    tab.refresh();
    EXPECT_EQ(column(tab, 2), (QStringList{"DERNIER", "PREMIER"}));
    EXPECT_EQ(column(tab, 0).value(1), "13/05/2026 00:00:00");
    v.d1->setDate(TODAY.addDays(1));
    v.btn_search->click();
    ui::components::wait_for_background();
    EXPECT_TRUE(column(tab, 2).isEmpty());
    EXPECT_TRUE(prompts.calls().empty());
}

// The action and table columns read in the user's language: every code the journal writes has
// its text in both catalogues, and a code no catalogue knows is shown as it stands. The table
// filter offers the tables by their names, in their order, and filters by the stored code.
TEST_F(AuditTabTest, ActionsAndTablesAreShownInTheUsersLanguage) {
    ScriptedPrompts prompts;
    journal(at(TODAY, 9, 0, 0), "a", "SAUVEGARDE", "SAUVEGARDES");
    journal(at(TODAY, 9, 1, 0), "a", "CONNEXION", "UTILISATEURS");
    journal(at(TODAY, 9, 2, 0), "a", "CODE_INCONNU", "TABLE_INCONNUE");
    journal(at(TODAY, 9, 3, 0), "a", "CREATION", "ECHEANCES");
    auto ctx = context(every_permission());
    struct Case {
        const char* lang;
        QStringList actions, tables, offered;
    };
    const Case cases[] = {
        {"fr",
         {"Création", "CODE_INCONNU", "Connexion", "Sauvegarde"},
         {QString::fromUtf8("Échéances"), "TABLE_INCONNUE", "Utilisateurs", "Sauvegardes"},
         {"Toutes les tables", QString::fromUtf8("Échéances"), "Sauvegardes", "TABLE_INCONNUE",
          "Utilisateurs"}},
        {"ar",
         {QString::fromUtf8("إنشاء"), "CODE_INCONNU", QString::fromUtf8("تسجيل الدخول"),
          QString::fromUtf8("نسخ احتياطي")},
         {QString::fromUtf8("المستحقات"), "TABLE_INCONNUE", QString::fromUtf8("المستخدمون"),
          QString::fromUtf8("النسخ الاحتياطية")},
         {QString::fromUtf8("جميع الجداول"), QString::fromUtf8("المستحقات"), QString::fromUtf8("المستخدمون"),
          QString::fromUtf8("النسخ الاحتياطية"), "TABLE_INCONNUE"}},
    };
    for (const auto& c : cases) {
        i18n::set_language(c.lang);
        AuditTab tab(ctx);
        const auto v = audit_view(tab);
        tab.refresh();
        EXPECT_EQ(column(tab, 2), c.actions) << c.lang;
        EXPECT_EQ(column(tab, 3), c.tables) << c.lang;
        EXPECT_EQ(items(v.entity), c.offered) << c.lang;
        v.entity->setCurrentIndex(v.entity->findData(QStringLiteral("ECHEANCES")));
        v.btn_search->click();
        ui::components::wait_for_background();
        EXPECT_EQ(column(tab, 3), QStringList{c.tables.first()}) << c.lang;
    }
    i18n::set_language("fr");
    EXPECT_TRUE(prompts.calls().empty());
}

// What is typed is found in the action or the stored details whatever the letter case, and every
// character stands for itself: "%" and "_" are not wildcards.
TEST_F(AuditTabTest, TheSearchTakesTheTextLiterally) {
    ScriptedPrompts prompts;
    const QDateTime when = at(TODAY, 9, 0, 0);
    journal(when, "a", "CREATION", "ELEVES", QStringLiteral(R"({"remise": "50%"})"));
    journal(when, "a", "MODIFICATION", "ELEVES", QStringLiteral(R"({"remise": "500"})"));
    journal(when, "a", "ROLE", "ROLES", QStringLiteral(R"({"code": "ADJ_COMPTA"})"));
    journal(when, "a", "ROLE", "ROLES", QStringLiteral(R"({"code": "ADJXCOMPTA"})"));
    journal(when, "a", "IMPRESSION", "ELEVES", QString::fromUtf8(R"({"nom": "ÉLÈVE Zoé"})"));
    journal(when, "a", "ADRESSE", "ELEVES",
            QStringLiteral(R"({"rue": "STRASSE 5", "dossier": "C:\\dossiers"})"));
    journal(when, "a", "ADRESSE", "PARENTS", QString::fromUtf8(R"({"rue": "Straße 7"})"));
    auto ctx = context(every_permission());
    AuditTab tab(ctx);
    const auto v = audit_view(tab);
    struct Case {
        const char* text;
        QStringList actions;
    };
    const Case cases[] = {
        {"", {"ADRESSE", "ADRESSE", "IMPRESSION", "ROLE", "ROLE", "MODIFICATION", "CREATION"}},
        {"   ", {"ADRESSE", "ADRESSE", "IMPRESSION", "ROLE", "ROLE", "MODIFICATION", "CREATION"}},
        {"creat", {"CREATION"}},
        {"0%", {"CREATION"}},
        {"%", {"CREATION"}},
        {"adj_", {"ROLE"}},
        {"_", {"ROLE"}},
        {"élève zoé", {"IMPRESSION"}},
        {"remise", {"MODIFICATION", "CREATION"}},
        {"straße", {"ADRESSE", "ADRESSE"}},  // folded alike, plain ASCII text or not
        {"\\", {"ADRESSE"}},
        {"ELEVES", {}},  // the table name is not searched
    };
    for (const auto& c : cases) {
        v.text->setText(QString::fromUtf8(c.text));
        v.btn_search->click();
        ui::components::wait_for_background();
        EXPECT_EQ(column(tab, 2), shown(c.actions)) << c.text;
    }
    EXPECT_TRUE(prompts.calls().empty());
}

// The button's search reads off the window's thread (a period may hold a year); what stood there
// goes at once, so that a failed search leaves nothing of another filter in view.
TEST_F(AuditTabTest, TheSearchButtonReadsOffTheWindowsThread) {
    ScriptedPrompts prompts;
    journal(at(TODAY, 9, 0, 0), "a", "CREATION", "ELEVES");
    auto ctx = context(every_permission());
    AuditTab tab(ctx);
    const auto v = audit_view(tab);
    tab.refresh();
    ASSERT_EQ(column(tab, 2), shown({"CREATION"}));
    v.text->setText(QStringLiteral("creat"));
    v.btn_search->click();
    EXPECT_TRUE(ui::components::background_running());
    EXPECT_TRUE(column(tab, 2).isEmpty());
    ui::components::wait_for_background();
    EXPECT_EQ(column(tab, 2), shown({"CREATION"}));
    EXPECT_EQ(v.count->text(), i18n::tr("audit.found", {{QStringLiteral("count"), 1}}));
    EXPECT_TRUE(prompts.calls().empty());
}

// Both lists are refilled at each search and keep their choice while it is offered: every user
// name, disabled accounts included, and only the tables the journal names.
TEST_F(AuditTabTest, TheFiltersOfferWhatExistsAndKeepTheirChoice) {
    ScriptedPrompts prompts;
    const Id karim =
        add_user(QStringLiteral("Karim"), QStringLiteral("karim"), QStringLiteral("SECRETARIAT"));
    write([&](db::Session& s) { services::security::set_user_active(s, admin, karim, false); });
    write([](db::Session& s) { s.exec("DELETE FROM JOURNAL_AUDIT"); });
    journal(at(TODAY, 8, 0, 0), "karim", "CREATION", "ELEVES");
    journal(at(TODAY, 8, 1, 0), "", "CONNEXION_ECHEC", "UTILISATEURS");
    journal(at(TODAY, 8, 2, 0), "admin_test", "PAIEMENT", "PAIEMENTS");
    auto ctx = context(every_permission());
    AuditTab tab(ctx);
    const auto v = audit_view(tab);
    tab.refresh();
    EXPECT_EQ(items(v.entity), (QStringList{i18n::tr("audit.all_entities"), table("ELEVES"),
                                            table("PAIEMENTS"), table("UTILISATEURS")}));
    EXPECT_TRUE(items(v.user).contains("karim"));
    EXPECT_EQ(items(v.user).first(), i18n::tr("audit.all_users"));
    EXPECT_EQ(column(tab, 1), (QStringList{"admin_test", QStringLiteral("—"), "karim"}));

    v.user->setCurrentIndex(v.user->findData(QStringLiteral("karim")));
    EXPECT_EQ(column(tab, 2).size(), 3);  // no search before the button
    v.btn_search->click();
    ui::components::wait_for_background();
    EXPECT_EQ(column(tab, 2), shown({"CREATION"}));
    EXPECT_EQ(v.user->currentData().toString(), QStringLiteral("karim"));
    v.user->setCurrentIndex(0);
    v.entity->setCurrentIndex(v.entity->findData(QStringLiteral("PAIEMENTS")));
    v.btn_search->click();
    ui::components::wait_for_background();
    EXPECT_EQ(column(tab, 2), shown({"PAIEMENT"}));
    EXPECT_EQ(v.entity->currentData().toString(), QStringLiteral("PAIEMENTS"));
}

// The pane under the list holds the current record's details in full, then as stored; a record
// without details, or none chosen, leaves it empty.
TEST_F(AuditTabTest, ThePaneHoldsTheDetailsInFullAndAsStored) {
    ScriptedPrompts prompts;
    const QString stored = QStringLiteral(R"({"type":"AUTO","integrite":true})");
    journal(at(TODAY, 9, 0, 0), "a", "SAUVEGARDE", "SAUVEGARDES", stored);
    journal(at(TODAY, 9, 1, 0), "a", "CONNEXION", "UTILISATEURS");
    auto ctx = context(every_permission());
    AuditTab tab(ctx);
    const auto v = audit_view(tab);
    tab.refresh();
    EXPECT_TRUE(v.detail->toPlainText().isEmpty());
    v.table->view()->selectRow(1);
    EXPECT_EQ(v.detail->toPlainText(), QStringLiteral("Type : AUTO, Intégrité vérifiée : Oui\n") +
                                           i18n::tr("audit.stored") + u' ' + stored);
    v.table->view()->selectRow(0);
    EXPECT_TRUE(v.detail->toPlainText().isEmpty());
    v.table->view()->selectRow(1);
    v.text->setText(QStringLiteral("zzz"));
    v.btn_search->click();
    ui::components::wait_for_background();
    EXPECT_TRUE(v.detail->toPlainText().isEmpty());
    EXPECT_TRUE(prompts.calls().empty());
}

// At most the cap is shown, the newest by identifier first, and the screen says how many matched.
TEST_F(AuditTabTest, TheCapShowsTheNewestAndSaysHowManyMatched) {
    ScriptedPrompts prompts;
    const int cap = services::security::reads::AUDIT_ROW_CAP;
    write([&](db::Session& s) {
        for (int i = 0; i < cap + 3; ++i)
            s.exec(
                "INSERT INTO JOURNAL_AUDIT (horodatage, action, entite, entite_id) VALUES (?, 'X', 'T', ?)",
                QStringLiteral("2026-05-20 09:00:00.000000"), QString::number(i));
    });
    auto ctx = context(every_permission());
    AuditTab tab(ctx);
    const auto v = audit_view(tab);
    tab.refresh();
    const auto ids = column(tab, 4);
    ASSERT_EQ(ids.size(), cap);
    EXPECT_EQ(ids.first(), QString::number(cap + 2));
    EXPECT_EQ(ids.last(), QStringLiteral("3"));
    EXPECT_EQ(v.count->text(), i18n::tr("audit.found_capped", {{QStringLiteral("matched"), cap + 3},
                                                               {QStringLiteral("shown"), cap}}));
    v.text->setText(QStringLiteral("zzz"));
    v.btn_search->click();
    ui::components::wait_for_background();
    EXPECT_EQ(v.count->text(), i18n::tr("audit.found", {{QStringLiteral("count"), 0}}));
}

// Keys read in the user's words where the catalogue has them, values as stored but for yes or no,
// none and a change; in Arabic the members read from the right, each Latin key or value left to
// right and Arabic text as written.
TEST(AuditDetails, ReadsTheStoredObjectAsOneLine) {
    struct Case {
        const char* lang;
        std::optional<QString> raw;
        const char* line;        // without its direction marks
        QStringList from_right;  // Arabic: pieces that must read in this order, from the right
    };
    const QString backup = QStringLiteral(R"({"type": "AUTO", "fichier": "darsova.zip", "integrite": true})");
    const Case cases[] = {
        {"fr", std::nullopt, "", {}},
        {"fr", QString(), "", {}},
        {"fr", QStringLiteral("{}"), "", {}},
        {"fr", backup, "Type : AUTO, Fichier : darsova.zip, Intégrité vérifiée : Oui", {}},
        {"fr",
         QStringLiteral(R"({"zz_inconnu": 1.5, "actif": false, "motif": null, "nom": ""})"),
         "zz_inconnu : 1.5, Actif : Non, Motif : —, Nom : —",
         {}},
        {"fr",
         QStringLiteral(R"({"montant": "250.00", "date": "2026-05-20"})"),
         "Montant : 250.00, Date : 2026-05-20",
         {}},
        {"fr",
         QStringLiteral(R"({"permissions": ["audit.voir", "eleves.voir"]})"),
         "Droits : (audit.voir, eleves.voir)",
         {}},
        {"fr",
         QStringLiteral(R"({"avant": {"note": 12, "motif": "erreur"}})"),
         "Avant : (note : 12, Motif : erreur)",
         {}},
        {"fr",
         QStringLiteral(R"({"salaire": {"avant": "3000.00", "apres": "3200.00"}})"),
         "Salaire : 3000.00 → 3200.00",
         {}},
        {"fr", QStringLiteral("pas du JSON {"), "pas du JSON {", {}},
        {"fr", QStringLiteral("[1, 2]"), "[1, 2]", {}},
        {"ar",
         backup,
         "النوع: AUTO، الملف: darsova.zip، التحقق من السلامة: نعم",
         {"AUTO", "darsova.zip", "نعم"}},
        // Latin keys and values that no Arabic word keeps apart still read member after member.
        {"ar", QStringLiteral(R"({"zz": "V1", "yy": "V2"})"), "zz: V1، yy: V2", {"zz", "V1", "yy", "V2"}},
        {"ar",
         QString::fromUtf8(R"({"nom": "محمد العلوي", "lignes": 42})"),
         "الاسم: محمد العلوي، الأسطر: 42",
         {"42"}},
        {"ar",
         QStringLiteral(R"({"salaire": {"avant": "3000.00", "apres": "3200.00"}})"),
         "الأجر: من 3000.00 إلى 3200.00",
         {"3000.00", "3200.00"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.lang) + " " + c.raw.value_or("<none>").toStdString());
        CatalogueLanguage language(QString::fromLatin1(c.lang));
        const QString line = ui::users::details_line(c.raw);
        EXPECT_EQ(i18n::strip_bidi(line), QString::fromUtf8(c.line));
        const QString shown = visual_rtl(line);
        for (qsizetype i = 1; i < c.from_right.size(); ++i)
            EXPECT_LT(shown.indexOf(visual_rtl(c.from_right[i])),
                      shown.indexOf(visual_rtl(c.from_right[i - 1])))
                << shown.toStdString();
    }
    // An Arabic value reads as written, its words in their order.
    CatalogueLanguage arabic(QStringLiteral("ar"));
    const QString name = QString::fromUtf8("محمد العلوي");
    EXPECT_TRUE(visual_rtl(ui::users::details_line(QString::fromUtf8(R"({"nom": "محمد العلوي"})")))
                    .contains(visual_rtl(name)));
}

}  // namespace
}  // namespace darsova::testing::users_ui
