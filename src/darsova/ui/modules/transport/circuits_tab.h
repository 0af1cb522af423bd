#pragma once
// The circuits of an open transport group: their ordered pick-up points with passage times, their
// planned trips with occupancy, and the passengers of the selected trip; circuits created, points
// added, moved and removed, trips created (trip_dialog.h), passengers added and removed, and the
// road sheet of a trip printed. Every rule lives in the transport services; the tab passes the
// choices on and reloads top-down: groups, circuits, the circuit, the passengers. Built without
// reading: refresh() reads, on first show.
#include <QComboBox>
#include <QPushButton>
#include <QTime>
#include <QWidget>
#include <optional>

#include "darsova/ui/components/data_table.h"
#include "darsova/ui/components/service_runner.h"
#include "darsova/ui/page.h"

namespace darsova::ui::transport {

// A passage time as typed: "H:M" in Western or Arabic-Indic digits, blanks around the text and
// around each piece allowed, hour 0-23, minute 0-59; a blank text is a point without time. `ok`
// is false for anything else.
struct PassageTime {
    bool ok = false;
    std::optional<QTime> time;
};
PassageTime parse_passage_time(const QString& text);

class CircuitsTab : public QWidget, public Page {
    Q_OBJECT
  public:
    explicit CircuitsTab(components::AppContext& ctx, QWidget* parent = nullptr);

    // The open groups, then everything below them; the group and circuit shown stay when listed.
    void refresh() override;
    void load_circuits();
    // The circuit's points and trips in one read, then the selected trip's passengers.
    void load_circuit();
    void load_passengers();

  public slots:
    void new_circuit();
    void add_point();
    // -1 towards the start of the circuit, +1 towards its end; the point stays selected.
    void move(int direction);
    void remove_point();
    void new_trip();
    void add_passenger();
    void remove_passenger();
    void print_roadmap();

  private:
    QPushButton* button(const char* key, const char* name, bool enabled, void (CircuitsTab::*fn)());

    components::AppContext& ctx;
    // Each widget is named "circuits_" and its member without "btn_" ("circuits_new" for the new
    // circuit's button).
    QComboBox* group = nullptr;
    QComboBox* circuit = nullptr;
    components::DataTable* points = nullptr;
    components::DataTable* trips = nullptr;
    components::DataTable* passengers = nullptr;
    QPushButton* btn_new_circuit = nullptr;
    QPushButton* btn_add_point = nullptr;
    QPushButton* btn_up = nullptr;
    QPushButton* btn_down = nullptr;
    QPushButton* btn_remove_point = nullptr;
    QPushButton* btn_new_trip = nullptr;
    QPushButton* btn_roadmap = nullptr;
    QPushButton* btn_add_passenger = nullptr;
    QPushButton* btn_remove_passenger = nullptr;
};

}  // namespace darsova::ui::transport
