// Reading and checking an import file: whole-file refusals, line numbers, the checks of each line
// with their messages, districts, parents as the commit will meet them, and legacy encodings.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cstdlib>

#include "darsova/foundation/clock.h"
#include "darsova/i18n/bidi.h"
#include "darsova/i18n/translation.h"
#include "darsova/io/xlsx_reader.h"
#include "failing_allocation.h"
#include "test_import_fixture.h"

namespace darsova::testing::students {
namespace {

class ImportReadTest : public ImportTest {
  protected:
    clock::FixedClock clock_{QDateTime(QDate(2025, 6, 20), QTime(10, 0))};
};

TEST_F(ImportReadTest, WholeFileRefusals) {
    EXPECT_EQ(refusal(csv("nom;prenom\n")), "errors.import_empty");
    EXPECT_EQ(refusal(csv(" \n\n  \n")), "errors.import_empty");
    EXPECT_EQ(refusal(csv("nom;sexe\nAlaoui;F\n")), "errors.import_columns");
    // The first non-blank line is the header, even when it is a title.
    EXPECT_EQ(refusal(csv("Liste des élèves;\nnom;prenom\nAlaoui;Sara\n")), "errors.import_columns");
    EXPECT_EQ(refusal(csv("nom;prenom\nAlaoui;Sara\n", "eleves.xls")), "errors.import_format");
    EXPECT_EQ(refusal(csv("nom;prenom\nAlaoui;Sara\n", "eleves")), "errors.import_format");
    EXPECT_EQ(preview(csv("nom;prenom;sexe\nAlaoui;Sara;F\n", "ELEVES.CSV")).size(), 1u);
    EXPECT_EQ(preview(csv("nom;prenom;sexe\nAlaoui;Sara;F\n", "eleves.TXT")).size(), 1u);
    // One column: no delimiter, a technical failure rather than a refusal of the columns.
    try {
        preview(csv("nom\nAlaoui\n"));
        ADD_FAILURE() << "expected a failure";
    } catch (const BusinessError& e) {
        ADD_FAILURE() << e.key().toStdString();
    } catch (const std::runtime_error&) {
    }
}

TEST_F(ImportReadTest, LinesAreNumberedFromTheHeaderWithoutBlankLines) {
    const auto rows =
        preview(csv("\n\nNom;Prénom;Sexe;Remarque\n"
                    "Alaoui;Sara;F;\n"
                    "\n"
                    "Bennani;Omar;M;\"première ligne\nseconde ligne\"\n"
                    ";;;\n"
                    "Chraibi;Lina;F;\n"));
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].line, 2);
    EXPECT_EQ(rows[1].line, 3);
    // The quoted remark covers two lines: the next record starts on line 5.
    EXPECT_EQ(rows[2].line, 5);
    for (const auto& r : rows) EXPECT_TRUE(r.ok()) << r.line << " " << reasons(r).join(" | ").toStdString();
}

TEST_F(ImportReadTest, AQuotedFieldKeepsItsDelimitersAndLineBreaks) {
    const auto rows =
        preview(csv("nom;prenom;sexe;adresse\n"
                    "Alaoui;Sara;F;\"12, rue des Fleurs; bloc B\nAppartement 3\"\n"
                    "Bennani;Omar;M;5 avenue Hassan II\n"));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].data.adresse, "12, rue des Fleurs; bloc B\nAppartement 3");
    EXPECT_EQ(rows[1].data.nom, "Bennani");
    EXPECT_EQ(rows[1].line, 4);
}

TEST_F(ImportReadTest, EachLineCarriesTheMessagesOfItsChecksInOrder) {
    const Id agdal = district("Agdal", "أكدال");
    const auto rows =
        preview(csv("nom;prenom;sexe;naissance;quartier;transport\n"
                    "Alaoui;Sara;F;03/05/2010;agdal;oui\n"
                    "Bennani;Omar;H;21/06/2025;Hay Salam;Oui\n"
                    ";Lina;Fille;31/02/2010;;1\n"
                    "Chraibi;Adam;m;20/06/2025;أكدال;non\n"));
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_TRUE(rows[0].ok());
    EXPECT_EQ(rows[0].data.sexe, QString("F"));
    EXPECT_EQ(rows[0].data.date_naissance, QDate(2010, 5, 3));
    EXPECT_EQ(rows[0].data.quartier_id, agdal);
    EXPECT_TRUE(rows[0].data.beneficie_transport);
    EXPECT_EQ(reasons(rows[1]),
              (QStringList{"sexe absent ou inconnu", "date de naissance future",
                           "quartier inconnu : Hay Salam", "transport = oui : quartier obligatoire"}));
    EXPECT_EQ(reasons(rows[2]),
              (QStringList{"date de naissance illisible", "transport = oui : quartier obligatoire",
                           "nom ou prénom manquant"}));
    EXPECT_EQ(rows[2].data.date_naissance, std::nullopt);
    // Today is not in the future; the Arabic name finds the district.
    EXPECT_TRUE(rows[3].ok()) << reasons(rows[3]).join(" | ").toStdString();
    EXPECT_EQ(rows[3].data.quartier_id, agdal);
    EXPECT_EQ(rows[3].messages(), QStringList());
    EXPECT_EQ(rows[1].messages().at(0), "sexe absent ou inconnu");
    const auto counts = imp::count_rows(rows);
    EXPECT_EQ(counts.valid, 2);
    EXPECT_EQ(counts.invalid, 2);
}

TEST_F(ImportReadTest, DistrictsMatchTheirNameWhateverTheCaseAndAccents) {
    const Id medina = district("Médina", "المدينة");
    district("Hay Salam", "");
    const struct {
        const char* typed;
        bool found;
    } cases[] = {
        {"MEDINA", true}, {" médina ", true}, {"المدينة", true}, {"Hay  Salam", false}, {"Médinas", false}};
    QString text = QStringLiteral("nom;prenom;sexe;quartier\n");
    for (const auto& c : cases) text += QStringLiteral("Alaoui;Sara;F;%1\n").arg(QString::fromUtf8(c.typed));
    const auto rows = preview(csv(text));
    ASSERT_EQ(rows.size(), std::size(cases));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].ok(), cases[i].found) << cases[i].typed;
        if (cases[i].found) {
            EXPECT_EQ(rows[i].data.quartier_id, medina) << cases[i].typed;
        }
    }
}

TEST_F(ImportReadTest, OfTwoColumnsOfOneFieldTheRightmostWinsEvenEmpty) {
    auto wb = xlsx::texts({{"nom", "prenom", "sexe", "nom_eleve"},
                           {"Alaoui", "Sara", "F", ""},
                           {"Alaoui", "Omar", "M", "Bennani"}});
    const auto rows = preview(workbook(wb));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(reasons(rows[0]), QStringList{"nom ou prénom manquant"});
    EXPECT_EQ(rows[1].data.nom, "Bennani");
}

TEST_F(ImportReadTest, WorkbookCellsAreReadByTheirValue) {
    using namespace xlsx;
    Workbook wb;
    wb.cell_formats = {0, 14};
    wb.sheets.push_back(
        {{text("Nom"), text("Prénom"), text("Sexe"), text("Date de naissance"), text("Transport"),
          text("Téléphone")},
         {text("Alaoui"), text("Sara"), text("F"), number("40301", 1), boolean(true), number("612345678")},
         {text("Bennani"), text("Omar"), text("M"), number("40301"), text("oui")}});
    const auto rows = preview(workbook(wb));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_TRUE(rows[0].ok());
    EXPECT_EQ(rows[0].data.date_naissance, QDate(2010, 5, 3));
    EXPECT_FALSE(rows[0].data.beneficie_transport);  // a TRUE cell is not one of the words
    EXPECT_EQ(rows[0].data.telephone, "612345678");
    // A birth date typed as a plain number is unreadable; transport without district.
    EXPECT_EQ(reasons(rows[1]),
              (QStringList{"date de naissance illisible", "transport = oui : quartier obligatoire"}));
}

// A cell far to the right (column 1000 on every line, XFD in the header) is not kept: each line
// keeps one value per field its header names, never a row as wide as its rightmost cell.
TEST_F(ImportReadTest, OnlyTheColumnsTheHeaderNamesAreKept) {
    using namespace xlsx;
    const auto far_right = [](std::vector<Cell> cells, int column, const QString& text) {
        cells.resize(static_cast<std::size_t>(column) + 1);
        cells.back() = xlsx::text(text);
        return cells;
    };
    Workbook wb;
    wb.sheets.push_back({far_right(far_right({text("nom"), text("prenom"), text("sexe")}, 999, "Remarque"),
                                   16383, "nom_eleve"),
                         far_right({text("Alaoui"), text("Sara"), text("F")}, 999, "x"),
                         far_right({text("Bennani"), text("Omar"), text("M")}, 999, "y")});
    const QString path = workbook(wb);
    const auto table = imp::read_table(path);
    EXPECT_EQ(table.fields, (std::vector<QString>{"nom", "prenom", "sexe"}));
    ASSERT_EQ(table.rows.size(), 2u);
    for (const auto& row : table.rows) EXPECT_EQ(row.values.size(), 3u);
    const auto rows = preview(path);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_TRUE(rows[1].ok());
    EXPECT_EQ(rows[1].data.nom, "Bennani");

    // A text line of a hundred thousand fields keeps its three named ones.
    const auto wide = imp::read_table(csv("nom;prenom;sexe\nAlaoui;Sara;F" + QString(100000, u';') + "\n"));
    ASSERT_EQ(wide.rows.size(), 1u);
    EXPECT_EQ(wide.rows[0].values, (std::vector<QString>{"Alaoui", "Sara", "F"}));
}

// Whatever its size on disk, a file brings at most MAX_LINES lines and MAX_CELL_CHARS characters
// in its named columns; beyond, the whole file is refused in words.
TEST_F(ImportReadTest, AFileBeyondTheLineOrCharacterCapIsRefused) {
    QString lines = QStringLiteral("nom;prenom;sexe\n");
    for (int i = 0; i <= imp::MAX_LINES; ++i) lines += QStringLiteral("A;B;F\n");
    std::vector<QStringList> sheet = {{"nom", "prenom", "sexe"}};
    for (int i = 0; i <= imp::MAX_LINES; ++i) sheet.push_back({"A", "B", "F"});
    // One long shared text named by many cells: small on disk, large once read.
    const QString long_name = QString(1 << 20, u'A');
    std::vector<QStringList> shared = {{"nom", "prenom"}};
    for (qsizetype i = 0; i <= imp::MAX_CELL_CHARS / long_name.size(); ++i)
        shared.push_back({long_name, "B"});
    for (const QString& path : {csv(lines), workbook(xlsx::texts(sheet), "lignes.xlsx"),
                                workbook(xlsx::texts(shared), "texte.xlsx")}) {
        const auto e = business_error([&] { preview(path); });
        EXPECT_EQ(e.key(), "errors.import_too_large") << path.toStdString();
        EXPECT_FALSE(e.message().contains(u'{')) << e.message().toStdString();
    }
}

#if !defined(__SANITIZE_ADDRESS__)
// Memory that runs out while a file the caps accept is read is a refusal in words, never a crash:
// the read runs in a child process whose address space leaves it a few tens of megabytes.
TEST_F(ImportReadTest, RunningOutOfMemoryIsARefusal) {
    QString text = QStringLiteral("nom;prenom;sexe;adresse\n");
    const QString address(800, u'r');
    for (int i = 0; i < imp::MAX_LINES; ++i) text += QStringLiteral("A;B;F;") + address + u'\n';
    const QString path = csv(text);
    text.clear();
    const auto refused_in_words = [&] {
        QFile status(QStringLiteral("/proc/self/status"));
        if (!status.open(QIODevice::ReadOnly)) std::_Exit(2);
        long vm_kb = 0;
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith("VmSize:")) vm_kb = line.mid(7).trimmed().split(' ').at(0).toLong();
        const rlimit limit{static_cast<rlim_t>(vm_kb + (40 << 10)) << 10,
                           static_cast<rlim_t>(vm_kb + (40 << 10)) << 10};
        setrlimit(RLIMIT_AS, &limit);
        try {
            preview(path);
        } catch (const BusinessError& e) {
            std::_Exit(e.key() == QLatin1String("errors.import_too_large") ? 0 : 3);
        }
        std::_Exit(4);
    };
    EXPECT_EXIT(refused_in_words(), ::testing::ExitedWithCode(0), "");
}
#endif

// The fault: an allocation failing inside a hash insert of the checks ended the program
// (std::terminate: Qt's hash inserts are noexcept). Each allocation of a small preview fails in
// turn; every run either ends as the one without failure or is refused in words.
TEST_F(ImportReadTest, AnAllocationFailingAnywhereInThePreviewIsARefusal) {
    if (!allocation_failures_available()) GTEST_SKIP() << "the sanitizer brings its own operator new";
    district("Médina", "المدينة");
    const QString path =
        csv("nom;prenom;sexe;naissance;quartier;transport;relation;cin_parent;nom_parent;prenom_parent;"
            "telephone_parent\n"
            "Alaoui;Sara;F;12/03/2012;medina;oui;mère;AB100;Alaoui;Fatima;0600000001\n"
            "Alaoui;Omar;M;2013-05-01;المدينة;non;père;ab100;;;\n"
            "Bennani;Lina;X;31/02/2012;Inconnu;oui;oncle;;Bennani;;\n");
    long refused = 0;
    std::vector<imp::ImportRow> complete;
    for (long n = 1;; ++n) {
        ASSERT_LT(n, 200000) << "the preview never ran through";
        std::optional<std::vector<imp::ImportRow>> rows;
        QString key;
        read([&](db::Session& s) {
            fail_allocation(n);
            try {
                rows = imp::read_students_file(s, path);
            } catch (const BusinessError& e) {
                key = e.key();
            }
            fail_allocation(0);
        });
        if (!allocation_failed()) {
            ASSERT_TRUE(rows.has_value()) << key.toStdString();
            complete = std::move(*rows);
            break;
        }
        if (!rows) {
            EXPECT_EQ(key, "errors.import_too_large") << "allocation " << n;
            ++refused;
        }
    }
    EXPECT_GT(refused, 0);
    ASSERT_EQ(complete.size(), 3u);
    EXPECT_TRUE(complete[0].ok());
    EXPECT_TRUE(complete[1].ok());
    EXPECT_FALSE(complete[2].ok());
}

// A text longer than its column is refused on its own line by the preview, so that the commit of
// the accepted lines cannot fail on it.
TEST_F(ImportReadTest, ATextLongerThanItsColumnIsRefusedOnItsLine) {
    const QString long_name(81, u'n');
    const auto rows =
        preview(csv(QStringLiteral("nom;prenom;sexe;cin_parent;nom_parent;prenom_parent;telephone_parent\n"
                                   "%1;Sara;F;;;;\n"
                                   "Alaoui;Omar;M;AB1;Alaoui;Fatima;%2\n"
                                   "Bennani;Lina;F;;;;\n")
                        .arg(long_name, QString(31, u'6'))));
    ASSERT_EQ(rows.size(), 3u);
    ASSERT_EQ(rows[0].errors.size(), 1u);
    EXPECT_EQ(rows[0].errors[0].key, "errors.text_too_long");
    EXPECT_EQ(rows[0].errors[0].message(),
              QStringLiteral("Le champ « nom » est trop long : 80 caractères au plus."));
    ASSERT_EQ(rows[1].errors.size(), 1u);
    EXPECT_EQ(rows[1].errors[0].message(),
              QStringLiteral("Le champ « telephone » est trop long : 30 caractères au plus."));
    EXPECT_TRUE(rows[2].ok());
    EXPECT_EQ(commit(rows).students, 1);
}

// The fault: a picture or a program chosen by mistake gave the technical "could not determine the
// delimiter". A file that is no text, or a workbook that is no archive, is refused in words.
TEST_F(ImportReadTest, AFileThatIsNeitherTextNorWorkbookIsRefusedInWords) {
    const char header[] = "\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x10";
    QByteArray png(header, sizeof header - 1);
    for (int i = 0; i < 2000; ++i) png.append(static_cast<char>((i * 37) % 256));
    QByteArray no_nul;
    for (int i = 0; i < 3000; ++i) no_nul.append(static_cast<char>(1 + (i * 53) % 31));  // controls only
    const QString cases[] = {file("photo.csv", png), file("programme.txt", no_nul), file("photo.xlsx", png),
                             file("liste.xlsx", "nom;prenom\nAlaoui;Sara\n")};
    for (const QString& path : cases) {
        const auto e = business_error([&] { preview(path); });
        EXPECT_EQ(e.key(), "errors.import_unreadable") << path.toStdString();
        EXPECT_FALSE(e.message().contains(u'{')) << e.message().toStdString();
    }
    // A long file name is no fault of the file.
    EXPECT_EQ(
        preview(csv(QStringLiteral("nom;prenom;sexe\nAlaoui;Sara;F\n"), QString(240, u'e') + ".csv")).size(),
        1u);
    // A text with one stray control character is still a text: the line says so.
    const auto rows = preview(csv(QStringLiteral("nom;prenom;sexe\nAla\u0007oui;Sara;F\n")));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_FALSE(rows[0].ok());
}

// "_xHHHH_" in shared and inline strings is the workbook's escape of a character; "_x005F_"
// escapes the underscore. A decoded control character is then refused like a typed one.
TEST_F(ImportReadTest, WorkbookEscapesAreDecoded) {
    const struct {
        const char* stored;
        const char* read;
    } cases[] = {{"BELL_x0007_AOUI", "BELL\aAOUI"},
                 {"Ali_x005F_x0007_", "Ali_x0007_"},
                 {"A_x0041__x00e9_", "AAé"},
                 {"_x00_", "_x00_"},
                 {"_X0041_", "_X0041_"},
                 {"_x004G_", "_x004G_"}};
    for (const auto& c : cases)
        EXPECT_EQ(io::xlsx_reader::decode_escapes(QString::fromUtf8(c.stored)), QString::fromUtf8(c.read))
            << c.stored;

    using namespace xlsx;
    Workbook wb;
    wb.sheets.push_back({{text("nom"), text("prenom"), text("sexe")},
                         {text("BELL_x0007_AOUI"), text("Sara"), text("F")},
                         {inline_text("Ben_x005F_x0007_"), inline_text("Om_x0061_r"), text("M")},
                         {text("Alaoui"), inline_text("Li_x001B_na"), text("F")}});
    const auto rows = preview(workbook(wb));
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].data.nom, QStringLiteral("BELL\aAOUI"));
    EXPECT_EQ(reasons(rows[0]), QStringList{"caractère de contrôle : nom"});
    EXPECT_TRUE(rows[1].ok()) << reasons(rows[1]).join(" | ").toStdString();
    EXPECT_EQ(rows[1].data.nom, "Ben_x0007_");
    EXPECT_EQ(rows[1].data.prenom, "Omar");
    EXPECT_EQ(reasons(rows[2]), QStringList{"caractère de contrôle : prenom"});
}

// Digits outside the Basic Multilingual Plane are digits, read whole: never a negative year.
TEST_F(ImportReadTest, ABirthDateInWideDigitsIsReadAsItsDate) {
    const auto rows =
        preview(csv(QStringLiteral("nom;prenom;sexe;naissance\n"
                                   "Alaoui;Sara;F;7/3/𝟗235\n"
                                   "Bennani;Omar;M;𝟑/𝟓/𝟐𝟎𝟏𝟎\n")));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].data.date_naissance, QDate(9235, 3, 7));
    EXPECT_EQ(reasons(rows[0]), QStringList{"date de naissance future"});
    EXPECT_TRUE(rows[1].ok());
    EXPECT_EQ(rows[1].data.date_naissance, QDate(2010, 5, 3));
}

// The Arabic dialog asks for النسب، الاسم، الجنس، تاريخ الازدياد…: a file with exactly those
// headers is read, in either interface language.
TEST_F(ImportReadTest, ArabicHeadersAreRead) {
    const Id agdal = district("Agdal", "أكدال");
    const QString text = QStringLiteral(
        "النسب;الاسم;الجنس;تاريخ الازدياد;الهاتف;العنوان;الحي;النقل;المؤسسة;بطاقة ولي الأمر;نسب ولي الأمر;"
        "اسم ولي الأمر;هاتف ولي الأمر;صلة القرابة\n"
        "العلوي;سارة;أنثى;03/05/2010;0600000001;زنقة 5;أكدال;نعم;ابن خلدون;AB1;العلوي;كريم;0611111111;أم\n");
    for (const char* lang : {"ar", "fr"}) {
        i18n::set_language(QString::fromLatin1(lang));
        const auto rows = preview(csv(text));
        ASSERT_EQ(rows.size(), 1u) << lang;
        EXPECT_TRUE(rows[0].ok()) << lang << reasons(rows[0]).join(" | ").toStdString();
        const auto& d = rows[0].data;
        EXPECT_EQ(d.nom, QStringLiteral("العلوي"));
        EXPECT_EQ(d.prenom, QStringLiteral("سارة"));
        EXPECT_EQ(d.sexe, QString("F"));
        EXPECT_EQ(d.date_naissance, QDate(2010, 5, 3));
        EXPECT_EQ(d.quartier_id, agdal);
        EXPECT_TRUE(d.beneficie_transport);
        EXPECT_EQ(d.etablissement_origine, QStringLiteral("ابن خلدون"));
        ASSERT_TRUE(d.parent);
        EXPECT_EQ(d.parent->relation, "MERE");
        EXPECT_EQ(d.parent->telephone, "0611111111");
    }
    i18n::set_language(QStringLiteral("fr"));
}

// In Arabic, the refusal of a file's format keeps each extension left to right ("(.csv)", not
// "(csv.)").
TEST_F(ImportReadTest, TheFormatRefusalKeepsExtensionsLeftToRight) {
    const auto e = business_error([&] { preview(csv("nom;prenom\nA;B\n", "eleves.xls")); });
    i18n::set_language(QStringLiteral("ar"));
    const QString shown = e.message();
    i18n::set_language(QStringLiteral("fr"));
    for (const char* ext : {".xlsx", ".csv"})
        EXPECT_TRUE(shown.contains(QChar(i18n::LTR_OPEN) + QString::fromLatin1(ext))) << shown.toStdString();
    EXPECT_TRUE(e.message().contains(QStringLiteral("(.csv, .txt)"))) << e.message().toStdString();
}

TEST_F(ImportReadTest, AnOversizedWorkbookIsRefused) {
    auto wb = xlsx::texts({{"nom", "prenom"}, {"Alaoui", "Sara"}});
    wb.padding = QString(33 << 20, QLatin1Char(' '));
    EXPECT_EQ(refusal(workbook(wb)), "errors.import_too_large");
}

TEST_F(ImportReadTest, ParentsAreCheckedAsTheCommitWillMeetThem) {
    const Id on_file = create_parent(parent("Alaoui", "Karim", "0611111111", "AB123"));
    const auto rows =
        preview(csv("nom;prenom;sexe;cin_parent;nom_parent;prenom_parent;telephone_parent;relation\n"
                    "Alaoui;Sara;F;ab 123;;;;Mère\n"               // on file: its CIN is enough
                    "Bennani;Omar;M;CD456;;;;\n"                   // new, without its details
                    "Bennani;Lina;F;;Bennani;Aicha;0622222222;\n"  // details without CIN
                    "Bennani;Adam;M;;;Aicha;;\n"                   // first name only
                    "Chraibi;Nora;F;EF789;Chraibi;Said;0633333333;Oncle\n"
                    "Chraibi;Ali;M;EF789;Chraibi;Said;0633333333;tuteur\n"
                    "Chraibi;Rim;F;ef789;;;;\n"));
    ASSERT_EQ(rows.size(), 7u);

    EXPECT_TRUE(rows[0].ok()) << reasons(rows[0]).join(" | ").toStdString();
    ASSERT_TRUE(rows[0].data.parent);
    EXPECT_EQ(rows[0].data.parent->match, imp::ParentMatch::on_file);
    EXPECT_EQ(rows[0].data.parent->parent_id, on_file);
    EXPECT_EQ(rows[0].data.parent->relation, "MERE");
    EXPECT_TRUE(rows[0].data.parent->financial);
    EXPECT_TRUE(rows[0].data.parent->main_contact);

    EXPECT_EQ(reasons(rows[1]), (QStringList{"import.parent_name_required", "import.parent_phone_required"}));
    EXPECT_EQ(rows[1].data.parent->relation, "PERE");
    EXPECT_EQ(reasons(rows[2]), QStringList{"parent : numéro de CIN obligatoire"});
    EXPECT_EQ(reasons(rows[3]), QStringList{"parent : numéro de CIN obligatoire"});
    EXPECT_FALSE(rows[3].data.parent);

    // An unknown relation word is refused, naming the accepted ones; the parent it would have
    // created is then created by the next accepted line, which later lines share.
    ASSERT_EQ(rows[4].errors.size(), 1u);
    EXPECT_EQ(rows[4].errors[0].key, "import.relation_unknown");
    const QString shown = rows[4].errors[0].message();
    EXPECT_TRUE(shown.contains("Oncle")) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("mère"))) << shown.toStdString();
    EXPECT_TRUE(rows[5].ok());
    EXPECT_EQ(rows[5].data.parent->match, imp::ParentMatch::new_parent);
    EXPECT_EQ(rows[5].data.parent->relation, "TUTEUR");
    EXPECT_TRUE(rows[6].ok()) << reasons(rows[6]).join(" | ").toStdString();
    EXPECT_EQ(rows[6].data.parent->match, imp::ParentMatch::earlier_line);
    EXPECT_EQ(rows[6].data.parent->created_by_line, 7);
}

TEST_F(ImportReadTest, WithAnActorLinesNeedingAMissingPermissionAreRefused) {
    create_parent(parent("Alaoui", "Karim", "0611111111", "AB123"));
    const auto clerk = actor_with({"eleves.creer", "parents.modifier"});
    const auto rows = preview(csv("nom;prenom;sexe;cin_parent;nom_parent;prenom_parent;telephone_parent\n"
                                  "Alaoui;Sara;F;AB123;;;\n"
                                  "Bennani;Omar;M;CD456;Bennani;Said;0622222222\n"
                                  "Chraibi;Nora;F;;;;\n"),
                              &clerk);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_TRUE(rows[0].ok());
    EXPECT_EQ(reasons(rows[1]), QStringList{"import.parent_permission"});
    EXPECT_TRUE(rows[2].ok());
    const auto outsider = actor_with({"parents.creer"});
    EXPECT_EQ(business_error([&] { preview(csv("nom;prenom\nA;B\n"), &outsider); }).key(),
              "errors.permission_denied");
}

TEST_F(ImportReadTest, LegacyCodePagesKeepTheirLetters) {
    // Windows-1252: É, Ç and À are not read as Arabic letters.
    const QByteArray western = QByteArray("nom;prenom;sexe\n") +
                               "\xC9lodie;\xC7"
                               "A;F\n" +
                               "\xC0"
                               "lami;Andr\xE9;M\n";
    auto rows = preview(file("ouest.csv", western));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].data.nom, QStringLiteral("Élodie"));
    EXPECT_EQ(rows[0].data.prenom, QStringLiteral("ÇA"));
    EXPECT_EQ(rows[1].data.prenom, QStringLiteral("André"));
    // Windows-1256: "العلوي;محمد;ذكر" with a French sex word.
    const QByteArray arabic =
        QByteArray("nom;prenom;sexe\n") + "\xC7\xE1\xDA\xE1\xE6\xED;\xE3\xCD\xE3\xCF;M\n";
    rows = preview(file("arabe.csv", arabic));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].data.nom, QStringLiteral("العلوي"));
    EXPECT_EQ(rows[0].data.prenom, QStringLiteral("محمد"));
}

TEST_F(ImportReadTest, EveryReasonKeyIsInBothCatalogues) {
    const auto fr = i18n::all_keys("fr");
    const auto ar = i18n::all_keys("ar");
    for (const char* key :
         {"import.relation_unknown", "import.parent_name_required", "import.parent_phone_required",
          "import.parent_permission", "errors.import_format", "errors.import_empty", "errors.import_columns",
          "errors.import_too_large", "errors.import_unclosed_quote", "errors.import_line_failed",
          "errors.import_unreadable", "errors.text_too_long"}) {
        EXPECT_TRUE(fr.count(key)) << key;
        EXPECT_TRUE(ar.count(key)) << key;
    }
}

}  // namespace
}  // namespace darsova::testing::students
