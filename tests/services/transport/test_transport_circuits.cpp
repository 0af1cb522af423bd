// Circuits and pick-up points: positions of new, deactivated and moved points, the exchange that
// never clashes whatever positions the points hold, refusals that change nothing, the journal.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "support/statement_count.h"
#include "test_transport_trips_fixture.h"

namespace darsova::testing::transport_trips {
namespace {

using models::PointRamassage;

// Gives each test one group with one circuit, and helpers that read a route as ids or as
// positions. The two readings go together: ids show who stands where, positions show that the
// stored numbers are the expected ones.
class CircuitTest : public RouteFixture {
  protected:
    void SetUp() override {
        // The base fixture goes first, then the group, because the circuit is created with the
        // group's id.
        RouteFixture::SetUp();
        group_id = group();
        circuit_id = circuit(group_id);
    }
    // The positions are returned as stored and in the order circuit_points gives them. Deactivated
    // points are not among them, so a gap shows up as a missing number.
    std::vector<long long> route_orders(Id c) {
        std::vector<long long> out;
        for (const auto& p : read([&](db::Session& s) { return ts::circuit_points(s, c); }))
            out.push_back(p.ordre);
        return out;
    }
    std::vector<Id> route_ids(Id c) {
        std::vector<Id> out;
        for (const auto& p : read([&](db::Session& s) { return ts::circuit_points(s, c); }))
            out.push_back(p.id);
        return out;
    }
    void move(Id point_id, int direction) {
        write([&](db::Session& s) { ts::move_point(s, actor, point_id, direction); });
    }
    // A point stored at exactly this position, as older data or other writers may have left it.
    Id stored_point(Id c, long long ordre, bool active = true) {
        // The row is inserted directly because save_point chooses the position itself and would
        // not accept the given one. The insert fills in p.id, which the caller needs to move the
        // point.
        return write([&](db::Session& s) {
            PointRamassage p;
            p.circuit_id = c;
            p.nom = QStringLiteral("P%1").arg(ordre);
            p.ordre = ordre;
            p.actif = active;
            db::insert(s, p);
            return p.id;
        });
    }
    Id group_id = 0, circuit_id = 0;
};

TEST_F(CircuitTest, NewPointsGoLastAndDeactivationLeavesAGap) {
    const Id a = point(circuit_id, "Mosquée");
    const Id b = point(circuit_id, "Pharmacie");
    const Id c = point(circuit_id, "Rond-point");
    EXPECT_EQ(route_orders(circuit_id), (std::vector<long long>{1, 2, 3}));

    // Deactivating the middle point renumbers nobody: the route goes from 1, 2, 3 to 1, 3.
    deactivate(b);
    EXPECT_EQ(route_ids(circuit_id), (std::vector<Id>{a, c}));
    EXPECT_EQ(route_orders(circuit_id), (std::vector<long long>{1, 3}));
    const auto off = row<PointRamassage>(b);
    EXPECT_FALSE(off.actif);
    // A deactivated point takes minus its own id as its position. That releases the old number,
    // and since ids differ, two points deactivated this way do not meet on the same one.
    EXPECT_EQ(off.ordre, -b);

    // The new position is the highest one plus one, 3 + 1 = 4. The gap at 2 is not filled again.
    const Id d = point(circuit_id, "École");
    EXPECT_EQ(row<PointRamassage>(d).ordre, 4);
    // The deactivation is still the last record on the points although another point was created
    // after it. Creating a point is recorded under its circuit instead.
    EXPECT_EQ(journal("POINTS_RAMASSAGE").back().action, "DESACTIVATION");
    EXPECT_EQ(journal("POINTS_RAMASSAGE").back().entite_id, QString::number(b));
}

TEST_F(CircuitTest, AfterEveryPointIsDeactivatedANewOneFollowsTheHighestNegativePosition) {
    const Id a = point(circuit_id, "A");
    const Id b = point(circuit_id, "B");
    deactivate(a);
    deactivate(b);
    const Id c = point(circuit_id, "C");
    // With no active point left, the highest position is that of a deactivated one. If the ids
    // were 7 and 8, the positions would be -7 and -8 and the new point would get -6. Code that
    // reads positions must therefore not assume that they start at 1 or are positive.
    EXPECT_EQ(row<PointRamassage>(c).ordre, std::max(-a, -b) + 1);
    EXPECT_EQ(route_ids(circuit_id), (std::vector<Id>{c}));
}

// The worked exchanges: which point moves, how, and the positions of the route afterwards.
TEST_F(CircuitTest, MovesExchangeTwoNeighbours) {
    struct Case {
        const char* name;
        int deactivate_index;  // -1: none
        int moved_index;       // among the points created
        int direction;
        std::vector<int> route_after;  // indexes of the points created, in route order
        // In every case the positions are those the route had before the move. A move hands
        // existing numbers from one point to another and neither creates numbers nor closes gaps.
        std::vector<long long> orders_after;
    };
    // In the first case P1 is off, leaving P0 at 1, P2 at 3 and P3 at 4; P2 moves back and swaps
    // with P0, so P2 holds 1 and P0 holds 3. A step of two is a direct exchange as well: P0 and P2
    // trade places and P1 stays, where a shift would have given P1, P2, P0. A step beyond either
    // end, a step of zero and a move of a deactivated point change nothing.
    const std::vector<Case> cases = {
        {"back over a gap", 1, 2, -1, {2, 0, 3}, {1, 3, 4}},
        {"forward, the later point moving back", -1, 1, +1, {0, 2, 1, 3}, {1, 2, 3, 4}},
        {"first point back", -1, 0, -1, {0, 1, 2, 3}, {1, 2, 3, 4}},
        {"last point forward", -1, 3, +1, {0, 1, 2, 3}, {1, 2, 3, 4}},
        {"two places forward", -1, 0, +2, {2, 1, 0, 3}, {1, 2, 3, 4}},
        {"no step", -1, 1, 0, {0, 1, 2, 3}, {1, 2, 3, 4}},
        {"a deactivated point stays off the route", 1, 1, +1, {0, 2, 3}, {1, 3, 4}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a circuit of its own, so its four points start at positions 1 to 4
        // whatever the cases before it did.
        const Id circ = circuit(group_id, c.name);
        std::vector<Id> ids;
        for (int i = 0; i < 4; ++i) ids.push_back(point(circ, QStringLiteral("P%1").arg(i)));
        if (c.deactivate_index >= 0) deactivate(ids[c.deactivate_index]);
        // Taken after the deactivation, which writes a record of its own. The equal count
        // afterwards shows that a move leaves no trace in either journal.
        const auto before = journal("CIRCUITS_TRANSPORT").size() + journal("POINTS_RAMASSAGE").size();
        move(ids[c.moved_index], c.direction);
        std::vector<Id> expected;
        for (const int i : c.route_after) expected.push_back(ids[i]);
        EXPECT_EQ(route_ids(circ), expected);
        EXPECT_EQ(route_orders(circ), c.orders_after);
        EXPECT_EQ(journal("CIRCUITS_TRANSPORT").size() + journal("POINTS_RAMASSAGE").size(), before);
    }
}

// Whatever positions the points of a circuit hold (a point already at -1, zero, negative routes, a
// deactivated point at the lowest position), every exchange of neighbours succeeds and keeps the
// route's positions.
TEST_F(CircuitTest, MoveNeverClashesWhateverPositionsThePointsHold) {
    struct Layout {
        const char* name;
        // Listed in ascending order, because the list also serves as the expected route after the
        // move.
        std::vector<long long> active;
        std::vector<long long> inactive;
    };
    const std::vector<Layout> layouts = {
        {"an active point at -1", {-1, 1, 2}, {}},
        {"a deactivated point at -1", {1, 2, 3}, {-1}},
        {"a route of negative positions", {-3, -2, -1}, {-7}},
        {"zero and a gap", {0, 5, 6}, {-1, -2}},
        {"the lowest position deactivated", {-1, 0, 1}, {-2}},
    };
    // Five layouts of three active points, each point moved both ways, make 30 moves. Ten of them
    // step over an end of the route and must leave it as it is; the other twenty are real
    // exchanges.
    for (const auto& layout : layouts) {
        for (std::size_t i = 0; i < layout.active.size(); ++i) {
            for (const int direction : {-1, +1}) {
                SCOPED_TRACE(std::string(layout.name) + ", point " + std::to_string(i) + ", step " +
                             std::to_string(direction));
                const Id circ = circuit(group_id, layout.name);
                // A new circuit for each move, so that every exchange starts from exactly the
                // positions of the layout and not from what the last one left.
                for (const long long o : layout.inactive) stored_point(circ, o, false);
                std::vector<Id> ids;
                for (const long long o : layout.active) ids.push_back(stored_point(circ, o));
                ASSERT_NO_THROW(move(ids[i], direction));
                // The index is made signed before the step is added: for the first point moving
                // back, an unsigned 0 - 1 would wrap to a huge number instead of giving -1.
                const auto j = static_cast<std::ptrdiff_t>(i) + direction;
                // The expected route is built by the same exchange on the ids, and left alone when
                // the neighbour does not exist. With positions 0, 5, 6 and the second point moving
                // back, the ids change from a, b, c to b, a, c while the positions stay 0, 5, 6.
                if (j >= 0 && j < static_cast<std::ptrdiff_t>(ids.size())) std::swap(ids[i], ids[j]);
                EXPECT_EQ(route_ids(circ), ids);
                EXPECT_EQ(route_orders(circ), layout.active);
            }
        }
    }
}

TEST_F(CircuitTest, UpdatesRewriteNameTimeAndActiveFlag) {
    // The name is stored without the spaces around it. The id is kept so that the second save
    // below changes this point instead of adding one.
    const Id p = write(
        [&](db::Session& s) { return ts::save_point(s, actor, circuit_id, "  Mosquée  ", QTime(7, 10)).id; });
    point(circuit_id, "Pharmacie");
    EXPECT_EQ(row<PointRamassage>(p).nom, "Mosquée");
    EXPECT_EQ(row<PointRamassage>(p).heure_passage, QTime(7, 10));
    // An update replaces the whole of what it is given: passing no time clears the stored 7:10 and
    // does not keep it. The position is not a parameter and stays at 1.
    write([&](db::Session& s) { ts::save_point(s, actor, circuit_id, "Grande mosquée", std::nullopt, p); });
    const auto updated = row<PointRamassage>(p);
    EXPECT_EQ(updated.nom, "Grande mosquée");
    EXPECT_FALSE(updated.heure_passage.has_value());
    EXPECT_EQ(updated.ordre, 1);
    // Saving a point is recorded under the circuit's table and id, with the point's new name and
    // its position in the details. To follow the edits of a point, look at the records of its
    // circuit.
    const auto record = journal("CIRCUITS_TRANSPORT").back();
    EXPECT_EQ(record.action, "POINT_RAMASSAGE");
    EXPECT_EQ(record.entite_id, QString::number(circuit_id));
    EXPECT_EQ(record.details, R"({"point": "Grande mosquée", "ordre": 1})");

    // The last argument is the active flag.
    write([&](db::Session& s) { ts::save_circuit(s, actor, group_id, "Soir", circuit_id, false); });
    EXPECT_FALSE(row<models::CircuitTransport>(circuit_id).actif);
    // The route is read whether the circuit is active or not.
    EXPECT_EQ(route_orders(circuit_id), (std::vector<long long>{1, 2}));
    const Id other = group("Anassi", "");
    // Two things happen to the existing circuit here. The other group is ignored, so the circuit
    // stays in the group it was created in, and because the active flag is left out, the circuit
    // becomes active again.
    write([&](db::Session& s) { ts::save_circuit(s, actor, other, "  Soir 2 ", circuit_id); });
    const auto c = row<models::CircuitTransport>(circuit_id);
    EXPECT_TRUE(c.actif);
    EXPECT_EQ(c.nom, "Soir 2");
    EXPECT_EQ(c.groupe_transport_id, group_id);
    EXPECT_EQ(journal("CIRCUITS_TRANSPORT").back().details, R"({"nom": "Soir 2"})");
}

TEST_F(CircuitTest, RefusalsInTheirOrderChangeNothing) {
    const Id p = point(circuit_id, "A");
    // May look at transport but not manage it, so each of the four kinds of change must be refused
    // to this actor.
    const auto bystander = actor_with({"transport.voir", "documents.voir"});
    struct Case {
        const char* name;
        std::function<void(db::Session&)> call;
        QString key;
        QString entity;  // the "entity" parameter of a NotFound, else empty
    };
    // Some calls are wrong in several ways at once, and the key shows which check comes first. The
    // bystander's saves also name an unknown id and a blank name, yet get the permission error. An
    // unknown group with an unknown circuit reports the group, and an unknown circuit with an
    // unknown point reports the circuit.
    const std::vector<Case> cases = {
        {"circuit without permission",
         [&](db::Session& s) { ts::save_circuit(s, bystander, 999, ""); },
         "errors.permission_denied",
         {}},
        {"circuit of an unknown group", [&](db::Session& s) { ts::save_circuit(s, actor, 999, "X", 999); },
         "errors.not_found", "GROUPES_TRANSPORT"},
        {"unknown circuit", [&](db::Session& s) { ts::save_circuit(s, actor, group_id, "X", 999); },
         "errors.not_found", "CIRCUITS_TRANSPORT"},
        {"blank circuit name",
         [&](db::Session& s) { ts::save_circuit(s, actor, group_id, "  "); },
         "errors.field_required",
         {}},
        {"point without permission",
         [&](db::Session& s) { ts::save_point(s, bystander, 999, ""); },
         "errors.permission_denied",
         {}},
        {"point of an unknown circuit", [&](db::Session& s) { ts::save_point(s, actor, 999, "X", {}, 999); },
         "errors.not_found", "CIRCUITS_TRANSPORT"},
        {"unknown point", [&](db::Session& s) { ts::save_point(s, actor, circuit_id, "X", {}, 999); },
         "errors.not_found", "POINTS_RAMASSAGE"},
        {"blank point name",
         [&](db::Session& s) { ts::save_point(s, actor, circuit_id, "\t ", {}, p); },
         "errors.field_required",
         {}},
        {"move without permission",
         [&](db::Session& s) { ts::move_point(s, bystander, 999, 1); },
         "errors.permission_denied",
         {}},
        {"move of an unknown point", [&](db::Session& s) { ts::move_point(s, actor, 999, 1); },
         "errors.not_found", "POINTS_RAMASSAGE"},
        {"deactivation without permission",
         [&](db::Session& s) { ts::deactivate_point(s, bystander, p); },
         "errors.permission_denied",
         {}},
        {"deactivation of an unknown point", [&](db::Session& s) { ts::deactivate_point(s, actor, 999); },
         "errors.not_found", "POINTS_RAMASSAGE"},
    };
    // Counted after the setup and the point above have written their own records, so that the
    // comparison at the end concerns the refused calls alone.
    const auto journal_rows = count("JOURNAL_AUDIT");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto e = refusal(c.call);
        EXPECT_EQ(e.key(), c.key);
        if (!c.entity.isEmpty()) {
            EXPECT_EQ(e.param("entity").text(), c.entity);
        }
        // Circuits and points report a blank name under the same field, "nom".
        if (c.key == "errors.field_required") {
            EXPECT_EQ(e.param("field").text(), "nom");
        }
    }
    EXPECT_EQ(count("JOURNAL_AUDIT"), journal_rows);
    // The one circuit is that of SetUp. The checks on the point matter because two of the refused
    // calls, the blank name and the bystander's deactivation, were aimed at this real row.
    EXPECT_EQ(count("CIRCUITS_TRANSPORT"), 1);
    EXPECT_EQ(row<PointRamassage>(p).nom, "A");
    EXPECT_TRUE(row<PointRamassage>(p).actif);
}

TEST_F(CircuitTest, ReadersListRoutesAndTheGroupsPointsInOneStatement) {
    // A circuit without points and a circuit that does not exist give the same empty list, so a
    // caller cannot tell them apart from this result.
    EXPECT_TRUE(read([&](db::Session& s) { return ts::circuit_points(s, circuit_id); }).empty());
    EXPECT_TRUE(read([&](db::Session& s) { return ts::circuit_points(s, 999); }).empty());
    const Id evening = circuit(group_id, "Soir");
    const Id a = point(circuit_id, "Mosquée", QTime(7, 5));
    const Id b = point(circuit_id, "Pharmacie");
    const Id c = point(evening, "École");
    deactivate(b);
    // A point of another group's circuit, which must not appear among the points of this group.
    point(circuit(group("Anassi", ""), "Autre"), "Ailleurs");

    const auto circuits = read([&](db::Session& s) { return ts::group_circuits(s, group_id); });
    ASSERT_EQ(circuits.size(), 2u);
    EXPECT_EQ(circuits[0].nom, "Matin");
    EXPECT_EQ(circuits[1].nom, "Soir");

    const auto points = read([&](db::Session& s) { return ts::group_points(s, group_id); });
    // Three points were created in the group's two circuits and one was deactivated, which leaves
    // one for each circuit. Each carries the name of its circuit, so the caller needs no second
    // read for it.
    ASSERT_EQ(points.size(), 2u);
    EXPECT_EQ(points[0].id, a);
    EXPECT_EQ(points[0].circuit, "Matin");
    EXPECT_EQ(points[0].heure_passage, QTime(7, 5));
    EXPECT_EQ(points[1].id, c);
    EXPECT_EQ(points[1].circuit, "Soir");

    const auto reading = [&] { read([&](db::Session& s) { return ts::group_points(s, group_id); }); };
    // The statements are counted with two points and again with seven. An equal number shows that
    // the cost does not grow with the points, as it would if each point were read or completed by
    // a query of its own.
    const int few = statements_run(reading);
    for (int i = 0; i < 5; ++i) point(evening, QStringLiteral("Arrêt %1").arg(i));
    EXPECT_EQ(statements_run(reading), few);
}

}  // namespace
}  // namespace darsova::testing::transport_trips
