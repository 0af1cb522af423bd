#pragma once
// A small centre with the texts of a real one, written through the services: the curriculum's
// levels and subjects with their fees, rooms and teachers, groups under their automatic names
// ("Groupe A – 1AP – Sciences de la vie et de la terre – AMRANI"), a group of 32 students with
// their guardians, a transport group with its fee and riders, salaried staff, an evaluation with
// its scores; both centre questions answered yes.
#include "darsova/services/security/access_control.h"

namespace darsova::testing::window_ui {

void build_small_centre(const services::Actor& admin);

}  // namespace darsova::testing::window_ui
