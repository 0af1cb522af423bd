#pragma once
// Idempotent seeds run at every start: what is missing of the reference data is added, existing
// rows are left as they are (except that the ADMIN role is given every permission again).
namespace darsova::db {
class Session;

void seed_reference_data(Session& s);
// Adds the proposed curriculum once (marker setting "referentiel_initialise").
void seed_moroccan_curriculum(Session& s);

}  // namespace darsova::db
