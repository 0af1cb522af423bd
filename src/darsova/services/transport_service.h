#pragma once
// The transport services, one namespace over sibling units: vehicles, groups with their driver
// and vehicle history, registrations with their dues, beneficiaries and the student search,
// circuits with their pick-up points, and planned trips with their passengers.
#include "darsova/services/transport_beneficiaries.h"
#include "darsova/services/transport_circuits.h"
#include "darsova/services/transport_common.h"
#include "darsova/services/transport_groups.h"
#include "darsova/services/transport_registrations.h"
#include "darsova/services/transport_trips.h"
#include "darsova/services/transport_vehicles.h"
