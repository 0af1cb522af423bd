// The group list read back from its PDF: the identity block with its timetable and fill, members
// in name order with their running numbers, the empty group, refusals, the journal record and the
// Arabic layout.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "darsova/i18n/translation.h"
#include "darsova/reports/group_reports.h"
#include "darsova/reports/pdf_base.h"
#include "document_fixture.h"
#include "report_support.h"
#include "services/test_billing_fixture.h"

namespace darsova {
namespace {

using reports::group_reports::group_list_pdf;
using testing::expect_in_order;
using testing::Id;
namespace rs = services::registrations;

QString u8(const char* s) {
    return QString::fromUtf8(s);
}

class GroupListTest : public testing::DocumentTest {
  protected:
    void slot(Id group_id, int day, QTime start, QTime end, bool active = true) {
        // The name joins the day and the start hour, so a slot on day 3 at 14:00 gets "Salle 314".
        // Two slots of one test on the same day and hour would ask for the same room name.
        const Id salle = room(QStringLiteral("Salle %1%2").arg(day).arg(start.hour()));
        write([&](db::Session& s) {
            models::Seance se;
            se.groupe_id = group_id;
            se.enseignant_id = prof;
            se.salle_id = salle;
            se.jour = day;
            se.heure_debut = start;
            se.heure_fin = end;
            // The validity range covers the 2024-2025 school year and runs on to 2099, so whether
            // a slot is listed turns on its actif flag and not on the date the test is run.
            se.date_debut = QDate(2024, 9, 1);
            se.date_fin = QDate(2099, 6, 30);
            se.actif = active;
            // The row is inserted directly rather than through a service call, which lets a slot
            // start out inactive.
            db::insert(s, se);
        });
    }
    QString print(Id group_id, const QString& name = "liste.pdf") {
        const QString file = dir_.filePath(name);
        EXPECT_EQ(write([&](db::Session& s) { return group_list_pdf(s, group_id, file, printer); }), file);
        // Long values wrap: compare words, not line breaks.
        return testing::pdf_text(file).simplified();
    }
    // Only the print records of this one group are returned. The entity id is bound as text, hence
    // the conversion of the number.
    std::vector<models::JournalAudit> printed(Id group_id) {
        return read([&](db::Session& s) {
            return db::select<models::JournalAudit>(
                s, " WHERE action = 'IMPRESSION' AND entite = 'GROUPES_SCOLAIRES' AND entite_id = ?",
                QString::number(group_id));
        });
    }
    QTemporaryDir dir_;
};

TEST_F(GroupListTest, IdentityTimetableAndMembersInNameOrder) {
    // Day 1 prints as Lundi and day 3 as Mercredi; day 5 is the Vendredi checked as absent below.
    // Wednesday goes in first and Monday evening before Monday morning, so the expected line can
    // only come from sorting by day and then by hour.
    slot(math_a, 3, QTime(14, 0), QTime(15, 0));
    slot(math_a, 1, QTime(17, 0), QTime(18, 30));
    slot(math_a, 1, QTime(9, 0), QTime(10, 0));
    slot(math_a, 5, QTime(8, 0), QTime(9, 0), false);  // inactive: never listed

    // Enrolled in this order; listed by family name then first name, case and accents aside.
    const Id sara = pupil("Alaoui", "Sara", u8("0611111111"));
    const Id zaki = pupil("Zaki", "Omar");
    // By plain character codes the lower-case "e" would come after the "Z" of Zaki, and so would
    // the "É" of Élie below. Both must be listed before Zaki, which shows that the order does not
    // compare raw characters.
    const Id el = pupil("el Amrani", "Lina", u8("0622222222"));
    const Id adam = pupil("Alaoui", "Adam");
    const Id elodie = pupil(u8("Élie"), "Nour");
    const Id gone = pupil("Berrada", "Yasmine");
    for (const Id e : {sara, zaki, el, adam, elodie, gone}) enrol(e, {math_a});
    // The sixth pupil leaves in the middle of the school year. The enrolment is looked up by pupil
    // alone, which is enough because each pupil here joins a single group.
    write([&](db::Session& s) {
        const auto ig = db::select_one<models::InscriptionGroupe>(s, " WHERE eleve_id = ?", gone);
        rs::cancel_enrollment(s, actor, ig->id, u8("Départ"), QDate(2024, 12, 31));
    });

    const QString file = dir_.filePath("math.pdf");
    const QString text = print(math_a, "math.pdf");
    // Six pupils enrolled less one cancelled gives the fill "5 / 20", and the running numbers 1 to
    // 5 close the gap. The value beside "Salle" is not checked here; the empty group's test covers
    // a group that has its own room.
    expect_in_order(text, {u8("Liste du groupe"),
                           u8("Groupe"),
                           u8("Année scolaire"),
                           u8("2024-2025"),
                           u8("Niveau"),
                           u8("1AC"),
                           u8("Matière"),
                           u8("Mathématiques"),
                           u8("Enseignant"),
                           u8("Bennani Ilan"),
                           u8("Salle"),
                           u8("Emploi du temps"),
                           u8("Lundi 09:00-10:00, Lundi 17:00-18:30, Mercredi 14:00-15:00"),
                           u8("Inscrits"),
                           u8("5 / 20"),
                           u8("#"),
                           u8("Code"),
                           u8("Nom"),
                           u8("Prénom"),
                           u8("1"),
                           u8("Alaoui"),
                           u8("Adam"),
                           u8("2"),
                           u8("Alaoui"),
                           u8("Sara"),
                           u8("0611111111"),
                           u8("3"),
                           u8("el Amrani"),
                           u8("Lina"),
                           u8("0622222222"),
                           u8("4"),
                           u8("Élie"),
                           u8("Nour"),
                           u8("5"),
                           u8("Zaki"),
                           u8("Omar")});
    EXPECT_TRUE(text.contains(u8("Téléphone")));
    EXPECT_FALSE(text.contains(u8("Vendredi")));
    EXPECT_FALSE(text.contains(u8("Berrada"))) << "cancelled enrolments are not listed";
    EXPECT_EQ(testing::pdf_pages(file), 1);

    // One print leaves one record, and it carries the id of the user who printed, not that of the
    // actor who cancelled the enrolment.
    const auto records = printed(math_a);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].details, u8(R"({"document": "liste"})"));
    EXPECT_EQ(records[0].utilisateur_id, printer.id);
}

// Case and accents count only when the names are otherwise equal: Elie then comes before Élie, and
// Alaoui before alaoui. Two identical names give false, as a sort requires of its comparison.
TEST_F(GroupListTest, NameOrderIgnoresCaseAndAccentsFirst) {
    using reports::group_reports::name_before;
    struct Case {
        const char* a;
        const char* b;
        bool before;
    } cases[] = {
        {"el Amrani", "Zaki", true}, {"Élie", "Zaki", true}, {"Elie", "Élie", true},
        {"Alaoui", "alaoui", true},  {"Adam", "Sara", true}, {"Sara", "Sara", false},
    };
    for (const auto& c : cases) EXPECT_EQ(name_before(u8(c.a), u8(c.b)), c.before) << c.a << " / " << c.b;
}

TEST_F(GroupListTest, EmptyGroupShowsItsCapacityAndADash) {
    // The group's own room, when it has one.
    const Id labo = room(u8("Laboratoire"));
    // The group is read before it is written back, so the room is the only field that changes.
    write([&](db::Session& s) {
        auto g = db::get<models::GroupeScolaire>(s, phys_a);
        g.salle_id = labo;
        db::update(s, g);
    });
    const QString text = print(phys_a, "empty.pdf");
    // Nobody is enrolled in this group, yet the block still shows the capacity as "0 / 20". The
    // dash is expected after the "Prénom" header, so it is the one in the member table that
    // counts.
    expect_in_order(text, {u8("Physique"), u8("Salle"), u8("Laboratoire"), u8("Emploi du temps"),
                           u8("Inscrits"), u8("0 / 20"), u8("Prénom"), u8("—")});
    for (const char* header : {"#", "Code", "Téléphone"}) EXPECT_TRUE(text.contains(u8(header))) << header;
    EXPECT_FALSE(text.contains(u8("EL-")));
}

TEST_F(GroupListTest, RefusalsLeaveNoFileAndNoRecord) {
    const QString file = dir_.filePath("refused.pdf");
    // This user may view groups but holds no other right, so seeing a group is not enough to print
    // its list.
    const auto stranger = actor_with({"groupes.voir"});
    EXPECT_THROW(write([&](db::Session& s) { return group_list_pdf(s, math_a, file, stranger); }),
                 PermissionDenied);
    EXPECT_THROW(write([&](db::Session& s) { return group_list_pdf(s, math_a + 1000, file, printer); }),
                 NotFound);
    EXPECT_FALSE(QFile::exists(file));
    // The folder of this path does not exist, so the failure comes from the writing itself, with a
    // valid group and an allowed user. The kind of exception is left open.
    EXPECT_ANY_THROW(write([&](db::Session& s) {
        return group_list_pdf(s, math_a, dir_.filePath("missing/folder/liste.pdf"), printer);
    }));
    // The query covers the refused user and the failed write, which both named this group.
    EXPECT_TRUE(printed(math_a).empty());
}

// Arabic mirrors both tables: the key of the identity block sits right of its value.
TEST_F(GroupListTest, ArabicMirrorsTheTables) {
    enrol(pupil("Alaoui", "Sara"), {math_a});
    for (const char* lang : {"fr", "ar"}) {
        i18n::set_language(lang);
        const QString name = QString("%1.pdf").arg(lang);
        print(math_a, name);
        const auto words = testing::pdf_words(dir_.filePath(name));
        // The school year is written in digits in both languages, which makes it a fixed point on
        // the page from which to look for its key.
        const auto year =
            std::find_if(words.begin(), words.end(), [](const auto& w) { return w.text == "2024-2025"; });
        ASSERT_NE(year, words.end()) << lang;
        // Words count as being on the same line when their tops differ by less than 3, and as
        // right of the year when they start after its right edge.
        const bool key_on_right = std::any_of(words.begin(), words.end(), [&](const auto& w) {
            return std::abs(w.y0 - year->y0) < 3 && w.x0 > year->x1 && reports::pdf_base::has_arabic(w.text);
        });
        // The equality checks both languages at once: an Arabic word must stand to the right of
        // the year in Arabic, and none may in French.
        EXPECT_EQ(key_on_right, QString(lang) == "ar") << lang;
    }
}

}  // namespace
}  // namespace darsova
