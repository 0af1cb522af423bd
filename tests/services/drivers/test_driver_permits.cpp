// Driving licences: the one active licence, edits, the refusals, and the check made before a
// driver is given a vehicle.
#include <gtest/gtest.h>

#include "darsova/database/attachment_files.h"
#include "darsova/services/drivers/reads.h"
#include "test_driver_fixture.h"

namespace darsova::testing::drivers {
namespace {

using models::PermisConduire;

// Saves, changes and reads back driving licences, then puts them to the check that precedes giving
// a driver a vehicle. permit() creates a licence, or edits one when given its id;
// ds::update_permit writes only the fields that were set. active() and codes() read the outcome
// from the database, so the tests see stored state. The fixed clock decides what counts as a
// verification in the future.
class DriverPermitsTest : public DriverTest {
  protected:
    // Gives nothing when the driver has no active licence, and otherwise only its id, for a direct
    // comparison.
    std::optional<Id> active(Id driver_id) {
        return read([&](db::Session& s) -> std::optional<Id> {
            const auto p = ds::active_permit(s, driver_id);
            return p ? std::optional<Id>(p->id) : std::nullopt;
        });
    }
    QString codes(Id permit_id) {
        return read([&](db::Session& s) { return ds::permit_category_codes(s, permit_id); });
    }
    clock::FixedClock clock_{QDateTime(QDate(2026, 3, 5), QTime(10, 0))};
};

TEST_F(DriverPermitsTest, NewLicenceReplacesTheActiveOneAndEditsChangeNoActiveFlag) {
    const Id d = driver();
    const Id first = permit(d, permit_data("OLD"));
    // B is given twice and recorded once.
    const Id second = permit(d, permit_data("NEW", {category("B"), category("D"), category("B")}));
    EXPECT_EQ(active(d), second);
    // The replaced licence stays on record with its number; only its active flag is cleared.
    EXPECT_FALSE(row<PermisConduire>(first).actif);
    EXPECT_EQ(row<PermisConduire>(first).numero, "OLD");
    EXPECT_EQ(codes(second), "B, D");

    // Passing the id of the first licence edits it and does not make it active again. The unknown
    // category 999999 is dropped without an error, so only C is recorded.
    auto edit = permit_data("OLD-2", {category("C"), 999999});
    permit(d, edit, first);
    EXPECT_EQ(row<PermisConduire>(first).numero, "OLD-2");
    EXPECT_FALSE(row<PermisConduire>(first).actif);
    EXPECT_EQ(active(d), second);
    EXPECT_EQ(codes(first), "C");
    const auto last = journal("CHAUFFEURS").back();
    EXPECT_EQ(last.action, "PERMIS");
    EXPECT_EQ(last.entite_id, QString::number(d));
    // The entry lists the categories actually recorded, without the unknown one that was sent.
    EXPECT_EQ(last.details,
              QStringLiteral(R"({"permis_id": %1, "categories": ["C"], "expiration": null})").arg(first));
}

TEST_F(DriverPermitsTest, AChangeWritesItsFieldsAndTheOthersKeepTheirStoredValues) {
    const Id d = driver();
    // Every field checked below is filled, so that one wiped by a partial change would show.
    auto data = permit_data("P-9", {category("B"), category("D")});
    data.issued = QDate(2015, 4, 1);
    data.expires = QDate(2030, 4, 1);
    data.authority = QStringLiteral("Préfecture de Rabat");
    data.verified_on = QDate(2026, 1, 10);
    data.notes = QStringLiteral("Vérifié au guichet");
    const Id p = permit(d, data);
    // Starts from a change with nothing set, lets the caller set some fields, saves it and returns
    // the row as stored.
    const auto change = [&](const std::function<void(ds::PermitChange&)>& set) {
        ds::PermitChange c;
        set(c);
        write([&](db::Session& s) { ds::update_permit(s, actor, d, p, c); });
        return row<PermisConduire>(p);
    };

    // Only the number is set; categories, dates and texts must come back as they were.
    auto stored = change([](ds::PermitChange& c) { c.numero = QStringLiteral("P-10"); });
    EXPECT_EQ(stored.numero, "P-10");
    EXPECT_EQ(codes(p), "B, D");
    EXPECT_EQ(stored.date_delivrance, QDate(2015, 4, 1));
    EXPECT_EQ(stored.date_expiration, QDate(2030, 4, 1));
    EXPECT_EQ(stored.autorite, QStringLiteral("Préfecture de Rabat"));
    EXPECT_EQ(stored.date_verification, QDate(2026, 1, 10));
    EXPECT_EQ(stored.observations, QStringLiteral("Vérifié au guichet"));

    // A text given as none clears it; the categories change as a whole.
    const Id c_category = category("C");
    stored = change([&](ds::PermitChange& c) {
        // The list replaces the old one and is not added to it: B and D give way to C.
        c.category_ids = std::vector<Id>{c_category};
        // Assigning an empty optional is a change to "no text", unlike a field left alone, which
        // keeps its value.
        c.notes = std::optional<QString>();
    });
    EXPECT_EQ(codes(p), "C");
    EXPECT_EQ(stored.observations, std::nullopt);
    EXPECT_EQ(stored.numero, "P-10");
    EXPECT_EQ(stored.date_expiration, QDate(2030, 4, 1));

    // Another driver's licence is not this driver's to change.
    const Id other = driver();
    // Refused although the change is empty: the licence is looked up for this driver before any
    // field matters.
    EXPECT_THROW(write([&](db::Session& s) { ds::update_permit(s, actor, other, p, ds::PermitChange()); }),
                 NotFound);
}

TEST_F(DriverPermitsTest, RefusalsOfTheLicence) {
    const Id d = driver();
    // Each case alters a fresh set of accepted data, so a refusal can only come from the one thing
    // changed.
    const struct {
        const char* name;
        std::function<void(ds::PermitData&)> change;
        const char* key;
    } cases[] = {
        {"no category", [](ds::PermitData& p) { p.category_ids.clear(); }, "errors.permit_category_required"},
        {"expiry = issue",
         [](ds::PermitData& p) {
             p.issued = QDate(2020, 1, 1);
             // Expiry on the day of issue is refused; one day later, as in the accepted licence
             // further down, is enough.
             p.expires = QDate(2020, 1, 1);
         },
         "errors.dates_order"},
        {"verified tomorrow", [](ds::PermitData& p) { p.verified_on = QDate(2026, 3, 6); },
         "errors.verification_future"},
        {"blank number", [](ds::PermitData& p) { p.numero = "  "; }, "errors.field_required"},
        {"scan missing", [](ds::PermitData& p) { p.scan_recto = "/nowhere/scan.pdf"; },
         "errors.file_missing"},
    };
    for (const auto& c : cases) {
        auto p = permit_data();
        c.change(p);
        EXPECT_EQ(refusal([&](db::Session& s) { ds::save_permit(s, actor, d, p); }).key(), c.key) << c.name;
    }
    auto ok = permit_data();
    ok.issued = QDate(2020, 1, 1);
    ok.expires = QDate(2020, 1, 2);
    // The day of the fixed clock itself is the latest verification date accepted.
    ok.verified_on = QDate(2026, 3, 5);
    permit(d, ok);
    ok.issued.reset();  // one date alone: no order to test
    // Long expired, and still accepted: an expired licence can be recorded, and it is the vehicle
    // check that refuses it.
    ok.expires = QDate(2000, 1, 1);
    permit(d, ok);
    // Two accepted saves without an id make two licences; the refused ones left none.
    EXPECT_EQ(count("PERMIS_CONDUIRE"), 2);
}

TEST_F(DriverPermitsTest, AnotherDriversLicenceIsNotFoundAndLeftAlone) {
    const Id mine = driver("Tazi");
    const Id theirs = driver("Alami");
    const Id their_permit = permit(theirs, permit_data("THEIRS"));
    const auto e = refusal(
        [&](db::Session& s) { ds::save_permit(s, actor, mine, permit_data("HIJACK"), their_permit); });
    EXPECT_EQ(e.key(), "errors.not_found");
    EXPECT_EQ(e.param("entity").text(), "PERMIS_CONDUIRE");
    EXPECT_EQ(e.param("id").text(), QString::number(their_permit));
    EXPECT_EQ(row<PermisConduire>(their_permit).numero, "THEIRS");
    EXPECT_EQ(row<PermisConduire>(their_permit).chauffeur_id, theirs);
}

TEST_F(DriverPermitsTest, ScansKeptClearedOrReplacedAsAsked) {
    const Id d = driver();
    auto p = permit_data();
    p.scan_recto = source("recto.pdf", kPdf);
    p.scan_verso = source("verso.png", kPng);
    const Id id = permit(d, p);
    const auto stored = row<PermisConduire>(id);
    ASSERT_TRUE(stored.scan_recto && stored.scan_verso);
    // The file name is built from the side, the day and the name of the source file.
    EXPECT_EQ(QFileInfo(*stored.scan_recto).fileName(), "permis_recto_20260305_recto.pdf");
    EXPECT_TRUE(QFileInfo::exists(db::resolve_attachment(*stored.scan_verso)));

    // A scan left unset keeps the stored one, so editing other fields does not lose it.
    auto keep = permit_data();
    permit(d, keep, id);
    EXPECT_EQ(row<PermisConduire>(id).scan_recto, stored.scan_recto);
    // Set, but to an empty text: this clears the front scan and leaves the back one alone.
    keep.scan_recto = QString();
    permit(d, keep, id);
    EXPECT_FALSE(row<PermisConduire>(id).scan_recto.has_value());
    EXPECT_EQ(row<PermisConduire>(id).scan_verso, stored.scan_verso);
}

TEST_F(DriverPermitsTest, VehicleCheckRefusesInItsOrder) {
    struct Case {
        const char* name;
        const char* status;
        bool has_permit;
        std::optional<QDate> verified;
        std::optional<QDate> expires;
        const char* vehicle_category;  // nullptr: no vehicle; "": a vehicle without requirement
        const char* key;               // nullptr: passes
    };
    const QDate today(2026, 3, 5);
    // Cases with two faults show which check comes first: the driver's status before the licence,
    // and the verification before the expiry. The expiry day itself is still valid; the day after
    // is not.
    const Case cases[] = {
        {"suspended, no licence", "SUSPENDU", false, {}, {}, nullptr, "errors.driver_not_active"},
        {"archived, valid licence", "ARCHIVE", true, today, {}, nullptr, "errors.driver_not_active"},
        {"no licence", "ACTIF", false, {}, {}, nullptr, "errors.driver_no_permit"},
        {"unverified and expired",
         "ACTIF",
         true,
         {},
         QDate(2020, 1, 1),
         nullptr,
         "errors.permit_not_verified"},
        {"expired yesterday", "ACTIF", true, today, today.addDays(-1), "", "errors.permit_expired"},
        {"expires today", "ACTIF", true, today, today, nullptr, nullptr},
        {"no expiry, no vehicle", "ACTIF", true, today, {}, nullptr, nullptr},
        {"vehicle without requirement", "ACTIF", true, today, {}, "", nullptr},
        {"category held", "ACTIF", true, today, {}, "B", nullptr},
        {"wider category does not count", "ACTIF", true, today, {}, "C", "errors.permit_category_missing"},
    };
    for (const auto& c : cases) {
        // The case name, without spaces and cut to 20 characters, serves as the driver's name.
        const Id d = driver(QString::fromLatin1(c.name).remove(' ').left(20), "X");
        if (c.has_permit) {
            auto p = permit_data("N", {category("B")});
            p.verified_on = c.verified;
            p.expires = c.expires;
            permit(d, p);
        }
        status(d, c.status);
        std::optional<models::Vehicule> v;
        // Three situations: a null pointer leaves the vehicle out, an empty text gives a vehicle
        // that asks for no category, and any other text gives one that asks for that category.
        if (c.vehicle_category) {
            v = models::Vehicule{};
            if (*c.vehicle_category) v->categorie_permis_id = category(c.vehicle_category);
        }
        // Without a date argument, as here, the check goes by the day of the fixed clock: expiry
        // on 5 March 2026 passes and on 4 March fails.
        const auto check = [&] {
            read([&](db::Session& s) { ds::check_driver_for_vehicle(s, d, v, std::nullopt); });
        };
        if (!c.key) {
            EXPECT_NO_THROW(check()) << c.name;
            continue;
        }
        const auto e = business_error(check);
        EXPECT_EQ(e.key(), c.key) << c.name;
        EXPECT_EQ(e.param("name").text(), row<models::Chauffeur>(d).nom_complet()) << c.name;
        if (QLatin1String(c.key) == "errors.permit_expired") {
            // The date given is the day of expiry, the day before the clock's, written day first.
            EXPECT_EQ(e.param("date").text(), "04/03/2026");
        }
        if (QLatin1String(c.key) == "errors.permit_category_missing") {
            // The message names the category the vehicle asks for, not the B that the driver
            // holds.
            EXPECT_EQ(e.param("category").text(), "C");
        }
    }
    // The date of the check decides validity; an unknown driver is not found.
    const Id d = driver("Late", "X");
    auto p = permit_data();
    p.verified_on = today;
    // Valid on the clock's day, expired on the 1 July passed below, so the refusal can only come
    // from the date of the check.
    p.expires = QDate(2026, 6, 30);
    permit(d, p);
    EXPECT_EQ(business_error([&] {
                  read([&](db::Session& s) {
                      ds::check_driver_for_vehicle(s, d, std::nullopt, QDate(2026, 7, 1));
                  });
              }).key(),
              "errors.permit_expired");
    EXPECT_EQ(business_error([&] {
                  read([&](db::Session& s) { ds::check_driver_for_vehicle(s, 999, std::nullopt); });
              }).key(),
              "errors.not_found");
}

// A category deactivated after the licence was recorded is read back with the licence, at its place
// by code and marked as no longer offered, so that the licence dialog can keep it: a save that sends
// it back keeps the driver fit for that vehicle class. A new licence is offered active ones only.
TEST_F(DriverPermitsTest, ACategoryDeactivatedSinceIsReadWithTheLicenceAndKept) {
    const Id d = driver();
    auto data = permit_data("P-1", {category("B"), category("D")});
    data.verified_on = QDate(2026, 3, 1);
    const Id p = permit(d, data);
    write([&](db::Session& s) {
        // D is held by this licence and EB is not, which separates the two outcomes below.
        s.exec("UPDATE \"CATEGORIES_PERMIS\" SET actif = 0 WHERE code IN ('D', 'EB')");
    });

    // Turns the form into one line of codes: "+" marks a category the licence holds, "~" one that
    // is no longer offered.
    const auto listed = [&](std::optional<Id> permit_id) {
        const auto form =
            read([&](db::Session& s) { return services::drivers::reads::permit_form(s, d, permit_id); });
        QStringList out;
        for (const auto& c : form.categories)
            out << c.label.section(QStringLiteral(" \u2014 "), 0, 0) + (form.checked.count(c.id) ? "+" : "") +
                       (form.not_offered.count(c.id) ? "~" : "");
        return out.join(' ');
    };
    // D is still listed because the licence holds it; EB, equally deactivated, is gone.
    EXPECT_EQ(listed(p), "A A1 B+ C D+~ EC ED");
    // Without a licence neither deactivated category appears, and nothing is checked.
    EXPECT_EQ(listed(std::nullopt), "A A1 B C EC ED");

    // Sends the same data back, inactive D included, as a save of the unchanged form would.
    permit(d, data, p);
    EXPECT_EQ(codes(p), "B, D");
    models::Vehicule bus;
    // The vehicle asks for the deactivated category, and holding it is still enough to pass.
    bus.categorie_permis_id = category("D");
    EXPECT_NO_THROW(read([&](db::Session& s) { ds::check_driver_for_vehicle(s, d, bus, std::nullopt); }));
}

}  // namespace
}  // namespace darsova::testing::drivers
