#pragma once
// The transport services, one namespace over sibling units: vehicles, groups with their driver
// and vehicle history, registrations with their dues, beneficiaries and the student search,
// circuits with their pick-up points, and planned trips with their passengers.
#include "darsova/services/transport/beneficiaries.h"
#include "darsova/services/transport/circuits.h"
#include "darsova/services/transport/common.h"
#include "darsova/services/transport/groups.h"
#include "darsova/services/transport/registrations.h"
#include "darsova/services/transport/trips.h"
#include "darsova/services/transport/vehicles.h"
