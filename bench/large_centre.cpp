/*
 * Fills an empty data folder with a made-up school year by calling the program's own services, so
 * that rows, dues and journal lines come about as they would at the desk. One Generator first
 * creates the administrator, the year, the fees, rooms, teachers and groups, then plans the
 * families in memory, and at last plays their enrolments and payments in date order before the
 * year of classes is added. The steps share one random stream and one fixed clock, so a draw added
 * or removed anywhere shifts the draws that follow it. The data folder is put in the environment
 * before the database is opened, and the engine is disposed of at the end, both here and when an
 * existing centre is upgraded.
 */
#include "large_centre.h"

#include <QByteArray>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <array>
#include <map>
#include <numeric>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "centre_year.h"
#include "darsova/config.h"
#include "darsova/database/bootstrap.h"
#include "darsova/database/models.h"
#include "darsova/foundation/clock.h"
#include "darsova/foundation/decimal.h"
#include "darsova/services/finance/payments.h"
#include "darsova/services/pedagogy/groups.h"
#include "darsova/services/pedagogy/structure.h"
#include "darsova/services/registrations/enrolments.h"
#include "darsova/services/security/access_control.h"
#include "darsova/services/security/audit_journal.h"
#include "darsova/services/students/students.h"
#include "sessions.h"

namespace darsova::bench {

namespace {

namespace ped = services::pedagogy;
namespace rs = services::registrations;
namespace fin = services::finance;
namespace stu = services::students;
namespace sec = services::security;
using services::Actor;
using Id = std::int64_t;

// splitmix64: the same sequence on every platform and standard library, which the standard
// distributions do not promise.
class Random {
  public:
    explicit Random(std::uint64_t seed) : state_(seed) {}
    // The state moves by a fixed step and the mixing works on a copy, so every seed is usable,
    // zero included. Unsigned arithmetic wraps, which the multiplications rely on.
    std::uint64_t next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    // Uniform in [lo, hi].
    int between(int lo, int hi) {
        // hi must not be below lo, or the modulus could become zero. between(20, 140) takes the
        // remainder by 121, 0 to 120, and so gives 20 to 140.
        return lo + static_cast<int>(next() % static_cast<std::uint64_t>(hi - lo + 1));
    }
    // Uses up one draw whatever the percentage: 0 is never true and 100 always is.
    bool chance(int percent) { return between(0, 99) < percent; }
    template <class T, std::size_t N>
    const T& pick(const std::array<T, N>& items) {
        return items[static_cast<std::size_t>(between(0, static_cast<int>(N) - 1))];
    }
    template <class T>
    void shuffle(std::vector<T>& items) {
        // Fisher-Yates from the end: each place receives one of the items not yet placed, itself
        // included. A list of no or one item uses no draw.
        for (std::size_t i = items.size(); i > 1; --i)
            std::swap(items[i - 1], items[static_cast<std::size_t>(between(0, static_cast<int>(i) - 1))]);
    }

  private:
    std::uint64_t state_;
};

// Names are drawn by position, so adding, removing or moving an entry in this or the following
// lists changes the centre that a given seed produces.
const std::array<const char*, 48> FAMILY_NAMES = {
    "Alaoui",  "Bennani",    "Tazi",     "El Idrissi", "Berrada",   "El Fassi", "Chraibi",   "Kettani",
    "Lahlou",  "Benjelloun", "Amrani",   "Ouazzani",   "Sqalli",    "Zniber",   "Mernissi",  "Cherkaoui",
    "Naciri",  "Skalli",     "Bouzidi",  "Haddad",     "El Amrani", "Rami",     "Tahiri",    "Saadi",
    "Belkadi", "Ziani",      "Mansouri", "Filali",     "Bakkali",   "Hajji",    "Benkirane", "Guessous",
    "Lamrani", "Sebti",      "Hakam",    "Jabri",      "Kabbaj",    "Lazrak",   "Moussaoui", "Nejjar",
    "Ouahbi",  "Rachidi",    "Slaoui",   "Touimi",     "Yacoubi",   "Zerouali", "Benali",    "Daoudi"};
const std::array<const char*, 32> BOY_NAMES = {
    "Mohamed", "Youssef", "Amine", "Omar",    "Hamza",  "Adam",  "Ilyas",   "Mehdi",
    "Anas",    "Zakaria", "Ayoub", "Othmane", "Karim",  "Rayan", "Yassine", "Ali",
    "Saad",    "Ismail",  "Nabil", "Reda",    "Taha",   "Badr",  "Walid",   "Soufiane",
    "Hicham",  "Khalid",  "Driss", "Said",    "Rachid", "Tarik", "Aziz",    "Jamal"};
const std::array<const char*, 32> GIRL_NAMES = {
    "Fatima",  "Salma",   "Imane",  "Sara",  "Aya",   "Meryem",  "Hiba",     "Nour",
    "Khadija", "Yasmine", "Rim",    "Lina",  "Ghita", "Kenza",   "Zineb",    "Chaimae",
    "Douae",   "Hajar",   "Asmae",  "Nada",  "Wiam",  "Oumaima", "Soukaina", "Houda",
    "Najat",   "Latifa",  "Samira", "Naima", "Amal",  "Bouchra", "Malika",   "Rachida"};
const std::array<const char*, 24> DISTRICTS = {
    "Maarif",       "Gauthier",   "Bourgogne",   "Oasis",     "Hay Hassani",   "Ain Chock",
    "Sidi Maarouf", "Californie", "Anfa",        "Racine",    "Belvédère",     "Mers Sultan",
    "Derb Sultan",  "Bernoussi",  "Sidi Moumen", "Ain Sebaa", "Hay Mohammadi", "Roches Noires",
    "Palmier",      "Val Fleuri", "CIL",         "Polo",      "Beauséjour",    "Les Hôpitaux"};
const std::array<const char*, 12> PROFESSIONS = {
    "Enseignant", "Commerçant", "Ingénieur", "Médecin",    "Fonctionnaire", "Comptable",
    "Infirmière", "Artisan",    "Chauffeur", "Pharmacien", "Avocat",        "Employé de banque"};
const std::array<const char*, 10> SCHOOLS = {
    "École Al Massira",   "École Ibn Batouta",  "Collège Al Khawarizmi", "Collège Ibn Rochd",
    "Lycée Mohammed V",   "Lycée Lyautey",      "Lycée Al Farabi",       "Groupe scolaire Atlas",
    "École Les Orangers", "Institution Al Jabr"};
const std::array<const char*, 22> CIN_LETTERS = {"A", "B", "BE", "BH", "BJ", "BK", "C", "CD", "D", "E", "EE",
                                                 "F", "G", "H",  "I",  "J",  "K",  "L", "M",  "N", "Q", "T"};

// Subjects in the order the curriculum seed stores them, with the share of the groups they get
// (in tenths) and what they add to a level's base monthly fee (in dirhams).
struct SubjectPlan {
    // Must match MATIERES.abreviation, by which structure() finds the subject's id. It also serves
    // as the speciality of the subject's teachers.
    const char* abbreviation;
    // Only the ratio between weights counts, as they are divided by their sum. The same weights
    // share out teachers and groups and steer the subjects a child picks, so demand follows the
    // places offered.
    int weight;
    int extra_fee;
};
const std::array<SubjectPlan, 6> SUBJECTS = {SubjectPlan{"Math", 30, 50}, SubjectPlan{"Phys", 20, 50},
                                             SubjectPlan{"SVT", 15, 0},   SubjectPlan{"Fran", 15, 30},
                                             SubjectPlan{"Arab", 10, 0},  SubjectPlan{"Angl", 10, 20}};
// Monthly base fee by cycle (primary, middle school, high school).
const std::array<int, 3> BASE_FEE = {150, 200, 250};
// At scale 1, 120 groups of 42 give 5040 places for about 3750 enrolments (1500 students with two
// or three subjects). A lower capacity or fewer groups would leave more children without a place.
constexpr int GROUP_CAPACITY = 42;

// The literals hold accented letters in UTF-8, so they are decoded explicitly.
QString u8(const char* text) {
    return QString::fromUtf8(text);
}

// The amount is a whole number of cents: 12345 becomes 123.45.
Decimal cents(long long amount) {
    return Decimal::from_mantissa(amount, 2);
}

// `total` split by the weights with the largest remainders (the parts add up to `total`).
std::vector<int> apportion(int total, const std::vector<int>& weights) {
    // This sum is the divisor below, so the weights may not all be zero.
    const int sum = std::accumulate(weights.begin(), weights.end(), 0);
    std::vector<int> parts(weights.size());
    std::vector<std::pair<int, std::size_t>> remainders;
    int given = 0;
    for (std::size_t i = 0; i < weights.size(); ++i) {
        // Rounds down first. Ten groups over the weights 30, 20, 15, 15, 10, 10 give 3, 2, 1, 1,
        // 1, 1, which is nine, and one is left to hand out.
        parts[i] = total * weights[i] / sum;
        given += parts[i];
        // Negated so that the ascending sort puts the largest remainder first; equal remainders go
        // by position. In the example the third and fourth subjects both have 50 left over, and
        // the third gets the tenth group.
        remainders.emplace_back(-(total * weights[i] % sum), i);
    }
    std::sort(remainders.begin(), remainders.end());
    for (std::size_t k = 0; given < total; ++k, ++given) ++parts[remainders[k % remainders.size()].second];
    return parts;
}

// Held in levels_ by rising ordre, so index is also the level's position there. Children and
// groups refer to a level by that position, not by its id.
struct Level {
    Id id = 0;
    int cycle = 0;  // 0 primary, 1 middle school, 2 high school
    int index = 0;  // 0 for the first year of primary school .. 11 for the last year of high school
};

struct Group {
    Id id = 0;
    // Positions in levels_ and SUBJECTS, not database ids.
    std::size_t level = 0;
    std::size_t subject = 0;
    // Counted by the generator itself as it assigns children, so finding the least filled group
    // needs no query.
    int enrolled = 0;
};

struct Child {
    QString nom, prenom, sexe;
    std::size_t level = 0;
    // Zero until enrol_family() has saved the child; payment() skips a child that still has zero.
    Id id = 0;
    long long monthly_cents = 0;  // what its enrolments bill each month, reductions deducted
};

// The CIN is the key by which the id is read back after the first child is saved. Until then the
// id is zero.
struct Guardian {
    QString nom, prenom, cin, telephone, relation, profession;
    Id id = 0;
};

// The first guardian is the one who pays and is the main contact. A second one, if there is any,
// is appended after it.
struct Family {
    QString district;
    QDate start;  // the day its children are saved and enrolled
    bool pays_together = false;
    std::vector<Guardian> guardians;
    std::vector<Child> children;
};

// One thing that happens on a day: a family comes to enrol its children, or a payment is made at
// the cash desk for one student (or, when the family pays together, for the whole family).
struct Event {
    QDate day;
    int kind = 0;  // 0 enrolment (first in the day), 1 payment
    // Unique over all events, so it settles ties within a day and the sort has just one possible
    // result.
    long long order = 0;
    // Positions in families_ and in that family's children. An enrolment concerns the whole family
    // and leaves child at 0.
    std::size_t family = 0;
    std::size_t child = 0;
    int factor_percent = 100;  // share of the child's monthly amount brought to the desk
};

// The steps of run() build on each other through the members: actor_ is needed by every later
// write, levels_, subjects_ and groups_ by the enrolments, and the ids and monthly amounts left in
// families_ by the payments.
class Generator {
  public:
    Generator(const CentreShape& shape, const std::function<void(const QString&)>& progress)
        : shape_(shape), rng_(shape.seed), progress_(progress) {}

    void run() {
        clock::FixedClock clock(QDateTime(QDate(2024, 8, 19), QTime(9, 0)));
        // Points at a local of this function, so tick() may be called only while run() is working;
        // it is cleared again at the end.
        clock_ = &clock;
        db::bootstrap(config::database_url());
        say(QStringLiteral("database ready"));
        administrator();
        structure();
        families();
        timeline();
        // Comes last because it takes the administrator as its actor and the same clock, which by
        // then stands at the final event of the timeline.
        add_year_of_classes(YearShape{shape_.scale, shape_.seed}, clock, actor_, progress_);
        clock_ = nullptr;
    }

  private:
    void say(const QString& line) {
        // The callback is optional, and calling an empty std::function would throw.
        if (progress_) progress_(line);
    }

    // Moves the fixed clock to `day` (09:00 on a new day) and on by a minute or two, as the
    // desk's work goes through the day.
    void tick(const QDate& day) {
        // Any other day, earlier or later, puts the clock back to 09:00 of that day. Time
        // therefore runs forward only if callers go through the days in order, which is why
        // timeline() sorts its events first.
        if (day != day_) {
            day_ = day;
            clock_->set(QDateTime(day, QTime(9, 0)));
        }
        clock_->advance_secs(rng_.between(20, 140));
    }

    void administrator() {
        tick(QDate(2024, 8, 19));
        // Nobody exists yet to act, hence the null actor for this one creation. The new account
        // then becomes the actor of all that follows.
        actor_ = write([&](db::Session& s) {
            const auto user =
                sec::create_user(s, nullptr, QStringLiteral("Direction du centre"), u8(ADMIN_USERNAME),
                                 u8(ADMIN_PASSWORD), QStringLiteral("ADMIN"));
            return sec::actor_from_user(s, user);
        });
    }

    void structure() {
        const int scale = shape_.scale;
        tick(QDate(2024, 8, 20));
        year_ = write([&](db::Session& s) {
            const auto year = ped::save_school_year(s, actor_, QStringLiteral("2024-2025"), year_start(),
                                                    year_end(), 5, Money(100));
            // The year is saved first because its id is needed to make it the active one.
            ped::set_active_year(s, actor_, year.id);
            return year.id;
        });

        read([&](db::Session& s) {
            // The order fixes each level's position. The size is read before the row is added, so
            // the first level gets index 0. The tens of ordre give the cycle: 12 gives 1, middle
            // school.
            s.each("SELECT id, ordre FROM \"NIVEAUX\" ORDER BY ordre, id", [&](const db::Statement& st) {
                const auto ordre = st.column_int64(1);
                levels_.push_back(Level{st.column_int64(0), static_cast<int>(ordre / 10),
                                        static_cast<int>(levels_.size())});
            });
            // Fills subjects_ in step with SUBJECTS, so position k means the same subject in both.
            // The id is dereferenced directly, so each abbreviation has to be in the table.
            for (const auto& plan : SUBJECTS)
                subjects_.push_back(*s.scalar<long long>("SELECT id FROM \"MATIERES\" WHERE abreviation = ?",
                                                         u8(plan.abbreviation)));
            // Payment modes are kept by code, and payment() looks them up with at(), which throws
            // for a code that is not there.
            s.each("SELECT id, code FROM \"MODES_PAIEMENT\"",
                   [&](const db::Statement& st) { modes_[st.column_text(1)] = st.column_int64(0); });
        });
        // families() draws a level from 0 to 11, and the fees and birth years count on the same
        // range, so any other number of levels stops the run here.
        if (levels_.size() != 12) throw std::runtime_error("the curriculum seed did not give 12 levels");

        // The subjects of every level and their monthly fees.
        for (const auto& level : levels_) {
            tick(QDate(2024, 8, 20));
            write([&](db::Session& s) {
                std::vector<ped::SubjectLevelEntry> entries;
                for (std::size_t k = 0; k < SUBJECTS.size(); ++k) {
                    // Maths in the last year of high school costs 250 + 50 + 50 = 350 dirhams; SVT
                    // in primary school stays at the base of 150.
                    const int fee = BASE_FEE[static_cast<std::size_t>(level.cycle)] + SUBJECTS[k].extra_fee +
                                    (level.index == 11 ? 50 : 0);
                    entries.push_back(ped::SubjectLevelEntry{subjects_[k], Money(fee), GROUP_CAPACITY});
                }
                ped::set_subject_levels(s, actor_, level.id, entries);
            });
        }

        // At scale 1 the rooms are Salle 100 to Salle 179.
        const int room_count = 80 * scale;
        for (int r = 0; r < room_count; ++r) {
            tick(QDate(2024, 8, 21));
            rooms_.push_back(write([&](db::Session& s) {
                return ped::save_room(s, actor_, QStringLiteral("Salle %1").arg(100 + r),
                                      rng_.between(30, 45))
                    .id;
            }));
        }
        say(QStringLiteral("%1 rooms").arg(rooms_.size()));

        // Teachers by subject in the subjects' shares; each teaches its subject at every level.
        std::vector<int> weights;
        for (const auto& plan : SUBJECTS) weights.push_back(plan.weight);
        // At scale 1 this gives 24, 16, 12, 12, 8 and 8 teachers. No subject gets none, which the
        // turn-taking among teachers further down needs, as it takes a remainder by their number.
        const auto teachers_per_subject = apportion(80 * scale, weights);
        std::vector<Id> all_levels;
        for (const auto& level : levels_) all_levels.push_back(level.id);
        teachers_.resize(SUBJECTS.size());
        for (std::size_t k = 0; k < SUBJECTS.size(); ++k) {
            for (int t = 0; t < teachers_per_subject[k]; ++t) {
                tick(QDate(2024, 8, 22));
                ped::TeacherData data;
                data.nom = u8(rng_.pick(FAMILY_NAMES));
                data.prenom = u8(rng_.chance(50) ? rng_.pick(BOY_NAMES) : rng_.pick(GIRL_NAMES));
                data.telephone = QStringLiteral("06%1").arg(rng_.between(10000000, 99999999));
                data.specialite = u8(SUBJECTS[k].abbreviation);
                data.date_debut = QDate(2018 + rng_.between(0, 6), rng_.between(1, 12), 1);
                teachers_[k].push_back(write([&](db::Session& s) {
                    return ped::save_teacher(s, actor_, data, {subjects_[k]}, all_levels).id;
                }));
            }
        }
        say(QStringLiteral("%1 teachers").arg(80 * scale));

        // Groups: the same number at every level, shared between subjects by their weights.
        const auto groups_per_subject = apportion(10 * scale, weights);
        // One counter per subject, kept across the levels, so that all teachers of a subject take
        // their turn. With 36 maths groups and 24 teachers, the first twelve teachers get two
        // groups and the others one.
        std::vector<std::size_t> next_teacher(SUBJECTS.size(), 0);
        for (std::size_t l = 0; l < levels_.size(); ++l) {
            for (std::size_t k = 0; k < SUBJECTS.size(); ++k) {
                for (int g = 0; g < groups_per_subject[k]; ++g) {
                    tick(QDate(2024, 8, 23));
                    const Id teacher = teachers_[k][next_teacher[k]++ % teachers_[k].size()];
                    ped::NewGroupOptions options;
                    // Rooms are taken in turn by the number of groups made so far: with 80 rooms,
                    // the 81st group is back in the first room.
                    options.salle_id = rooms_[groups_.size() % rooms_.size()];
                    const Id id = write([&](db::Session& s) {
                        return ped::create_group(s, actor_, year_, levels_[l].id, subjects_[k], teacher,
                                                 GROUP_CAPACITY, options)
                            .id;
                    });
                    groups_.push_back(Group{id, l, k, 0});
                }
            }
        }
        say(QStringLiteral("%1 groups").arg(groups_.size()));
    }

    // The families, their guardians and children, and the day each family comes to enrol.
    void families() {
        const int students = 1500 * shape_.scale;
        const int guardians = 1200 * shape_.scale;
        int children = 0;
        long long cin_serial = 0;
        while (children < students) {
            Family f;
            const int roll = rng_.between(0, 99);
            // Gives 1.35 children per family on average, so 1500 students make about 1110
            // families.
            int size = roll < 70 ? 1 : (roll < 95 ? 2 : 3);
            // Cuts the last family down so that the total is exact: with one place left, a family
            // of three becomes a family of one.
            size = std::min(size, students - children);
            children += size;
            const QString nom = u8(rng_.pick(FAMILY_NAMES));
            f.district = u8(rng_.pick(DISTRICTS));
            // A single child uses no draw here, because the size is tested first.
            f.pays_together = size > 1 && rng_.chance(40);
            // Most families enrol in September; a tenth join later in the autumn.
            f.start = rng_.chance(90) ? QDate(2024, 9, rng_.between(2, 28))
                                      : QDate(2024, 10, 1).addDays(rng_.between(0, 75));
            for (int c = 0; c < size; ++c) {
                Child child;
                child.nom = nom;
                child.sexe = rng_.chance(50) ? QStringLiteral("M") : QStringLiteral("F");
                child.prenom =
                    u8(child.sexe == QLatin1String("M") ? rng_.pick(BOY_NAMES) : rng_.pick(GIRL_NAMES));
                child.level = static_cast<std::size_t>(rng_.between(0, 11));
                f.children.push_back(child);
            }
            Guardian first;
            // Works out at 80 in 100 fathers, 16 mothers and 4 tutors, since the second draw is
            // made only for the 20 who are not fathers.
            first.relation = rng_.chance(80)
                                 ? QStringLiteral("PERE")
                                 : (rng_.chance(80) ? QStringLiteral("MERE") : QStringLiteral("TUTEUR"));
            // Only a father shares the children's family name; a mother or tutor draws one, which
            // may turn out the same.
            first.nom = first.relation == QLatin1String("PERE") ? nom : u8(rng_.pick(FAMILY_NAMES));
            first.prenom =
                u8(first.relation == QLatin1String("MERE") ? rng_.pick(GIRL_NAMES) : rng_.pick(BOY_NAMES));
            f.guardians.push_back(first);
            families_.push_back(f);
        }
        // The remaining guardians are second guardians (the mother) of as many families.
        const long long second = std::max<long long>(0, guardians - static_cast<long long>(families_.size()));
        // Shuffling the positions and taking the first ones picks distinct families, so no family
        // gets two extra guardians.
        std::vector<std::size_t> order(families_.size());
        std::iota(order.begin(), order.end(), std::size_t{0});
        rng_.shuffle(order);
        for (long long i = 0; i < second && i < static_cast<long long>(order.size()); ++i) {
            Guardian mother;
            mother.relation = QStringLiteral("MERE");
            mother.nom = u8(rng_.pick(FAMILY_NAMES));
            mother.prenom = u8(rng_.pick(GIRL_NAMES));
            families_[order[static_cast<std::size_t>(i)]].guardians.push_back(mother);
        }
        // A separate pass, so that first and second guardians alike get their details here. The
        // serial starts at 1, which makes the first number 007919.
        for (auto& f : families_) {
            for (auto& g : f.guardians) {
                // 7919 is prime to 10^6, so the six digits never repeat below a million guardians.
                g.cin = u8(rng_.pick(CIN_LETTERS)) +
                        QStringLiteral("%1").arg((++cin_serial * 7919) % 1000000, 6, 10, QLatin1Char('0'));
                g.telephone = QStringLiteral("0%1%2")
                                  .arg(rng_.chance(70) ? 6 : 7)
                                  .arg(rng_.between(10000000, 99999999));
                g.profession = u8(rng_.pick(PROFESSIONS));
            }
        }
    }

    void timeline() {
        std::vector<Event> events;
        long long order = 0;
        // One enrolment event per family; enrol_family() goes through the children itself.
        for (std::size_t f = 0; f < families_.size(); ++f)
            events.push_back(Event{families_[f].start, 0, order++, f, 0, 100});

        // Every month of the year, as many payment events as there are students: most enrolled
        // students come once, the rest of the events are second visits to settle arrears.
        const int per_month = 1500 * shape_.scale;
        QDate month = year_start();
        while (month <= year_end()) {
            // The 28th exists in every month, which keeps the days valid in February too.
            const QDate last_day(month.year(), month.month(), 28);
            std::vector<std::pair<std::size_t, std::size_t>> enrolled;
            for (std::size_t f = 0; f < families_.size(); ++f)
                if (families_[f].start <= last_day)
                    for (std::size_t c = 0; c < families_[f].children.size(); ++c)
                        enrolled.emplace_back(f, c);
            int count = 0;
            const auto add = [&](std::size_t f, std::size_t c, int factor) {
                // Never before the day after enrolment. A family that enrols on the 28th has no
                // day left up to last_day, so its visit falls on the 29th.
                const QDate first = std::max(month, families_[f].start.addDays(1));
                const QDate day =
                    first <= last_day
                        ? first.addDays(rng_.between(0, static_cast<int>(first.daysTo(last_day))))
                        : first;
                events.push_back(Event{day, 1, order++, f, c, factor});
                ++count;
            };
            // A tenth of the children skip the month. Of those who come, 55 in 100 bring one
            // month's amount, 35 half of it and 10 one and a half.
            for (const auto& [f, c] : enrolled) {
                if (!rng_.chance(90)) continue;
                const int roll = rng_.between(0, 99);
                add(f, c, roll < 55 ? 100 : (roll < 90 ? 50 : 150));
            }
            // Tops the month up with half-amount visits. With all 1500 enrolled, about 1350 come
            // once and some 150 visits are added. The test for an empty list keeps the draw below
            // from getting an empty range.
            while (count < per_month && !enrolled.empty()) {
                const auto& [f, c] = enrolled[static_cast<std::size_t>(
                    rng_.between(0, static_cast<int>(enrolled.size()) - 1))];
                add(f, c, 50);
            }
            month = month.addMonths(1);
        }
        // Enrolments come before payments on the same day, and the days run forward as tick()
        // needs.
        std::sort(events.begin(), events.end(), [](const Event& a, const Event& b) {
            if (a.day != b.day) return a.day < b.day;
            if (a.kind != b.kind) return a.kind < b.kind;
            return a.order < b.order;
        });

        long long done = 0;
        for (const auto& e : events) {
            if (e.kind == 0)
                enrol_family(e);
            else
                payment(e);
            if (++done % 5000 == 0) say(QStringLiteral("%1 of %2 events").arg(done).arg(events.size()));
        }
    }

    void enrol_family(const Event& e) {
        // Taken by reference because the ids and monthly amounts stored here are what payment()
        // reads later.
        Family& f = families_[e.family];
        for (std::size_t c = 0; c < f.children.size(); ++c) {
            Child& child = f.children[c];
            const Level& level = levels_[child.level];

            stu::StudentData data;
            data.nom = child.nom;
            data.prenom = child.prenom;
            data.sexe = child.sexe;
            // The first year of primary school gives 2018 and the last year of high school 2007.
            // Days stop at 28 so that every month is valid.
            data.date_naissance =
                std::optional<QDate>(QDate(2018 - level.index, rng_.between(1, 12), rng_.between(1, 28)));
            // Only the last three levels can have a telephone of their own.
            if (level.index >= 9 && rng_.chance(70))
                data.telephone =
                    std::optional<QString>(QStringLiteral("06%1").arg(rng_.between(10000000, 99999999)));
            data.quartier_nom = std::optional<QString>(f.district);
            data.etablissement_origine = std::optional<QString>(u8(rng_.pick(SCHOOLS)));
            std::vector<stu::ParentRow> rows;
            for (std::size_t g = 0; g < f.guardians.size(); ++g) {
                const Guardian& guardian = f.guardians[g];
                stu::ParentRow row;
                row.parent.nom = std::optional<QString>(guardian.nom);
                row.parent.prenom = std::optional<QString>(guardian.prenom);
                row.parent.cin = std::optional<QString>(guardian.cin);
                row.parent.telephone = std::optional<QString>(guardian.telephone);
                row.parent.profession = std::optional<QString>(guardian.profession);
                row.relation = guardian.relation;
                row.financial = g == 0;
                row.main_contact = g == 0;
                // Set from the second child on, so that brothers and sisters are linked to the
                // guardians already saved with the first one.
                if (guardian.id) row.parent_id = guardian.id;
                rows.push_back(row);
            }
            tick(e.day);
            child.id = write(
                [&](db::Session& s) { return stu::save_student_with_parents(s, actor_, data, rows).id; });
            // Only the first child brings in new guardians. Their ids are read back by CIN, which
            // is why that number has to be unique.
            if (c == 0) {
                read([&](db::Session& s) {
                    for (auto& guardian : f.guardians)
                        guardian.id =
                            *s.scalar<long long>("SELECT id FROM \"PARENTS\" WHERE cin = ?", guardian.cin);
                });
            }

            // Two or three subjects, picked by their weights; in each, the least filled group.
            const int wanted = rng_.chance(50) ? 2 : 3;
            // Subjects still open to this child. One is removed at each draw, so none is chosen
            // twice and the loop ends even when every group is full.
            std::vector<std::size_t> candidates(SUBJECTS.size());
            std::iota(candidates.begin(), candidates.end(), std::size_t{0});
            std::vector<Id> chosen;
            rs::EnrollOptions options;
            options.start = e.day;
            while (static_cast<int>(chosen.size()) < wanted && !candidates.empty()) {
                int total = 0;
                for (const auto k : candidates) total += SUBJECTS[k].weight;
                // Walks along the weights until the roll falls inside one. With all six open, a
                // roll of 55 loses 30 and then 20, and the 5 left is under 15, so SVT is taken.
                int roll = rng_.between(0, total - 1);
                std::size_t at = 0;
                while (roll >= SUBJECTS[candidates[at]].weight) roll -= SUBJECTS[candidates[at++]].weight;
                const std::size_t subject = candidates[at];
                candidates.erase(candidates.begin() + static_cast<std::ptrdiff_t>(at));
                Group* best = nullptr;
                for (auto& g : groups_)
                    if (g.level == child.level && g.subject == subject && g.enrolled < GROUP_CAPACITY &&
                        (!best || g.enrolled < best->enrolled))
                        best = &g;
                // All groups of this subject at this level are full, so another subject is drawn
                // in its place.
                if (!best) continue;
                // Counted at once, before the enrolment is written, so the next child sees the
                // place as taken.
                ++best->enrolled;
                chosen.push_back(best->id);
                // Brothers and sisters get 50 dirhams off each subject.
                if (c > 0) options.reductions[best->id] = Money(50);
            }
            // With no place anywhere the child stays saved but bills nothing, and payment() passes
            // over it.
            if (chosen.empty()) continue;
            tick(e.day);
            const auto enrolments = write([&](db::Session& s) {
                return rs::enroll(s, actor_, child.id, year_, level.id, chosen, options);
            });
            // Adds up what each group bills per month: 250 less a reduction of 50 adds 20000. The
            // mantissa counts cents only for amounts held with two decimals.
            for (const auto& ig : enrolments)
                child.monthly_cents +=
                    static_cast<long long>((ig.tarif_mensuel - ig.reduction_mensuelle).decimal().mantissa());
        }
    }

    void payment(const Event& e) {
        const Family& f = families_[e.family];
        const Child& child = f.children[e.child];
        // Nothing can be asked for a child that was not saved or has no enrolment.
        if (!child.id || child.monthly_cents <= 0) return;
        fin::PaymentOptions options;
        options.pay_date = e.day;
        std::vector<Id> owing;
        // The first guardian pays for all the children saved so far, and the debt looked at is the
        // whole family's. The amount brought is still worked out from the one child of the event.
        if (f.pays_together) {
            options.parent_id = f.guardians.front().id;
            for (const auto& c : f.children)
                if (c.id) owing.push_back(c.id);
        } else {
            options.eleve_id = child.id;
            if (rng_.chance(30)) options.parent_id = f.guardians.front().id;
            owing.push_back(child.id);
        }
        // What is owed as of the event's day, brought to two decimals so that its mantissa is a
        // number of cents.
        const long long outstanding =
            static_cast<long long>(read([&](db::Session& s) {
                                       fin::BalanceFilter filter;
                                       filter.today = e.day;
                                       return fin::balance(s, owing, filter).outstanding().decimal();
                                   })
                                       .quantize(2)
                                       .mantissa());
        // Less than one dirham owed, so the visit leaves no payment.
        if (outstanding < 100) return;
        // Brought in round tens of dirhams, never below fifty, never beyond what is owed.
        long long amount = child.monthly_cents * e.factor_percent / 100 / 1000 * 1000;
        // Half of 370.00 is 18500 cents, cut to 18000, or 180 dirhams. The cap comes after the
        // minimum, so a debt of 30 dirhams is paid as 30 and not as 50.
        amount = std::min(std::max<long long>(amount, 5000), outstanding);

        // Out of 100 payments about 85 are in cash, 7 by cheque (85 to 91) and 8 by transfer (92
        // to 99). Only the last two carry a reference.
        const int roll = rng_.between(0, 99);
        Id mode = modes_.at(QStringLiteral("ESPECES"));
        if (roll >= 92) {
            mode = modes_.at(QStringLiteral("VIREMENT"));
            options.reference = QStringLiteral("VIR-%1").arg(rng_.between(100000, 999999));
        } else if (roll >= 85) {
            mode = modes_.at(QStringLiteral("CHEQUE"));
            options.reference = QStringLiteral("CHQ %1").arg(rng_.between(1000000, 9999999));
        }
        tick(e.day);
        // The desk prints the receipt of every payment; the journal line is the one its printing
        // writes (the documents themselves are not drawn: fifteen thousand of them would take the
        // generator longer than everything else together).
        const Id id = write([&](db::Session& s) {
            // Payment and print line are written in the same session, since the line needs the id
            // just given to the payment.
            const Id paid = fin::record_payment(s, actor_, Money::of(cents(amount)), mode, options).id;
            services::security::audit(s, actor_, QStringLiteral("IMPRESSION"), QStringLiteral("PAIEMENTS"),
                                      paid, Json{{"document", "recu"}});
            return paid;
        });
        // About one receipt in a hundred is cancelled at once (wrong amount or wrong student).
        if (rng_.chance(1)) {
            // Moves the clock on, so the cancellation is later than the payment it undoes.
            tick(e.day);
            write([&](db::Session& s) {
                fin::cancel_payment(s, actor_, id, QStringLiteral("Erreur de saisie"));
            });
        }
    }

    CentreShape shape_;
    Random rng_;
    std::function<void(const QString&)> progress_;
    clock::FixedClock* clock_ = nullptr;
    // Starts as a null date, which differs from any real day, so the first tick() sets the clock.
    QDate day_;
    Actor actor_;
    Id year_ = 0;
    std::vector<Level> levels_;
    std::vector<Id> subjects_;
    std::map<QString, Id> modes_;
    std::vector<Id> rooms_;
    // One list per subject, at the same position as in SUBJECTS.
    std::vector<std::vector<Id>> teachers_;
    std::vector<Group> groups_;
    std::vector<Family> families_;
};

}  // namespace

// Has to be the first of a month: timeline() steps from here month by month and places its
// payments from that day on.
QDate year_start() {
    return QDate(2024, 9, 1);
}

QDate year_end() {
    return QDate(2025, 6, 30);
}

// Payments of the last month fall between 1 and 28 June, so some of them are dated after this day.
QDate observation_day() {
    return QDate(2025, 6, 20);
}

CentreCounts count_rows(db::Session& s) {
    // Gives 0 when the query yields no value, so the caller always gets a number.
    const auto count = [&](const char* sql) { return s.scalar<long long>(sql).value_or(0); };
    CentreCounts c;
    c.students = count("SELECT COUNT(*) FROM \"ELEVES\"");
    c.parents = count("SELECT COUNT(*) FROM \"PARENTS\"");
    c.groups = count("SELECT COUNT(*) FROM \"GROUPES_SCOLAIRES\"");
    c.rooms = count("SELECT COUNT(*) FROM \"SALLES\"");
    c.teachers = count("SELECT COUNT(*) FROM \"ENSEIGNANTS\"");
    c.enrolments = count("SELECT COUNT(*) FROM \"INSCRIPTIONS_GROUPES\"");
    c.dues = count("SELECT COUNT(*) FROM \"ECHEANCES\"");
    c.invoices = count("SELECT COUNT(*) FROM \"FACTURES\"");
    c.payments = count("SELECT COUNT(*) FROM \"PAIEMENTS\"");
    // Any status other than VALIDE counts as cancelled. These rows are also part of the payments
    // total above, and expenses are counted in the same way.
    c.cancelled_payments = count("SELECT COUNT(*) FROM \"PAIEMENTS\" WHERE statut <> 'VALIDE'");
    c.allocations = count("SELECT COUNT(*) FROM \"AFFECTATIONS_PAIEMENTS\"");
    c.audit_records = count("SELECT COUNT(*) FROM \"JOURNAL_AUDIT\"");
    c.held_sessions = count("SELECT COUNT(*) FROM \"SEANCES_REALISEES\" WHERE statut = 'REALISEE'");
    c.marks = count("SELECT COUNT(*) FROM \"PRESENCES\"");
    c.evaluations = count("SELECT COUNT(*) FROM \"EVALUATIONS\"");
    c.scores = count("SELECT COUNT(*) FROM \"NOTES\"");
    c.teacher_calculations = count("SELECT COUNT(*) FROM \"CALCULS_REMUNERATION_ENSEIGNANTS\"");
    c.driver_months = count("SELECT COUNT(*) FROM \"PERIODES_PAIE_CHAUFFEURS\"");
    c.staff = count("SELECT COUNT(*) FROM \"PERSONNEL_SALARIE\"");
    c.staff_months = count("SELECT COUNT(*) FROM \"PERIODES_PAIE_PERSONNEL\"");
    c.expenses = count("SELECT COUNT(*) FROM \"DEPENSES\"");
    c.cancelled_expenses = count("SELECT COUNT(*) FROM \"DEPENSES\" WHERE statut <> 'VALIDE'");
    c.vehicles = count("SELECT COUNT(*) FROM \"VEHICULES\"");
    c.transport_groups = count("SELECT COUNT(*) FROM \"GROUPES_TRANSPORT\"");
    c.transport_registrations = count("SELECT COUNT(*) FROM \"INSCRIPTIONS_TRANSPORT\"");
    return c;
}

void upgrade_centre(const QString& folder) {
    const QString absolute = QFileInfo(folder).absoluteFilePath();
    // Checked first because bootstrap also serves to create a new database, and a mistyped folder
    // would otherwise end up with an empty centre.
    if (!QFileInfo::exists(QDir(absolute).filePath(QStringLiteral("darsova.db"))))
        throw std::runtime_error("no database in " + absolute.toStdString());
    // Has to come before config::database_url(), so that the address is worked out for this
    // folder. The setting lasts for the rest of the process.
    qputenv("DARSOVA_DATA_DIR", absolute.toUtf8());
    db::bootstrap(config::database_url());
    db::get_engine().dispose();
}

CentreCounts generate_centre(const QString& folder, const CentreShape& shape,
                             const std::function<void(const QString&)>& progress) {
    if (shape.scale < 1) throw std::invalid_argument("the scale of a centre is at least 1");
    // mkpath also succeeds for a folder that already exists, so an empty one can be prepared
    // beforehand.
    if (!QDir().mkpath(folder)) throw std::runtime_error("cannot create " + folder.toStdString());
    const QString absolute = QFileInfo(folder).absoluteFilePath();
    // An existing database is never added to or overwritten; the caller has to choose another
    // folder or remove the file.
    if (QFileInfo::exists(QDir(absolute).filePath(QStringLiteral("darsova.db"))))
        throw std::runtime_error("a database already exists in " + absolute.toStdString());
    qputenv("DARSOVA_DATA_DIR", absolute.toUtf8());

    Generator(shape, progress).run();
    // Counted while the engine is still open, from the tables themselves, so the figures include
    // what the services and the year of classes wrote.
    const auto counts = db::session_scope(db::Read, [](db::Session& s) { return count_rows(s); });
    // Closing every connection checkpoints the journal into the database file.
    db::get_engine().dispose();
    return counts;
}

}  // namespace darsova::bench
