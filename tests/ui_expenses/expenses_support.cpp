/*
 * Implements the shared fixture: each helper hands a lambda to the base fixture's read or write,
 * so test bodies deal in ids and rows and never hold a session. SetUp stores in admin an actor
 * with every permission; the later writes that go through services act as it, while context makes
 * another actor for the screen under test. Categories and payment modes are named by code and
 * looked up at each call, so a test follows what the database holds at that moment. Helpers that
 * need such an id fetch it before they open their own write.
 */
#include "expenses_support.h"

#include <QDir>
#include <QFile>

#include "darsova/database/base.h"
#include "darsova/services/driver_pay/pay_months.h"
#include "darsova/services/drivers/drivers.h"
#include "darsova/services/expenses/expenses.h"
#include "darsova/services/settings/settings.h"
#include "darsova/services/staff/staff.h"
#include "darsova/services/staff_pay/pay_months.h"
#include "support/actors.h"
#include "support/money_text.h"

namespace darsova::testing::expenses_ui {

namespace {

// Called for its effect while the globals are initialised, before main; nothing reads the pointer,
// hence maybe_unused.
[[maybe_unused]] const auto* const registered = install_offscreen_app("test_ui_expenses");

}  // namespace

// The flag is set ahead of the base SetUp so that it is already in place when that runs. The admin
// comes last because creating it writes to the database.
void ExpenseScreenTest::SetUp() {
    with_curriculum_ = false;
    DatabaseTest::SetUp();
    admin =
        write([](db::Session& s) { return make_actor(s, every_permission(), QStringLiteral("admin_test")); });
}

ui::components::AppContext ExpenseScreenTest::context(const std::set<QString>& permissions) {
    return {write([&](db::Session& s) { return numbered_actor(s, permissions); }), std::nullopt};
}

Id ExpenseScreenTest::category(const QString& code) {
    return category_row(code).id;
}

// The code has to exist, since at(0) has no row to return from an empty result.
models::CategorieDepense ExpenseScreenTest::category_row(const QString& code) {
    return read([&](db::Session& s) {
        return db::select<models::CategorieDepense>(s, "WHERE code = ?", code).at(0);
    });
}

models::CategorieDepense ExpenseScreenTest::category_row_by_id(Id id) {
    return read([&](db::Session& s) { return db::get<models::CategorieDepense>(s, id); });
}

// No fallback as in count: the code must exist. Whether the mode is active is not looked at, so a
// withdrawn one is still found.
Id ExpenseScreenTest::mode(const QString& code) {
    return read([&](db::Session& s) {
        return *s.scalar<long long>("SELECT id FROM MODES_PAIEMENT WHERE code = ?", code);
    });
}

Id ExpenseScreenTest::add_expense(const QString& code, const char* amount, const QDate& day,
                                  const QString& description, const QString& beneficiary,
                                  const std::optional<QString>& receipt) {
    services::expenses::ExpenseData d;
    d.categorie_id = category(code);
    d.montant = money_of(QString::fromLatin1(amount));
    d.date_depense = day;
    d.description = description;
    d.beneficiaire = beneficiary;
    d.justificatif = receipt;
    return write([&](db::Session& s) { return services::expenses::save_expense(s, admin, d).id; });
}

// The user is filled in by hand because no service does it here. The identifier is read from d
// after the insert, which sets it.
Id ExpenseScreenTest::insert_expense(Id category_id, const char* amount, const QDate& day,
                                     std::optional<Id> mode_id) {
    return write([&](db::Session& s) {
        models::Depense d;
        d.categorie_id = category_id;
        d.montant = Money::of(Decimal::from_string(amount));
        d.date_depense = day;
        d.mode_paiement_id = mode_id;
        d.utilisateur_id = admin.id;
        db::insert(s, d);
        return d.id;
    });
}

models::Depense ExpenseScreenTest::expense(Id id) {
    return read([&](db::Session& s) { return db::get<models::Depense>(s, id); });
}

// The counter gives each driver of a test its own cin: D1 for the first call, D2 for the second.
void ExpenseScreenTest::driver_advance(const char* amount, const QDate& day) {
    const Id cash = mode(QStringLiteral("ESPECES"));
    write([&](db::Session& s) {
        services::drivers::DriverData d;
        d.nom = QStringLiteral("Chafik");
        d.prenom = QStringLiteral("Omar");
        d.cin = QStringLiteral("D%1").arg(++drivers_);
        d.telephone = QStringLiteral("0600000000");
        const Id driver = services::drivers::save_driver(s, admin, d).id;
        services::driver_pay::ledger.record_advance(s, admin, driver, money_of(QString::fromLatin1(amount)),
                                                    cash, day);
    });
}

void ExpenseScreenTest::staff_advance(const QString& category, const char* amount, const QDate& day) {
    const Id cash = mode(QStringLiteral("ESPECES"));
    write([&](db::Session& s) {
        services::staff::StaffData d;
        d.categorie = category;
        d.salaire_mensuel = optional_money_of(QStringLiteral("3000"));
        d.nom = QStringLiteral("Berrada");
        d.prenom = QStringLiteral("Sara");
        const Id staff = services::staff::save_staff(s, admin, d).id;
        services::staff_pay::ledger.record_advance(s, admin, staff, money_of(QString::fromLatin1(amount)),
                                                   cash, day);
    });
}

void ExpenseScreenTest::set_transport(bool on) {
    write([&](db::Session& s) { services::settings::save_transport_choice(s, admin, on); });
}

// An empty result counts as 0, so callers can compare without a null check.
long long ExpenseScreenTest::count(const QString& sql) {
    return read([&](db::Session& s) { return s.scalar<long long>(sql.toStdString()).value_or(0); });
}

void ExpenseScreenTest::exec(const QString& sql) {
    write([&](db::Session& s) { s.exec(sql.toStdString()); });
}

// An existing file of the same name is overwritten. The caller can read the file at once, because
// f goes out of scope on return and its destructor flushes and closes it.
QString ExpenseScreenTest::file_with(const QString& name, const QByteArray& bytes) {
    const QString folder = QDir(data_->path()).filePath(QStringLiteral("picked"));
    QDir().mkpath(folder);
    const QString path = QDir(folder).filePath(name);
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    return path;
}

}  // namespace darsova::testing::expenses_ui
