#pragma once
// What every transport unit shares: the code lists, the lookup failure and the school year a
// registration count or list is taken in. The transport operations are split over sibling units
// of one namespace; transport.h gathers them.
#include <QString>
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "darsova/database/engine.h"
#include "darsova/database/stored_codes.h"

namespace darsova::services::transport {

using Id = std::int64_t;

// The trip types of a registration, in the order offered; shown through "transport." + code.
inline constexpr std::array<const char*, 3> TRIP_TYPES = {trip_type::ALLER_RETOUR, trip_type::ALLER,
                                                          trip_type::RETOUR};
// The vehicle statuses, in the order offered; only "ACTIF" may be assigned to a group or a trip.
inline constexpr std::array<const char*, 4> VEHICLE_STATUSES = {status::ACTIF, status::MAINTENANCE,
                                                                status::HORS_SERVICE, status::ARCHIVE};
// The transport group statuses, in the order offered.
inline constexpr std::array<const char*, 3> GROUP_STATUSES = {status::ACTIF, status::FERME, status::ARCHIVE};

// A registration that runs; "ANNULEE" once cancelled; "TERMINEE" once its own year is over
// (end_past_registrations).
inline constexpr const char* REGISTRATION_ACTIVE = status::ACTIVE;
inline constexpr const char* REGISTRATION_CANCELLED = status::ANNULEE;
inline constexpr const char* REGISTRATION_ENDED = status::TERMINEE;

// Always raises NotFound(entity, id): the lookup failure of every transport operation.
[[noreturn]] void not_found(const QString& entity, Id id);

// True when `code` is one of `list`, compared exactly.
template <std::size_t N>
bool is_one_of(const std::array<const char*, N>& list, const QString& code) {
    for (const char* c : list)
        if (code == QLatin1String(c)) return true;
    return false;
}

// The SQL condition that the running registration aliased `alias` rides on the day bound at
// `day_param` (ISO text). Between two years a student holds two: the earlier rides until its year
// is over for the later one (registration_over), then the later one, whether end_past_registrations has
// ended the earlier one yet or not; so a count of riders of every year counts him once. Two
// registrations of one year (an exception) both ride.
std::string rides_on(const std::string& alias, const std::string& day_param);

// The school year a count or a list of registrations is taken in: `annee_id` when given, else the
// active year; none only when the centre has no year at all (then every year counts). A
// registration belongs to its year: one left running in a past year is not counted in another.
std::optional<Id> registration_year(db::Session& s, const std::optional<Id>& annee_id);

}  // namespace darsova::services::transport
