// The passenger list and the road sheet read back from their PDF in French and Arabic: identity
// blocks, numbering, the route's rows with their gaps, every passenger shown (those of a
// deactivated point or of no point on the last "—" row), empty tables, refusals and the records.
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <optional>

#include "darsova/i18n/translation.h"
#include "darsova/reports/transport_reports.h"
#include "report_support.h"
#include "services/test_transport_trips_fixture.h"

namespace darsova::testing::transport_trips {
namespace {

using reports::transport_reports::group_passengers_pdf;
using reports::transport_reports::roadmap_pdf;

const QString DASH = QStringLiteral("\u2014");

class TransportReportsTest : public RouteFixture {
  protected:
    void SetUp() override {
        ensure_gui();
        RouteFixture::SetUp();
    }
    void TearDown() override {
        i18n::set_language("fr");
        RouteFixture::TearDown();
    }
    QString passenger_list(Id group_id, const QString& name = "passagers.pdf") {
        const QString file = dir_.filePath(name);
        EXPECT_EQ(write([&](db::Session& s) { return group_passengers_pdf(s, group_id, file, actor); }),
                  file);
        return file;
    }
    QString roadmap(Id trip_id, const QString& name = "route.pdf") {
        const QString file = dir_.filePath(name);
        EXPECT_EQ(write([&](db::Session& s) { return roadmap_pdf(s, trip_id, file, actor); }), file);
        return file;
    }
    // The words pdftotext places on the same line as the first word equal to `word`, at or after
    // the first line that holds `after` (both searched from the top).
    QStringList words_beside(const QString& file, const QString& word, const QString& after = {}) {
        const auto words = pdf_words(file);
        double from = -1;
        for (const auto& w : words)
            if (!after.isEmpty() && w.text == after) {
                from = w.y0;
                break;
            }
        QStringList out;
        for (const auto& w : words) {
            if (w.text != word || w.y0 < from) continue;
            for (const auto& o : words)
                if (o.page == w.page && std::abs((o.y0 + o.y1) / 2 - (w.y0 + w.y1) / 2) < 3) out << o.text;
            break;
        }
        return out;
    }
    // The words drawn lower on the page than the first word equal to `word`.
    QStringList words_below(const QString& file, const QString& word) {
        const auto words = pdf_words(file);
        const auto it =
            std::find_if(words.begin(), words.end(), [&](const PdfWord& w) { return w.text == word; });
        QStringList out;
        if (it == words.end()) return out;
        for (const auto& w : words)
            if (w.page > it->page || (w.page == it->page && w.y0 > it->y1)) out << w.text;
        return out;
    }
    // The first word equal to `text`, or none.
    std::optional<PdfWord> word(const QString& file, const QString& text) {
        for (const auto& w : pdf_words(file))
            if (w.text == text) return w;
        return std::nullopt;
    }
    QTemporaryDir dir_;
};

// "5 / 8" as pdftotext gives it, with or without the spaces.
QRegularExpression ratio(int n, int of) {
    return QRegularExpression(QStringLiteral("\\b%1 ?/ ?%2\\b").arg(n).arg(of));
}

TEST_F(TransportReportsTest, PassengerListNumbersTheRunningRegistrationsByName) {
    const Id g = group("Hay Salam", QStringLiteral("حي السلام"), 40);
    const Id bus = vehicle(30);
    const Id d = driver("Tazi", "Omar");
    write([&](db::Session& s) {
        s.exec("UPDATE \"GROUPES_TRANSPORT\" SET chauffeur_id = ?, vehicule_id = ? WHERE id = ?", d, bus, g);
    });
    const Id c = circuit(g);
    const Id mosque = point(c, "Mosquée");
    const Id closed = point(c, "Ancien arrêt");
    deactivate(closed);
    registration(g, student("Zerouali", "Amine", "0600000001"), "ALLER", mosque);
    registration(g, student("Alami", "Yasmine"), "ALLER_RETOUR", closed);
    registration(g, student("Alami", "Badr", "0600000003"));
    registration(g, student("Berrada", "Annulee"), "ALLER_RETOUR", std::nullopt, "ANNULEE");

    const QString file = passenger_list(g);
    const QString text = pdf_text(file);
    expect_in_order(pdf_lines(file).join('\n'),
                    {"Liste des passagers", "Groupe_transport_Hay_Salam", "Hay Salam", "Tazi Omar",
                     "V-01 \u2014 1001-A-12", "3 / 40", "1 Alami Badr 0600000003",
                     "2 Alami Yasmine Ancien arrêt", "3 Zerouali Amine 0600000001 Mosquée"});
    EXPECT_FALSE(text.contains("Berrada"));
    const auto record = journal("GROUPES_TRANSPORT").back();
    EXPECT_EQ(record.action, "IMPRESSION");
    EXPECT_EQ(record.entite_id, QString::number(g));
    EXPECT_EQ(record.details, R"({"document": "passagers"})");

    // In Arabic the same rows, the columns mirrored: the number stands right of the name.
    i18n::set_language("ar");
    const QString ar = passenger_list(g, "ar.pdf");
    const QString ar_text = pdf_text(ar);
    for (const char* part :
         {"Alami Badr", "Alami Yasmine", "Zerouali Amine", "0600000001", "Ancien arrêt", "3 / 40"})
        EXPECT_TRUE(ar_text.contains(QString::fromUtf8(part))) << part;
    const auto name = word(ar, "Badr");
    ASSERT_TRUE(name);
    EXPECT_TRUE(words_beside(ar, "Badr").contains("1"));
    for (const auto& w : pdf_words(ar)) {
        if (w.text == "1" && std::abs(w.y0 - name->y0) < 3) {
            EXPECT_GT(w.x0, name->x1);
        }
    }
}

TEST_F(TransportReportsTest, PassengerListOfAnEmptyGroupShowsZeroAndOneDashRow) {
    const Id g = group("Anassi", "", 25);
    const QString file = passenger_list(g);
    const QString text = pdf_text(file);
    expect_in_order(pdf_lines(file).join('\n'),
                    {"Quartier Anassi", "Véhicule", "Inscrits 0 / 25", "# Élèves", "\u2014"});
    EXPECT_EQ(text.count(DASH), 1) << text.toStdString();
}

// A trip whose circuit has the points 1, (2 deactivated), 3 and 4, with passengers at 1, at the
// deactivated point, without point and at a point of another circuit of the group: in both
// languages every passenger is printed, the route's rows keep their stored positions, and those
// who are on no point of the route share the last "—" row.
TEST_F(TransportReportsTest, RoadSheetShowsEveryPassengerInBothLanguages) {
    const Id g = group();
    const Id c = circuit(g, "Circuit Nord");
    const Id first = point(c, "Mosquée", QTime(7, 40));
    const Id closed = point(c, "Ancien arrêt", QTime(7, 45));
    const Id third = point(c, "Pharmacie");
    point(c, "École", QTime(8, 5));
    deactivate(closed);
    const Id elsewhere = point(circuit(g, "Circuit Sud"), "Souk");
    const Id t = trip(c, driver("Tazi", "Omar"), vehicle(8), "ALLER", "1,3,5", QTime(7, 30));
    board(t, rider(g, "Moussa", "ALLER", first));
    board(t, rider(g, "Alami", "ALLER", first));
    board(t, rider(g, "Ancien", "ALLER", closed));
    board(t, rider(g, "Nopoint"));
    board(t, rider(g, "Sudiste", "ALLER", elsewhere));
    (void)third;

    struct Case {
        const char* lang;
        QStringList identity;  // pdftotext turns the brackets closing a Latin run of an Arabic line
    };
    const std::vector<Case> cases = {
        {"fr",
         {"Circuit Nord", "Aller", "07:30", "Lundi, Mercredi, Vendredi", "Tazi Omar",
          "V-01 \u2014 1001-A-12 (8)"}},
        {"ar", {"Circuit Nord", "07:30", "Tazi Omar", "V-01 \u2014 1001-A-12", "ورقة الطريق", "الاثنين"}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.lang);
        i18n::set_language(k.lang);
        const QString file = roadmap(t, QString::fromLatin1(k.lang) + ".pdf");
        const QString text = pdf_text(file);
        for (const QString& part : k.identity) EXPECT_TRUE(text.contains(part)) << part.toStdString();
        // Every passenger is printed, once.
        for (const char* nom : {"Alami Sara", "Moussa Sara", "Ancien Sara", "Nopoint Sara", "Sudiste Sara"})
            EXPECT_EQ(text.count(QString::fromLatin1(nom)), 1) << nom << "\n" << text.toStdString();
        // The two of the first point share its row, in family-name order; the route keeps its gap.
        const QStringList first_row = words_beside(file, "Mosquée");
        EXPECT_TRUE(first_row.contains("1") && first_row.contains("07:40"))
            << first_row.join(' ').toStdString();
        EXPECT_TRUE(first_row.contains("Alami") && first_row.contains("Moussa"))
            << first_row.join(' ').toStdString();
        EXPECT_TRUE(words_beside(file, "Pharmacie").contains("3"));
        EXPECT_TRUE(words_beside(file, "École").contains("4"));
        EXPECT_TRUE(words_beside(file, "École").contains("08:05"));
        EXPECT_FALSE(text.contains("07:45"));
        EXPECT_TRUE(text.contains(ratio(5, 8))) << "the passenger count";
        // Below the route's last row, only the "—" row: it gathers those off the route, the point
        // a student was attached to named beside him.
        const QStringList below = words_below(file, "08:05");
        const QString below_text = below.join(' ');
        for (const char* w : {"Ancien Sara", "Nopoint Sara", "Sudiste Sara", "Souk", "arrêt"})
            EXPECT_TRUE(below_text.contains(QString::fromUtf8(w))) << w << ": " << below_text.toStdString();
        EXPECT_TRUE(below.contains(DASH));
        for (const char* w : {"Alami", "Moussa"}) EXPECT_FALSE(below.contains(QString::fromLatin1(w))) << w;
    }
    i18n::set_language("fr");
    expect_in_order(
        pdf_lines(dir_.filePath("fr.pdf")).join('\n'),
        {"Feuille de route", "Sens Aller", "Jours Lundi, Mercredi, Vendredi",
         "# Point de ramassage Heure de passage Élèves", "1 Mosquée 07:40 Alami Sara, Moussa Sara",
         "3 Pharmacie", "4 École 08:05", "\u2014 Hors circuit ou sans point", "Signature du chau"});
    const auto record = journal("TRAJETS_PLANIFIES").back();
    EXPECT_EQ(record.action, "IMPRESSION");
    EXPECT_EQ(record.entite_id, QString::number(t));
    EXPECT_EQ(record.details, R"({"document": "feuille_de_route"})");
}

TEST_F(TransportReportsTest, RoadSheetOfAnEmptyTripShowsOneDashRowAndTheSignature) {
    const Id g = group();
    const Id c = circuit(g);
    deactivate(point(c, "Fermé"));
    const Id t = trip(c, driver(), vehicle(12), "RETOUR", "6");
    const QString file = roadmap(t);
    const QString text = pdf_text(file);
    EXPECT_TRUE(text.contains(ratio(0, 12)));
    expect_in_order(pdf_lines(file).join('\n'),
                    {"Sens Retour", "Jours Samedi", "# Point de ramassage", "\u2014", "Signature du chau"});
    // The vehicle's " — " and the single empty row.
    EXPECT_EQ(text.count(DASH), 2) << text.toStdString();
    EXPECT_FALSE(text.contains("Hors circuit"));
}

TEST_F(TransportReportsTest, RefusalsWriteNoFileAndNoRecord) {
    const Id g = group();
    const Id t = trip(circuit(g), driver(), vehicle());
    const auto plain = actor_with({"transport.gerer"});
    const QString file = dir_.filePath("refused.pdf");
    const auto journal_rows = count("JOURNAL_AUDIT");
    EXPECT_EQ(refusal([&](db::Session& s) { roadmap_pdf(s, t, file, plain); }).param("permission").text(),
              "documents.voir");
    EXPECT_EQ(refusal([&](db::Session& s) { group_passengers_pdf(s, g, file, plain); }).key(),
              "errors.permission_denied");
    EXPECT_EQ(refusal([&](db::Session& s) { roadmap_pdf(s, 999, file, actor); }).param("entity").text(),
              "TRAJETS_PLANIFIES");
    EXPECT_EQ(
        refusal([&](db::Session& s) { group_passengers_pdf(s, 999, file, actor); }).param("entity").text(),
        "GROUPES_TRANSPORT");
    EXPECT_FALSE(QFileInfo::exists(file));
    EXPECT_EQ(count("JOURNAL_AUDIT"), journal_rows);
}

}  // namespace
}  // namespace darsova::testing::transport_trips
