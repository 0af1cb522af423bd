// Salaried staff records: codes, the checks of a save in their order, the identity number stored
// and compared without regard to letter case, what an update keeps, statuses and the searches.
#include <gtest/gtest.h>

#include <functional>

#include "test_staff_fixture.h"

namespace darsova::testing::staff {
namespace {

using models::PersonnelSalarie;

// Each new code is one above the highest number stored, whatever the number of records or the
// holes among their codes.
TEST_F(StaffTest, CodesFollowTheHighestNumberAndNeverFillGaps) {
    EXPECT_EQ(save(data("A", "a")).code, "PS-000001");
    EXPECT_EQ(save(data("B", "b")).code, "PS-000002");
    // After this the table holds PS-000010 and PS-000002. The next code is 10 + 1 = PS-000011;
    // counting the records would give PS-000003 and filling the gap PS-000001.
    write([&](db::Session& s) {
        s.exec("UPDATE \"PERSONNEL_SALARIE\" SET code = 'PS-000010' WHERE code = 'PS-000001'");
    });
    const auto moved = save(data("C", "c", "3000", "SAL_ADMIN"));
    EXPECT_EQ(moved.code, "PS-000011");
    // Moving a person to another category keeps the code.
    stf::StaffData d;
    // Only the category is set on this form. The fields left unset are kept by the update, so no
    // name or salary has to be sent again.
    d.categorie = QStringLiteral("SAL_SECURITE");
    const auto again = save(d, moved.id);
    EXPECT_EQ(again.code, "PS-000011");
    EXPECT_EQ(stored(moved.id).categorie, "SAL_SECURITE");
}

TEST_F(StaffTest, SaveRefusesInTheOrderOfItsChecks) {
    const Id existing = person("Bennani", "Ali");
    // ZX900 is given to a record other than `existing`. The CIN case below updates `existing`, so
    // its refusal comes from a number held elsewhere and not from the record's own.
    save([] {
        auto d = data("Idrissi", "Nora");
        d.cin = QStringLiteral("ZX900");
        return d;
    }());
    // Each case's form is filled inside the write, where a salary typed wrong is refused.
    using Change = std::function<void(stf::StaffData&)>;
    // One refused save: `data` spoils a form that would pass, `id` is unset for a creation and set
    // for an update, and `key` with `params` is the refusal expected. Many cases carry two faults
    // at once, and the one reported shows which check runs first.
    struct Case {
        const char* what;
        Change data;
        std::optional<Id> id;
        const char* key;
        std::vector<std::pair<QString, QString>> params;
    };
    auto with = [](Change change) { return change; };
    const Case cases[] = {
        {"category outside the list, salary bad too",
         with([](stf::StaffData& d) {
             // Both values are wrong here. The key expected is that of the category, so the
             // category is checked before the sign of the salary.
             d.categorie = "SAL_CHAUFFEUR";
             d.salaire_mensuel = optional_money_of("-1");
         }),
         std::nullopt,
         "errors.invalid_status",
         {}},
        {"no category on creation",
         with([](stf::StaffData& d) { d.categorie.reset(); }),
         std::nullopt,
         "errors.invalid_status",
         {}},
        {"unreadable salary before a blank name",
         with([](stf::StaffData& d) {
             // The blank name would be refused too, with errors.field_required. Getting the
             // salary's key, with the text typed as its parameter, shows that the amount is read
             // first.
             d.salaire_mensuel = optional_money_of("abc");
             d.nom = " ";
         }),
         std::nullopt,
         "errors.invalid_amount",
         {{"value", "abc"}}},
        {"zero salary",
         with([](stf::StaffData& d) { d.salaire_mensuel = optional_money_of("0"); }),
         std::nullopt,
         "errors.amount_must_be_positive",
         {}},
        {"no salary on creation",
         with([](stf::StaffData& d) { d.salaire_mensuel.reset(); }),
         std::nullopt,
         "errors.amount_must_be_positive",
         {}},
        {"blank name before blank first name",
         with([](stf::StaffData& d) {
             // Both names are blank and share one key, so only the parameter "nom" tells that the
             // last name is checked before the first name.
             d.nom = "  ";
             d.prenom = "";
         }),
         std::nullopt,
         "errors.field_required",
         {{"field", "nom"}}},
        {"blank first name",
         with([](stf::StaffData& d) { d.prenom = "  "; }),
         std::nullopt,
         "errors.field_required",
         {{"field", "prenom"}}},
        // The fault: a birth date in the future was stored, where drivers and students refuse it.
        {"birth date after today, before an unknown record",
         with([](stf::StaffData& d) { d.date_naissance = clock::today().addDays(1); }),
         Id(9999),
         "errors.birthdate_future",
         {}},
        {"unknown record before a taken CIN",
         with([](stf::StaffData& d) { d.cin = "zx900"; }),
         Id(9999),
         "errors.not_found",
         {{"entity", "PERSONNEL_SALARIE"}, {"id", "9999"}}},
        {"CIN of another record, letter case aside",
         with([](stf::StaffData& d) { d.cin = " zx900 "; }),
         existing,
         "errors.duplicate",
         {{"value", "ZX900"}}},
        {"status outside the list",
         with([](stf::StaffData& d) { d.statut = "actif"; }),
         std::nullopt,
         "errors.invalid_status",
         {}},
    };
    // Taken before the loop and compared after it: a refused save must leave no row behind,
    // whichever check stopped it.
    const auto before = count("PERSONNEL_SALARIE");
    for (const auto& c : cases) {
        const auto e = refusal([&](db::Session& s) {
            // The form is rebuilt for each case, so a change made by one case does not reach the
            // next.
            auto d = data();
            c.data(d);
            stf::save_staff(s, actor, d, c.id);
        });
        EXPECT_EQ(e.key(), c.key) << c.what;
        EXPECT_EQ(param_texts(e), c.params) << c.what;
    }
    EXPECT_EQ(count("PERSONNEL_SALARIE"), before);
    // The form is a complete one, so the permission alone is the reason for this refusal: holding
    // paie_personnel.gerer does not allow a staff record to be saved.
    const auto clerk = actor_with({"paie_personnel.gerer"});
    EXPECT_EQ(
        business_error([&] { write([&](db::Session& s) { stf::save_staff(s, clerk, data()); }); }).key(),
        "errors.permission_denied");
    // Today is a birth date like any past one; a change to a later one is refused like a creation.
    auto born_today = data("Tazi", "Omar");
    born_today.date_naissance = clock::today();
    const Id tazi = save(born_today).id;
    // Nothing but the birth date is sent, and the record exists. The date is therefore checked on
    // an update as well, from the form alone.
    stf::StaffData later;
    later.date_naissance = clock::today().addDays(400);
    EXPECT_EQ(refusal([&](db::Session& s) { stf::save_staff(s, actor, later, tazi); }).key(),
              "errors.birthdate_future");
    // The refused update changed nothing: the birth date accepted at creation is still there.
    EXPECT_EQ(stored(tazi).date_naissance, clock::today());
}

// The number is trimmed and put in upper case before it is stored, so "  ab123 " becomes "AB123".
// The comparison for duplicates works on that form.
TEST_F(StaffTest, IdentityNumberIsStoredUpperCaseAndComparedSo) {
    auto d = data("Alami", "Sara");
    d.cin = QStringLiteral("  ab123 ");
    const auto first = save(d);
    EXPECT_EQ(stored(first.id).cin, "AB123");
    // Its own number again is no duplicate; the same number typed otherwise on another record is.
    EXPECT_NO_THROW(save(d, first.id));
    // All three spellings reduce to AB123, and the refusal names that reduced form, not the text
    // as typed.
    for (const char* typed : {"AB123", "ab123", " Ab123"}) {
        auto other = data("Berrada", "Hind");
        other.cin = QString::fromLatin1(typed);
        const auto e = refusal([&](db::Session& s) { stf::save_staff(s, actor, other); });
        EXPECT_EQ(e.key(), "errors.duplicate") << typed;
        EXPECT_EQ(e.param("value").text(), "AB123") << typed;
    }
    // A number stored before the rule, in lower case, is still found.
    write([&](db::Session& s) {
        // Writing by SQL goes round the upper-casing done by a save and leaves "cd77" in the
        // table. Folding only the typed number would miss it, so the stored side has to be
        // compared without regard to case too.
        s.exec("UPDATE \"PERSONNEL_SALARIE\" SET cin = 'cd77' WHERE id = ?", first.id);
    });
    auto late = data("Chraibi", "Ilyas");
    late.cin = QStringLiteral("CD77");
    EXPECT_EQ(refusal([&](db::Session& s) { stf::save_staff(s, actor, late); }).key(), "errors.duplicate");
    // Any number of people without a number.
    auto blank = data("Douiri", "Aya");
    // A number made of spaces is stored as no value. Were it kept as an empty text, it would count
    // as a number and the next person without one could be taken for its duplicate.
    blank.cin = QStringLiteral("   ");
    EXPECT_FALSE(save(blank).cin.has_value());
    EXPECT_FALSE(save(data("Ennaji", "Reda")).cin.has_value());
}

TEST_F(StaffTest, CreationFillsDefaultsAndAnUpdateKeepsWhatWasNotSent) {
    // Today is pinned to 10 February 2026, because the start date of a new record comes from the
    // clock when the form sends none.
    clock::FixedClock clock(QDateTime(QDate(2026, 2, 10), QTime(9, 0)));
    // The comma is read as a decimal separator and the third decimal is rounded: 2500,555 becomes
    // 2500.56.
    auto d = data("Alami", "Sara", "2500,555");
    d.telephone = QStringLiteral(" 0611 ");
    d.adresse = QStringLiteral("   ");
    d.observations = QStringLiteral("nuit");
    const auto created = save(d);
    EXPECT_EQ(created.statut, "ACTIF");
    EXPECT_TRUE(created.actif);
    EXPECT_EQ(created.date_debut, QDate(2026, 2, 10));
    EXPECT_EQ(created.salaire_mensuel, dec("2500.56"));
    EXPECT_EQ(created.telephone, "0611");
    EXPECT_FALSE(created.adresse.has_value());

    stf::StaffData change;
    // An empty text and an unset field mean different things on an update: the first clears what
    // is stored, the second keeps it, as happens to the telephone here.
    change.observations = QStringLiteral("");   // cleared
    change.statut = QStringLiteral("ARCHIVE");  // archived
    save(change, created.id);
    const auto after = stored(created.id);
    EXPECT_EQ(after.nom, "Alami");
    EXPECT_EQ(after.telephone, "0611");
    EXPECT_EQ(after.salaire_mensuel, dec("2500.56"));
    EXPECT_EQ(after.date_debut, QDate(2026, 2, 10));
    EXPECT_FALSE(after.observations.has_value());
    EXPECT_EQ(after.statut, "ARCHIVE");
    // No field of the form sets `actif` here; it follows the status, and ARCHIVE turns it off.
    EXPECT_FALSE(after.actif);

    stf::StaffData raise;
    raise.salaire_mensuel = optional_money_of("2800");
    raise.date_debut = QDate(2026, 3, 1);
    save(raise, created.id);
    EXPECT_EQ(stored(created.id).statut, "ARCHIVE");  // no status sent: kept
    EXPECT_EQ(stored(created.id).date_debut, QDate(2026, 3, 1));
    const auto records = journal("PERSONNEL_SALARIE");
    // One entry for each of the three saves, oldest first, so the index below is the order of the
    // saves.
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].action, "CREATION");
    // On a creation the earlier salary is null, while the earlier status already reads the default
    // ACTIF.
    EXPECT_EQ(
        records[0].details,
        R"({"code": "PS-000001", "salaire_avant": null, "salaire": "2500.56", "statut_avant": "ACTIF", "statut": "ACTIF"})");
    // The salary appears before and after even when only the status changed, with the same 2500.56
    // twice. Amounts are written as texts with two decimals.
    EXPECT_EQ(
        records[1].details,
        R"({"code": "PS-000001", "salaire_avant": "2500.56", "salaire": "2500.56", "statut_avant": "ACTIF", "statut": "ARCHIVE"})");
    EXPECT_EQ(records[2].action, "MODIFICATION");
    EXPECT_EQ(
        records[2].details,
        R"({"code": "PS-000001", "salaire_avant": "2500.56", "salaire": "2800.00", "statut_avant": "ARCHIVE", "statut": "ARCHIVE"})");
}

// The two ways to change a status meet here: by name with a reason, or through the active flag,
// which writes ARCHIVE or ACTIF.
TEST_F(StaffTest, StatusChangesAreJournalledAndArchivingHidesFromTheDefaultList) {
    const Id p = person("Alami", "Sara");
    person("Bennani", "Ali");
    write([&](db::Session& s) { stf::set_staff_status(s, actor, p, "CONGE", "maternité"); });
    write([&](db::Session& s) { stf::set_staff_active(s, actor, p, false); });
    // Returns the last names in the order the list gives them, so the comparisons below check the
    // order as well as the content.
    const auto listed = [&](bool actif_only) {
        QStringList names;
        for (const auto& r :
             read([&](db::Session& s) { return stf::list_staff(s, "SAL_NETTOYAGE", actif_only); }))
            names << r.nom;
        return names;
    };
    EXPECT_EQ(listed(true), QStringList{"Bennani"});
    EXPECT_EQ(listed(false), (QStringList{"Alami", "Bennani"}));
    // Reactivating gives ACTIF, not the CONGE held before archiving; the earlier status is not
    // restored.
    write([&](db::Session& s) { stf::set_staff_active(s, actor, p, true); });
    EXPECT_EQ(stored(p).statut, "ACTIF");
    EXPECT_TRUE(stored(p).actif);
    const auto records = journal("PERSONNEL_SALARIE");
    // Two creations and three status changes. The creations take places 0 and 1, which is why the
    // checks start at 2.
    ASSERT_EQ(records.size(), 5u);
    EXPECT_EQ(records[2].details, R"({"avant": "ACTIF", "apres": "CONGE", "motif": "maternité"})");
    EXPECT_EQ(records[3].details, R"({"avant": "CONGE", "apres": "ARCHIVE", "motif": ""})");
    EXPECT_EQ(records[4].details, R"({"avant": "ARCHIVE", "apres": "ACTIF", "motif": ""})");
    // The status is checked before the record is looked for.
    EXPECT_EQ(refusal([&](db::Session& s) { stf::set_staff_status(s, actor, 9999, "PARTI"); }).key(),
              "errors.invalid_status");
    // With a status from the list the same missing id gets as far as the lookup and is refused
    // there.
    EXPECT_EQ(refusal([&](db::Session& s) { stf::set_staff_status(s, actor, 9999, "ACTIF"); }).key(),
              "errors.not_found");
}

TEST_F(StaffTest, SearchFiltersByCategoryStatusAndFoldedText) {
    auto a = data("Élharti", "Sara");
    a.cin = QStringLiteral("QQ42");
    a.telephone = QStringLiteral("0655");
    const Id elharti = save(a).id;
    // The first name holds an underscore and a percent sign, both wildcards of SQL LIKE, so that
    // searching for them can be told from matching anything.
    save(data("Bennani", "Ali_50%"));
    // This record is in another category and appears in no expected list: the category filter
    // applies whatever the text.
    save(data("Chafik", "Omar", "2000", "SAL_ADMIN"));
    set_status(elharti, "ARCHIVE");
    // The actor is a parameter because the result depends on their rights as well as on the text
    // and the status.
    const auto found = [&](const services::Actor& who, const QString& text,
                           const std::optional<QString>& status) {
        QStringList names;
        for (const auto& r :
             read([&](db::Session& s) { return stf::search_staff(s, who, "SAL_NETTOYAGE", text, status); }))
            names << r.nom;
        return names;
    };
    const auto viewer = actor_with({"chauffeurs.voir"});
    // `without_pay_rights` is what the viewer finds. It differs in one row: "qq4" matches only the
    // identity number, which is searched for the full actor and not for the viewer.
    const struct {
        const char* text;
        std::optional<QString> status;
        QStringList expected;
        QStringList without_pay_rights;
    } cases[] = {
        {"   ", std::nullopt, {"Bennani", "Élharti"}, {"Bennani", "Élharti"}},
        {"", QStringLiteral("ARCHIVE"), {"Élharti"}, {"Élharti"}},
        {"ÉLH", std::nullopt, {"Élharti"}, {"Élharti"}},
        {"ps-00000", QStringLiteral("ACTIF"), {"Bennani"}, {"Bennani"}},
        {"0655", std::nullopt, {"Élharti"}, {"Élharti"}},
        {"qq4", std::nullopt, {"Élharti"}, {}},
        {"_5", std::nullopt, {"Bennani"}, {"Bennani"}},
        {"i%", std::nullopt, {}, {}},
        {"a_", std::nullopt, {}, {}},
    };
    // Blank text filters nothing, and no status includes archived records. "ps-00000" fits both
    // codes, and ACTIF leaves one. "_5" is found literally in "Ali_50%"; as a wildcard it would
    // also match the telephone 0655. "i%" and "a_" stand nowhere as written, so they find nothing,
    // though as wildcards they would match both records.
    for (const auto& c : cases) {
        EXPECT_EQ(found(actor, c.text, c.status), c.expected) << c.text;
        EXPECT_EQ(found(viewer, c.text, c.status), c.without_pay_rights) << c.text;
    }
}

}  // namespace
}  // namespace darsova::testing::staff
