/*
 * Sets up expense tests in which "today" never moves. SetUp() prepares the base, then fixes the
 * clock, then makes the actor, and TearDown() undoes the clock before the base. Expenses are
 * described by data(), stored by save() and read back by stored(), while expense() does the first
 * two in one call. Receipts start in a separate temporary folder and are looked for under the data
 * folder by year.
 */
#pragma once
// A seeded database with a fixed "now" (14 March 2025, 09:30:05), an actor holding every expense
// permission, and short builders over the expense service. Shared by the expense and money-out
// journal tests.
#include <gtest/gtest.h>

#include <QDate>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <memory>
#include <set>

#include "darsova/database/base.h"
#include "darsova/database/models/admin.h"
#include "darsova/database/models/finance.h"
#include "darsova/foundation/clock.h"
#include "darsova/services/expenses/expenses.h"
#include "test_pedagogy_fixture.h"

namespace darsova::testing::expenses {

namespace es = services::expenses;

inline const std::set<QString> kExpensePermissions = {"depenses.voir", "depenses.gerer", "depenses.annuler"};
// Both the fixed clock and the default expense day use this date, so an expense built without a
// day is dated today.
inline const QDate kToday(2025, 3, 14);

class ExpenseTest : public StructureTest {
  protected:
    void SetUp() override {
        StructureTest::SetUp();
        // Fixed before the actor is made, so that whatever actor_with() dates already sees this
        // time.
        clock_ = std::make_unique<clock::FixedClock>(clock::wall(kToday, QTime(9, 30, 5)));
        actor = actor_with(kExpensePermissions);
    }
    void TearDown() override {
        // Left to the destructor, the clock would outlive the base's TearDown().
        clock_.reset();
        StructureTest::TearDown();
    }

    Id category(const QString& code) {
        return read([&](db::Session& s) {
            return *s.scalar<long long>("SELECT id FROM \"CATEGORIES_DEPENSES\" WHERE code = ?", code);
        });
    }
    models::CategorieDepense category_row(Id id) {
        return read([&](db::Session& s) { return db::get<models::CategorieDepense>(s, id); });
    }
    models::CategorieDepense save_category(const QString& code, const QString& fr, const QString& ar = {},
                                           bool active = true, std::optional<Id> id = std::nullopt) {
        return write([&](db::Session& s) { return es::save_category(s, actor, code, fr, ar, active, id); });
    }
    // Static and without a session: the category id has to be looked up beforehand. Passing
    // std::nullopt as the day leaves the expense undated, for tests of a missing date.
    static es::ExpenseData data(Id category_id, const i18n::Value& amount = "100",
                                const std::optional<QDate>& day = kToday) {
        es::ExpenseData d;
        d.categorie_id = category_id;
        d.montant = money_of(amount);
        d.date_depense = day;
        return d;
    }
    models::Depense save(const es::ExpenseData& d, std::optional<Id> id = std::nullopt) {
        return write([&](db::Session& s) { return es::save_expense(s, actor, d, id); });
    }
    Id expense(const char* code = "LOYER", const i18n::Value& amount = "100", const QDate& day = kToday) {
        // The category is read before save() opens its write session. By default this is a LOYER
        // expense of 100 on 14 March 2025.
        return save(data(category(code), amount, day)).id;
    }
    // Reads the row again in a session of its own, so a test sees what the database holds and not
    // the object save() returned.
    models::Depense stored(Id id) {
        return read([&](db::Session& s) { return db::get<models::Depense>(s, id); });
    }
    void cancel(Id id, const QString& reason = "erreur") {
        write([&](db::Session& s) { es::cancel_expense(s, actor, id, reason); });
    }
    Id mode(const char* code) {
        return read([&](db::Session& s) {
            return *s.scalar<long long>("SELECT id FROM \"MODES_PAIEMENT\" WHERE code = ?", QString(code));
        });
    }
    // The latest audit record of this action.
    models::JournalAudit last_audit(const char* action) {
        return read([&](db::Session& s) {
            // The highest id counts as the latest, which holds even though the fixed clock can
            // give several records the same time. At least one record must exist, as the result is
            // dereferenced directly.
            return *db::select_one<models::JournalAudit>(s, "WHERE action = ? ORDER BY id DESC LIMIT 1",
                                                         QString(action));
        });
    }
    long long count(const char* table) {
        return read([&](db::Session& s) {
            return *s.scalar<long long>(std::string("SELECT COUNT(*) FROM \"") + table + "\"");
        });
    }
    // Returns the whole error, caught outside the write session, so that both key and parameters
    // can be checked.
    template <class Fn>
    darsova::BusinessError refusal(Fn&& fn) {
        return business_error([&] { write([&](db::Session& s) { fn(s); }); });
    }
    // A file outside the data folder holding `bytes`.
    QString source(const QString& name, const QByteArray& bytes = QByteArray("%PDF-1.4 receipt")) {
        const QString path = QDir(sources_.path()).filePath(name);
        QFile f(path);
        // The file is closed when f goes out of scope, so the bytes are written out before the
        // path reaches a service.
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    // Only builds the path, for example attachments/depenses/2025, and creates nothing.
    QString receipts_folder(int year) {
        return QDir(data_->path()).filePath(QStringLiteral("attachments/depenses/") + QString::number(year));
    }
    // Every entry of a year's folder, hidden ones included.
    QStringList folder_entries(int year) {
        // Hidden and system entries are listed too, so a leftover temporary copy or broken link
        // would show up. A missing folder gives an empty list.
        return QDir(receipts_folder(year))
            .entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::Dirs | QDir::NoDotAndDotDot,
                       QDir::Name);
    }

    std::unique_ptr<clock::FixedClock> clock_;
    QTemporaryDir sources_;
};

}  // namespace darsova::testing::expenses
