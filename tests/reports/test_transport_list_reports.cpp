// The print centre's transport and driver lists: their rows (filters, order, counts, imputed and
// left amounts) as tables of cases, then the four PDFs read back in French and Arabic, the
// placeholder row, the advances total, the drivers list in landscape, refusals and the records.
#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <functional>

#include "darsova/database/base.h"
#include "darsova/database/models.h"
#include "darsova/foundation/clock.h"
#include "darsova/foundation/errors.h"
#include "darsova/i18n/translation.h"
#include "darsova/reports/transport_list_reports.h"
#include "darsova/services/drivers/printed_lists.h"
#include "darsova/services/transport/printed_lists.h"
#include "document_fixture.h"
#include "report_support.h"
#include "support/statement_count.h"

namespace darsova {
namespace {

namespace ds_lists = services::drivers::printed_lists;
namespace ts_lists = services::transport::printed_lists;
namespace tlr = reports::transport_list_reports;
using testing::expect_in_order;
using testing::Id;

// Matched in two ways: as a whole extracted line it proves a placeholder row, while as a substring
// it proves little, because a vehicle cell such as "V-7 — 1234-A-5" holds the same dash.
const QString DASH = QStringLiteral("\u2014");

// Each helper saves its rows through a write of its own and hands back the new identifier where a
// later step needs it, so a test builds its data top down: district, driver, vehicle, group, then
// rides, licences, contracts and advances. The helpers share the counter n_, and several
// assertions spell out numbers drawn from it, so the order of the calls is part of the expected
// text.
class TransportListTest : public testing::DocumentTest {
  protected:
    Id district(const QString& fr, const QString& ar) {
        return write([&](db::Session& s) {
            models::Quartier q;
            q.nom_fr = fr;
            q.nom_ar = ar;
            db::insert(s, q);
            return q.id;
        });
    }
    // Takes one number from the counter and uses it three times: the first driver of a test, if no
    // numbered helper ran before, gets CH-0001, CIN1 and 0600000001. The telephone stays ten
    // digits long while the counter is below 100.
    Id driver(const QString& nom, const QString& prenom = "Omar", const QString& statut = "ACTIF") {
        return write([&](db::Session& s) {
            models::Chauffeur c;
            // The increment has to stay on this first use: the identity card and telephone below
            // read the same value without advancing it.
            c.code = QStringLiteral("CH-%1").arg(++n_, 4, 10, QLatin1Char('0'));
            c.nom = nom;
            c.prenom = prenom;
            c.cin = QStringLiteral("CIN%1").arg(n_);
            c.telephone = QStringLiteral("06000000%1").arg(n_, 2, 10, QLatin1Char('0'));
            c.statut = statut;
            db::insert(s, c);
            return c.id;
        });
    }
    Id vehicle(const QString& code, const QString& plate) {
        return write([&](db::Session& s) {
            models::Vehicule v;
            v.code = code;
            v.immatriculation = plate;
            // Differs from the capacities given to groups (15 by default, 18 in the read-back
            // test), so a printed 18 can't have come from the vehicle.
            v.places_autorisees = 20;
            db::insert(s, v);
            return v.id;
        });
    }
    // Without driver and vehicle the two references stay empty, which gives a printed row with
    // blank cells. The default capacity of 15 is the figure expected for T-02 in the French
    // document.
    Id tgroup(const QString& code, Id quartier, const QString& statut = "ACTIF", std::optional<Id> drv = {},
              std::optional<Id> veh = {}, int capacity = 15) {
        return write([&](db::Session& s) {
            models::GroupeTransport g;
            g.code = code;
            g.quartier_id = quartier;
            g.chauffeur_id = drv;
            g.vehicule_id = veh;
            g.capacite_maximale = capacity;
            g.statut = statut;
            db::insert(s, g);
            return g.id;
        });
    }
    // Creates a new pupil at each call, so two rides in one group are two different riders. A test
    // about one pupil with two registrations has to insert them itself.
    void ride(Id group, Id year, const QString& statut = "ACTIVE") {
        const Id e = pupil("Rider", QStringLiteral("N%1").arg(++n_));
        write([&](db::Session& s) {
            models::InscriptionTransport t;
            t.eleve_id = e;
            t.annee_id = year;
            t.groupe_transport_id = group;
            t.tarif_mensuel = Money(100);
            t.date_debut = QDate(2024, 9, 1);
            t.statut = statut;
            db::insert(s, t);
        });
    }
    // Adds one licence and a link row for each category code. An absent expiry is stored as no
    // date, and an empty category list would still create the licence.
    void licence(Id drv, bool active, std::optional<QDate> expiry, const QStringList& categories) {
        write([&](db::Session& s) {
            models::PermisConduire p;
            p.chauffeur_id = drv;
            p.numero = QStringLiteral("P-%1").arg(++n_);
            p.date_expiration = expiry;
            p.actif = active;
            db::insert(s, p);
            for (const auto& code : categories) {
                models::PermisCategorie pc;
                pc.permis_id = p.id;
                // Categories are looked up by code, not created here, so a code passed in must
                // already be in the table.
                pc.categorie_id =
                    *s.scalar<long long>("SELECT id FROM \"CATEGORIES_PERMIS\" WHERE code = ?", code);
                db::insert(s, pc);
            }
        });
    }
    // No end date means an open-ended contract. The reference takes the next counter number, which
    // is how "REF-4" comes to be expected in the printed state.
    Id contract(Id drv, const QDate& start, std::optional<QDate> end, const QString& type = "CDD") {
        return write([&](db::Session& s) {
            models::ContratChauffeur c;
            c.chauffeur_id = drv;
            c.type_contrat = type;
            c.reference = QStringLiteral("REF-%1").arg(++n_);
            c.date_debut = start;
            c.date_fin = end;
            db::insert(s, c);
            return c.id;
        });
    }
    // Saves an advance and, for each amount in the imputations, a pay period of the same driver
    // with an imputation that links the two. With no imputations the whole advance remains open.
    Id advance(Id drv, const QDate& day, const char* amount, const QStringList& imputations = {},
               const QString& statut = "VALIDE") {
        const Id mode_id = mode();
        return write([&](db::Session& s) {
            models::AvanceChauffeur a;
            a.chauffeur_id = drv;
            a.date_avance = day;
            a.montant = Money::of(testing::billing::dec(amount));
            a.motif = QStringLiteral("Motif %1").arg(++n_);
            a.mode_paiement_id = mode_id;
            a.utilisateur_id = actor.id;
            a.statut = statut;
            // The advance goes in before its imputations because its identifier is needed twice
            // below: in the year of the pay periods and as the reference held by the imputation.
            db::insert(s, a);
            // Restarts for each advance and moves on with each part: advance 1 with parts 300.00
            // and 200.00 gets the periods 2031-01 and 2031-02. More than twelve parts would run
            // past December.
            int month = 0;
            for (const auto& part : imputations) {
                models::PeriodePaieChauffeur p;
                p.chauffeur_id = drv;
                // A month of its own for each advance: a year past 2030 by its identifier.
                p.mois = QStringLiteral("%1-%2").arg(2030 + a.id).arg(++month, 2, 10, QLatin1Char('0'));
                db::insert(s, p);
                models::ImputationAvanceChauffeur i;
                i.avance_id = a.id;
                i.periode_id = p.id;
                i.montant = Money::of(Decimal::from_string(part.toStdString()));
                i.utilisateur_id = actor.id;
                db::insert(s, i);
            }
            return a.id;
        });
    }
    Id other_year() {
        return write([&](db::Session& s) {
            models::AnneeScolaire y;
            y.libelle = QStringLiteral("2023-2024");
            y.date_debut = QDate(2023, 9, 1);
            y.date_fin = QDate(2024, 6, 30);
            db::insert(s, y);
            return y.id;
        });
    }
    // Counts print records by the entity they are filed under, not by document, so two documents
    // filed under the same entity add up.
    long long records(const QString& entity) {
        return read([&](db::Session& s) {
            return *s.scalar<long long>(
                "SELECT COUNT(*) FROM \"JOURNAL_AUDIT\" WHERE action = 'IMPRESSION' AND entite = ?", entity);
        });
    }
    using Writer = std::function<QString(db::Session&, const QString&, const services::Actor&)>;
    // Runs inside a write because a successful print also adds a record to the journal. It checks
    // that the writer returns the path it was given, then passes that path on for reading back.
    QString print(const Writer& w, const services::Actor& who, const QString& name) {
        const QString file = dir_.filePath(name);
        EXPECT_EQ(write([&](db::Session& s) { return w(s, file, who); }), file);
        return file;
    }
    // Belongs to one test's fixture object and is deleted with it, together with the PDFs inside,
    // so file names need to differ only within a test.
    QTemporaryDir dir_;
    // Starts again from 0 in each test, since googletest builds a new fixture object for each one.
    int n_ = 0;
};

// Each list reads its rows and each of their figures once for all rows, never once per row.
TEST_F(TransportListTest, EachListReadsAFixedNumberOfStatementsWhateverTheRows) {
    // Lies inside the 2024-01-01 to 2025-12-31 contracts created below, so each new contract also
    // adds a row to the contracts list.
    const QDate day(2025, 3, 15);
    // Each entry reduces its list to a row count, so the same function serves both the statement
    // count and the check on the number of rows.
    const std::vector<std::pair<const char*, std::function<std::size_t(db::Session&)>>> lists{
        {"groups", [](db::Session& s) { return ts_lists::transport_groups_list(s).size(); }},
        {"drivers", [](db::Session& s) { return ds_lists::drivers_list(s).size(); }},
        {"contracts", [&](db::Session& s) { return ds_lists::contracts_state(s, day).size(); }},
        {"advances", [](db::Session& s) { return ds_lists::driver_advances_state(s).rows.size(); }},
    };
    const Id q = district("Centre", "الوسط");
    // One turn adds exactly one row to each of the four lists. The names follow the counter, which
    // moves by five a turn: first Chauffeur0 and T-4, then Chauffeur5 and T-9.
    const auto add = [&](int n) {
        for (int i = 0; i < n; ++i) {
            const Id d = driver(QStringLiteral("Chauffeur%1").arg(n_));
            licence(d, true, QDate(2026, 1, 1), {"B", "D"});
            contract(d, QDate(2024, 1, 1), QDate(2025, 12, 31));
            advance(d, QDate(2025, 2, 1), "100.00", {"40.00"});
            const Id g = tgroup(QStringLiteral("T-%1").arg(n_), q, "ACTIF", d);
            ride(g, annee);
        }
    };
    const auto counts = [&] {
        std::vector<int> out;
        for (const auto& [name, list] : lists)
            out.push_back(testing::statements_run([&] { read([&](db::Session& s) { return list(s); }); }));
        return out;
    };
    // The baseline needs one row rather than none: a list may skip follow-up reads when it is
    // empty, and the comparison would then fail for a reason other than growth.
    add(1);
    const auto few = counts();
    add(6);
    // Proves that the lists really grew from one row to seven. Without this, equal statement
    // counts could also come from rows being filtered out.
    for (const auto& [name, list] : lists)
        EXPECT_EQ(read([&](db::Session& s) { return list(s); }), 7u) << name;
    // Compares the counts list by list. A single extra statement per row would raise a count by
    // six here.
    EXPECT_EQ(counts(), few);
}

// T-B is created before T-A, so the expected order by code can't come from the order of insertion.
// T-D has a cancelled ride alone and must stay in the list with 0 riders instead of dropping out.
TEST_F(TransportListTest, GroupsLeaveOutArchivedAndCountActiveRidersOfEveryYear) {
    const Id q = district("Centre", "الوسط");
    const Id closed = tgroup("T-B", q, "FERME");
    const Id open = tgroup("T-A", q);
    tgroup("T-C", q, "ARCHIVE");
    const Id cancelled_only = tgroup("T-D", q);
    ride(open, annee);
    ride(open, other_year());
    ride(open, annee, "ANNULEE");
    ride(closed, annee);
    ride(cancelled_only, annee, "ANNULEE");

    const auto rows = read([&](db::Session& s) { return ts_lists::transport_groups_list(s); });
    ASSERT_EQ(rows.size(), 3u);
    // T-A has three registrations, of which the cancelled one doesn't count and the one of the
    // other year does: 2.
    const std::vector<std::pair<Id, std::int64_t>> want{{open, 2}, {closed, 1}, {cancelled_only, 0}};
    for (std::size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(rows[i].group.id, want[i].first) << i;
        EXPECT_EQ(rows[i].riders, want[i].second) << i;
    }
}

// A pupil registered in June for next year rides this year's registration to its year's end, then
// next year's: he is one rider all along, also before his ended registration was closed.
TEST_F(TransportListTest, APupilRegisteredForNextYearIsOneRider) {
    const Id g = tgroup("T-A", district("Centre", "الوسط"));
    const Id next = write([&](db::Session& s) {
        models::AnneeScolaire y;
        y.libelle = QStringLiteral("2025-2026");
        y.date_debut = QDate(2025, 9, 1);
        y.date_fin = QDate(2026, 6, 30);
        db::insert(s, y);
        return y.id;
    });
    // One pupil for both registrations: counting registrations instead of pupils would give 2
    // below.
    const Id e = pupil("Rider", "Both");
    for (const auto& [year, start] :
         {std::pair{annee, QDate(2024, 9, 1)}, std::pair{next, QDate(2025, 9, 1)}})
        write([&](db::Session& s) {
            models::InscriptionTransport t;
            t.eleve_id = e;
            t.annee_id = year;
            t.groupe_transport_id = g;
            t.tarif_mensuel = Money(100);
            t.date_debut = start;
            db::insert(s, t);
        });
    // A day inside the first year, its last day, a day in the summer gap between the years, and a
    // day in the second year while the first registration is still stored as it was.
    for (const QDate day : {QDate(2025, 6, 15), QDate(2025, 6, 30), QDate(2025, 7, 1), QDate(2025, 9, 15)}) {
        SCOPED_TRACE(day.toString(Qt::ISODate).toStdString());
        // Must be in place before the list is read, and lasts for this turn of the loop.
        const clock::FixedClock today(QDateTime(day, QTime(10, 0)));
        const auto rows = read([&](db::Session& s) { return ts_lists::transport_groups_list(s); });
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].riders, 1);
    }
}

TEST_F(TransportListTest, DriversShowTheirActiveLicence) {
    struct Case {
        QString nom;
        QStringList cats;
        bool active;
        std::optional<QDate> expiry;
        QStringList accepted;  // the categories text, in either order
        std::optional<QDate> want_expiry;
    };
    const std::vector<Case> cases{
        {"Amrani", {"B", "D"}, true, QDate(2026, 3, 5), {"B, D", "D, B"}, QDate(2026, 3, 5)},
        {"Bennis", {"B"}, true, std::nullopt, {"B"}, std::nullopt},
        {"Chraibi", {"D"}, false, QDate(2027, 1, 1), {""}, std::nullopt},  // only an inactive licence
        {"Douiri", {}, false, std::nullopt, {""}, std::nullopt},           // no licence at all
    };
    for (const auto& c : cases) {
        const Id d = driver(c.nom);
        // Douiri has no categories and so gets no licence row at all; the active flag and expiry
        // of that case are not used.
        if (!c.cats.isEmpty()) licence(d, c.active, c.expiry, c.cats);
    }
    // By name this driver would come right after Amrani, so listing him by mistake would shift the
    // rows below as well as change their number.
    driver("Archive", "X", "ARCHIVE");
    driver("Zouhair", "Y", "SUSPENDU");

    const auto rows = read([&](db::Session& s) { return ds_lists::drivers_list(s); });
    ASSERT_EQ(rows.size(), cases.size() + 1);  // the suspended driver is listed, the archived one not
    // Rows are matched to cases by position, so a new case has to keep the table in alphabetical
    // order of the family names.
    for (std::size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(rows[i].driver.nom, cases[i].nom);
        EXPECT_TRUE(cases[i].accepted.contains(rows[i].categories)) << rows[i].categories.toStdString();
        // For Chraibi this makes sure that the 2027 expiry of the inactive licence doesn't show.
        EXPECT_EQ(rows[i].expiry, cases[i].want_expiry) << cases[i].nom.toStdString();
    }
    EXPECT_EQ(rows.back().driver.nom, QStringLiteral("Zouhair"));
}

TEST_F(TransportListTest, ContractsRunningOnTheReferenceDaySoonestEndFirst) {
    const Id d = driver("Amrani");
    const Id gone = driver("Archive", "X", "ARCHIVE");
    const QDate day(2025, 3, 15);
    // Ended the day before the reference day, the nearest end date that must be left out.
    const Id ended = contract(d, QDate(2024, 3, 15), QDate(2025, 3, 14));
    // Starts after the reference day and is still expected in the list: what leaves a contract out
    // is its end date, not a start still to come.
    const Id later = contract(d, QDate(2025, 4, 1), QDate(2025, 6, 30));
    // Ends on the reference day itself, which still counts as running, with 0 days left.
    const Id today = contract(d, QDate(2024, 3, 16), QDate(2025, 3, 15));
    const Id open = contract(d, QDate(2024, 1, 1), std::nullopt, "CDI");
    const Id soon = contract(d, QDate(2024, 3, 26), QDate(2025, 3, 25));
    // Open-ended, so its dates would let it in; it is the archived driver that keeps it out.
    contract(gone, QDate(2024, 1, 1), std::nullopt);

    const auto rows = read([&](db::Session& s) { return ds_lists::contracts_state(s, day); });
    // An open-ended contract comes first and has no day count. The others follow by end date: from
    // 15 March, 25 March is 10 days away and 30 June is 16 + 30 + 31 + 30 = 107.
    const std::vector<std::pair<Id, std::optional<std::int64_t>>> want{
        {open, std::nullopt}, {today, 0}, {soon, 10}, {later, 107}};
    ASSERT_EQ(rows.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(rows[i].contract.id, want[i].first) << i;
        EXPECT_EQ(rows[i].days_left, want[i].second) << i;
        EXPECT_EQ(rows[i].driver.id, d);
    }
    for (const auto& r : rows) EXPECT_NE(r.contract.id, ended);
}

TEST_F(TransportListTest, AdvancesImputedAndLeftNewestFirst) {
    const Id d = driver("Amrani");
    // Unlike the drivers and contracts lists, this one keeps an archived driver: his advance is
    // expected as the last row.
    const Id gone = driver("Archive", "X", "ARCHIVE");
    const Id partly = advance(d, QDate(2025, 5, 2), "1000.00", {"300.00", "200.00"});
    const Id none = advance(d, QDate(2025, 5, 10), "400.00");
    const Id whole = advance(gone, QDate(2025, 4, 1), "250.00", {"250.00"});
    // Has the latest date of all, so if cancelled advances were let in it would take the first row
    // and raise the open total to 990.00.
    advance(d, QDate(2025, 6, 1), "90.00", {}, "ANNULEE");

    const auto state = read([&](db::Session& s) { return ds_lists::driver_advances_state(s); });
    const auto& rows = state.rows;
    struct Want {
        Id id;
        const char* imputed;
        const char* balance;
    };
    // The balance is the amount less the sum of its imputations: 1000.00 - (300.00 + 200.00) =
    // 500.00. An advance imputed in full stays listed with 0.00.
    const std::vector<Want> want{
        {none, "0.00", "400.00"}, {partly, "500.00", "500.00"}, {whole, "250.00", "0.00"}};
    ASSERT_EQ(rows.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(rows[i].advance.id, want[i].id) << i;
        EXPECT_EQ(rows[i].imputed, Decimal::from_string(want[i].imputed)) << i;
        EXPECT_EQ(rows[i].balance, Decimal::from_string(want[i].balance)) << i;
    }
    EXPECT_EQ(rows[2].driver.id, gone);
    // 400.00 + 500.00 + 0.00, the balances of the three listed rows.
    EXPECT_EQ(state.open, Decimal::from_string("900.00"));
}

// pdftotext reads the "ff" and "fi" ligatures of the document font as a blank: the assertions
// below stay on words without them.
TEST_F(TransportListTest, EmptyListsPrintThePlaceholderRowAndTheZeroTotal) {
    const auto all = actor_with({"documents.voir", "chauffeurs.donnees_sensibles", "paie_chauffeurs.voir"});
    // An archived group is stored on purpose: the placeholder must appear when the filter leaves
    // no rows, not just when the table is empty.
    tgroup("T-X", district("Nord", "الشمال"), "ARCHIVE");
    const QStringList groups = testing::pdf_lines(print(tlr::transport_groups_pdf, all, "g.pdf"));
    expect_in_order(groups.join('\n'), {"Liste des groupes de transport", "Code Quartier", "Statut", DASH});
    EXPECT_FALSE(groups.join(' ').contains("T-X"));
    EXPECT_TRUE(groups.contains(DASH));  // the placeholder row: the dash alone
    const QStringList advances = testing::pdf_lines(print(tlr::driver_advances_pdf, all, "a.pdf"));
    // The total is printed after the placeholder row even with nothing to add up.
    expect_in_order(advances.join('\n'), {DASH, "Avances non imputées 0,00 DH"});
}

TEST_F(TransportListTest, DocumentsReadBackInFrenchAndArabicWithOneRecordEach) {
    const auto all = actor_with({"documents.voir", "chauffeurs.donnees_sensibles", "paie_chauffeurs.voir"});
    // The order of these calls fixes the numbers expected below: driver 1, licence 2, rider 3,
    // contract 4, advances 5 to 7. A numbered helper call added in between would change "REF-4"
    // and "Motif 7".
    const Id d = driver("Amrani", "Said");
    licence(d, true, QDate(2026, 3, 5), {"B"});
    const Id q = district("Hay Salam", "حي السلام");
    const Id g = tgroup("T-01", q, "ACTIF", d, vehicle("V-7", "1234-A-5"), 18);
    ride(g, annee);
    tgroup("T-02", q, "FERME");
    // The print function is given no reference day, so an open-ended contract keeps this row in
    // the document whatever day the test runs.
    contract(d, QDate(2024, 1, 1), std::nullopt, "CDI");
    advance(d, QDate(2025, 1, 5), "150.00");
    advance(d, QDate(2025, 1, 6), "200.00", {"200.00"});
    advance(d, QDate(2025, 1, 7), "400.00", {"50.00"});

    const QStringList groups = testing::pdf_lines(print(tlr::transport_groups_pdf, all, "g.pdf"));
    EXPECT_TRUE(groups.contains("T-01 Hay Salam Amrani Said V-7 \u2014 1234-A-5 1 18 Actif"))
        << groups.join('|').toStdString();
    // Blank driver and vehicle cells leave no trace in the extracted line, so the rider count
    // follows the district directly.
    EXPECT_TRUE(groups.contains(QStringLiteral("T-02 Hay Salam 0 15 Fermé")));
    const QString drivers_file = print(tlr::drivers_list_pdf, all, "d.pdf");
    EXPECT_TRUE(
        testing::pdf_lines(drivers_file).contains("CH-0001 Amrani Said CIN1 0600000001 B 05/03/2026 Actif"));
    const QSizeF page = testing::pdf_page_size(drivers_file);
    EXPECT_GT(page.width(), page.height());  // landscape though the table would fit upright
    const QStringList contracts = testing::pdf_lines(print(tlr::contracts_state_pdf, all, "c.pdf"));
    // The line stops at the start date because the contract has no end and so no days left to
    // show.
    EXPECT_TRUE(contracts.contains("Amrani Said CDI REF-4 01/01/2024")) << contracts.join('|').toStdString();
    // Balances 350.00, 0.00 and 150.00, newest first: 500.00 left.
    const QStringList advances = testing::pdf_lines(print(tlr::driver_advances_pdf, all, "a.pdf"));
    expect_in_order(advances.join('\n'),
                    {"Amrani Said 07/01/2025 400,00 DH 50,00 DH 350,00 DH",
                     "Amrani Said 06/01/2025 200,00 DH 200,00 DH 0,00 DH",
                     "Amrani Said 05/01/2025 150,00 DH 0,00 DH 150,00 DH", "Avances non imputées 500,00 DH"});
    // These counts have to come before the Arabic prints below, which file further records under
    // the same entities.
    EXPECT_EQ(records("GROUPES_TRANSPORT"), 1);
    // The drivers list and the contracts state are both filed under this entity, one record each.
    EXPECT_EQ(records("CHAUFFEURS"), 2);
    EXPECT_EQ(records("AVANCES_CHAUFFEURS"), 1);
    const auto details = read([&](db::Session& s) {
        return *s.scalar<QString>(
            "SELECT details FROM \"JOURNAL_AUDIT\" WHERE entite = 'AVANCES_CHAUFFEURS'");
    });
    EXPECT_EQ(details, QStringLiteral("{\"document\": \"etat_avances\"}"));

    // In Arabic the columns run from the right: the code ends the line, the status starts it before
    // the capacity, and the amount of the total box comes before its label.
    i18n::set_language("ar");
    const QStringList ar = testing::pdf_lines(print(tlr::transport_groups_pdf, all, "g_ar.pdf"));
    const QString joined = ar.join('\n');
    EXPECT_FALSE(joined.contains("Liste des groupes"));
    EXPECT_TRUE(joined.contains(QStringLiteral("\u0627")));  // Arabic letters
    // Codes, names and amounts are the same in both languages, so the Latin code still finds the
    // row once the labels are Arabic.
    const auto row = std::find_if(ar.begin(), ar.end(), [](const QString& l) { return l.contains("T-01"); });
    ASSERT_NE(row, ar.end());
    // Read from the left: status, capacity 18, one rider, then the vehicle, the reverse of the
    // French order.
    EXPECT_TRUE(row->startsWith(QStringLiteral("نشط 18 1 V-7"))) << row->toStdString();
    EXPECT_TRUE(row->endsWith("T-01")) << row->toStdString();
    const QStringList ar_adv = testing::pdf_lines(print(tlr::driver_advances_pdf, all, "a_ar.pdf"));
    EXPECT_TRUE(
        ar_adv.contains(QStringLiteral("Motif 7 350,00 DH 50,00 DH 400,00 DH 07/01/2025 Amrani Said")));
    // Finds the total line alone: the amounts in the rows, such as 350,00 and 150,00, don't
    // contain "500,00".
    const auto total =
        std::find_if(ar_adv.begin(), ar_adv.end(), [](const QString& l) { return l.contains("500,00"); });
    ASSERT_NE(total, ar_adv.end());
    EXPECT_EQ(*total, QStringLiteral("500,00 DH تسبيقات غير مخصومة"));
}

TEST_F(TransportListTest, EachDocumentRefusedWithoutItsPermission) {
    driver("Amrani");
    // Each actor holds one permission, so a refusal shows that the document asks for its own:
    // documents.voir doesn't open the three driver documents, and paie_chauffeurs.voir doesn't
    // open the groups list.
    const auto viewer = actor_with({"documents.voir"});
    const auto pay = actor_with({"paie_chauffeurs.voir"});
    struct Case {
        Writer w;
        services::Actor who;
        const char* entity;
        const char* permission;
    };
    const std::vector<Case> cases{
        {tlr::drivers_list_pdf, viewer, "CHAUFFEURS", "chauffeurs.donnees_sensibles"},
        {tlr::contracts_state_pdf, viewer, "CHAUFFEURS", "chauffeurs.donnees_sensibles"},
        {tlr::driver_advances_pdf, viewer, "AVANCES_CHAUFFEURS", "paie_chauffeurs.voir"},
        {tlr::transport_groups_pdf, pay, "GROUPES_TRANSPORT", "documents.voir"},
    };
    for (const auto& c : cases) {
        // All cases share this path, so a file left by one refused print would also fail the cases
        // after it.
        const QString file = dir_.filePath("refused.pdf");
        try {
            write([&](db::Session& s) { return c.w(s, file, c.who); });
            ADD_FAILURE() << c.permission;
        } catch (const PermissionDenied& e) {
            // The exception has to name the missing permission, not merely be thrown; an exception
            // of another type isn't caught here and fails the test.
            EXPECT_EQ(e.permission(), QString::fromLatin1(c.permission));
        }
        EXPECT_FALSE(QFile::exists(file)) << c.permission;
        // Zero is right only while nothing has been printed in this test, which is why the allowed
        // print comes after the loop.
        EXPECT_EQ(records(c.entity), 0) << c.permission;
    }
    // Allowed with documents.voir alone.
    print(tlr::transport_groups_pdf, viewer, "ok.pdf");
    // Exactly one: the allowed print adds its record, and the refused attempt on the same document
    // added none.
    EXPECT_EQ(records("GROUPES_TRANSPORT"), 1);
}

}  // namespace
}  // namespace darsova
