// The writers of the settings screen: centre identity, language, receipt prefix, paper format,
// payment modes, alerts and backups, each with its permission and audit record.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "darsova/services/settings/settings.h"
#include "test_security_fixture.h"

namespace darsova::testing {
namespace {

using darsova::BusinessError;
using services::Actor;
namespace settings = services::settings;

// Fixture for the writers of the settings screen. A test calls a writer through run() to get its
// error key, or through write() when it needs the returned row or the error's parameters, then
// checks the stored text with value() and the audit rows with journal(). All expectations about
// "avant" depend on what earlier saves of the same test stored.
class SettingsWriters : public AccessTest {
  protected:
    // The paper handler is set without a session, so it is not tied to one test's scope.
    // PaperFormatIsStoredAndHandedToTheDocumentFrame installs a lambda that refers to a local
    // vector, already destroyed when this runs; resetting the handler here keeps a later save from
    // calling into it.
    void TearDown() override {
        settings::set_paper_handler(nullptr);
        AccessTest::TearDown();
    }
    // The default is a marker different from the empty text. A test that expects "" therefore
    // fails if the lookup falls back, which tells a stored empty value from a missing one.
    QString value(const char* key) {
        return read([&](db::Session& s) {
            return settings::get(s, QString::fromUtf8(key), QStringLiteral("<none>"));
        });
    }
    // Runs a writer in its own write scope; returns the error key, or the empty text.
    template <class Fn>
    QString run(Fn&& fn) {
        // The error leaves write() before it is caught here, so the scope has already been unwound
        // when the key is returned. Another exception type is not caught and fails the test
        // instead of being taken for a refusal.
        try {
            write([&](db::Session& s) { fn(s); });
            return {};
        } catch (const BusinessError& e) {
            return e.key();
        }
    }
    // Returned by value, so a test can change or erase fields without touching the form the next
    // call gets. It holds the six identity fields and is valid as it stands.
    std::map<QString, QString> centre_form() {
        return {{"nom", "Centre Al Amal"},   {"adresse", "12 rue des Écoles"}, {"ville", "Fès"},
                {"telephone", "0535000000"}, {"email", "contact@alamal.ma"},   {"responsable", "M. Idrissi"}};
    }
};

TEST_F(SettingsWriters, CentreInfoRecordsOnlyTheFieldsThatChanged) {
    // This save sets the known starting values and gives rows[0]; the comparisons below are made
    // against the second save.
    ASSERT_EQ(run([&](db::Session& s) { settings::save_centre_info(s, admin, centre_form()); }), "");
    auto form = centre_form();
    // The outer blanks must be gone both from the stored value and from "apres" in the record.
    form["telephone"] = "  0535111111 ";
    form["logo"] = "/elsewhere/ignored.png";  // not an identity field
    ASSERT_EQ(run([&](db::Session& s) { settings::save_centre_info(s, admin, form); }), "");
    EXPECT_EQ(value("centre.telephone"), "0535111111");
    EXPECT_EQ(value("centre.logo"), "");
    const auto rows = journal(QStringLiteral("PARAMETRES_CENTRE"));
    ASSERT_EQ(rows.size(), 2u);
    // The match is on the whole text: five fields were sent again with the same value and the logo
    // was sent too, yet the telephone alone is listed.
    EXPECT_EQ(rows[1].details, R"({"telephone": {"avant": "0535000000", "apres": "0535111111"}})");
    // One save covers several keys, so the record names the table and leaves the row id empty.
    EXPECT_FALSE(rows[1].entite_id.has_value());
    EXPECT_EQ(rows[1].entite, "PARAMETRES");

    // Unchanged: the six keys are written again and the record has no details.
    ASSERT_EQ(run([&](db::Session& s) { settings::save_centre_info(s, admin, form); }), "");
    // The journal is read again because rows was copied before this save. Index 2 exists, so a
    // save that changes nothing still leaves a record, unlike the paper format, where an unchanged
    // save leaves none.
    EXPECT_FALSE(journal(QStringLiteral("PARAMETRES_CENTRE"))[2].details.has_value());
}

TEST_F(SettingsWriters, CentreInfoReportsAMissingRowAsAChangeFromNoValue) {
    // The row is removed directly in the table, so that the writer meets a key without any
    // previous value.
    write([](db::Session& s) { s.exec("DELETE FROM PARAMETRES WHERE cle = 'centre.responsable'"); });
    auto form = centre_form();
    // A field missing from the form is not skipped: it is saved as the empty text, as the value
    // read below shows.
    form.erase("responsable");
    form["nom"] = "  Centre Nour ";
    ASSERT_EQ(run([&](db::Session& s) { settings::save_centre_info(s, admin, form); }), "");
    EXPECT_EQ(value("centre.responsable"), "");
    EXPECT_EQ(value("centre.nom"), "Centre Nour");
    // The centre name changes in the same save and may be listed beside it, so the test looks for
    // one fragment instead of the whole text. "avant" is null and not "", which keeps "no row"
    // apart from "empty value".
    const auto details = journal(QStringLiteral("PARAMETRES_CENTRE")).back().details.value_or("");
    EXPECT_TRUE(details.contains(R"("responsable": {"avant": null, "apres": ""})")) << details.toStdString();
}

TEST_F(SettingsWriters, CentreNameAndEmailAreChecked) {
    // An empty error means that the form must be accepted.
    struct Case {
        const char* name;
        const char* email;
        const char* error;
    };
    // The first row has two faults and shows which is reported. The refused addresses then have,
    // in turn: no @, two adjacent @, two separate @, a blank inside, a domain without a dot, a dot
    // opening the domain and a dot ending it. Outer blanks are tolerated, and an empty address is
    // accepted because the email is optional.
    const Case cases[] = {
        {"   ", "bad", "errors.field_required"},  // the name first
        {"C", "sans-arobase.ma", "errors.invalid_email"},
        {"C", "a@@b.ma", "errors.invalid_email"},
        {"C", "a@b@c.ma", "errors.invalid_email"},
        {"C", "a b@c.ma", "errors.invalid_email"},
        {"C", "a@bma", "errors.invalid_email"},
        {"C", "a@.ma", "errors.invalid_email"},
        {"C", "a@b.", "errors.invalid_email"},
        {"C", "  a@b.c.ma  ", ""},
        {"C", "", ""},
    };
    for (const auto& c : cases) {
        auto form = centre_form();
        form["nom"] = c.name;
        form["email"] = c.email;
        const QString key = run([&](db::Session& s) { settings::save_centre_info(s, admin, form); });
        EXPECT_EQ(key, c.error) << c.email;
        // run() gives back the key alone, so the refused save is repeated to reach the parameter
        // that names the field.
        if (key == "errors.field_required") {
            const auto e = business_error(
                [&] { write([&](db::Session& s) { settings::save_centre_info(s, admin, form); }); });
            EXPECT_EQ(e.param("field").text(), "nom");
        }
    }
    // The last case was accepted with an empty address and replaced the one stored by the case
    // before it.
    EXPECT_EQ(value("centre.email"), "");
    // The form is valid, so the missing permission is the one reason left for a refusal.
    EXPECT_EQ(run([&](db::Session& s) { settings::save_centre_info(s, admin_with({}), centre_form()); }),
              "errors.permission_denied");
}

TEST_F(SettingsWriters, LanguageNeedsNoPermissionAndAcceptsOnlySupportedCodes) {
    // The list of permissions is empty, so the accepted calls below show that none is required.
    const Actor nobody = admin_with({});
    // "fr" is accepted further down, so this refusal shows that the code is compared with its
    // case.
    EXPECT_EQ(run([&](db::Session& s) { settings::set_language(s, nobody, QStringLiteral("FR")); }),
              "errors.invalid_status");
    EXPECT_EQ(run([&](db::Session& s) { settings::set_language(s, nobody, QStringLiteral("en")); }),
              "errors.invalid_status");
    EXPECT_EQ(run([&](db::Session& s) { settings::set_language(s, nobody, QStringLiteral("fr")); }), "");
    EXPECT_EQ(run([&](db::Session& s) { settings::set_language(s, nobody, QStringLiteral("ar")); }), "");
    EXPECT_EQ(value("app.langue"), "ar");
    const auto rows = journal(QStringLiteral("LANGUE"));
    ASSERT_EQ(rows.size(), 2u);
    // Choosing the language already in use is still recorded, with the same value on both sides.
    // The refused codes left no row, hence two rows in all.
    EXPECT_EQ(rows[0].details, R"({"avant": "fr", "apres": "fr"})");
    EXPECT_EQ(rows[1].details, R"({"avant": "fr", "apres": "ar"})");
    // The permissions were replaced but not the identity: the actor from admin_with() still writes
    // under the administrator's id.
    EXPECT_EQ(rows[1].utilisateur_id, admin.id);
}

TEST_F(SettingsWriters, ReceiptPrefixIsTrimmedUpperCasedAndChecked) {
    // Letters and digits here mean the ASCII ones: "RÉC" fails on its accent and the Arabic-Indic
    // digits fail although Unicode counts them as digits. "ABCDEFG" fails on its length alone. The
    // two accepted entries are lower case, so what they store shows the conversion.
    const std::pair<const char*, const char*> cases[] = {
        {"  fa ", ""},
        {"   ", "errors.field_required"},
        {"RC-1", "errors.receipt_prefix"},
        {"RÉC", "errors.receipt_prefix"},
        {"ABCDEFG", "errors.receipt_prefix"},
        {"A B", "errors.receipt_prefix"},
        {"٣٣", "errors.receipt_prefix"},
        {"r2025", ""},
    };
    for (const auto& [typed, error] : cases)
        EXPECT_EQ(run([&](db::Session& s) { settings::save_numbering(s, admin, QString::fromUtf8(typed)); }),
                  error)
            << typed;
    EXPECT_EQ(value("recu.prefixe"), "R2025");
    const auto rows = journal(QStringLiteral("NUMEROTATION"));
    // Eight entries were tried and two accepted; a refusal leaves no record.
    ASSERT_EQ(rows.size(), 2u);
    // "RC" is the prefix in place before this test saves anything. "  fa " became "FA" before it
    // was recorded, so the journal shows the stored form and not the typed one.
    EXPECT_EQ(rows[0].details, R"({"avant": "RC", "apres": "FA"})");
    const auto e = business_error(
        [&] { write([&](db::Session& s) { settings::save_numbering(s, admin, QStringLiteral(" ")); }); });
    EXPECT_EQ(e.param("field").text(), "prefixe");
}

TEST_F(SettingsWriters, PaperFormatIsStoredAndHandedToTheDocumentFrame) {
    std::vector<QString> frame;
    // The handler collects the codes in the order they arrive, so that the calls can be compared
    // with the saves at the end.
    settings::set_paper_handler([&](const QString& code) { frame.push_back(code); });

    EXPECT_EQ(run([&](db::Session& s) { settings::save_paper_format(s, admin, QStringLiteral("A5")); }), "");
    auto rows = journal(QStringLiteral("PARAMETRES"));
    ASSERT_EQ(rows.size(), 1u);  // first write: the key had no row
    EXPECT_EQ(rows[0].details, R"({"format_impression": {"avant": null, "apres": "A5"}})");

    EXPECT_EQ(run([&](db::Session& s) { settings::save_paper_format(s, admin, QStringLiteral("A5")); }), "");
    // The second save of A5 adds no record, but it does reach the handler: the final list holds A5
    // twice.
    EXPECT_EQ(journal(QStringLiteral("PARAMETRES")).size(), 1u);  // unchanged: no record
    EXPECT_EQ(run([&](db::Session& s) { settings::save_paper_format(s, admin, QStringLiteral("A4")); }), "");
    rows = journal(QStringLiteral("PARAMETRES"));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1].details, R"({"format_impression": {"avant": "A5", "apres": "A4"}})");

    // The codes are compared exactly. Unlike the receipt prefix, nothing is trimmed or changed to
    // upper case first, so " A5" and "a4" are refused.
    for (const char* bad : {"a4", "Letter", " A5"})
        EXPECT_EQ(run([&](db::Session& s) { settings::save_paper_format(s, admin, QString::fromUtf8(bad)); }),
                  "errors.invalid_status");
    EXPECT_EQ(
        run([&](db::Session& s) { settings::save_paper_format(s, admin_with({}), QStringLiteral("A5")); }),
        "errors.permission_denied");
    // Three accepted saves gave three calls. The three bad codes and the actor without permission
    // never reached the handler.
    EXPECT_EQ(frame, (std::vector<QString>{"A5", "A5", "A4"}));
    // The setting is stored under impression.format, while the journal details call the same value
    // format_impression; a search for one name will not find the other.
    EXPECT_EQ(value("impression.format"), "A4");
}

TEST_F(SettingsWriters, PaymentModeCodesAreNormalisedAndUnique) {
    // The flag for "active" is left out here, so the check on actif below covers its default
    // value.
    const auto mode = write([&](db::Session& s) {
        return settings::save_payment_mode(s, admin, QStringLiteral("  cb-1 "), QStringLiteral("Carte"),
                                           QStringLiteral("  "), true);
    });
    // "  cb-1 " loses its blanks and its hyphen and is put in upper case, which gives "CB1".
    // Uniqueness is judged on this form.
    EXPECT_EQ(mode.code, "CB1");
    // The Arabic label was sent as blanks, so the French one is used in its place.
    EXPECT_EQ(mode.libelle_ar, "Carte");
    EXPECT_TRUE(mode.exige_reference);
    EXPECT_TRUE(mode.actif);
    auto rows = journal(QStringLiteral("MODE_PAIEMENT"));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].entite, "MODES_PAIEMENT");
    EXPECT_EQ(rows[0].entite_id, QString::number(mode.id));
    // The details keep the code and the active flag; neither the labels nor the reference flag
    // appear.
    EXPECT_EQ(rows[0].details, R"({"code": "CB1", "actif": true})");

    // The result is dereferenced unchecked, so the test relies on the ESPECES row being present
    // before it starts.
    const auto especes = read([](db::Session& s) {
        return *s.scalar<long long>("SELECT id FROM MODES_PAIEMENT WHERE code = 'ESPECES'");
    });
    // An id stands for an edit of that mode; without one the call asks for a new mode.
    struct Case {
        QString code, fr;
        std::optional<std::int64_t> id;
        const char* error;
    };
    // The cases build on the mode saved above: "CB1" is a duplicate because that row exists. The
    // second case has two faults and shows that the code is tested before the label. The last one
    // sends the mode's own code with its id, which must not count as a duplicate.
    const Case cases[] = {
        {"especes", "Cash", std::nullopt, "errors.duplicate"},
        {"especes", "", std::nullopt, "errors.duplicate"},  // the code before the label
        {"CB1", "Carte", especes, "errors.duplicate"},      // taking another mode's code
        {"  ", "X", std::nullopt, "errors.field_required"},
        {"--", "X", std::nullopt, "errors.field_required"},  // nothing left once normalised
        {"NEW", " ", std::nullopt, "errors.field_required"},
        {"ESPECES", "Espèces", especes, ""},  // keeping its own code
    };
    for (const auto& c : cases) {
        const QString key = run([&](db::Session& s) {
            settings::save_payment_mode(s, admin, c.code, c.fr, QStringLiteral("نقدا"), false, true, c.id);
        });
        EXPECT_EQ(key, c.error) << c.code.toStdString();
    }
    const auto dup = business_error([&] {
        write([&](db::Session& s) {
            settings::save_payment_mode(s, admin, QStringLiteral("especes"), QStringLiteral("x"), {}, false);
        });
    });
    // The error carries the normalised code: "especes" was typed and "ESPECES" is reported.
    EXPECT_EQ(dup.param("value").text(), "ESPECES");
    const auto missing = business_error([&] {
        // "Z" is a free, valid code, so the checks get as far as the empty label.
        write([&](db::Session& s) {
            settings::save_payment_mode(s, admin, QStringLiteral("Z"), {}, {}, false);
        });
    });
    EXPECT_EQ(missing.param("field").text(), "libelle_fr");
}

TEST_F(SettingsWriters, PaymentModeEditDeactivatesAndAuditsCodeAndFlagOnly) {
    const auto cheque = read([](db::Session& s) {
        return *s.scalar<long long>("SELECT id FROM MODES_PAIEMENT WHERE code = 'CHEQUE'");
    });
    // The two flags in a row are the reference requirement, then the active flag; the id comes
    // last and makes this an edit.
    const auto m = write([&](db::Session& s) {
        return settings::save_payment_mode(s, admin, QStringLiteral("CHEQUE"),
                                           QStringLiteral("Chèque bancaire"), QStringLiteral("شيك"), false,
                                           false, cheque);
    });
    // The same id comes back, so the row was changed in place and not added again.
    EXPECT_EQ(m.id, cheque);
    EXPECT_FALSE(m.actif);
    EXPECT_FALSE(m.exige_reference);
    // The row is read in a new scope, which checks what was stored and not just the object the
    // writer returned.
    const auto stored = read([&](db::Session& s) { return db::get<models::ModePaiement>(s, cheque); });
    EXPECT_EQ(stored.libelle_fr, "Chèque bancaire");
    EXPECT_FALSE(stored.actif);
    EXPECT_EQ(journal(QStringLiteral("MODE_PAIEMENT")).back().details,
              R"({"code": "CHEQUE", "actif": false})");
    EXPECT_EQ(run([&](db::Session& s) {
                  settings::save_payment_mode(s, admin_with({}), QStringLiteral("X"), QStringLiteral("X"), {},
                                              false);
              }),
              "errors.permission_denied");
}

TEST_F(SettingsWriters, AlertDelaysAreParsedSortedAndBounded) {
    // Both ";" and "," separate the delays. " 30; 90 ,60;30 ," gives 30, 90, 60, 30 and an empty
    // last piece; the empty piece and the second 30 are dropped and the rest is sorted from
    // largest to smallest, giving "90,60,30".
    const auto row = write([&](db::Session& s) {
        return settings::save_alert(s, admin, QStringLiteral("PERMIS"), QStringLiteral(" 30; 90 ,60;30 ,"),
                                    false);
    });
    EXPECT_EQ(row.delais_jours, "90,60,30");
    EXPECT_FALSE(row.actif);
    const auto rows = journal(QStringLiteral("ALERTE"));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].entite, "PARAMETRES_ALERTES");
    EXPECT_EQ(rows[0].entite_id, QString::number(row.id));
    // The delays are the same on both sides, but the alert was switched off, and the save is
    // recorded with the new flag.
    EXPECT_EQ(rows[0].details, R"({"avant": "90,60,30", "apres": "90,60,30", "actif": false})");

    // 730 is accepted while 731 and 0 are refused, and a leading plus sign is allowed. A list with
    // nothing but separators counts as empty and is refused. The last number does not fit in 64
    // bits and must be refused, not wrapped into the permitted range.
    const std::pair<const char*, const char*> cases[] = {
        {"730", ""},
        {"+7, 14", ""},
        {"731", "errors.alert_delays"},
        {"0", "errors.alert_delays"},
        {"-5", "errors.alert_delays"},
        {"1.5", "errors.alert_delays"},
        {"abc", "errors.alert_delays"},
        {"", "errors.alert_delays"},
        {" ;, ; ", "errors.alert_delays"},
        {"99999999999999999999", "errors.alert_delays"},
    };
    for (const auto& [delays, error] : cases)
        EXPECT_EQ(run([&](db::Session& s) {
                      settings::save_alert(s, admin, QStringLiteral("CONTRAT_CHAUFFEUR"),
                                           QString::fromUtf8(delays));
                  }),
                  error)
            << delays;
    // "+7, 14" was the last accepted entry and is stored as "14,7", without the sign and in
    // descending order. The eight refused entries after it changed nothing.
    EXPECT_EQ(read([](db::Session& s) {
                  return db::select_one<models::ParametreAlerte>(s, "WHERE code = 'CONTRAT_CHAUFFEUR'")
                      ->delais_jours;
              }),
              "14,7");
    // The delays are tested before the code.
    EXPECT_EQ(run([&](db::Session& s) {
                  settings::save_alert(s, admin, QStringLiteral("NOPE"), QStringLiteral("x"));
              }),
              "errors.alert_delays");
    // "PERMIS" was saved above, so this shows that the alert's code is matched with its case. The
    // delays are valid here, which lets the lookup run, and the error repeats the code as it was
    // typed.
    const auto e = business_error([&] {
        write([&](db::Session& s) {
            settings::save_alert(s, admin, QStringLiteral("permis"), QStringLiteral("30"));
        });
    });
    EXPECT_EQ(e.key(), "errors.not_found");
    EXPECT_EQ(e.param("entity").text(), "PARAMETRES_ALERTES");
    EXPECT_EQ(e.param("id").text(), "permis");
}

TEST_F(SettingsWriters, AbsenceThresholdReadsAnyStoredTextAsZeroOrMore) {
    // An absent text means that the key has no row. The whole text must be an integer once
    // trimmed: "3.5" gives 0 and not 3. A negative number also gives 0, so a caller never gets one
    // from these texts.
    const std::pair<std::optional<QString>, int> cases[] = {
        {std::nullopt, 0},     {QString(""), 0},    {QString("abc"), 0}, {QString("-4"), 0},
        {QString(" 12 "), 12}, {QString("3.5"), 0}, {QString("+7"), 7},
    };
    for (const auto& [stored, expected] : cases) {
        // The row is deleted first so that no case sees the text of the one before.
        // store_setting() puts the raw text in place, including texts that
        // save_absence_threshold() would not produce.
        write([&](db::Session& s) {
            s.exec("DELETE FROM PARAMETRES WHERE cle = 'alertes.seuil_absences_parents'");
            if (stored) settings::store_setting(s, QStringLiteral("alertes.seuil_absences_parents"), *stored);
        });
        EXPECT_EQ(read([](db::Session& s) { return settings::absence_threshold(s); }), expected);
    }
}

TEST_F(SettingsWriters, AbsenceThresholdIsSavedBetween0And500) {
    // These are the nearest values outside the range; the two saves that follow use its ends, 500
    // and 0, and both are accepted.
    for (long long t : {-1LL, 501LL})
        EXPECT_EQ(run([&](db::Session& s) { settings::save_absence_threshold(s, admin, t); }),
                  "errors.absence_threshold");
    EXPECT_EQ(run([&](db::Session& s) { settings::save_absence_threshold(s, admin, 500); }), "");
    EXPECT_EQ(run([&](db::Session& s) { settings::save_absence_threshold(s, admin, 0); }), "");
    EXPECT_EQ(value("alertes.seuil_absences_parents"), "0");
    const auto rows = journal(QStringLiteral("ALERTE_ABSENCES"));
    ASSERT_EQ(rows.size(), 2u);
    // "avant" is a JSON string because it repeats the stored text, while "apres" is the number
    // received. Code that compares the two must convert one of them.
    EXPECT_EQ(rows[0].details, R"({"avant": "0", "apres": 500})");
    EXPECT_EQ(run([&](db::Session& s) { settings::save_absence_threshold(s, admin_with({}), 3); }),
              "errors.permission_denied");
}

TEST_F(SettingsWriters, BackupSettingsTestTheFolderAndBounds) {
    QTemporaryDir tmp;
    // None of the three levels exists yet, so the save has to create the whole path.
    const QString folder = QDir(tmp.path()).filePath(QStringLiteral("new/nested/backups"));
    // This is the one permission given to the actor, so the accepted saves show that it is enough.
    const Actor saver = admin_with({QStringLiteral("sauvegardes.creer")});
    // 720 hours is the longest interval accepted and 1 the smallest number of backups kept; the
    // opposite ends, 0 and 365, come in the table below.
    EXPECT_EQ(run([&](db::Session& s) { settings::save_backup_settings(s, saver, folder, 720, 1); }), "");
    EXPECT_TRUE(QDir(folder).exists());
    // The folder is tested by writing a file into it; that file must not stay among the backups.
    EXPECT_FALSE(QFile::exists(QDir(folder).filePath(QStringLiteral(".dv_write_test"))));
    EXPECT_EQ(value("sauvegarde.dossier"), folder);
    EXPECT_EQ(value("sauvegarde.auto_heures"), "720");
    EXPECT_EQ(value("sauvegarde.conserver"), "1");
    const auto rows = journal(QStringLiteral("PARAMETRES_SAUVEGARDE"));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].details,
              QStringLiteral(R"({"dossier": "%1", "frequence_heures": 720, "conserver": 1})").arg(folder));

    // The first number is the interval in hours and the second the backups to keep. Each refused
    // pair has one number out of range, so it is clear which bound stopped it.
    const std::pair<std::pair<long long, long long>, const char*> bounds[] = {
        {{0, 365}, ""},
        {{721, 30}, "errors.backup_settings"},
        {{24, 0}, "errors.backup_settings"},
        {{24, 366}, "errors.backup_settings"},
        {{-1, 30}, "errors.backup_settings"},
    };
    for (const auto& [numbers, error] : bounds)
        EXPECT_EQ(run([&](db::Session& s) {
                      // The empty folder is accepted and skips the need for a path; the one
                      // successful case replaces the folder saved earlier with "", as checked
                      // below.
                      settings::save_backup_settings(s, saver, {}, numbers.first, numbers.second);
                  }),
                  error);
    EXPECT_EQ(value("sauvegarde.dossier"), "");
    EXPECT_EQ(value("sauvegarde.auto_heures"), "0");

    // A file where the folder should be: it cannot be created.
    const QString blocker = QDir(tmp.path()).filePath(QStringLiteral("a-file"));
    QFile f(blocker);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    const QString unusable = blocker + QStringLiteral("/backups");
    const auto e = business_error(
        [&] { write([&](db::Session& s) { settings::save_backup_settings(s, saver, unusable, 24, 30); }); });
    EXPECT_EQ(e.key(), "errors.backup_folder_unwritable");
    // The error names the complete path that was asked for, not the file that blocks it.
    EXPECT_EQ(e.param("path").text(), unusable);
    // The settings administrator without the backup permission is refused.
    EXPECT_EQ(run([&](db::Session& s) {
                  settings::save_backup_settings(s, admin_with({QStringLiteral("parametres.gerer")}), {}, 24,
                                                 30);
              }),
              "errors.permission_denied");
}

// A relative folder would be read against whatever the working directory of the program happens
// to be: refused before any folder is made, and the stored folder stays as it was.
TEST_F(SettingsWriters, RelativeBackupFolderIsRefused) {
    const Actor saver = admin_with({QStringLiteral("sauvegardes.creer")});
    // The directory is made inside the working directory, so the relative path leads to a real
    // place that can be written to. The refusal can then come from the form of the path alone. The
    // directory is removed when this object is destroyed.
    QTemporaryDir here(QDir::current().filePath(QStringLiteral("rel_XXXXXX")));
    ASSERT_TRUE(here.isValid());
    const QString relative = QDir::current().relativeFilePath(here.path()) + QStringLiteral("/backups");
    // The same place is written in two ways, as "rel_.../backups" and with "./" in front, since a
    // check on the first characters could let one of them through.
    for (const QString& folder : {relative, QStringLiteral("./") + relative}) {
        const auto e = business_error([&] {
            write([&](db::Session& s) { settings::save_backup_settings(s, saver, folder, 24, 30); });
        });
        EXPECT_EQ(e.key(), "errors.backup_folder_relative") << folder.toStdString();
        EXPECT_EQ(e.param("path").text(), folder);
    }
    EXPECT_FALSE(QDir(here.path()).exists(QStringLiteral("backups")));
    EXPECT_EQ(value("sauvegarde.dossier"), "");
    EXPECT_TRUE(journal(QStringLiteral("PARAMETRES_SAUVEGARDE")).empty());
}

}  // namespace
}  // namespace darsova::testing
