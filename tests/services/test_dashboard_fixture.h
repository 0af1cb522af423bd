/*
 * Lets a test write the rows it needs in plain SQL, load the dashboard for the fixed day and
 * compare its figures as text. The writers here fill tables directly, so nothing works out derived
 * amounts: a test gives the net and paid sums itself and must keep them consistent. Rows that need
 * a user take actor from the base fixture, so its SetUp has to run first.
 */
#pragma once
// A small centre written row by row for the dashboard tests, and a fixed "today" (Wednesday
// 12 March 2025) inside the 2024-2025 school year.
#include <QDate>
#include <QString>
#include <QStringList>
#include <initializer_list>
#include <optional>

#include "darsova/foundation/clock.h"
#include "darsova/services/dashboard/dashboard.h"
#include "darsova/services/dashboard/series.h"
#include "test_pedagogy_fixture.h"

namespace darsova::testing::dashboard {

namespace dash = services::dashboard;

inline const QDate kToday(2025, 3, 12);

class DashboardTest : public StructureTest {
  protected:
    // Built with the fixture object, so it exists before SetUp and until the test object is
    // destroyed. It holds the same day that load passes explicitly.
    clock::FixedClock clock_{QDateTime(kToday, QTime(10, 0))};

    dash::DashboardData load(std::optional<Id> year_id) {
        return read([&](db::Session& s) { return dash::load_dashboard(s, year_id, kToday); });
    }
    // Text lets one list hold counts and amounts side by side; values returns them in the order of
    // the keys asked for.
    static QString value(const dash::DashboardData& d, const char* key) {
        return d.kpi(QString::fromLatin1(key)).text();
    }
    static QStringList values(const dash::DashboardData& d, std::initializer_list<const char*> keys) {
        QStringList out;
        for (const char* key : keys) out << value(d, key);
        return out;
    }

    Id driver(const QString& statut = "ACTIF") {
        return write([&](db::Session& s) {
            // Raised before the insert and used in both code and cin, so the first driver is CH-1
            // with CIN1 and no two in a test share either.
            ++drivers_;
            s.exec(
                "INSERT INTO \"CHAUFFEURS\" (code, nom, prenom, cin, telephone, statut) "
                "VALUES (?, 'Tazi', 'Omar', ?, '0600000000', ?)",
                QStringLiteral("CH-%1").arg(drivers_), QStringLiteral("CIN%1").arg(drivers_), statut);
            return s.last_insert_id();
        });
    }
    void permit(Id driver_id, std::optional<QDate> expires, bool active = true) {
        write([&](db::Session& s) {
            s.exec(
                "INSERT INTO \"PERMIS_CONDUIRE\" (chauffeur_id, numero, date_expiration, actif) "
                "VALUES (?, 'P', ?, ?)",
                driver_id, expires, active);
        });
    }
    // A driver pay month; none for a month not computed yet.
    Id pay_period(const QString& mois, std::optional<QString> net) {
        // The driver is stored by its own write before the next one starts. Each call makes
        // another driver, so two calls for the same month give two people to pay.
        const Id d = driver();
        return write([&](db::Session& s) {
            // The net is stored as given while all its parts are 0; the two are not meant to add
            // up.
            s.exec(
                "INSERT INTO \"PERIODES_PAIE_CHAUFFEURS\" (chauffeur_id, mois, statut, net_du, total_primes, "
                "total_indemnites, total_retenues, cotisations_salariales, cotisations_patronales) "
                "VALUES (?, ?, 'OUVERTE', ?, 0, 0, 0, 0, 0)",
                d, mois, net);
            return s.last_insert_id();
        });
    }
    // Dated on the fixed day and paid by the mode with the lowest id. The amount is not compared
    // with the net, so part payments can be written.
    void settle(Id period_id, const QString& amount, const QString& statut = "VALIDE") {
        write([&](db::Session& s) {
            s.exec(
                "INSERT INTO \"REGLEMENTS_CHAUFFEURS\" (periode_id, date_reglement, montant, "
                "mode_paiement_id, "
                "utilisateur_id, exceptionnel, statut) VALUES (?, ?, ?, (SELECT MIN(id) FROM "
                "\"MODES_PAIEMENT\"), "
                "?, 0, ?)",
                period_id, kToday, amount, actor.id, statut);
        });
    }
    // Writes the payment alone, with no allocation: it counts as money received but leaves every
    // due as it was.
    void payment(const QDate& day, const QString& amount, const QString& statut = "VALIDE") {
        write([&](db::Session& s) {
            s.exec(
                "INSERT INTO \"PAIEMENTS\" (numero_recu, date_paiement, montant, mode_paiement_id, "
                "utilisateur_id, statut) VALUES (?, ?, ?, (SELECT MIN(id) FROM \"MODES_PAIEMENT\"), ?, ?)",
                QStringLiteral("R-%1").arg(++receipts_), day, amount, actor.id, statut);
        });
    }
    // The net also serves as the initial amount, with no reduction. With net "300" and paid "100",
    // 200 stays open although no payment row exists. The limit is independent of mois, so a due
    // can be made late or not at will.
    void due(Id year_id, const QString& mois, const QString& net, const QString& paid, const QDate& limit,
             bool cancelled = false) {
        // A new student for each due, stored before the write below: two late dues mean two
        // students in arrears.
        const Id e = student();
        write([&](db::Session& s) {
            s.exec(
                "INSERT INTO \"ECHEANCES\" (eleve_id, annee_id, mois, categorie, libelle, montant_initial, "
                "reduction, montant_net, montant_paye, date_limite, annulee) "
                "VALUES (?, ?, ?, 'SCOLARITE', 'Mois', ?, 0, ?, ?, ?, ?)",
                e, year_id, mois, net, net, paid, limit, cancelled);
        });
    }

  private:
    int drivers_ = 0;
    int receipts_ = 0;
};

}  // namespace darsova::testing::dashboard
