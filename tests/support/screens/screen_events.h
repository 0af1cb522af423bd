#pragma once
// Event-loop helpers of the offscreen screen tests.
#include <QWidget>
#include <functional>

namespace darsova::testing {

// Runs `act` on the modal dialog as soon as it is open (from the event loop).
void when_modal(std::function<void(QWidget*)> act);

// Processes pending events, deferred calls included, a few times over.
void settle();

// Drawn whole: shown, and inside each of the widgets it sits in (a scroll area's viewport included,
// so nothing of it is below the fold).
bool whole_in_sight(const QWidget* w);

}  // namespace darsova::testing
