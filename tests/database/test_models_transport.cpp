// Transport tables: drivers and their licences, contracts and documents; vehicles, groups and
// their assignment history; circuits and pick-up points; the one-ordinary-active-registration
// rule of the partial index; trips and passengers; and the copies of driver documents.
#include <QDir>
#include <QFileInfo>

#include "darsova/database/attachments.h"
#include "darsova/foundation/errors.h"
#include "database/money_models_fixture.h"

namespace darsova {
namespace {

using namespace models;

// Two kinds of helper work here. group() and circuit() insert their row and return what add()
// gives back, so its id can be used at once. vehicle(), point() and registration() only fill a row
// in memory, so that a test can alter it, add it, or hand it to insert_refusal() and expect the
// database to say no.
class ModelsTransport : public testing::MoneyModelsTest {
  protected:
    GroupeTransport group(const QString& code, std::int64_t quartier) {
        GroupeTransport g;
        g.code = code;
        g.quartier_id = quartier;
        g.capacite_maximale = 20;
        return add(g);
    }
    Vehicule vehicle(const QString& code, const QString& plate, std::int64_t places = 20) {
        Vehicule v;
        v.code = code;
        v.immatriculation = plate;
        v.places_autorisees = places;
        return v;
    }
    CircuitTransport circuit(std::int64_t groupe_id, const QString& nom = QStringLiteral("Matin")) {
        CircuitTransport c;
        c.groupe_transport_id = groupe_id;
        c.nom = nom;
        return add(c);
    }
    PointRamassage point(std::int64_t circuit_id, std::int64_t ordre) {
        PointRamassage p;
        p.circuit_id = circuit_id;
        p.nom = QStringLiteral("Arrêt ") + QString::number(ordre);
        p.ordre = ordre;
        return p;
    }
    // Each call names the same student and the same year. Two registrations built in one test
    // therefore meet in the partial index unless the caller changes the year, sets
    // exception_autorisee, or ends the earlier one. Status and trip type are left unset so that
    // the defaults apply.
    InscriptionTransport registration(std::int64_t groupe_id) {
        InscriptionTransport r;
        r.eleve_id = student_id();
        r.annee_id = year_id();
        r.groupe_transport_id = groupe_id;
        r.tarif_mensuel = money("300");
        r.date_debut = QDate(2024, 9, 1);
        return r;
    }
};

TEST_F(ModelsTransport, DriverDefaultsNameAndUniqueIdentity) {
    const auto id = driver_id(QStringLiteral("CH-0001"), QStringLiteral("AB123456"));
    const auto d = reload<Chauffeur>(id);
    EXPECT_EQ(d.statut, "ACTIF");
    EXPECT_EQ(d.nom_complet(), "Tazi Omar");
    EXPECT_FALSE(d.date_naissance || d.telephone2 || d.adresse || d.quartier_id || d.photo ||
                 d.date_recrutement || d.contact_urgence || d.observations);

    // Each copy changes only one of the two unique columns, so the refusal can only come from the
    // other. Clearing the id keeps the copy from naming the row already stored.
    Chauffeur same_cin = d;
    same_cin.id = 0;
    same_cin.code = QStringLiteral("CH-0002");
    EXPECT_NE(insert_refusal(same_cin).find("CHAUFFEURS.cin"), std::string::npos);
    Chauffeur same_code = d;
    same_code.id = 0;
    same_code.cin = QStringLiteral("ZZ999");
    EXPECT_NE(insert_refusal(same_code).find("CHAUFFEURS.code"), std::string::npos);
    // The identity card is stored upper-cased by the driver services; the table compares exactly.
    same_code.code = QStringLiteral("CH-0003");
    same_code.cin = QStringLiteral("ab123456");
    EXPECT_EQ(insert_refusal(same_code), "");
}

// The pair of licence and category is unique in the link table, and both ends must exist. The test
// links two categories, then tries a duplicate and an unknown category.
TEST_F(ModelsTransport, LicenceCoversEachCategoryOnce) {
    PermisConduire p;
    p.chauffeur_id = driver_id();
    p.numero = QStringLiteral("12/345678");
    p = add(p);
    EXPECT_TRUE(reload<PermisConduire>(p.id).actif);
    CategoriePermis b;
    b.code = QStringLiteral("T_B");
    b.libelle_fr = b.libelle_ar = QStringLiteral("B");
    b = add(b);
    CategoriePermis d = b;
    d.id = 0;
    d.code = QStringLiteral("T_D");
    d = add(d);
    EXPECT_TRUE(d.actif);

    EXPECT_EQ(insert_refusal(PermisCategorie{p.id, b.id}), "");
    EXPECT_EQ(insert_refusal(PermisCategorie{p.id, d.id}), "");
    EXPECT_NE(insert_refusal(PermisCategorie{p.id, b.id}).find("UNIQUE"), std::string::npos);
    EXPECT_NE(insert_refusal(PermisCategorie{p.id, missing}).find("FOREIGN KEY"), std::string::npos);
    // Replacing the list drops link rows; the licence and the category stay.
    write([&](db::Session& s) { db::remove(s, PermisCategorie{p.id, d.id}); });
    // Two links were accepted and one was removed, so one remains. That remaining link, to T_B, is
    // also what makes the removal of b below fail.
    EXPECT_EQ(count("PERMIS_CATEGORIES", "permis_id = " + std::to_string(p.id)), 1);
    // A category still linked cannot be deleted.
    EXPECT_NE(refusal([&](db::Session& s) { db::remove(s, b); }).find("FOREIGN KEY"), std::string::npos);
}

TEST_F(ModelsTransport, LicenceValidityAndContractInForceIncludeTheirLastDay) {
    PermisConduire l;
    EXPECT_TRUE(l.valide_le(QDate(2099, 1, 1))) << "no expiry date: never expired";
    l.date_expiration = QDate(2025, 6, 30);
    EXPECT_TRUE(l.valide_le(QDate(2025, 6, 30)));
    EXPECT_FALSE(l.valide_le(QDate(2025, 7, 1)));

    // Both bounds of a contract belong to it. One ending on 2024-12-31 is in force that day and no
    // longer on 2025-01-01; one starting on 2024-01-01 is not yet in force on 2023-12-31. Without
    // an end date it stays in force, here still in 2040.
    struct Case {
        QDate debut;
        std::optional<QDate> fin;
        QDate day;
        bool in_force;
    };
    const Case cases[] = {
        {{2024, 1, 1}, QDate(2024, 12, 31), {2024, 1, 1}, true},
        {{2024, 1, 1}, QDate(2024, 12, 31), {2024, 12, 31}, true},
        {{2024, 1, 1}, QDate(2024, 12, 31), {2025, 1, 1}, false},
        {{2024, 1, 1}, QDate(2024, 12, 31), {2023, 12, 31}, false},
        {{2024, 1, 1}, std::nullopt, {2040, 1, 1}, true},
    };
    for (const auto& c : cases) {
        ContratChauffeur k;
        k.date_debut = c.debut;
        k.date_fin = c.fin;
        EXPECT_EQ(k.en_vigueur_le(c.day), c.in_force) << c.day.toString(Qt::ISODate).toStdString();
    }
}

// An amendment is an ordinary contract row whose contrat_parent_id points at another contract. It
// keeps the driver, type and start date of the first one here, so the schema accepts two contracts
// of one driver whose periods overlap.
TEST_F(ModelsTransport, AmendmentNamesAnExistingContract) {
    ContratChauffeur k;
    k.chauffeur_id = driver_id();
    k.type_contrat = QStringLiteral("CDD");
    k.date_debut = QDate(2024, 1, 1);
    k.date_fin = QDate(2024, 12, 31);
    k = add(k);
    ContratChauffeur amendment = k;
    amendment.id = 0;
    amendment.contrat_parent_id = k.id;
    amendment.date_fin = QDate(2025, 12, 31);
    EXPECT_EQ(insert_refusal(amendment), "");
    // The same object serves a second insert, so its id is cleared again. Only the parent then
    // differs from the accepted row, which ties the refusal to the foreign key.
    amendment.id = 0;
    amendment.contrat_parent_id = missing;
    EXPECT_NE(insert_refusal(amendment).find("FOREIGN KEY"), std::string::npos);
}

// The order of the inserts matters. The vehicle with 0 seats is refused and leaves no row, so the
// same code and plate can be used again with 1 seat, the smallest number accepted. That stored row
// is then the one the next two inserts collide with, first on the plate alone, then on the code
// alone.
TEST_F(ModelsTransport, VehicleSeatsArePositiveAndPlatesUnique) {
    EXPECT_NE(insert_refusal(vehicle(QStringLiteral("V-01"), QStringLiteral("1-A-1"), 0))
                  .find("ck_VEHICULES_places"),
              std::string::npos);
    EXPECT_EQ(insert_refusal(vehicle(QStringLiteral("V-01"), QStringLiteral("1-A-1"), 1)), "");
    EXPECT_NE(insert_refusal(vehicle(QStringLiteral("V-02"), QStringLiteral("1-A-1")))
                  .find("VEHICULES.immatriculation"),
              std::string::npos);
    EXPECT_NE(insert_refusal(vehicle(QStringLiteral("V-01"), QStringLiteral("2-B-2"))).find("VEHICULES.code"),
              std::string::npos);
    const auto v = read([](db::Session& s) { return db::select_one<Vehicule>(s, "WHERE code = 'V-01'"); });
    ASSERT_TRUE(v.has_value());
    EXPECT_EQ(v->statut, "ACTIF");
    EXPECT_FALSE(v->categorie_permis_id.has_value());
}

// The database stores a text of any length in a VARCHAR column: the mapper holds the declared
// length for every insert and update, counting characters as the database does.
TEST_F(ModelsTransport, ATextLongerThanItsColumnIsRefusedBeforeItIsWritten) {
    // This local refusal hides the fixture's function of the same name, which reports the
    // database's message as one string. It returns the error key with "field/max", such as
    // "immatriculation/30", and an empty pair when the write succeeds. Only BusinessError is
    // caught, so a refusal raised by the database itself would not pass for the mapper's.
    const auto refusal = [&](auto&& fn) -> std::pair<QString, QString> {
        try {
            write(fn);
        } catch (const BusinessError& e) {
            return {e.key(),
                    e.param(QStringLiteral("field")).text() + u'/' + e.param(QStringLiteral("max")).text()};
        }
        return {};
    };
    const std::pair<QString, QString> too_long_plate{QStringLiteral("errors.text_too_long"),
                                                     QStringLiteral("immatriculation/30")};
    EXPECT_EQ(refusal([&](db::Session& s) {
                  auto v = vehicle(QStringLiteral("V-01"), QString(300, u'A'));
                  db::insert(s, v);
              }),
              too_long_plate);
    EXPECT_EQ(count("VEHICULES"), 0);

    // Thirty characters fit, whatever their script or their width in UTF-16.
    const QString emoji = QString::fromUtf8("\U0001F68C");
    // This emoji lies outside the basic plane and takes two UTF-16 units, so 30 of them give a
    // QString of size 60 and 120 bytes in UTF-8. A check that used QString::size() would refuse
    // this plate although it holds exactly 30 characters.
    QString wide;
    for (int i = 0; i < 30; ++i) wide += emoji;
    auto v = add(vehicle(QStringLiteral("V-01"), wide));
    EXPECT_EQ(reload<Vehicule>(v.id).immatriculation, wide);

    // One more letter makes 31 characters. The full update and the update of chosen columns are
    // both tried, since a check in only one of them would let the long text in through the other.
    v.immatriculation = wide + u'A';
    EXPECT_EQ(refusal([&](db::Session& s) { db::update(s, v); }), too_long_plate);
    EXPECT_EQ(refusal([&](db::Session& s) { db::update_columns(s, v, {"immatriculation"}); }),
              too_long_plate);
    // The plate is put back to a length that fits, so that marque, at 51 characters for a limit of
    // 50, is the only column left to refuse.
    v.immatriculation = wide;
    v.marque = QString(51, u'm');  // an optional column
    EXPECT_EQ(
        refusal([&](db::Session& s) { db::update(s, v); }),
        (std::pair<QString, QString>{QStringLiteral("errors.text_too_long"), QStringLiteral("marque/50")}));
    // The refused updates must leave the stored row as it was: the plate still has its 30
    // characters and marque is still null, although v holds other values in memory.
    EXPECT_EQ(reload<Vehicule>(v.id).immatriculation, wide);
    EXPECT_FALSE(reload<Vehicule>(v.id).marque.has_value());
    v.marque = QString(50, u'm');
    EXPECT_EQ(refusal([&](db::Session& s) { db::update(s, v); }), (std::pair<QString, QString>{}));
    // A free text column (TEXT) has no length.
    v.observations = QString(5000, u'o');
    EXPECT_EQ(refusal([&](db::Session& s) { db::update(s, v); }), (std::pair<QString, QString>{}));
}

// The schema has no unique constraint on the district of a group. Code that wants one group per
// district must check it before writing, because the insert of TR-02 beside TR-01 succeeds.
TEST_F(ModelsTransport, GroupsPerDistrictAreTheWritersRule) {
    const auto q = quartier_id();
    const auto g1 = reload<GroupeTransport>(group(QStringLiteral("TR-01"), q).id);
    EXPECT_EQ(g1.statut, "ACTIF");
    EXPECT_FALSE(g1.tarif_mensuel || g1.chauffeur_id || g1.vehicule_id);
    EXPECT_NO_THROW(group(QStringLiteral("TR-02"), q)) << "the schema takes two groups for one district";

    auto g = g1;
    g.tarif_mensuel = money("350");
    write([&](db::Session& s) { db::update(s, g); });
    EXPECT_EQ(reload<GroupeTransport>(g.id).tarif_mensuel->to_string(), "350.00");

    // Driver, vehicle and end date may all be null in a history row: only the group and the start
    // date are given here. Readers of the history must expect a period with nobody assigned.
    HistoriqueAffectationChauffeur h;
    h.groupe_transport_id = g.id;
    h.date_debut = QDate(2024, 9, 1);
    const auto stored = reload<HistoriqueAffectationChauffeur>(add(h).id);
    EXPECT_FALSE(stored.chauffeur_id || stored.vehicule_id || stored.date_fin)
        << "an assignment without driver";
}

// Uniqueness covers the pair of circuit and order, so position 2 can exist once on each circuit.
// The second half shows how a position is released without deleting its point.
TEST_F(ModelsTransport, PointOrderIsUniqueWithinItsCircuit) {
    const auto g = group(QStringLiteral("TR-01"), quartier_id());
    const auto c1 = circuit(g.id);
    const auto c2 = circuit(g.id, QStringLiteral("Soir"));
    EXPECT_TRUE(reload<CircuitTransport>(c1.id).actif);

    auto p1 = add(point(c1.id, 1));
    auto p2 = point(c1.id, 2);
    p2.heure_passage = QTime(7, 30);
    p2 = add(p2);
    EXPECT_EQ(reload<PointRamassage>(p2.id).heure_passage, QTime(7, 30));
    EXPECT_FALSE(reload<PointRamassage>(p1.id).heure_passage.has_value());
    // The condition reaches the database as written, and the form that matches the stored time has
    // six decimals. SQL written by hand against this column needs the same form.
    EXPECT_EQ(count("POINTS_RAMASSAGE", "heure_passage = '07:30:00.000000'"), 1);

    EXPECT_NE(insert_refusal(point(c1.id, 2)).find("POINTS_RAMASSAGE.circuit_id, POINTS_RAMASSAGE.ordre"),
              std::string::npos);
    EXPECT_EQ(insert_refusal(point(c2.id, 2)), "") << "the same order on another circuit";

    // Deactivated points hold minus their own identifier: two of them never meet, and their
    // former positions are free again.
    for (auto* p : {&p1, &p2}) {
        // Clearing actif alone would not free the position, because the constraint ignores that
        // flag; the order has to change in the same update. A point with id 5 moves to order -5,
        // and since ids differ, no two deactivated points of a circuit can claim the same value.
        p->actif = false;
        p->ordre = -p->id;
        write([&](db::Session& s) { db::update(s, *p); });
    }
    EXPECT_EQ(insert_refusal(point(c1.id, 1)), "");
    // An inactive point still holds its order against the constraint.
    EXPECT_NE(insert_refusal(point(c1.id, -p1.id)).find("UNIQUE"), std::string::npos);
}

TEST_F(ModelsTransport, OneOrdinaryActiveRegistrationPerStudentAndYear) {
    // The groups sit in different districts, and some cases below use the other group. This shows
    // that the index looks at the student and the year and takes no account of the group.
    const auto g1 = group(QStringLiteral("TR-01"), quartier_id(QStringLiteral("Q1")));
    const auto g2 = group(QStringLiteral("TR-02"), quartier_id(QStringLiteral("Q2")));
    const auto other_year = annee(QStringLiteral("2025-2026"), 2025).id;

    // Inserted without status, trip type or flag: "ACTIVE", "ALLER_RETOUR", ordinary.
    const auto first = reload<InscriptionTransport>(add(registration(g1.id)).id);
    EXPECT_EQ(first.statut, "ACTIVE");
    EXPECT_EQ(first.type_trajet, "ALLER_RETOUR");
    EXPECT_FALSE(first.exception_autorisee);
    EXPECT_EQ(first.tarif_mensuel.to_string(), "300.00");

    struct Case {
        const char* what;
        std::int64_t groupe;
        std::int64_t year;
        bool exception;
        bool accepted;
    };
    // The cases build on one another, because each accepted row stays in the table. The third is
    // refused only because the second has just taken the ordinary place in the other year;
    // swapping the two would swap their results. Exceptions pass in both years, each beside an
    // ordinary registration that is already active.
    const Case cases[] = {
        {"a second ordinary one in another group", g2.id, year_id(), false, false},
        // Next year's, prepared while this year's runs.
        {"a second ordinary one in another year", g1.id, other_year, false, true},
        {"a third ordinary one in that other year", g2.id, other_year, false, false},
        {"an exception beside it", g2.id, year_id(), true, true},
        {"a second exception", g2.id, other_year, true, true},
    };
    for (const auto& c : cases) {
        auto r = registration(c.groupe);
        r.annee_id = c.year;
        r.exception_autorisee = c.exception;
        EXPECT_EQ(insert_refusal(r).empty(), c.accepted) << c.what;
    }
    // A cancelled registration leaves the index: a new ordinary one is accepted.
    auto cancelled = first;
    cancelled.statut = QStringLiteral("ANNULEE");
    cancelled.date_fin = QDate(2024, 12, 15);
    write([&](db::Session& s) { db::update(s, cancelled); });
    EXPECT_EQ(insert_refusal(registration(g2.id)), "");
    // Three rows now exist for this student and this year: the cancelled one, the exception and
    // the new ordinary one. The condition leaves out the first two, so the count of 1 shows that
    // the new row took the place of the old.
    EXPECT_EQ(
        count("INSCRIPTIONS_TRANSPORT",
              "statut = 'ACTIVE' AND exception_autorisee = 0 AND annee_id = " + std::to_string(year_id())),
        1);
}

TEST_F(ModelsTransport, TripTypeIsOneOfThreeCodes) {
    const auto g = group(QStringLiteral("TR-01"), quartier_id());
    // An empty second entry means that the insert must succeed; otherwise it names the constraint
    // expected in the message. The check compares exactly: "ALLER RETOUR" with a space is refused
    // where ALLER_RETOUR is the stored code, and so is lower-case "aller".
    const char* cases[][2] = {{"ALLER", ""},
                              {"RETOUR", ""},
                              {"ALLER RETOUR", "ck_INSCRIPTIONS_TRANSPORT_type_trajet"},
                              {"aller", "ck_INSCRIPTIONS_TRANSPORT_type_trajet"}};
    for (const auto& [type, constraint] : cases) {
        auto r = registration(g.id);
        r.type_trajet = QString::fromUtf8(type);
        r.exception_autorisee = true;  // several rows for one student
        const std::string refused = insert_refusal(r);
        if (*constraint == '\0')
            EXPECT_EQ(refused, "") << type;
        else
            EXPECT_NE(refused.find(constraint), std::string::npos) << type << ": " << refused;
    }
}

TEST_F(ModelsTransport, TripDefaultsAndPassengersOncePerTrip) {
    const auto g = group(QStringLiteral("TR-01"), quartier_id());
    const auto c = circuit(g.id);
    const auto v = add(vehicle(QStringLiteral("V-01"), QStringLiteral("1-A-1")));
    TrajetPlanifie t;
    t.circuit_id = c.id;
    t.chauffeur_id = driver_id();
    t.vehicule_id = v.id;
    t.sens = QStringLiteral("ALLER");
    t.heure_depart = QTime(7, 15);
    t.date_debut = QDate(2024, 9, 1);
    t = add(t);
    const auto stored = reload<TrajetPlanifie>(t.id);
    EXPECT_EQ(stored.jours, "1,2,3,4,5,6");
    EXPECT_TRUE(stored.actif);
    EXPECT_EQ(stored.heure_depart, QTime(7, 15));
    // The return trip copies the circuit, driver, vehicle, departure time and start date of the
    // first and changes only sens. The schema accepts both, so a clash of driver or vehicle
    // between trips is not something it detects.
    TrajetPlanifie t2 = t;
    t2.id = 0;
    t2.sens = QStringLiteral("RETOUR");
    t2 = add(t2);

    const auto r = add(registration(g.id));
    PassagerTrajet p;
    p.trajet_id = t.id;
    p.inscription_transport_id = r.id;
    p = add(p);
    PassagerTrajet again = p;
    again.id = 0;
    EXPECT_NE(
        insert_refusal(again).find("PASSAGERS_TRAJETS.trajet_id, PASSAGERS_TRAJETS.inscription_transport_id"),
        std::string::npos);
    // Uniqueness covers the pair of trip and registration, so moving the copy to t2 is enough for
    // it to be accepted. From here on the registration is referenced by two passenger rows.
    again.trajet_id = t2.id;
    EXPECT_EQ(insert_refusal(again), "") << "the same registration on another trip";
    // Passenger rows are the ones that get deleted; a registration with passengers cannot be.
    EXPECT_NE(refusal([&](db::Session& s) { db::remove(s, r); }).find("FOREIGN KEY"), std::string::npos);
    // This removes the passenger of the first trip only, and the count below is limited to that
    // trip. The row on t2 remains and still refers to the registration.
    write([&](db::Session& s) { db::remove(s, p); });
    EXPECT_EQ(count("PASSAGERS_TRAJETS", "trajet_id = " + std::to_string(t.id)), 0);
}

TEST_F(ModelsTransport, DocumentStemKeepsLettersDigitsHyphensAndUnderscores) {
    // Refused characters are dropped with nothing put in their place, so "Contrat n°2 (2024)"
    // closes up to "Contratn22024". Accented and Arabic letters count as letters. When nothing is
    // left, as with "?!.," or an empty text, the stem becomes "doc", so a file name never starts
    // with an empty part.
    const char* cases[][2] = {
        {"Carte grise", "Cartegrise"},
        {"visite-médicale", "visite-médicale"},
        {"رخصة السياقة", "رخصةالسياقة"},
        {"permis_recto", "permis_recto"},
        {"Contrat n°2 (2024)", "Contratn22024"},
        {"?!.,", "doc"},
        {"", "doc"},
    };
    for (const auto& [kind, stem] : cases)
        EXPECT_EQ(db::attachment_stem(QString::fromUtf8(kind)), QString::fromUtf8(stem)) << kind;
}

TEST_F(ModelsTransport, AVeryLongNameIsCutToFitItsExtensionKept) {
    // The limit is in bytes, and the cut falls between characters. Each of these letters takes 2
    // bytes: 97 of them and ".jpeg" make 199, and one more would make 201. In the emoji case 196
    // bytes remain before ".png"; after 190 letters one emoji of 4 bytes fits and a second does
    // not.
    const QString arabic(150, QChar(0x0628));  // 300 bytes in UTF-8
    const struct {
        QString name, fitted;
    } cases[] = {
        {"scan.pdf", "scan.pdf"},
        {QString(200, u'a'), QString(200, u'a')},
        {QString(240, u'a') + ".pdf", QString(196, u'a') + ".pdf"},
        {QString(240, u'a'), QString(200, u'a')},
        {QString(240, u'a') + ".tar-of-many-parts", QString(200, u'a')},  // no extension to keep
        {arabic + ".jpeg", arabic.left(97) + ".jpeg"},
        {QString(190, u'a') + QString::fromUtf8("😀😀😀😀.png"), QString(190, u'a') + QString::fromUtf8("😀.png")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        EXPECT_EQ(db::fit_attachment_name(c.name), c.fitted);
        EXPECT_LE(db::fit_attachment_name(c.name).toUtf8().size(), db::MAX_ATTACHMENT_NAME_BYTES);
    }
    // A driver's scan with a 240-character name is copied, where it used to fail.
    Chauffeur d;
    d.id = 7;
    const QString scan = source_file(QString(236, u's') + ".pdf", "v1");
    // The fitting applies to the whole name, prefix included. "contrat_20260305_" takes 17 bytes
    // and ".pdf" takes 4, which leaves 179 of the 236 letters within 200 bytes.
    const QString copy =
        d.store_attachment(scan, QStringLiteral("contrat"), QDate(2026, 3, 5), data_->path());
    EXPECT_EQ(QFileInfo(copy).fileName(), "contrat_20260305_" + QString(179, u's') + ".pdf");
    EXPECT_EQ(content_of(copy), "v1");
}

TEST_F(ModelsTransport, DriverFilesAreCopiedUnderFreeNames) {
    const QString data = data_->path();
    // The driver is never inserted. The id alone chooses the folder, here attachments/chauffeurs/7
    // under the data directory passed in.
    Chauffeur d;
    d.id = 7;
    const QString folder = QDir(data).filePath(QStringLiteral("attachments/chauffeurs/7/"));
    const QString scan = source_file(QStringLiteral("scan.pdf"), "v1");
    const QDate day(2026, 3, 5);

    EXPECT_EQ(d.store_attachment(scan, QStringLiteral("contrat"), day, data),
              folder + "contrat_20260305_scan.pdf");
    // Rewriting the source lets the contents tell the copies apart: the first must still read "v1"
    // after the later ones are made. When a name is taken, a number goes between the date and the
    // original name, first 1, then 2. Another day or another kind gives a different name, so it
    // starts again without a number.
    source_file(QStringLiteral("scan.pdf"), "v2");
    EXPECT_EQ(d.store_attachment(scan, QStringLiteral("contrat"), day, data),
              folder + "contrat_20260305_1_scan.pdf");
    EXPECT_EQ(d.store_attachment(scan, QStringLiteral("contrat"), day, data),
              folder + "contrat_20260305_2_scan.pdf");
    EXPECT_EQ(content_of(folder + "contrat_20260305_scan.pdf"), "v1")
        << "an earlier copy is never overwritten";
    EXPECT_EQ(content_of(folder + "contrat_20260305_2_scan.pdf"), "v2");
    EXPECT_EQ(d.store_attachment(scan, QStringLiteral("contrat"), day.addDays(1), data),
              folder + "contrat_20260306_scan.pdf");
    EXPECT_EQ(d.store_attachment(scan, QStringLiteral("Carte grise"), day, data),
              folder + "Cartegrise_20260305_scan.pdf");
    // A file picked from the driver's own folder is copied again under a new name.
    EXPECT_EQ(
        d.store_attachment(folder + "contrat_20260305_scan.pdf", QStringLiteral("permis_recto"), day, data),
        folder + "permis_recto_20260305_contrat_20260305_scan.pdf");
    EXPECT_EQ(content_of(scan), "v2") << "the picked file is left as it was";
}

TEST_F(ModelsTransport, MissingDriverFileCreatesNoFolder) {
    const QString data = data_->path();
    Chauffeur d;
    d.id = 8;
    const QString gone = QDir(data).filePath(QStringLiteral("nowhere.pdf"));
    // The source has to be checked before the folder is made; otherwise a failed copy would leave
    // an empty folder for driver 8. FAIL() covers the case where nothing is thrown, which would
    // otherwise skip the checks in the handler.
    try {
        d.store_attachment(gone, QStringLiteral("contrat"), QDate(2026, 3, 5), data);
        FAIL() << "a missing file was copied";
    } catch (const darsova::BusinessError& e) {
        EXPECT_EQ(e.key(), "errors.file_missing");
        EXPECT_EQ(e.param(QStringLiteral("path")).text(), gone);
    }
    EXPECT_FALSE(QFileInfo::exists(d.attachment_folder(data)));
}

// The exclusive creation: whatever already holds a candidate name (a file or a folder, whoever
// made it) is passed over, never replaced.
TEST_F(ModelsTransport, CopyPassesOverNamesAlreadyTaken) {
    const QString folder = QDir(data_->path()).filePath(QStringLiteral("copies"));
    // A folder is used for the second name because a test for existing files alone could miss it.
    // With a.txt and b.txt both taken, the copy must end at index 2, c.txt, which is also the last
    // entry of the names array.
    QDir().mkpath(folder + "/b.txt");  // a folder holding the second name
    {
        QFile taken(folder + "/a.txt");
        ASSERT_TRUE(taken.open(QIODevice::WriteOnly));
        taken.write("kept");
    }
    const QString source = source_file(QStringLiteral("src.txt"), "new");
    const char* names[] = {"a.txt", "b.txt", "c.txt"};
    const QString copy =
        db::copy_attachment(source, folder, [&](int n) { return QString::fromUtf8(names[n]); });
    EXPECT_EQ(copy, folder + "/c.txt");
    EXPECT_EQ(content_of(folder + "/a.txt"), "kept");
    EXPECT_EQ(content_of(copy), "new");
}

TEST_F(ModelsTransport, CopyKeepsTheFileTimes) {
    const QString source = source_file(QStringLiteral("old.pdf"), "content");
    // A date well in the past cannot be mistaken for the time of the copy, and whole seconds
    // compare equal even where the file system keeps no finer time.
    const QDateTime when(QDate(2020, 2, 3), QTime(4, 5, 6));
    {
        QFile f(source);
        // setFileTime() needs an open file. ReadWrite opens it without truncating, so the content
        // written above is kept, and the end of the block closes the file before it is copied.
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(when, QFileDevice::FileModificationTime));
    }
    Chauffeur d;
    d.id = 9;
    const QString copy = d.store_attachment(source, QStringLiteral("doc"), QDate(2026, 1, 1), data_->path());
    EXPECT_EQ(QFileInfo(copy).lastModified(), when);
}

}  // namespace
}  // namespace darsova
