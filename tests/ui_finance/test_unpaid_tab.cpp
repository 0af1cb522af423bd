// The unpaid dues tab: its filters and summary, the months of the selected year, the collection
// callback, the prepared messages (the messaging service's address, the selected due only, a due
// paid since, no phone, no row, a fixed number of statements per message), the statement and the
// export.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "darsova/config.h"
#include "darsova/database/stored_codes.h"
#include "darsova/i18n/bidi.h"
#include "darsova/i18n/translation.h"
#include "darsova/services/finance/billing.h"
#include "darsova/services/finance/due_categories.h"
#include "darsova/services/finance/whatsapp.h"
#include "darsova/services/pedagogy/structure.h"
#include "darsova/ui/components/background_task.h"
#include "darsova/ui/components/status_texts.h"
#include "darsova/ui/components/widgets.h"
#include "darsova/ui/modules/finance/unpaid_tab.h"
#include "finance_support.h"
#include "support/statement_count.h"
#include "unpaid_view.h"

namespace darsova::testing {
namespace {

using i18n::tr;
using ui::components::fmt_money;
using ui::components::PromptKind;
using ui::finance::UnpaidTab;

class UnpaidTabTest : public FinanceScreenTest {
  protected:
    // Sara owes two dues (one late), Omar one, due on the 5th of their months; today is 10 January.
    void SetUp() override {
        FinanceScreenTest::SetUp();
        sara = pupil("Alaoui", "Sara", QStringLiteral("0611223344"));
        omar = pupil("Bennani", "Omar");
        sara_dec = due(sara, "2024-12", "100.00");
        sara_feb = due(sara, "2025-02", "60.00", "TRANSPORT");
        omar_feb = due(omar, "2025-02", "70.00");
    }
    ui::components::AppContext all() {
        auto permissions = billing::kMoneyPermissions;
        permissions.insert({"finances.voir", "documents.voir", "documents.exporter"});
        return ctx(permissions);
    }
    Id sara = 0, omar = 0, sara_dec = 0, sara_feb = 0, omar_feb = 0;
    std::vector<std::pair<QString, Id>> collected;
    UnpaidTab::Collect record() {
        return [this](const QString& kind, std::int64_t id) { collected.emplace_back(kind, id); };
    }
};

TEST_F(UnpaidTabTest, FiltersMonthsAndSummary) {
    auto c = all();
    UnpaidTab tab(c, record());
    tab.refresh();
    ui::components::wait_for_background();
    EXPECT_EQ(unpaid(tab).year->currentData().toLongLong(), annee);
    ASSERT_EQ(unpaid(tab).month->count(), 11) << "all months, then September to June";
    EXPECT_EQ(unpaid(tab).month->itemText(1), "2024-09");
    EXPECT_EQ(unpaid(tab).month->itemText(10), "2025-06");
    EXPECT_EQ(column(*unpaid(tab).table, 0), (QStringList{"EL-000001", "EL-000001", "EL-000002"}));
    EXPECT_EQ(unpaid(tab).summary->text(),
              tr("finance.unpaid_summary", {{"total", fmt_money(Decimal(230))}, {"n", 3}, {"students", 2}}));

    unpaid(tab).late->setChecked(true);  // only the due of December is late
    ui::components::wait_for_background();
    EXPECT_EQ(column(*unpaid(tab).table, 4), QStringList{"2024-12"});
    unpaid(tab).late->setChecked(false);
    ui::components::wait_for_background();
    unpaid(tab).cat->setCurrentIndex(unpaid(tab).cat->findData(QStringLiteral("TRANSPORT")));
    ui::components::wait_for_background();
    EXPECT_EQ(column(*unpaid(tab).table, 5), QStringList{tr("finance.cat_TRANSPORT")});
    unpaid(tab).cat->setCurrentIndex(0);
    ui::components::wait_for_background();
    unpaid(tab).month->setCurrentIndex(unpaid(tab).month->findData(QStringLiteral("2025-02")));
    ui::components::wait_for_background();
    EXPECT_EQ(column(*unpaid(tab).table, 1), (QStringList{"Alaoui Sara", "Bennani Omar"}));
}

TEST_F(UnpaidTabTest, AFilterChangedWhileTheListIsReadIsListedOnceThatReadIsDone) {
    auto c = all();
    UnpaidTab tab(c, record());
    tab.refresh();
    unpaid(tab).late->setChecked(true);  // before the first read is handed back
    ui::components::wait_for_background();
    EXPECT_EQ(prompts.calls().size(), 0u);  // not refused as a second task
    EXPECT_EQ(column(*unpaid(tab).table, 4), QStringList{"2024-12"});
}

// What each column shows of a due, in both languages: in Arabic a group's name stays left to
// right on screen, and is exported without its marks.
TEST_F(UnpaidTabTest, EveryColumnShowsTheDueInEitherLanguage) {
    const auto plain = [](const QString& text) { return i18n::strip_bidi(text); };  // as a row reads
    const Id father = guardian("Alaoui", "Karim", QStringLiteral("0655667788"));
    link(sara, father, true);
    const Id group_due = due(sara, "2025-03", "60.00", "SCOLARITE", "Groupe Maths 1");
    pay_due(sara, group_due, "20.00");
    for (const char* language : {"fr", "ar"}) {
        SCOPED_TRACE(language);
        i18n::set_language(QString::fromLatin1(language));
        auto c = all();
        UnpaidTab tab(c, record());
        tab.refresh();
        ui::components::wait_for_background();
        unpaid(tab).table->select_id(group_due);
        EXPECT_EQ(unpaid(tab).table->selected_text(0), "EL-000001");
        QStringList shown;
        for (int col = 0; col < 12; ++col) shown << unpaid(tab).table->selected_text(col);
        EXPECT_EQ(shown,
                  (QStringList{"EL-000001", "Alaoui Sara", "Alaoui Karim", "0655667788", "2025-03",
                               services::finance::due_category_label("SCOLARITE"), "Groupe Maths 1",
                               plain(fmt_money(Decimal(60))), plain(fmt_money(Decimal(20))),
                               plain(fmt_money(Decimal(40))), ui::components::fmt_date(QDate(2025, 3, 5)),
                               ui::components::due_status_text(QString::fromLatin1(status::PARTIEL))}));
        const QModelIndex label = unpaid(tab).table->view()->currentIndex().siblingAtColumn(6);
        EXPECT_EQ(label.data().toString(), QLatin1String(language) == "ar"
                                               ? QStringLiteral("\u202AGroupe Maths 1\u202C")
                                               : QStringLiteral("Groupe Maths 1"));
        i18n::set_language(QStringLiteral("fr"));
    }
}

// Reloads as they come while the list is shown: a due paid at the cash desk, another year chosen
// and back. Each shows the dues read then, the selected due kept while it is listed.
TEST_F(UnpaidTabTest, EachReloadShowsTheDuesOfItsYearAndKeepsTheSelection) {
    const Id next_year = write([&](db::Session& s) {
        return services::pedagogy::save_school_year(s, actor, "2025-2026", QDate(2025, 9, 1),
                                                    QDate(2026, 6, 30), 5, money_of("200"))
            .id;
    });
    const Id later = write([&](db::Session& s) {
        const auto year = db::get<models::AnneeScolaire>(s, next_year);
        return services::finance::add_due(s, year, omar, "2025-10", "EXCEPTIONNEL", "Frais",
                                          money_of("90.00"), Money())
            ->id;
    });
    auto c = all();
    UnpaidTab tab(c, record());
    tab.refresh();
    ui::components::wait_for_background();
    unpaid(tab).table->select_id(omar_feb);
    pay_due(sara, sara_dec, "100.00");
    tab.refresh();  // as the frame does once the cash desk has written
    ui::components::wait_for_background();
    EXPECT_EQ(column(*unpaid(tab).table, 4), (QStringList{"2025-02", "2025-02"}));
    EXPECT_EQ(unpaid(tab).table->selected_id().toLongLong(), omar_feb);

    unpaid(tab).year->setCurrentIndex(unpaid(tab).year->findData(QVariant::fromValue<qlonglong>(next_year)));
    ui::components::wait_for_background();
    EXPECT_EQ(unpaid(tab).month->itemText(1), "2025-09");
    EXPECT_EQ(column(*unpaid(tab).table, 1), QStringList{"Bennani Omar"});
    EXPECT_EQ(unpaid(tab).table->model()->index(0, 0).data(ui::components::ID_ROLE).toLongLong(), later);
    EXPECT_FALSE(unpaid(tab).table->selected_id().isValid());
    EXPECT_EQ(unpaid(tab).summary->text(),
              tr("finance.unpaid_summary", {{"total", fmt_money(Decimal(90))}, {"n", 1}, {"students", 1}}));
    unpaid(tab).table->select_id(later);
    unpaid(tab).btn_collect->click();
    EXPECT_EQ(collected, (std::vector<std::pair<QString, Id>>{{"E", omar}}));

    unpaid(tab).year->setCurrentIndex(unpaid(tab).year->findData(QVariant::fromValue<qlonglong>(annee)));
    ui::components::wait_for_background();
    EXPECT_EQ(column(*unpaid(tab).table, 0), (QStringList{"EL-000001", "EL-000002"}));
    unpaid(tab).table->view()->sortByColumn(9, Qt::DescendingOrder);  // by what is left to pay
    EXPECT_EQ(column(*unpaid(tab).table, 9), (QStringList{fmt_money(Decimal(70)), fmt_money(Decimal(60))}));
}

TEST_F(UnpaidTabTest, CollectHandsTheStudentToTheCashDesk) {
    auto c = ctx({"finances.voir"});
    UnpaidTab limited(c, record());
    EXPECT_FALSE(unpaid(limited).btn_collect->isEnabled());
    EXPECT_TRUE(unpaid(limited).btn_late_message->isEnabled());
    EXPECT_FALSE(unpaid(limited).btn_pdf->isEnabled());

    auto full = all();
    UnpaidTab tab(full, record());
    tab.refresh();
    ui::components::wait_for_background();
    unpaid(tab).btn_collect->click();  // no row: nothing
    EXPECT_TRUE(collected.empty());
    unpaid(tab).table->select_id(omar_feb);
    unpaid(tab).btn_collect->click();
    EXPECT_EQ(collected, (std::vector<std::pair<QString, Id>>{{"E", omar}}));
}

TEST_F(UnpaidTabTest, MessagesNameTheSelectedDueOnTheServicesAddress) {
    auto c = all();
    UnpaidTab tab(c, record());
    tab.refresh();
    ui::components::wait_for_background();
    unpaid(tab).btn_late_message->click();
    EXPECT_EQ(prompts.texts(PromptKind::Info), QStringList{tr("finance.select_due")});

    unpaid(tab).table->select_id(sara_feb);
    unpaid(tab).btn_reminder->click();
    ASSERT_EQ(prompts.calls(PromptKind::OpenUrl).size(), 1u);
    const QString url = prompts.calls(PromptKind::OpenUrl)[0].text;
    EXPECT_TRUE(url.startsWith(QString(services::finance::CHAT_BASE_URL) + "212611223344?text="))
        << url.toStdString();
    const QString text = QUrl::fromPercentEncoding(url.section("?text=", 1).toUtf8());
    EXPECT_EQ(text,
              services::finance::month_start_text("Alaoui Sara", "2025-02", Money(60), "05/02/2025", ""));

    // Paid at the cash desk since the list was read: nothing opens, nothing is said.
    pay_due(sara, sara_feb, "60.00");
    unpaid(tab).btn_late_message->click();
    EXPECT_EQ(prompts.calls(PromptKind::OpenUrl).size(), 1u);
    EXPECT_EQ(prompts.count(PromptKind::Warn), 0);

    unpaid(tab).table->select_id(omar_feb);  // Omar has no telephone
    unpaid(tab).btn_late_message->click();
    EXPECT_EQ(prompts.texts(PromptKind::Warn), QStringList{tr("whatsapp.no_phone")});
}

// A message reads the selected due afresh without reading the whole list again.
TEST_F(UnpaidTabTest, AMessageReadsAFixedNumberOfStatements) {
    auto c = all();
    UnpaidTab tab(c, record());
    tab.refresh();
    ui::components::wait_for_background();
    const auto statements = [&] {
        tab.refresh();
        ui::components::wait_for_background();
        unpaid(tab).table->select_id(sara_feb);
        return statements_run([&] { tab.whatsapp(QStringLiteral("reminder")); });
    };
    const int few = statements();
    for (int i = 0; i < 15; ++i) due(pupil("Eleve", QString("N%1").arg(i)), "2025-01", "10.00");
    EXPECT_EQ(statements(), few);
    EXPECT_EQ(prompts.count(PromptKind::OpenUrl), 2);
}

TEST_F(UnpaidTabTest, StatementAndExport) {
    auto c = all();
    UnpaidTab tab(c, record());
    tab.refresh();
    ui::components::wait_for_background();
    unpaid(tab).table->search()->setText(
        "Omar");  // the export keeps to the rows shown, the statement does not
    QTemporaryDir dir;
    prompts.answer_file(dir.filePath("impayes.pdf"));
    unpaid(tab).btn_pdf->click();
    ui::components::wait_for_background();  // the document is built off the window's thread
    EXPECT_TRUE(QFile::exists(dir.filePath("impayes.pdf")));
    EXPECT_EQ(*read([](db::Session& s) {
        return s.scalar<QString>(
            "SELECT details FROM \"JOURNAL_AUDIT\" WHERE action = 'IMPRESSION' AND entite = 'ECHEANCES'");
    }),
              R"({"document": "impayes", "lignes": 3})");

    prompts.answer_file(dir.filePath("impayes.xlsx"));
    unpaid(tab).btn_export->click();
    ui::components::wait_for_background();  // the document is built off the window's thread
    EXPECT_TRUE(QFile::exists(dir.filePath("impayes.xlsx")));
    EXPECT_EQ(prompts.calls(PromptKind::SaveFile)[1].text,
              QDir(config::data_dir()).filePath(QStringLiteral("exports/impayes.xlsx")));
    EXPECT_EQ(*read([](db::Session& s) {
        return s.scalar<QString>(
            "SELECT details FROM \"JOURNAL_AUDIT\" WHERE action = 'EXPORT' AND entite = 'ECHEANCES'");
    }),
              R"({"fichier": "impayes.xlsx", "lignes": 1})");
}

}  // namespace
}  // namespace darsova::testing
