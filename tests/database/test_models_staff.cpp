// Salaried staff tables: the person's defaults, name and status flag, codes unique but identity
// cards not, documents copied under free names, and the pay month's amounts and checks.
#include <QDir>
#include <QFileInfo>

#include "darsova/foundation/errors.h"
#include "database/money_models_fixture.h"

namespace darsova {
namespace {

using namespace models;

// Checks the salaried staff models against a real test database and, for names, the status flag
// and the document copies, on objects in memory. The database tests share one path: rows go in
// through the fixture's helpers, then come back through reload, so the assertions see what was
// stored and not what the object held before. A refused insert comes back from insert_refusal as
// the database's own message, and an empty text means the row was accepted. The tests look for a
// column or constraint name in that message, so renaming either one breaks them.
class ModelsStaff : public testing::MoneyModelsTest {
  protected:
    // Inserts the month at once and returns the stored row, so callers can use its id for lines,
    // advances and settlements. A person has one row per month, so a test calls this once for a
    // given pair.
    PeriodePaiePersonnel period(std::int64_t personnel_id, const char* mois) {
        PeriodePaiePersonnel p;
        p.personnel_id = personnel_id;
        p.mois = QString::fromUtf8(mois);
        return add(p);
    }
};

TEST_F(ModelsStaff, PersonTakesItsDefaultsAndIsNamedFamilyNameFirst) {
    const auto p = reload<PersonnelSalarie>(staff_id());
    EXPECT_EQ(p.statut, "ACTIF");
    EXPECT_TRUE(p.actif);
    EXPECT_EQ(p.salaire_mensuel.to_string(), "4000.00");
    // One chain covers the optional fields: a single one holding a value makes the whole
    // expression true and the test fail.
    EXPECT_FALSE(p.cin || p.telephone || p.telephone2 || p.adresse || p.contact_urgence || p.date_naissance ||
                 p.quartier_id || p.photo || p.observations);

    // The two parts are joined by exactly one space and nothing is trimmed: "A" with an empty
    // given name gives "A " with its trailing space, and the spaces around " El Idrissi" and
    // "Nadia " survive.
    const char* names[][3] = {
        {"A", "B", "A B"}, {"A", "", "A "}, {" El Idrissi", "Nadia ", " El Idrissi Nadia "}};
    for (const auto& [nom, prenom, full] : names) {
        PersonnelSalarie q;
        q.nom = QString::fromUtf8(nom);
        q.prenom = QString::fromUtf8(prenom);
        EXPECT_EQ(q.nom_complet(), QString::fromUtf8(full));
    }
}

TEST_F(ModelsStaff, CodeIsUniqueButIdentityCardIsNot) {
    auto p = reload<PersonnelSalarie>(staff_id());
    // The card number is saved first, so that the copy made below carries a number already in the
    // table.
    p.cin = QStringLiteral("AB123");
    write([&](db::Session& s) { db::update(s, p); });
    PersonnelSalarie other = p;
    // With a zero id the copy is inserted as a new row, so the refusal comes from the repeated
    // code and not from the primary key.
    other.id = 0;
    EXPECT_NE(insert_refusal(other).find("PERSONNEL_SALARIE.code"), std::string::npos);
    // Only the code changes. The card is still AB123, so acceptance shows that cards may repeat.
    other.code = QStringLiteral("PS-000002");
    EXPECT_EQ(insert_refusal(other), "") << "two persons with the same identity card";
}

TEST_F(ModelsStaff, ActiveFlagFollowsTheStatus) {
    PersonnelSalarie p;
    for (const char* code : STAFF_STATUSES) {
        // The flag is worked out by set_statut, not set by the caller. One object goes through the
        // codes in turn, so each call has to recompute the flag whatever the previous status left.
        p.set_statut(QString::fromUtf8(code));
        EXPECT_EQ(p.statut, code);
        EXPECT_EQ(p.actif, std::string(code) != "ARCHIVE") << code;
    }
    // Both calls act on the same object: the flag must come back to true on leaving ARCHIVE, not
    // just drop on entering it.
    p.set_statut(QStringLiteral("ARCHIVE"));
    p.set_statut(QStringLiteral("CONGE"));
    EXPECT_TRUE(p.actif) << "archiving is reversible";
    // Joining the codes pins both their spelling and their order in one comparison.
    EXPECT_EQ(std::string(STAFF_CATEGORIES[0]) + STAFF_CATEGORIES[1] + STAFF_CATEGORIES[2],
              "SAL_SECURITESAL_NETTOYAGESAL_ADMIN");
}

TEST_F(ModelsStaff, DocumentsAreCopiedSideBySide) {
    const QString data = data_->path();
    PersonnelSalarie p = reload<PersonnelSalarie>(staff_id());
    // The folder is built from the person's id. It ends with a slash so that file names can be
    // appended directly.
    const QString folder =
        QDir(data).filePath(QStringLiteral("attachments/personnel/") + QString::number(p.id) + "/");
    const QString file = source_file(QStringLiteral("cin.jpg"), "recto");
    const QDate day(2025, 4, 1);
    const QString kind = QStringLiteral("Carte d'identité");

    // The name is made of the kind without its space and apostrophe, the day as yyyyMMdd and the
    // source name. The accented letter stays. These calls must keep their order: each finds the
    // files left by the earlier ones, so the second gets _1 and the third _2 instead of
    // overwriting.
    EXPECT_EQ(p.store_document(file, kind, day, data), folder + "Cartedidentité_20250401_cin.jpg");
    EXPECT_EQ(p.store_document(file, kind, day, data), folder + "Cartedidentité_20250401_1_cin.jpg");
    EXPECT_EQ(p.store_document(file, kind, day, data), folder + "Cartedidentité_20250401_2_cin.jpg");
    // Another day gives another name, which is still free, so no counter is added.
    EXPECT_EQ(p.store_document(file, kind, day.addDays(1), data), folder + "Cartedidentité_20250402_cin.jpg");
    // Nothing usable remains of "..." once cleaned, so the prefix falls back to "doc".
    EXPECT_EQ(p.store_document(file, QStringLiteral("..."), day, data), folder + "doc_20250401_cin.jpg");
    EXPECT_EQ(content_of(folder + "Cartedidentité_20250401_1_cin.jpg"), "recto");

    DocumentPersonnel d;
    d.personnel_id = p.id;
    d.type_document = kind;
    d.chemin = folder + "Cartedidentité_20250401_cin.jpg";
    EXPECT_EQ(insert_refusal(d), "");
    d.id = 0;
    d.personnel_id = missing;
    EXPECT_NE(insert_refusal(d).find("FOREIGN KEY"), std::string::npos);
}

TEST_F(ModelsStaff, MissingDocumentCreatesNoFolder) {
    PersonnelSalarie p;
    // The id is set by hand and no row is stored, because the folder depends on the id alone.
    p.id = 42;
    EXPECT_THROW(p.store_document(QDir(data_->path()).filePath(QStringLiteral("none.pdf")),
                                  QStringLiteral("Contrat"), QDate(2025, 4, 1), data_->path()),
                 darsova::BusinessError);
    // Checked after the exception: the source has to be tested before the folder is made, or a
    // failed copy would leave an empty folder behind.
    EXPECT_FALSE(QFileInfo::exists(p.attachment_folder(data_->path())));
}

TEST_F(ModelsStaff, PayMonthAmountsAndUniqueness) {
    const auto person = staff_id();
    auto p = reload<PeriodePaiePersonnel>(period(person, "2024-10").id);
    EXPECT_EQ(p.statut, "OUVERTE");
    EXPECT_EQ(p.total_primes.to_string(), "0.00");
    EXPECT_EQ(p.total_indemnites.to_string(), "0.00");
    EXPECT_EQ(p.total_retenues.to_string(), "0.00");
    // The totals start at 0.00, but base, net and computation time start empty, which keeps a
    // month not yet computed apart from one computed at zero.
    EXPECT_FALSE(p.salaire_base || p.net_du || p.calcule_le);

    PeriodePaiePersonnel again;
    again.personnel_id = person;
    again.mois = QStringLiteral("2024-10");
    // The message names both columns, so it is the pair that is unique: a person may have other
    // months and a month other persons.
    EXPECT_NE(
        insert_refusal(again).find("PERIODES_PAIE_PERSONNEL.personnel_id, PERIODES_PAIE_PERSONNEL.mois"),
        std::string::npos);

    // A salary of 4000.00 with a bonus of 300.00 and a deduction of 50.00, as computed.
    p.salaire_base = money("4000");
    p.total_primes = money("300");
    p.total_retenues = money("50");
    // 4000 + 300 + 0 - 50 = 4250.00. The allowances still hold their default of zero.
    p.net_du = *p.salaire_base + p.total_primes + p.total_indemnites - p.total_retenues;
    p.calcule_le = QDateTime(QDate(2024, 10, 31), QTime(12, 0));
    write([&](db::Session& s) { db::update(s, p); });
    const auto stored = reload<PeriodePaiePersonnel>(p.id);
    EXPECT_EQ(stored.salaire_base->to_string(), "4000.00");
    EXPECT_EQ(stored.net_du->to_string(), "4250.00");
    // 150 charged from advances plus 4100 settled reaches the net of 4250, hence PAYE. With the
    // 150 alone, 4100 remains due and the status is PARTIEL.
    EXPECT_EQ(stored.statut_paiement(money("150"), money("4100")), "PAYE");
    EXPECT_EQ(stored.reste(money("150"), money("0")).to_string(), "4100.00");
    EXPECT_EQ(stored.statut_paiement(money("150"), money("0")), "PARTIEL");
}

TEST_F(ModelsStaff, LinesAdvancesImputationsAndSettlementsArePositive) {
    const auto person = staff_id();
    const auto month = period(person, "2024-10");
    AvancePersonnel a;
    a.personnel_id = person;
    a.date_avance = QDate(2024, 10, 5);
    a.montant = money("500");
    a.mode_paiement_id = mode_id();
    a.utilisateur_id = user_id();
    a = add(a);
    EXPECT_EQ(reload<AvancePersonnel>(a.id).statut, "VALIDE");
    EXPECT_EQ(a.solde(money("200")).to_string(), "300.00");
    // Changed in memory only: the stored advance stays valid for the rows below. A cancelled
    // advance has a balance of zero even though nothing was charged against it.
    auto cancelled = a;
    cancelled.statut = QStringLiteral("ANNULEE");
    EXPECT_EQ(cancelled.solde(money("0")).to_string(), "0.00");

    auto line = [&](const char* type, const char* montant) {
        ElementPaiePersonnel e;
        e.periode_id = month.id;
        e.type = QString::fromUtf8(type);
        e.libelle = QStringLiteral("إجمالي المنح");
        e.montant = money(montant);
        e.utilisateur_id = user_id();
        return insert_refusal(e);
    };
    auto imputation = [&](const char* montant) {
        ImputationAvancePersonnel i;
        i.avance_id = a.id;
        i.periode_id = month.id;
        i.montant = money(montant);
        i.utilisateur_id = user_id();
        return insert_refusal(i);
    };
    auto settlement = [&](const char* montant) {
        ReglementPersonnel r;
        r.periode_id = month.id;
        r.date_reglement = QDate(2024, 10, 31);
        r.montant = money(montant);
        r.mode_paiement_id = mode_id();
        r.utilisateur_id = user_id();
        return insert_refusal(r);
    };
    auto advance_of = [&](const char* montant) {
        AvancePersonnel b = a;
        b.id = 0;
        b.montant = money(montant);
        return insert_refusal(b);
    };
    // The refusals are already computed when the loop starts. The inserts run while the array
    // below is initialised, from top to bottom, so the accepted rows are in the tables by then.
    struct Case {
        const char* what;
        std::string refused;
        const char* constraint;
    };
    const Case cases[] = {
        {"bonus", line("PRIME", "300"), ""},
        {"deduction", line("RETENUE", "50"), ""},
        {"unknown kind", line("AVANCE", "50"), "ck_ELEMENTS_PAIE_PERSONNEL_type"},
        {"line of zero", line("INDEMNITE", "0"), "ck_ELEMENTS_PAIE_PERSONNEL_montant"},
        {"advance of zero", advance_of("0"), "ck_AVANCES_PERSONNEL_montant"},
        {"imputation", imputation("200"), ""},
        {"imputation of zero", imputation("0"), "ck_IMPUTATIONS_AVANCES_PERSONNEL_montant"},
        {"settlement", settlement("4000"), ""},
        {"negative settlement", settlement("-1"), "ck_REGLEMENTS_PERSONNEL_montant"},
    };
    for (const auto& c : cases) {
        if (*c.constraint == '\0')
            EXPECT_EQ(c.refused, "") << c.what;
        else
            EXPECT_NE(c.refused.find(c.constraint), std::string::npos) << c.what << ": " << c.refused;
    }
    // The settlement of 4000 is the one accepted above, so its amount is enough to find it.
    const auto r =
        read([&](db::Session& s) { return db::select_one<ReglementPersonnel>(s, "WHERE montant = 4000"); });
    ASSERT_TRUE(r.has_value());
    EXPECT_FALSE(r->exceptionnel);
    EXPECT_EQ(r->statut, "VALIDE");
    // A month with lines, imputations or settlements cannot be deleted.
    EXPECT_NE(refusal([&](db::Session& s) { db::remove(s, month); }).find("FOREIGN KEY"), std::string::npos);
}

TEST_F(ModelsStaff, JournalRowIsStampedOnInsert) {
    const auto month = period(staff_id(), "2024-10");
    // The clock must be fixed before the journal row is inserted and live until then. The test
    // never sets horodatage, so the stored time can only come from that clock.
    clock::FixedClock at(QDateTime(QDate(2024, 11, 3), QTime(10, 20, 30)));
    CloturePaiePersonnel c;
    c.periode_id = month.id;
    c.action = QStringLiteral("CLOTURE");
    c.utilisateur_id = user_id();
    const auto stored = reload<CloturePaiePersonnel>(add(c).id);
    EXPECT_EQ(stored.horodatage, QDateTime(QDate(2024, 11, 3), QTime(10, 20, 30)));
    EXPECT_FALSE(stored.justification.has_value());
}

}  // namespace
}  // namespace darsova
