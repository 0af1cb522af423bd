// A power cut right after the program says a write is done: every writer that hands something to
// a person (a payment and its receipt, a cancellation, a pay settlement and an advance, an
// expense with its receipt, a roll call, a backup's record, a restore, the start-up repair) finds
// after the restart exactly the database it left, which passes its integrity check, and the
// receipt numbering goes on from the last receipt handed over, neither skipping nor reusing one.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "darsova/services/backup/backups.h"
#include "darsova/services/expenses/expenses.h"
#include "darsova/services/finance/ended_dues.h"
#include "darsova/services/finance/transport_rebilling.h"
#include "darsova/services/settings/settings.h"
#include "support/power_cut.h"
#include "test_teacher_pay_fixture.h"

namespace darsova::testing::teacher_pay {
namespace {

namespace bs = services::backup;
namespace att = services::attendance;

// One writer: what it is, and the write it reports as done (after any writes of its own
// preparation, each committed before).
struct Writer {
    const char* name;
    std::function<void(class PowerCutTest&)> write;
};

class PowerCutTest : public TeacherPayTest, public ::testing::WithParamInterface<Writer> {
  protected:
    void SetUp() override {
        // Before the fixture's first connection, so that every file of the database is seen.
        power_ = std::make_unique<PowerCut>();
        TeacherPayTest::SetUp();
        auto all = billing::kMoneyPermissions;
        all.insert(kPayPermissions.begin(), kPayPermissions.end());
        all.insert(kStructurePermissions.begin(), kStructurePermissions.end());
        all.insert({"presences.voir", "presences.saisir", "depenses.voir", "depenses.gerer",
                    "sauvegardes.creer", "sauvegardes.restaurer"});
        actor = actor_with(all);
        eleve = pupil();
        enrolled = enrol(eleve, {math_a}).front().id;
    }
    void TearDown() override {
        TeacherPayTest::TearDown();
        power_.reset();
    }

    // Every row of every table, in the order the database gives them, by table.
    std::map<std::string, std::string> everything() {
        return read([](db::Session& s) {
            std::vector<QString> tables;
            s.each("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name",
                   [&](const db::Statement& row) { tables.push_back(row.column_text(0)); });
            std::map<std::string, std::string> out;
            for (const QString& t : tables) {
                std::string& rows = out[t.toStdString()];
                s.each("SELECT * FROM \"" + t.toStdString() + "\"", [&](const db::Statement& row) {
                    for (int c = 0; c < row.column_count(); ++c)
                        rows +=
                            (row.is_null(c) ? std::string("NULL") : row.column_text(c).toStdString()) + "|";
                    rows += "\n";
                });
            }
            return out;
        });
    }
    // The tables whose rows differ between the two.
    static std::string changed(const std::map<std::string, std::string>& before,
                               const std::map<std::string, std::string>& after) {
        std::string out;
        for (const auto& [table, rows] : before) {
            const auto it = after.find(table);
            if (it == after.end() || it->second != rows) out += table + " ";
        }
        return out;
    }
    std::string integrity() {
        return read(
            [](db::Session& s) { return s.scalar<QString>("PRAGMA integrity_check")->toStdString(); });
    }
    // The power goes the moment the program has said done; the machine starts again.
    int syncs() const { return power_->syncs(); }
    void cut_and_restart() {
        power_->cut();
        db::get_engine().dispose();
        power_->restart();
    }

  public:
    // What the writers use.
    using TeacherPayTest::actor;
    using TeacherPayTest::computed;
    using TeacherPayTest::mode;
    using TeacherPayTest::occurrence;
    using TeacherPayTest::period;
    using TeacherPayTest::prof;
    using TeacherPayTest::read;
    using TeacherPayTest::write;
    models::Paiement payment(const char* amount = "100") { return pay(amount, by_student(eleve)); }
    QString last_receipt() {
        return read([](db::Session& s) {
            return s.scalar<QString>("SELECT numero_recu FROM \"PAIEMENTS\" ORDER BY id DESC LIMIT 1")
                .value_or(QString());
        });
    }
    static QString next_number(const QString& receipt) {
        const qsizetype dash = receipt.lastIndexOf(u'-');
        const QString digits = receipt.mid(dash + 1);
        return receipt.left(dash + 1) +
               QString::number(digits.toLongLong() + 1).rightJustified(digits.size(), u'0');
    }

    Id eleve = 0, enrolled = 0;

  private:
    std::unique_ptr<PowerCut> power_;
};

const Writer kWriters[] = {
    {"payment", [](PowerCutTest& t) { t.payment(); }},
    {"payment_cancelled",
     [](PowerCutTest& t) {
         const Id id = t.payment().id;
         t.write([&](db::Session& s) { billing::fin::cancel_payment(s, t.actor, id, "erreur de saisie"); });
     }},
    {"pay_settlement",
     [](PowerCutTest& t) {
         const Id p = t.period(t.prof, "2024-10");
         t.computed(p, "MENSUEL", "1000");
         t.write([&](db::Session& s) {
             tps::ledger.record_payment(s, t.actor, p, money_of(QString("400")), t.mode(),
                                        QDate(2024, 11, 2));
         });
     }},
    {"pay_advance",
     [](PowerCutTest& t) {
         t.write([&](db::Session& s) {
             tps::ledger.record_advance(s, t.actor, t.prof, money_of(QString("150")), t.mode(),
                                        QDate(2024, 10, 10));
         });
     }},
    {"expense_with_receipt",
     [](PowerCutTest& t) {
         QTemporaryDir sources;
         const QString receipt = QDir(sources.path()).filePath(QStringLiteral("facture.pdf"));
         QFile f(receipt);
         ASSERT_TRUE(f.open(QIODevice::WriteOnly));
         f.write("%PDF-1.4 facture");
         f.close();
         services::expenses::ExpenseData d;
         d.categorie_id = t.read([](db::Session& s) {
             return *s.scalar<long long>("SELECT id FROM \"CATEGORIES_DEPENSES\" WHERE code = 'LOYER'");
         });
         d.montant = money_of(QString("2500"));
         d.date_depense = QDate(2024, 10, 3);
         d.justificatif = receipt;
         t.write([&](db::Session& s) { services::expenses::save_expense(s, t.actor, d); });
     }},
    {"roll_call",
     [](PowerCutTest& t) {
         const Id held = t.occurrence(t.prof, QDate(2024, 10, 14));
         t.write([&](db::Session& s) {
             att::save_attendance(s, t.actor, held, {{t.enrolled, att::Mark{QStringLiteral("ABSENT"), {}}}});
         });
     }},
    {"backup_record",
     [](PowerCutTest& t) { t.write([&](db::Session& s) { bs::create_backup(s, t.actor); }); }},
    {"restore",
     [](PowerCutTest& t) {
         t.payment();
         const QString archive =
             t.write([&](db::Session& s) { return bs::create_backup(s, t.actor).chemin; });
         t.payment("50");
         bs::restore_backup(t.actor, archive);
     }},
    {"start_up_repair",
     [](PowerCutTest& t) {
         // The repairs of the start's second transaction, as the program runs them together.
         t.write([](db::Session& s) {
             billing::fin::repair_unpaid_after_end(s);
             billing::fin::repair_transport_rebilling(s);
         });
     }},
};

TEST_P(PowerCutTest, WhatWasDoneIsThereAfterTheCut) {
    // What the last receipt handed over was, so that numbering is judged across the writer.
    payment("20");
    GetParam().write(*this);
    ASSERT_FALSE(HasFatalFailure());
    const auto done = everything();
    const QString receipt = last_receipt();
    const int synced = syncs();

    cut_and_restart();

    EXPECT_EQ(integrity(), "ok");
    EXPECT_EQ(changed(done, everything()), "") << "writes reached the disk through " << synced << " syncs";
    // The next receipt follows the last one handed over: none given twice, none skipped.
    EXPECT_EQ(payment("10").numero_recu, next_number(receipt));
}

INSTANTIATE_TEST_SUITE_P(EveryWriter, PowerCutTest, ::testing::ValuesIn(kWriters),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace darsova::testing::teacher_pay
