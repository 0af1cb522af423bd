#include "centre_year.h"

#include <QDate>
#include <QTime>
#include <array>
#include <cstdint>
#include <map>
#include <stdexcept>
#include <vector>

#include "darsova/database/engine.h"
#include "darsova/database/models/staff.h"
#include "darsova/services/assessments/evaluations.h"
#include "darsova/services/attendance/roll_call.h"
#include "darsova/services/common.h"
#include "darsova/services/driver_pay/pay_months.h"
#include "darsova/services/drivers/contracts.h"
#include "darsova/services/drivers/drivers.h"
#include "darsova/services/drivers/permits.h"
#include "darsova/services/expenses/expenses.h"
#include "darsova/services/pedagogy/timetable.h"
#include "darsova/services/security/access_control.h"
#include "darsova/services/staff/staff.h"
#include "darsova/services/staff_pay/pay_months.h"
#include "darsova/services/teacher_pay/computation.h"
#include "darsova/services/teacher_pay/conventions.h"
#include "darsova/services/teacher_pay/hours.h"
#include "darsova/services/teacher_pay/pay_months.h"
#include "darsova/services/transport/circuits.h"
#include "darsova/services/transport/transport.h"
#include "darsova/services/transport/trips.h"
#include "large_centre.h"
#include "sessions.h"

namespace darsova::bench {
namespace {

namespace att = services::attendance;
namespace assess = services::assessments;
namespace ped = services::pedagogy;
namespace tps = services::teacher_pay;
namespace dps = services::driver_pay;
namespace ds = services::drivers;
namespace sec = services::security;
namespace es = services::expenses;
namespace sps = services::staff_pay;
namespace stf = services::staff;
namespace ts = services::transport;
using Id = std::int64_t;

// A small generator of its own (splitmix64), so that this phase draws the same numbers whatever
// the earlier phases drew.
class Draw {
  public:
    explicit Draw(std::uint64_t seed) : x_(seed ^ 0x5DEECE66DULL) {}
    std::uint64_t next() {
        std::uint64_t z = (x_ += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    // True `percent` times in a hundred.
    bool chance(int percent) { return static_cast<int>(next() % 100) < percent; }
    int below(int n) { return static_cast<int>(next() % static_cast<std::uint64_t>(n)); }

  private:
    std::uint64_t x_;
};

// Weekday slots of two hours: Monday to Saturday, five starting hours.
constexpr std::array<int, 5> kStartHours = {8, 10, 14, 16, 18};
constexpr int kCombos = 6 * static_cast<int>(kStartHours.size());
constexpr int kPayTeachers = 60;
constexpr int kDrivers = 30;
constexpr int kStaff = 20;
constexpr int kExpenses = 3000;
constexpr int kVehicles = 10;
constexpr int kTransportGroups = 12;
constexpr int kTransportRiders = 300;
constexpr int kPickupPoints = 5;
constexpr int kDeskUsers = 3;

class Year {
  public:
    Year(const YearShape& shape, clock::FixedClock& clock, const services::Actor& actor,
         const std::function<void(const QString&)>& progress)
        : shape_(shape),
          clock_(clock),
          actor_(actor),
          progress_(progress),
          draw_(shape.seed),
          expense_draw_(shape.seed ^ 0xE7E7E7E7ULL) {}

    void run() {
        read([&](db::Session& s) {
            cash_ =
                s.scalar<long long>("SELECT id FROM \"MODES_PAIEMENT\" WHERE code = 'ESPECES'").value_or(0);
            transfer_ = s.scalar<long long>("SELECT id FROM \"MODES_PAIEMENT\" WHERE code = 'VIREMENT'")
                            .value_or(cash_);
            cheque_ = s.scalar<long long>("SELECT id FROM \"MODES_PAIEMENT\" WHERE code = 'CHEQUE'")
                          .value_or(transfer_);
            for (const auto& c : es::list_categories(s, true)) categories_.push_back(c.id);
        });
        weekly_slots();
        conventions();
        drivers();
        staff();
        desk_users();
        transport();
        const auto months = services::common::iter_months(year_start(), observation_day());
        std::size_t month = 0;
        for (QDate day = year_start(); day < observation_day(); day = day.addDays(1)) {
            sign_ins(day);
            roll_calls(day);
            expenses(day);
            // The pay of a month is worked on the first day of the next one.
            if (day.addDays(1).month() != day.month()) pay_month(months[month++], day.addDays(1));
        }
        // The observation month is computed but neither settled nor closed.
        pay_month(months.back(), observation_day(), false);
        say(QStringLiteral("%1 held sessions, %2 marks, %3 tests, %4 scores, %5 expenses")
                .arg(held_)
                .arg(marks_)
                .arg(evaluations_)
                .arg(scores_)
                .arg(expenses_));
    }

  private:
    void say(const QString& line) {
        if (progress_) progress_(line);
    }
    void at(const QDate& day, const QTime& time) { clock_.set(QDateTime(day, time)); }
    // The bank reference of a pay transfer.
    static QString reference(const QString& mois, Id who) {
        return QStringLiteral("VIR-%1-%2").arg(mois).arg(who);
    }

    // Two slots a week for every group, at combinations of day and hour that no other slot of
    // its room or teacher holds (the timetable refuses clashes: the next combination is tried).
    void weekly_slots() {
        std::vector<std::pair<Id, Id>> groups;  // group, room
        read([&](db::Session& s) {
            s.each("SELECT id, COALESCE(salle_id, 0) FROM \"GROUPES_SCOLAIRES\" ORDER BY id",
                   [&](const db::Statement& st) {
                       groups.emplace_back(st.column_int64(0), st.column_int64(1));
                   });
        });
        at(QDate(2024, 8, 26), QTime(9, 0));
        std::size_t made = 0;
        for (std::size_t g = 0; g < groups.size(); ++g) {
            int used_day = -1;
            for (int slot = 0; slot < 2; ++slot) {
                const int first = static_cast<int>((g * 7 + static_cast<std::size_t>(slot) * 17) % kCombos);
                for (int k = 0; k < kCombos; ++k) {
                    const int combo = (first + k) % kCombos;
                    const int day = 1 + combo / static_cast<int>(kStartHours.size());
                    if (day == used_day) continue;
                    const QTime start(kStartHours[static_cast<std::size_t>(combo) % kStartHours.size()], 0);
                    try {
                        write([&](db::Session& s) {
                            ped::save_session(s, actor_, groups[g].first, groups[g].second, day, start,
                                              start.addSecs(2 * 3600), year_start(), year_end());
                        });
                        used_day = day;
                        ++made;
                        break;
                    } catch (const BusinessError&) {
                        // a clash with another slot of the room or the teacher: next combination
                    }
                }
            }
        }
        say(QStringLiteral("%1 weekly slots").arg(made));
    }

    // The roll call of every slot held that day, at the end of the slot; one in a hundred is
    // cancelled (the teacher is away). A slot with no student enrolled yet is left alone.
    void roll_calls(const QDate& day) {
        const auto held_today = read([&](db::Session& s) { return ped::sessions_on(s, day); });
        for (const auto& slot : held_today) {
            at(day, slot.heure_fin.addSecs(-300));
            clock_.advance_secs(draw_.below(240));
            const bool cancel = draw_.chance(1);
            write([&](db::Session& s) {
                if (att::enrolled_on(s, slot.groupe_id, day).empty()) return;
                const auto occurrence = att::get_occurrence(s, actor_, slot.id, day);
                if (cancel) {
                    att::set_occurrence_status(s, actor_, occurrence.id, QStringLiteral("ANNULEE"),
                                               std::nullopt, QStringLiteral("Enseignant absent"));
                    return;
                }
                att::Marks marks;
                for (const auto& line : att::attendance_sheet(s, occurrence.id)) {
                    const int roll = draw_.below(100);
                    att::Mark mark;
                    mark.statut = roll < 90   ? QStringLiteral("PRESENT")
                                  : roll < 95 ? QStringLiteral("ABSENT")
                                  : roll < 98 ? QStringLiteral("RETARD")
                                              : QStringLiteral("JUSTIFIE");
                    if (roll >= 95 && roll < 98)
                        mark.remarque = QStringLiteral("%1 min").arg(5 + draw_.below(20));
                    marks.emplace_back(line.inscription_id, mark);
                }
                marks_ += att::save_attendance(s, actor_, occurrence.id, marks);
                ++held_;
                // One test a month for each group, in its first session after the 14th.
                const QString mois = services::common::month_key(day);
                if (day.day() < 15 || tested_[slot.groupe_id] == mois) return;
                tested_[slot.groupe_id] = mois;
                const auto evaluation = assess::save_evaluation(
                    s, actor_, slot.groupe_id, QStringLiteral("Contrôle de %1").arg(mois), day, 20,
                    1 + static_cast<int>(tested_.size() % 2));
                assess::Scores scores;
                for (const auto& [enrolment, mark] : marks) {
                    if (mark.statut == QLatin1String("ABSENT") || mark.statut == QLatin1String("JUSTIFIE")) {
                        scores.emplace_back(enrolment, i18n::Value());
                        continue;
                    }
                    scores.emplace_back(enrolment, Decimal::from_mantissa(600 + 50 * draw_.below(29), 2));
                }
                scores_ += assess::save_scores(s, actor_, evaluation.id, scores);
                ++evaluations_;
            });
        }
    }

    // The first 60 teachers (times the scale) paid by percentage, by the hour and by the month,
    // in turn, from the year's first day.
    void conventions() {
        read([&](db::Session& s) {
            s.each("SELECT id FROM \"ENSEIGNANTS\" ORDER BY id LIMIT " +
                       std::to_string(kPayTeachers * shape_.scale),
                   [&](const db::Statement& st) { teachers_.push_back(st.column_int64(0)); });
        });
        at(QDate(2024, 8, 30), QTime(11, 0));
        for (std::size_t t = 0; t < teachers_.size(); ++t) {
            clock_.advance_secs(60);
            write([&](db::Session& s) {
                tps::ConventionOptions options;
                switch (t % 3) {
                    case 0:
                        options.rate = Decimal(35 + static_cast<int>(t % 4) * 5);
                        tps::save_convention(s, actor_, teachers_[t], QStringLiteral("POURCENTAGE"),
                                             year_start(), options);
                        break;
                    case 1:
                        options.hourly = Money(80 + static_cast<int>(t % 5) * 10);
                        tps::save_convention(s, actor_, teachers_[t], QStringLiteral("HEURE"), year_start(),
                                             options);
                        break;
                    default:
                        tps::save_convention(s, actor_, teachers_[t], QStringLiteral("MENSUEL"), year_start(),
                                             options);
                        tps::set_monthly_salary(s, actor_, teachers_[t],
                                                Money(4000 + static_cast<int>(t % 6) * 250), year_start());
                }
            });
        }
        say(QStringLiteral("%1 teacher pay conventions").arg(teachers_.size()));
    }

    // 30 drivers (times the scale), entered through the driver form's service with their base
    // salary from the year's first day, their licence and their contracts, in a spread that raises
    // every kind of driver alert on the observation day: no licence, an unverified one, one
    // expired, one expiring within the month, a licence replaced by a newer one; a contract ending
    // within two months, one ended long ago with an amendment in force.
    void drivers() {
        at(QDate(2024, 8, 29), QTime(15, 0));
        const int count = kDrivers * shape_.scale;
        const QDate today = observation_day();
        const QDate entered = clock::today();
        const auto licence = [&](const QString& numero, std::optional<QDate> expires, bool verified) {
            ds::PermitData p;
            p.numero = numero;
            p.category_ids = licence_categories_;
            p.issued = QDate(2012, 3, 1);
            p.expires = expires;
            p.authority = QStringLiteral("Centre immatriculateur");
            if (verified) p.verified_on = entered;
            return p;
        };
        const auto contract = [](const char* kind, const QDate& begin, std::optional<QDate> finish,
                                 std::optional<Id> parent = std::nullopt) {
            ds::ContractData c;
            c.kind = QString::fromLatin1(kind);
            c.start = begin;
            c.end = finish;
            c.parent_id = parent;
            c.reference = QStringLiteral("REF-%1").arg(begin.toString(QStringLiteral("yyyyMMdd")));
            return c;
        };
        read([&](db::Session& s) {
            s.each("SELECT id FROM \"CATEGORIES_PERMIS\" WHERE code IN ('B', 'D') ORDER BY code",
                   [&](const db::Statement& st) { licence_categories_.push_back(st.column_int64(0)); });
        });
        for (int n = 0; n < count; ++n) {
            clock_.advance_secs(60);
            drivers_.push_back(write([&](db::Session& s) {
                ds::DriverData d;
                d.nom = QStringLiteral("Chauffeur %1").arg(n + 1);
                d.prenom = QStringLiteral("Karim");
                d.cin = QStringLiteral("CD%1").arg(100000 + n);
                d.telephone = QStringLiteral("0661%1").arg(100000 + n);
                d.date_recrutement = QDate(2023, 9, 1);
                const Id id = ds::save_driver(s, actor_, d).id;
                dps::set_salary(s, actor_, id, Money(3000 + (n % 5) * 200), year_start());
                const QString numero = QStringLiteral("PC-%1").arg(n + 1, 5, 10, QLatin1Char('0'));
                bool drives = true;
                switch (n % 6) {
                    case 0:
                        drives = false;  // no licence
                        break;
                    case 1:
                        ds::save_permit(s, actor_, id, licence(numero, today.addDays(25), true));
                        break;
                    case 2:
                        ds::save_permit(s, actor_, id, licence(numero, today.addDays(400), false));
                        drives = false;
                        break;
                    case 3:
                        ds::save_permit(s, actor_, id, licence(numero, today.addDays(-10), true));
                        break;
                    case 4:
                        ds::save_permit(s, actor_, id, licence(numero + "-A", entered.addDays(-5), true));
                        ds::save_permit(s, actor_, id, licence(numero, std::nullopt, true));
                        break;
                    default:
                        ds::save_permit(s, actor_, id, licence(numero, today.addDays(200), true));
                }
                const Id main =
                    ds::save_contract(s, actor_, id, contract("CDI", QDate(2023, 9, 1), std::nullopt)).id;
                if (n % 3 == 0) {
                    ds::save_contract(s, actor_, id,
                                      contract("CDD", QDate(2024, 9, 1), today.addDays(n % 60)));
                } else if (n % 4 == 1) {
                    ds::save_contract(s, actor_, id, contract("CDD", QDate(2021, 9, 1), QDate(2022, 8, 31)));
                    ds::save_contract(s, actor_, id,
                                      contract("AUTRE", QDate(2024, 9, 1), std::nullopt, main));
                }
                if (drives) licensed_drivers_.push_back(id);
                return id;
            }));
        }
        say(QStringLiteral("%1 drivers (%2 who may drive)")
                .arg(drivers_.size())
                .arg(licensed_drivers_.size()));
    }

    // The desk's other accounts (three times the scale: the secretariat, the accounts and the
    // teaching office in turn). Their passwords are hashed with a light key derivation: the
    // generator signs them in twice a day for a year, and each sign-in derives the key again.
    void desk_users() {
        at(QDate(2024, 8, 30), QTime(11, 0));
        static const std::array<const char*, 3> roles = {"SECRETARIAT", "COMPTABILITE", "PEDAGOGIE"};
        sec::set_hash_iterations_for_tests(1000);
        for (int n = 0; n < kDeskUsers * shape_.scale; ++n) {
            clock_.advance_secs(60);
            const QString name = QStringLiteral("accueil%1").arg(n + 1);
            write([&](db::Session& s) {
                sec::create_user(s, actor_, QStringLiteral("Agent %1").arg(n + 1), name, kDeskPassword,
                                 QString::fromLatin1(roles[static_cast<std::size_t>(n) % roles.size()]));
            });
            desk_users_.push_back(name);
        }
        sec::set_hash_iterations_for_tests(0);
        say(QStringLiteral("%1 desk accounts").arg(desk_users_.size()));
    }

    // Every desk account signs in in the morning and again after lunch, Monday to Saturday, as
    // the program's login does it (the journal's "CONNEXION" lines).
    void sign_ins(const QDate& day) {
        if (day.dayOfWeek() == Qt::Sunday) return;
        for (const QTime& from : {QTime(8, 0), QTime(13, 30)}) {
            at(day, from);
            for (const QString& name : desk_users_) {
                clock_.advance_secs(45);
                sec::authenticate(name, kDeskPassword);
            }
        }
    }

    // 20 salaried people (times the scale), as the workers page's benchmark fixture made them
    // before the generator did (most of them clean), so that its rows keep measuring the same list.
    void staff() {
        at(QDate(2024, 8, 30), QTime(16, 0));
        const int count = kStaff * shape_.scale;
        for (int n = 0; n < count; ++n) {
            clock_.advance_secs(60);
            staff_.push_back(write([&](db::Session& s) {
                stf::StaffData d;
                d.categorie = QString::fromLatin1(n % 5 == 4 ? models::STAFF_CATEGORIES[n % 2 == 0 ? 0 : 2]
                                                             : models::STAFF_CATEGORIES[1]);
                d.nom = QStringLiteral("NOM%1").arg(n, 4, 10, QLatin1Char('0'));
                d.prenom = QStringLiteral("Prenom");
                d.cin = QStringLiteral("PS%1").arg(n, 6, 10, QLatin1Char('0'));
                d.telephone = QStringLiteral("06%1").arg(n, 8, 10, QLatin1Char('0'));
                d.salaire_mensuel = Money(3200);
                return stf::save_staff(s, actor_, d).id;
            }));
        }
        say(QStringLiteral("%1 salaried staff").arg(staff_.size()));
    }

    // The fleet and the transport groups, in the last days of August, then the registrations of
    // September: 10 vehicles, one group in each of the 12 districts with the most students (every
    // district, at most, on a larger centre), a vehicle given to each group it has seats for, and
    // 300 current students of those districts registered in their district's group with their
    // dues, one in thirty cancelled in January. Each step in its own write transaction.
    void transport() {
        at(QDate(2024, 8, 28), QTime(10, 0));
        std::vector<std::pair<Id, long long>> fleet;
        for (int n = 0; n < kVehicles * shape_.scale; ++n) {
            clock_.advance_secs(60);
            ts::VehicleData d;
            d.immatriculation = QStringLiteral("%1-A-%2").arg(10000 + n).arg(1 + n % 80);
            d.places_autorisees = 30 + 5 * (n % 5);
            d.marque = QStringLiteral("Marque %1").arg(n % 4);
            d.type_vehicule = QStringLiteral("Minibus");
            d.date_assurance = QDate(2025, 1 + n % 12, 1);
            fleet.emplace_back(write([&](db::Session& s) { return ts::save_vehicle(s, actor_, d).id; }),
                               *d.places_autorisees);
        }
        std::vector<Id> districts;
        read([&](db::Session& s) {
            s.each(
                "SELECT quartier_id FROM \"ELEVES\" WHERE statut = 'ACTIF' AND quartier_id IS NOT NULL "
                "GROUP BY quartier_id ORDER BY COUNT(*) DESC, quartier_id LIMIT ?",
                [&](const db::Statement& st) { districts.push_back(st.column_int64(0)); },
                static_cast<long long>(kTransportGroups) * shape_.scale);
        });
        const Id year = read([&](db::Session& s) {
                            return s.scalar<long long>(
                                "SELECT id FROM \"ANNEES_SCOLAIRES\" ORDER BY date_debut DESC LIMIT 1");
                        }).value_or(0);
        if (districts.empty() || year == 0) return;
        const long long riders = static_cast<long long>(kTransportRiders) * shape_.scale;
        const long long per_group = (riders + static_cast<long long>(districts.size()) - 1) /
                                    static_cast<long long>(districts.size());
        std::vector<std::pair<Id, Id>> groups;  // group, district
        for (std::size_t i = 0; i < districts.size(); ++i) {
            clock_.advance_secs(120);
            const long long capacity = per_group + 5;
            groups.emplace_back(
                write([&](db::Session& s) {
                    const auto g = ts::save_transport_group(s, actor_, districts[i], capacity,
                                                            Money(250 + 25 * static_cast<int>(i % 5)));
                    const auto& [vehicle, seats] = fleet[i % fleet.size()];
                    if (seats >= capacity)
                        ts::assign_driver_vehicle(s, actor_, g.id, std::nullopt, vehicle, QDate(2024, 9, 1));
                    return g.id;
                }),
                districts[i]);
        }
        // A circuit per group with its pick-up points, and its two daily trips, Monday to Saturday,
        // driven by a licensed driver in the vehicle of the group's turn of the fleet.
        std::map<Id, std::vector<Id>> points;  // group -> its circuit's points, in route order
        std::map<Id, std::array<std::pair<Id, long long>, 2>> trips;  // group -> (trip, seats) out, back
        for (std::size_t i = 0; i < groups.size() && !licensed_drivers_.empty(); ++i) {
            clock_.advance_secs(120);
            const Id group = groups[i].first;
            const auto& [vehicle, seats] = fleet[i % fleet.size()];
            const Id driver = licensed_drivers_[i % licensed_drivers_.size()];
            write([&](db::Session& s) {
                const Id circuit =
                    ts::save_circuit(s, actor_, group, QStringLiteral("Circuit %1").arg(i + 1)).id;
                for (int k = 0; k < kPickupPoints; ++k)
                    points[group].push_back(ts::save_point(s, actor_, circuit,
                                                           QStringLiteral("Arrêt %1").arg(k + 1),
                                                           QTime(7, 0).addSecs(8 * 60 * k))
                                                .id);
                const QString days = QStringLiteral("1,2,3,4,5,6");
                trips[group] = {
                    std::pair{ts::save_trip(s, actor_, circuit, driver, vehicle, QStringLiteral("ALLER"),
                                            QTime(7, 0), days, QDate(2024, 9, 2))
                                  .id,
                              seats},
                    std::pair{ts::save_trip(s, actor_, circuit, driver, vehicle, QStringLiteral("RETOUR"),
                                            QTime(18, 30), days, QDate(2024, 9, 2))
                                  .id,
                              seats}};
            });
        }
        std::map<Id, std::array<long long, 2>> riding;  // trip seats taken, out and back, per group
        long long made = 0;
        long long passengers = 0;
        std::vector<Id> cancelled;
        for (const auto& [group, district] : groups) {
            std::vector<Id> students;
            read([&](db::Session& s) {
                s.each(
                    "SELECT id FROM \"ELEVES\" WHERE statut = 'ACTIF' AND quartier_id = ? ORDER BY id LIMIT "
                    "?",
                    [&](const db::Statement& st) { students.push_back(st.column_int64(0)); }, district,
                    std::min(per_group, riders - made));
            });
            for (const Id e : students) {
                const QDate start(2024, 9, 2 + static_cast<int>(made % 20));
                at(start, QTime(11, 0));
                const int kind = static_cast<int>(made % 10);  // no draw: later phases draw as before
                ts::EnrollOptions o;
                o.start = start;
                const auto& stops = points[group];
                if (!stops.empty()) o.pickup_point_id = stops[static_cast<std::size_t>(made) % stops.size()];
                const int type = kind < 8 ? 0 : kind - 7;  // both ways, else out only, else back only
                const auto it = write([&](db::Session& s) {
                    const auto r = ts::enroll_transport(s, actor_, e, year, group,
                                                        QString::fromLatin1(ts::TRIP_TYPES[type]), o);
                    // On the trips of its directions while the vehicle has a seat left.
                    if (const auto found = trips.find(group); found != trips.end())
                        for (int way = 0; way < 2; ++way) {
                            const auto& [trip, seats] = found->second[static_cast<std::size_t>(way)];
                            long long& taken = riding[group][static_cast<std::size_t>(way)];
                            if ((type == 0 || type == way + 1) && taken < seats) {
                                ts::add_passenger(s, actor_, trip, r.id);
                                ++taken;
                                ++passengers;
                            }
                        }
                    return r;
                });
                if (++made % 30 == 0) cancelled.push_back(it.id);
            }
        }
        at(QDate(2025, 1, 10), QTime(9, 0));
        for (const Id it : cancelled) {
            clock_.advance_secs(60);
            write(
                [&](db::Session& s) { ts::cancel_transport(s, actor_, it, QStringLiteral("Déménagement")); });
        }
        say(QStringLiteral("%1 vehicles, %2 transport groups, %3 transport registrations (%4 cancelled), "
                           "%5 circuits, %6 trips, %7 passengers")
                .arg(fleet.size())
                .arg(groups.size())
                .arg(made)
                .arg(cancelled.size())
                .arg(trips.size())
                .arg(2 * trips.size())
                .arg(passengers));
    }

    // The day's share of the year's expenses, spread evenly over the days up to the observation
    // day, over the manual categories in turn; each is entered at the end of the day as the
    // expense form saves it. Two in three carry a payment mode (a transfer or a cheque with its
    // reference one time in three), one in a hundred is cancelled the next minute.
    void expenses(const QDate& day) {
        if (categories_.empty()) return;
        const long long total = static_cast<long long>(kExpenses) * shape_.scale;
        const long long days = year_start().daysTo(observation_day());
        const long long from = total * year_start().daysTo(day) / days;
        const long long to = total * (year_start().daysTo(day) + 1) / days;
        at(day, QTime(17, 0));
        for (long long n = from; n < to; ++n) {
            clock_.advance_secs(20);
            es::ExpenseData d;
            d.categorie_id = categories_[static_cast<std::size_t>(
                expense_draw_.below(static_cast<int>(categories_.size())))];
            d.date_depense = day;
            d.montant = Money::of(Decimal::from_mantissa(5000 + expense_draw_.below(300000), 2));
            const int kind = expense_draw_.below(9);
            if (kind < 4) {
                d.mode_paiement_id = cash_;
            } else if (kind < 6) {
                d.mode_paiement_id = kind == 4 ? transfer_ : cheque_;
                d.reference = QStringLiteral("DEP-%1").arg(n + 1, 6, 10, QLatin1Char('0'));
            }
            if (expense_draw_.chance(70)) d.description = QStringLiteral("Dépense %1").arg(n + 1);
            if (expense_draw_.chance(50))
                d.beneficiaire = QStringLiteral("Fournisseur %1").arg(1 + expense_draw_.below(40));
            const bool cancel = expense_draw_.chance(1);
            write([&](db::Session& s) {
                const Id id = es::save_expense(s, actor_, d).id;
                if (cancel) es::cancel_expense(s, actor_, id, QStringLiteral("Saisie en double"));
            });
            ++expenses_;
        }
    }

    // A month's pay, worked on `day`: the hours of the hourly teachers validated, every teacher's
    // and driver's month computed, then (unless it is the observation month) an advance for one
    // in five, the rest settled and the month closed.
    void pay_month(const QString& mois, const QDate& day, bool settle = true) {
        at(day, QTime(10, 0));
        for (std::size_t t = 0; t < teachers_.size(); ++t) {
            clock_.advance_secs(90);
            write([&](db::Session& s) {
                const Id teacher = teachers_[t];
                if (t % 3 == 1) {
                    std::vector<Id> ids;
                    for (const auto& o : tps::pending_hours(s, teacher, mois)) ids.push_back(o.id);
                    if (!ids.empty()) tps::validate_hours(s, actor_, ids);
                }
                const auto period = tps::ledger.get_period(s, actor_, teacher, mois);
                tps::ledger.compute_period(s, actor_, period.id);
                if (!settle) return;
                if (t % 5 == 0)
                    tps::ledger.record_advance(s, actor_, teacher, Money(300), cash_, day,
                                               QStringLiteral("Avance"), period.id);
                const auto rest = tps::ledger.summary(s, period.id).reste();
                if (rest > Decimal(0))
                    tps::ledger.record_payment(s, actor_, period.id, Money::of(rest), transfer_, day,
                                               reference(mois, teacher));
                tps::ledger.close_period(s, actor_, period.id);
            });
        }
        for (std::size_t n = 0; n < drivers_.size(); ++n) {
            clock_.advance_secs(90);
            write([&](db::Session& s) {
                const auto period = dps::ledger.get_period(s, actor_, drivers_[n], mois);
                dps::ledger.add_element(s, actor_, period.id, QStringLiteral("PRIME"),
                                        QStringLiteral("Assiduité"), Money(150));
                if (n % 4 == 0)
                    dps::ledger.add_element(s, actor_, period.id, QStringLiteral("RETENUE"),
                                            QStringLiteral("Retard"),
                                            Money::of(Decimal::from_mantissa(3550, 2)));
                dps::ledger.compute_period(s, actor_, period.id);
                if (!settle) return;
                if (n % 5 == 0) {
                    const auto advance =
                        dps::ledger.record_advance(s, actor_, drivers_[n], Money(400), cash_, day);
                    dps::ledger.impute_advance(s, actor_, advance.id, period.id, Money(400));
                }
                const auto rest = dps::ledger.summary(s, period.id).reste();
                if (rest > Decimal(0))
                    dps::ledger.record_payment(s, actor_, period.id, Money::of(rest), transfer_, day,
                                               reference(mois, drivers_[n]));
                dps::ledger.close_period(s, actor_, period.id);
            });
        }
        for (std::size_t n = 0; n < staff_.size(); ++n) {
            clock_.advance_secs(90);
            write([&](db::Session& s) {
                const auto period = sps::ledger.get_period(s, actor_, staff_[n], mois);
                if (n % 3 == 0)
                    sps::ledger.add_element(s, actor_, period.id, QStringLiteral("PRIME"),
                                            QStringLiteral("Assiduité"), Money(150));
                sps::ledger.compute_period(s, actor_, period.id);
                if (!settle) return;
                if (n % 5 == 0) {
                    const auto advance =
                        sps::ledger.record_advance(s, actor_, staff_[n], Money(400), cash_, day);
                    sps::ledger.impute_advance(s, actor_, advance.id, period.id, Money(400));
                }
                const auto rest = sps::ledger.summary(s, period.id).reste();
                if (rest > Decimal(0))
                    sps::ledger.record_payment(s, actor_, period.id, Money::of(rest), transfer_, day,
                                               reference(mois, staff_[n]));
                sps::ledger.close_period(s, actor_, period.id);
            });
        }
    }

    YearShape shape_;
    clock::FixedClock& clock_;
    services::Actor actor_;
    std::function<void(const QString&)> progress_;
    Draw draw_;
    Draw expense_draw_;  // apart, so that the classes draw what they drew before the expenses
    Id cash_ = 0;
    Id transfer_ = 0;
    Id cheque_ = 0;
    std::vector<Id> categories_;  // the manual expense categories
    std::vector<Id> staff_;
    long long expenses_ = 0;
    std::vector<Id> teachers_;
    std::vector<Id> drivers_;
    std::vector<Id> licensed_drivers_;  // verified licence, valid when the trips were planned
    std::vector<Id> licence_categories_;
    std::vector<QString> desk_users_;
    inline static const QString kDeskPassword = QStringLiteral("accueil-2024");
    long long held_ = 0;
    long long marks_ = 0;
    long long evaluations_ = 0;
    long long scores_ = 0;
    std::map<Id, QString> tested_;  // group -> month of its last test
};

}  // namespace

void add_year_of_classes(const YearShape& shape, clock::FixedClock& clock, const services::Actor& actor,
                         const std::function<void(const QString&)>& progress) {
    Year(shape, clock, actor, progress).run();
}

}  // namespace darsova::bench
