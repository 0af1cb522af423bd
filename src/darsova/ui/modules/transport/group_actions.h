#pragma once
// What the groups tab's buttons do: create and edit a group, give it a driver and a vehicle, enrol
// its district's beneficiaries or one student, cancel a registration, close or reopen the group
// and print its passenger list. Each ends by reloading the tab after a change (the print opens the
// document instead). An action that needs a group and finds none selected says so and stops.
namespace darsova::ui::transport {

class GroupsTab;

namespace group_actions {

void new_group(GroupsTab& tab);
void edit_group(GroupsTab& tab);
void assign(GroupsTab& tab);
void enroll_all(GroupsTab& tab);
void enroll(GroupsTab& tab);
void unenroll(GroupsTab& tab);
void toggle(GroupsTab& tab);
void print_list(GroupsTab& tab);

}  // namespace group_actions
}  // namespace darsova::ui::transport
