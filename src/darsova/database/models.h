#pragma once
// The one place from which the program takes entity types: every model unit, in a fixed order,
// and the list of all entities (used by the schema check).
#include <tuple>
#include <type_traits>

#include "darsova/database/models/admin.h"
#include "darsova/database/models/driver_payroll.h"
#include "darsova/database/models/finance.h"
#include "darsova/database/models/pedagogy.h"
#include "darsova/database/models/staff.h"
#include "darsova/database/models/students.h"
#include "darsova/database/models/teacher_payroll.h"
#include "darsova/database/models/transport.h"
#include "darsova/database/models/year_sums.h"

namespace darsova::models {

namespace detail {
// Joins the unit lists as types only (std::tuple_cat would instantiate an 82-element tuple).
template <class... Lists>
struct Concat;
template <class... A>
struct Concat<std::tuple<A...>> {
    using type = std::tuple<A...>;
};
template <class... A, class... B, class... Rest>
struct Concat<std::tuple<A...>, std::tuple<B...>, Rest...> : Concat<std::tuple<A..., B...>, Rest...> {};

template <class... E, class Fn>
void for_each_entity(std::tuple<E...>*, Fn&& fn) {
    (fn(std::type_identity<E>{}), ...);
}
}  // namespace detail

using AllEntities =
    detail::Concat<AdminEntities, StudentsEntities, PedagogyEntities, TransportEntities, FinanceEntities,
                   TeacherPayrollEntities, DriverPayrollEntities, StaffEntities, YearSumsEntities>::type;

// Calls fn(std::type_identity<Entity>{}) for every entity, in the package's order.
template <class Fn>
void for_each_entity(Fn&& fn) {
    detail::for_each_entity(static_cast<AllEntities*>(nullptr), fn);
}

}  // namespace darsova::models
