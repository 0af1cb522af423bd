/*
 * Prepares a school year, two districts with fees and a clock stopped in October, then gives tests
 * builders that return the ids the next builder takes. The usual path runs from a district to a
 * transport group, a pupil and an enrolment, while a circuit and a vehicle lead to a trip with
 * passengers. enroll() goes through the service, whereas registrations() inserts rows directly to
 * fill a group. Counters in the fixture keep generated codes and plates distinct. tables() takes a
 * text snapshot for comparing the database before and after a call.
 */
#pragma once
// A centre with one open school year, districts with transport fees, and short builders for
// vehicles, transport groups, students, registrations and the rows trips hang on, shared by the
// transport tests. Builders go through the transport services with every transport permission,
// except rows of other areas (students, circuits, trips), written directly.
#include <gtest/gtest.h>

#include <QDateTime>
#include <map>

#include "darsova/foundation/clock.h"
#include "darsova/services/transport/transport.h"
#include "test_driver_fixture.h"

namespace darsova::testing::transport {

namespace ts = services::transport;

inline const std::set<QString> kTransportPermissions = {"transport.gerer",  "parametres.gerer",
                                                        "finances.tarifs",  "chauffeurs.voir",
                                                        "chauffeurs.gerer", "chauffeurs.donnees_sensibles",
                                                        "pedagogie.gerer"};

class TransportTest : public drivers::DriverTest {
  protected:
    // The base must be ready before anything is written. The clock is fixed at 1 October 2024, one
    // month after the default start of registrations and trips, so results do not hang on the day
    // the tests run.
    void SetUp() override {
        DriverTest::SetUp();
        clock_ = std::make_unique<clock::FixedClock>(QDateTime(QDate(2024, 10, 1), QTime(9, 0)));
        actor = actor_with(kTransportPermissions);
        year_id = year();
        district_a = district("Hay Al Amal", "350");
        district_b = district("Maarif", "400");
    }
    // Undoes SetUp in reverse: the fixed clock is destroyed before the base is torn down.
    void TearDown() override {
        clock_.reset();
        DriverTest::TearDown();
    }

    // The second argument is the monthly fee as decimal text, such as "350", and the Arabic name
    // comes third. Without a fee, tarif_transport keeps the model's default.
    Id district(const QString& nom, const std::optional<QString>& fee = std::nullopt,
                const QString& nom_ar = {}) {
        return write([&](db::Session& s) {
            models::Quartier q;
            q.nom_fr = nom;
            q.nom_ar = nom_ar;
            if (fee) q.tarif_transport = Money::of(Decimal::from_string(fee->toStdString()));
            db::insert(s, q);
            return q.id;
        });
    }
    Id vehicle(long long seats = 30, const QString& plate = {}) {
        // Generated plates run 1-A-1, 2-A-1 and so on. A plate given by the test is used as it is
        // and does not advance the counter.
        ts::VehicleData d;
        d.immatriculation = plate.isEmpty() ? QStringLiteral("%1-A-1").arg(++plates_) : plate;
        d.places_autorisees = seats;
        return write([&](db::Session& s) { return ts::save_vehicle(s, actor, d).id; });
    }
    Id transport_group(Id quartier_id, long long capacity = 20, const i18n::Value& fee = {}) {
        return write([&](db::Session& s) {
            return ts::save_transport_group(s, actor, quartier_id, capacity, optional_money_of(fee)).id;
        });
    }
    // A current student of the district (none: without district), a beneficiary when asked.
    Id pupil(std::optional<Id> quartier_id, const QString& nom = {}, bool beneficiary = false,
             const QString& prenom = {}) {
        return write([&](db::Session& s) {
            models::Eleve e;
            // The counter moves here, before the first name reads it below: the third pupil gets
            // code EL-000003 and, unless a name is given, first name "3".
            e.code = QStringLiteral("EL-%1").arg(++pupils_, 6, 10, QLatin1Char('0'));
            e.nom = nom.isEmpty() ? QStringLiteral("Eleve") : nom;
            e.prenom = prenom.isEmpty() ? QString::number(pupils_) : prenom;
            e.sexe = QStringLiteral("M");
            e.quartier_id = quartier_id;
            e.beneficie_transport = beneficiary;
            db::insert(s, e);
            return e.id;
        });
    }
    models::InscriptionTransport enroll(Id eleve_id, Id group_id, ts::EnrollOptions o = {},
                                        const QString& type = "ALLER_RETOUR",
                                        std::optional<Id> annee = std::nullopt) {
        // The options come by value, so filling in the start leaves the caller's object unchanged.
        // A start that the test has set is kept.
        if (!o.start) o.start = QDate(2024, 9, 1);
        return write([&](db::Session& s) {
            return ts::enroll_transport(s, actor, eleve_id, annee.value_or(year_id), group_id, type, o);
        });
    }
    // The options of a registration made as an exception.
    static ts::EnrollOptions as_exception(const QString& reason = QStringLiteral("garde")) {
        // Sets the flag and the reason together; the result can still be given a start date before
        // it goes to enroll.
        ts::EnrollOptions o;
        o.exception = true;
        o.reason = reason;
        return o;
    }
    Id circuit(Id group_id) {
        return write([&](db::Session& s) {
            models::CircuitTransport c;
            c.groupe_transport_id = group_id;
            c.nom = QStringLiteral("Circuit");
            db::insert(s, c);
            return c.id;
        });
    }
    // The order also makes the name, so ordre 2 gives "Point 2". The row is inserted directly, and
    // keeping the orders of one circuit distinct is up to the test.
    Id point(Id circuit_id, long long ordre) {
        return write([&](db::Session& s) {
            models::PointRamassage p;
            p.circuit_id = circuit_id;
            p.nom = QStringLiteral("Point %1").arg(ordre);
            p.ordre = ordre;
            db::insert(s, p);
            return p.id;
        });
    }
    // A trip of the circuit driven by a bare driver row, with these registrations aboard.
    Id trip(Id circuit_id, Id vehicle_id, const std::vector<Id>& inscriptions = {}, bool active = true) {
        // Driver, trip and passengers are stored in one write. A new driver is made on every call,
        // so two trips from this builder do not share one; the first has code CH-T1 and cin T1.
        return write([&](db::Session& s) {
            models::Chauffeur c;
            c.code = QStringLiteral("CH-T%1").arg(++trips_);
            c.nom = QStringLiteral("Chauffeur");
            c.prenom = QString::number(trips_);
            c.cin = QStringLiteral("T%1").arg(trips_);
            c.telephone = QStringLiteral("0600");
            db::insert(s, c);
            models::TrajetPlanifie t;
            t.circuit_id = circuit_id;
            t.chauffeur_id = c.id;
            t.vehicule_id = vehicle_id;
            t.sens = QStringLiteral("ALLER");
            t.heure_depart = QTime(7, 30);
            t.date_debut = QDate(2024, 9, 1);
            t.actif = active;
            db::insert(s, t);
            // The trip has to be inserted first, because each passenger row refers to its id. An
            // empty list gives a trip with nobody aboard.
            for (const Id i : inscriptions) {
                models::PassagerTrajet p;
                p.trajet_id = t.id;
                p.inscription_transport_id = i;
                db::insert(s, p);
            }
            return t.id;
        });
    }
    // Registrations written directly, as many as asked, for filling a group (other students).
    std::vector<Id> registrations(Id group_id, int n, const QString& statut = "ACTIVE") {
        std::vector<Id> out;
        // The group is read once for its district, so the pupils made below live where the group
        // serves.
        const auto g = row<models::GroupeTransport>(group_id);
        for (int i = 0; i < n; ++i) {
            // pupil() opens its own write, so it runs before the registration's write and not
            // inside it. The rows do not pass through enroll_transport, and n of zero or less
            // returns an empty list.
            const Id e = pupil(g.quartier_id);
            out.push_back(write([&](db::Session& s) {
                models::InscriptionTransport it;
                it.eleve_id = e;
                it.annee_id = year_id;
                it.groupe_transport_id = group_id;
                it.tarif_mensuel = Money(100);
                it.date_debut = QDate(2024, 9, 1);
                it.statut = statut;
                db::insert(s, it);
                return it.id;
            }));
        }
        return out;
    }

    // Every row of the tables a transport write may touch, as text: equal before and after a
    // refused call when the rollback left everything as it was.
    std::map<QString, QStringList> tables() {
        // A table that a transport write starts to touch must be added here, or the comparison
        // will not notice changes in it.
        static const char* const kTables[] = {"VEHICULES",
                                              "GROUPES_TRANSPORT",
                                              "HISTORIQUE_AFFECTATIONS_CHAUFFEURS",
                                              "INSCRIPTIONS_TRANSPORT",
                                              "PASSAGERS_TRAJETS",
                                              "ECHEANCES",
                                              "FACTURES",
                                              "ELEVES",
                                              "JOURNAL_AUDIT"};
        return read([&](db::Session& s) {
            std::map<QString, QStringList> out;
            for (const char* t : kTables) {
                // Sorting by the first column gives both snapshots the same row order, so a
                // difference comes from the data and not from the order of reading.
                auto st = s.prepare(std::string("SELECT * FROM \"") + t + "\" ORDER BY 1");
                while (st.step()) {
                    QStringList cells;
                    for (int c = 0; c < st.column_count(); ++c) cells << st.column_text(c);
                    // The key is created with the first row, so an empty table is absent from the
                    // map. A row added to it later still shows, as a new key.
                    out[t] << cells.join(u'|');
                }
            }
            return out;
        });
    }
    // The condition is joined to the SQL as written, so text values need their own quotes, as in
    // statut = 'ACTIVE'. COUNT(*) returns one row even when nothing matches, which is why the
    // result can be dereferenced.
    long long count_where(const char* table, const std::string& where) {
        return read([&](db::Session& s) {
            return *s.scalar<long long>(std::string("SELECT COUNT(*) FROM \"") + table + "\" WHERE " + where);
        });
    }

    // These ids stay 0 until SetUp has stored the rows.
    Id year_id = 0;
    Id district_a = 0;
    Id district_b = 0;

  private:
    std::unique_ptr<clock::FixedClock> clock_;
    // The counters are raised before use, so generated numbers start at 1 in each test.
    int plates_ = 0;
    int pupils_ = 0;
    int trips_ = 0;
};

}  // namespace darsova::testing::transport
