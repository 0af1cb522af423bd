// What the staff screens read: the identity number, the salary and the pay figures only for an
// actor who may see staff pay, a category's list in its order, and the person's file.
#include <gtest/gtest.h>

#include <functional>

#include "darsova/services/staff/reads.h"
#include "support/money_text.h"
#include "test_staff_fixture.h"

namespace darsova::testing::staff {
namespace {

namespace stf_reads = services::staff::reads;

TEST_F(StaffTest, PayDataIsReadOnlyForWhoMaySeeStaffPay) {
    // The identity number is typed in lower case and comes back as "AB1", so later comparisons use
    // the stored form.
    auto d = data("Alami", "Sara", "3100");
    d.cin = QStringLiteral("ab1");
    d.telephone = QStringLiteral("0611");
    const Id p = save(d).id;
    const Id archived = person("Bennani", "Ali");
    set_status(archived, "ARCHIVE");
    // A person of another category, who must not appear in the list read below.
    person("Chafik", "Omar", "2000", "SAL_ADMIN");
    // The actor has other permissions but not paie_personnel.voir, the one named by the refusals
    // further down.
    const auto viewer = actor_with({"chauffeurs.voir", "depenses.gerer"});

    const auto rows = read([&](db::Session& s) { return stf_reads::staff_rows(s, actor, "SAL_NETTOYAGE"); });
    // Without a status the list includes the archived person; the filtered call below returns one
    // row.
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].nom_complet, "Alami Sara");
    EXPECT_EQ(rows[0].cin, "AB1");
    EXPECT_EQ(rows[0].salaire, money_of("3100.00"));
    // The search text is in lower case although the number is stored as "AB1", so a typed search
    // has to be lowered too.
    EXPECT_TRUE(stf_reads::search_text(rows[0]).contains("ab1"));
    const auto hidden = read(
        [&](db::Session& s) { return stf_reads::staff_rows(s, viewer, "SAL_NETTOYAGE", QString("ACTIF")); });
    ASSERT_EQ(hidden.size(), 1u);
    EXPECT_FALSE(hidden[0].cin.has_value());
    EXPECT_FALSE(hidden[0].salaire.has_value());
    // Hiding the number in the row would not be enough: if it stayed in the search text, typing a
    // number would reveal whose it is.
    EXPECT_FALSE(stf_reads::search_text(hidden[0]).contains("ab1"));

    const auto record = read([&](db::Session& s) { return stf_reads::staff_record(s, viewer, p); });
    EXPECT_FALSE(record.with_pay);
    EXPECT_FALSE(record.staff.cin.has_value());
    // The salary in the record is a plain amount and cannot be left empty, so a hidden one reads
    // 0.00. with_pay tells it from a salary that really is zero.
    EXPECT_EQ(record.staff.salaire_mensuel, dec("0.00"));
    EXPECT_EQ(record.staff.telephone, "0611");
    EXPECT_FALSE(read([&](db::Session& s) { return stf_reads::file_head(s, viewer, p); }).cin.has_value());
    EXPECT_EQ(read([&](db::Session& s) { return stf_reads::staff_record(s, actor, p); }).staff.cin, "AB1");
    // The two readers are lambdas of different types; std::function lets them share one list.
    // Unlike the record, which is returned with fields blanked, these reads are refused outright.
    for (const auto& reader :
         {std::function<void(db::Session&)>(
              [&](db::Session& s) { stf_reads::file_settlements(s, viewer, p); }),
          std::function<void(db::Session&)>([&](db::Session& s) { stf_reads::file_advances(s, viewer, p); })})
        EXPECT_EQ(
            business_error([&] { read([&](db::Session& s) { reader(s); }); }).param("permission").text(),
            "paie_personnel.voir");

    // A form of such a user sends neither field: the stored ones stay.
    stf::StaffData edit;
    edit.telephone = QStringLiteral("0622");
    // The save is made by the actor who cannot see the pay data, so an absent field has to mean
    // "not sent" and not "cleared".
    write([&](db::Session& s) { stf::save_staff(s, viewer, edit, p); });
    EXPECT_EQ(stored(p).cin, "AB1");
    EXPECT_EQ(stored(p).salaire_mensuel, dec("3100.00"));
}

TEST_F(StaffTest, FileListsSettlementsAdvancesAndDocumentsNewestFirst) {
    const Id p = person();
    const Id month = computed_month("3000", p);
    pay(month, "100", QDate(2025, 3, 10));
    // This payment is dated ten days after the first and is expected at index 0. It is recorded
    // through the ledger directly to give it a mode and a reference.
    const Id later = write([&](db::Session& s) {
        return sps::ledger
            .record_payment(s, actor, month, money_of("50"), mode("CHEQUE"), QDate(2025, 3, 20),
                            QString("C-9"))
            .id;
    });
    const Id a = advance(p, "500");
    impute(a, month, "200");
    const auto settlements = read([&](db::Session& s) { return stf_reads::file_settlements(s, actor, p); });
    ASSERT_EQ(settlements.size(), 2u);
    EXPECT_EQ(settlements[0].id, later);
    EXPECT_EQ(settlements[0].mois, "2025-03");
    // The row shows the label of the mode, while the payment was recorded with the code CHEQUE.
    EXPECT_EQ(settlements[0].mode, "Chèque");
    EXPECT_EQ(settlements[0].reference, "C-9");
    EXPECT_EQ(settlements[1].montant, dec("100.00"));
    const auto advances = read([&](db::Session& s) { return stf_reads::file_advances(s, actor, p); });
    ASSERT_EQ(advances.size(), 1u);
    // 500 was advanced and 200 set against the month, which leaves 300.
    EXPECT_EQ(advances[0].balance, dec("300.00"));
    EXPECT_EQ(advances[0].motif, "avance");

    const Id other = person("Bennani", "Ali");
    // The row is inserted directly, without add_document(), so no real file is needed:
    // document_file() is expected to give back the stored path.
    const auto doc = write([&](db::Session& s) {
        models::DocumentPersonnel d;
        d.personnel_id = other;
        d.type_document = QStringLiteral("Contrat");
        d.chemin = QStringLiteral("/tmp/x.pdf");
        db::insert(s, d);
        return d.id;
    });
    EXPECT_EQ(read([&](db::Session& s) { return stf_reads::document_file(s, other, doc); }), "/tmp/x.pdf");
    // The document exists but belongs to the other person. The answer is the same as for an
    // unknown document, so an id alone does not open someone else's file.
    EXPECT_EQ(business_error([&] {
                  read([&](db::Session& s) { return stf_reads::document_file(s, p, doc); });
              }).key(),
              "errors.not_found");
    EXPECT_TRUE(read([&](db::Session& s) { return stf_reads::file_documents(s, p); }).empty());
    EXPECT_EQ(read([&](db::Session& s) { return stf_reads::file_documents(s, other); }).at(0).type,
              "Contrat");
}

}  // namespace
}  // namespace darsova::testing::staff
