// The reference-table editor on a real reference table (the districts): creating and updating
// rows, refusals and constraint failures, and a form holding a new row that a refresh must not
// rebind to another row.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <functional>

#include "darsova/database/base.h"
#include "darsova/database/models/students.h"
#include "darsova/foundation/clock.h"
#include "darsova/foundation/errors.h"
#include "darsova/i18n/currency.h"
#include "darsova/i18n/translation.h"
#include "darsova/services/common.h"
#include "darsova/ui/components/amount_field.h"
#include "darsova/ui/components/ref_tab.h"
#include "darsova/ui/components/scripted_prompts.h"
#include "darsova/ui/components/service_runner.h"
#include "support/screens/ref_tab_view.h"
#include "support/test_database.h"
#include "toolkit_support.h"

namespace {

using namespace darsova;
using namespace darsova::ui::components;
using darsova::testing::child;
using darsova::testing::LogCapture;
using darsova::testing::ref_view;
using models::Quartier;

// Drives RefTab, a table paired with a form, on districts in a test database and then on made-up
// rows that try each kind of field. The tab reaches its data through functions it is given: one
// lists the rows, one loads a row by id, one saves the form and returns the row's id. current_id
// ties them together: while it is empty Save creates a row, and once it is set Save updates that
// row. The tests click, type and refresh, then compare form, table, database, message boxes and
// log.
std::vector<TableRow> district_rows(db::Session& s) {
    std::vector<TableRow> rows;
    for (const auto& q : db::select<Quartier>(s, "ORDER BY nom_fr")) {
        // The cells follow the order of the tab's four headings. A district without a fee gets an
        // empty value, which is not the same as a fee of zero.
        rows.emplace_back(q.id,
                          std::vector<i18n::Value>{
                              q.nom_fr, q.nom_ar,
                              q.tarif_transport ? i18n::Value(q.tarif_transport->decimal()) : i18n::Value(),
                              q.actif ? i18n::tr("common.yes") : i18n::tr("common.no")});
    }
    return rows;
}

// The keys must be those of the tab's fields, since the form finds each value by its field's key.
QVariantMap district(db::Session& s, std::int64_t id) {
    const auto q = db::get<Quartier>(s, id);
    QVariantMap m;
    m[QStringLiteral("nom_fr")] = q.nom_fr;
    m[QStringLiteral("nom_ar")] = q.nom_ar;
    // Without a stored fee the key is left out altogether, instead of being given as zero.
    if (q.tarif_transport) m[QStringLiteral("tarif_transport")] = q.tarif_transport->to_qstring();
    m[QStringLiteral("actif")] = q.actif;
    return m;
}

// One function for both ways of saving: without an id it inserts, with one it updates. Throwing is
// how it refuses, and the tab decides how to show that.
std::optional<std::int64_t> save_district(db::Session& s, std::optional<std::int64_t> id,
                                          const FieldValues& data) {
    // An update starts from the stored row, so any column the form does not show keeps its value.
    Quartier q = id ? db::get<Quartier>(s, *id) : Quartier{};
    q.nom_fr =
        services::common::require_text(data[QStringLiteral("nom_fr")].toString(), QStringLiteral("Nom"));
    q.nom_ar = data[QStringLiteral("nom_ar")].toString();
    q.tarif_transport =
        Money::of(services::common::money(data[QStringLiteral("tarif_transport")].toString()));
    q.actif = data[QStringLiteral("actif")].toBool();
    if (id)
        db::update(s, q);
    else
        db::insert(s, q);
    // The tab binds its form to this id, so a new row must come back with the id it has just been
    // given.
    return q.id;
}

class ToolkitRefTab : public darsova::testing::DatabaseTest {
  protected:
    darsova::ui::components::AppContext ctx;  // before the tab, which keeps it
    // The order matters: the base class prepares the database, the two districts are stored, and
    // only then is the tab built and refreshed.
    void SetUp() override {
        DatabaseTest::SetUp();
        write([](db::Session& s) {
            for (const char* name : {"Agdal", "Hay Riad"}) {
                Quartier q;
                q.nom_fr = QString::fromUtf8(name);
                q.nom_ar = QString::fromUtf8(name);
                db::insert(s, q);
            }
        });
        // Headings and fields are separate lists. The last three functions are those defined
        // above, to list, load and save, and the final true gives the right to edit.
        tab = std::make_unique<RefTab>(
            ctx,
            QStringList{QStringLiteral("Nom"), QStringLiteral("الاسم"), QStringLiteral("Tarif"),
                        QStringLiteral("Actif")},
            std::vector<Field>{
                {QStringLiteral("nom_fr"), QStringLiteral("Nom"), QStringLiteral("text"), true},
                {QStringLiteral("nom_ar"), QStringLiteral("الاسم")},
                {QStringLiteral("tarif_transport"), QStringLiteral("Tarif"), QStringLiteral("money")},
                {QStringLiteral("actif"), QStringLiteral("Actif"), QStringLiteral("bool")},
            },
            district_rows, district, save_district, true);
        tab->refresh();  // what the page does when it shows the tab
    }
    void TearDown() override {
        // The tab goes first, while the database its functions read from is still there.
        tab.reset();
        DatabaseTest::TearDown();
    }

    QLineEdit* text(const char* key) { return child<QLineEdit>(*tab, key); }
    // Gives 0 when no district has that name, which is why the tests check that the id is above
    // zero before relying on it.
    std::int64_t id_of(const QString& name) {
        return read([&](db::Session& s) {
            return s.scalar<long long>("SELECT id FROM \"QUARTIERS\" WHERE nom_fr = ?", name).value_or(0);
        });
    }
    // Ordered by id, that is by creation, so the row added last is at the back; the table on
    // screen is ordered by name instead.
    std::vector<Quartier> stored() {
        return read([](db::Session& s) { return db::select<Quartier>(s, "ORDER BY id"); });
    }
    // Presses New first, which releases the form from any row selected before, then fills it.
    // Nothing is saved until the test presses Save.
    void type_new(const QString& name, const QString& fee) {
        ref_view(*tab).btn_new->click();
        text("nom_fr")->setText(name);
        text("nom_ar")->setText(name);
        child<AmountField>(*tab, "tarif_transport")
            ->set_amount(Money::of(Decimal::from_string(fee.toStdString())));
    }

    ScriptedPrompts prompts;
    // Lets the tests tell a refusal, which must leave no log line, from a real failure, which must
    // leave one.
    LogCapture log;
    std::unique_ptr<RefTab> tab;
};

TEST_F(ToolkitRefTab, StartsOnANewRowWithTheTableLoaded) {
    EXPECT_EQ(ref_view(*tab).table->model()->rowCount(), 2);
    // Loading the table selects nothing, so the first Save creates a row instead of overwriting
    // the first district.
    EXPECT_FALSE(tab->current_id.has_value());
    EXPECT_EQ(text("nom_fr")->text(), QString());
    EXPECT_TRUE(child<QCheckBox>(*tab, "actif")->isChecked());
    auto* form = tab->findChild<QFormLayout*>();
    ASSERT_NE(form, nullptr);
    // The star comes from the field's fourth value, which marks the name as required.
    EXPECT_EQ(static_cast<QLabel*>(form->itemAt(0, QFormLayout::LabelRole)->widget())->text(),
              QStringLiteral("Nom *"));
    EXPECT_EQ(ref_view(*tab).btn_new->text(), i18n::tr("common.new"));
    EXPECT_EQ(ref_view(*tab).btn_save->text(), i18n::tr("common.save"));
    EXPECT_EQ(ref_view(*tab).btn_save->objectName(), QStringLiteral("Primary"));
}

TEST_F(ToolkitRefTab, SavingANewRowStoresItSelectsItAndBindsTheForm) {
    type_new(QStringLiteral("Souissi"), QStringLiteral("150"));
    ref_view(*tab).btn_save->click();

    const std::int64_t id = id_of(QStringLiteral("Souissi"));
    ASSERT_GT(id, 0);
    EXPECT_EQ(tab->current_id, id);
    // The table gives its id back as a 64-bit number inside a QVariant, so the expected value is
    // built the same way.
    EXPECT_EQ(ref_view(*tab).table->selected_id(), QVariant(qlonglong(id)));
    EXPECT_EQ(ref_view(*tab).table->model()->rowCount(), 3);
    EXPECT_EQ(tab->data()[QStringLiteral("tarif_transport")], QVariant(QStringLiteral("150.00")));

    // The next Save updates that row instead of creating another.
    text("nom_ar")->setText(QStringLiteral("السويسي"));
    ref_view(*tab).btn_save->click();
    const auto rows = stored();
    // Two districts from the set-up and one new: a second insert would have made four.
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows.back().nom_ar, QStringLiteral("السويسي"));
    EXPECT_EQ(rows.back().tarif_transport, Decimal::from_string("150.00"));
    EXPECT_TRUE(prompts.calls().empty());
    // A save that works says nothing: no message box and no log line.
    EXPECT_TRUE(log.lines().isEmpty());
}

TEST_F(ToolkitRefTab, AnAmountTypedTheFrenchWayIsStoredExactly) {
    ref_view(*tab).btn_new->click();
    text("nom_fr")->setText(QStringLiteral("Souissi"));
    auto* fee = child<AmountField>(*tab, "tarif_transport");
    ASSERT_NE(fee, nullptr);
    // Selects the amount already shown, so that the first key replaces it instead of being added
    // to it.
    fee->selectAll();
    // Sent key by key, because setting the text or the amount directly would skip the field's
    // handling of each key. The no-break space groups the thousands and the comma starts the
    // decimals.
    for (const QChar c : QStringLiteral("1\u00a0250,5")) {
        QKeyEvent key(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(fee, &key);
    }
    ref_view(*tab).btn_save->click();
    ASSERT_EQ(stored().size(), 3u);
    EXPECT_EQ(stored().back().tarif_transport, Decimal::from_string("1250.50"));  // not 12505.00

    // Going to another row and back makes the form load the stored amount again, so the checks
    // below read what was saved and not what was typed.
    ref_view(*tab).table->select_id(id_of(QStringLiteral("Agdal")));
    ref_view(*tab).table->select_id(id_of(QStringLiteral("Souissi")));
    EXPECT_EQ(fee->text(), QStringLiteral("1\u00a0250,50 ") + i18n::currency::symbol());
    EXPECT_EQ(fee->money(), Money::of(Decimal::from_string("1250.50")));
}

TEST_F(ToolkitRefTab, SelectingARowLoadsItAndBindsTheForm) {
    const std::int64_t agdal = id_of(QStringLiteral("Agdal"));
    ref_view(*tab).table->select_id(agdal);
    EXPECT_EQ(tab->current_id, agdal);
    EXPECT_EQ(text("nom_fr")->text(), QStringLiteral("Agdal"));
    // The outer blanks are there to be trimmed by the save function; the row must be stored as
    // "Agdal Ryad".
    text("nom_fr")->setText(QStringLiteral("  Agdal Ryad  "));
    ref_view(*tab).btn_save->click();
    EXPECT_EQ(stored().front().nom_fr, QStringLiteral("Agdal Ryad"));
    EXPECT_EQ(tab->current_id, agdal);
    // The table was read again after the save, and the selection follows the id even though the
    // name has changed.
    EXPECT_EQ(ref_view(*tab).table->selected_id(), QVariant(qlonglong(agdal)));
}

// An empty name is refused by require_text before anything is written. The user gets a warning
// naming the field, nothing is logged, and the fee of 80 is still in the form, so only the name
// needs typing.
TEST_F(ToolkitRefTab, ABusinessRefusalIsAWarningWithoutLogLineAndTheFormKeepsTheInput) {
    type_new(QString(), QStringLiteral("80"));
    ref_view(*tab).btn_save->click();

    EXPECT_EQ(prompts.count(PromptKind::Warn), 1);
    EXPECT_EQ(prompts.texts(PromptKind::Warn).front(),
              i18n::tr("errors.field_required", {{QStringLiteral("field"), QStringLiteral("Nom")}}));
    EXPECT_EQ(prompts.count(PromptKind::Critical), 0);
    EXPECT_TRUE(log.lines().isEmpty());
    EXPECT_EQ(stored().size(), 2u);
    EXPECT_FALSE(tab->current_id.has_value());
    EXPECT_EQ(child<AmountField>(*tab, "tarif_transport")->money(), Money::of(Decimal(80)));
}

// Here the database refuses the row, not the save function's own check. That is unexpected, so it
// is logged once and shown as critical, where a missing name gives only a warning.
TEST_F(ToolkitRefTab, AConstraintFailureIsLoggedOnceAndStoresNothing) {
    type_new(QStringLiteral("Agdal"), QStringLiteral("10"));  // the name is unique
    ref_view(*tab).btn_save->click();

    EXPECT_EQ(log.lines().size(), 1);
    EXPECT_TRUE(log.lines().front().startsWith(QStringLiteral("Erreur inattendue : ")));
    EXPECT_EQ(prompts.count(PromptKind::Critical), 1);
    EXPECT_EQ(prompts.count(PromptKind::Warn), 0);
    EXPECT_EQ(stored().size(), 2u);
    EXPECT_FALSE(tab->current_id.has_value());
    EXPECT_EQ(text("nom_fr")->text(), QStringLiteral("Agdal"));
}

TEST_F(ToolkitRefTab, ARefreshAfterARefusedNewRowDoesNotRebindTheFormToAnotherRow) {
    const std::int64_t agdal = id_of(QStringLiteral("Agdal"));
    // Binds the form to Agdal first, so that there is an earlier row the refresh could wrongly
    // return to.
    ref_view(*tab).table->select_id(agdal);
    ASSERT_EQ(tab->current_id, agdal);

    type_new(QStringLiteral("Hay Riad"), QStringLiteral("75"));  // New, then a name already taken
    ref_view(*tab).btn_save->click();
    ASSERT_EQ(prompts.count(PromptKind::Critical), 1);

    // The window reloads its page when the message box closes.
    tab->refresh();
    EXPECT_FALSE(tab->current_id.has_value());
    EXPECT_EQ(text("nom_fr")->text(), QStringLiteral("Hay Riad"));
    // A selected row would load itself into the form, replacing what was typed, and the next Save
    // would then update that row.
    EXPECT_FALSE(ref_view(*tab).table->view()->selectionModel()->hasSelection());

    // The user corrects the name and saves: a new row, Agdal untouched.
    text("nom_fr")->setText(QStringLiteral("Hay Nahda"));
    ref_view(*tab).btn_save->click();
    // In order of creation: the two districts from the set-up, then the corrected one. Had the
    // form been bound to Agdal again, rows[0] would carry the new name and there would be only two
    // rows.
    const auto rows = stored();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].nom_fr, QStringLiteral("Agdal"));
    EXPECT_EQ(rows[2].nom_fr, QStringLiteral("Hay Nahda"));
    EXPECT_EQ(tab->current_id, rows[2].id);
}

TEST_F(ToolkitRefTab, ASavedRowHiddenByTheFilterStillBindsTheForm) {
    // With this filter the saved row never appears in the table, so it cannot be selected there.
    // The form has to be bound by the id that the save returned.
    ref_view(*tab).table->search()->setText(QStringLiteral("Agdal"));
    type_new(QStringLiteral("Souissi"), QStringLiteral("0"));
    ref_view(*tab).btn_save->click();
    const std::int64_t id = id_of(QStringLiteral("Souissi"));
    EXPECT_EQ(tab->current_id, id);
    ref_view(*tab).btn_save->click();  // an update, not a second row
    EXPECT_EQ(stored().size(), 3u);
    EXPECT_TRUE(prompts.calls().empty());
}

TEST_F(ToolkitRefTab, AFailedListingLeavesTheTableAndShowsTheError) {
    // The tab calls whatever function is stored here at each refresh, so a test can swap the
    // listing while the tab is alive.
    tab->load_rows = [](db::Session&) -> std::vector<TableRow> {
        throw std::runtime_error("lecture impossible");
    };
    tab->refresh();
    // The two rows read earlier stay in place: a listing that fails must not look like an empty
    // table.
    EXPECT_EQ(ref_view(*tab).table->model()->rowCount(), 2);
    EXPECT_EQ(prompts.count(PromptKind::Critical), 1);
    EXPECT_EQ(log.lines().size(), 1);
    EXPECT_TRUE(log.lines().front().startsWith(QStringLiteral("Erreur de lecture : lecture impossible")));

    // The counterpart: a listing that succeeds with no rows does empty the table.
    tab->load_rows = [](db::Session&) { return std::vector<TableRow>{}; };
    tab->refresh();
    EXPECT_EQ(ref_view(*tab).table->model()->rowCount(), 0);
}

// The tab's slots end at their own boundary: a required read that failed inside the loader (and
// was shown there) stops the selection silently; a failure of any other kind is shown once.
TEST_F(ToolkitRefTab, AFailureWhileLoadingTheSelectedRowStaysInsideTheTab) {
    // QueryFailed means the error was already shown where the read failed, so no further box is
    // due. The thrown 42 is not a standard exception, so only a handler that catches everything
    // can stop it, and it gets one box.
    struct Case {
        const char* name;
        std::function<void()> raise;
        int boxes;
    };
    const Case cases[] = {
        {"required read failed", [] { throw QueryFailed("lecture impossible"); }, 0},
        {"unknown kind", [] { throw 42; }, 1},
    };
    const std::int64_t agdal = id_of(QStringLiteral("Agdal"));
    const std::int64_t riad = id_of(QStringLiteral("Hay Riad"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the previous case recorded, so that the counts below belong to this case
        // alone.
        prompts.reset();
        // Done while the real loader is in place, so that the form is bound to a row before the
        // failing one is tried.
        ref_view(*tab).table->select_id(agdal);
        ASSERT_EQ(tab->current_id, agdal);
        // The return is there for the lambda's type; raise throws in both cases. The case is
        // captured by reference, and the real loader is put back before the loop moves on.
        tab->load_item = [&c](db::Session&, std::int64_t) -> QVariantMap {
            c.raise();
            return {};
        };
        ref_view(*tab).table->select_id(riad);  // a failure escaping the slot would end the test program here
        EXPECT_EQ(prompts.count(PromptKind::Critical), c.boxes);
        // Counts prompts of every kind, so a warning shown in place of the critical box would be
        // caught too.
        EXPECT_EQ(prompts.calls().size(), static_cast<std::size_t>(c.boxes));
        EXPECT_EQ(tab->current_id, agdal);  // not bound to a row it could not read
        EXPECT_EQ(text("nom_fr")->text(), QStringLiteral("Agdal"));
        tab->load_item = district;
    }
}

class ToolkitRefTabKinds : public darsova::testing::DatabaseTest {
  protected:
    darsova::ui::components::AppContext ctx;  // outlives the tabs the tests make
    // Builds a tab that needs no table: two fixed rows, and a loader that gives 12 places for row
    // 1, 650 for row 2 and mode B for both. The save function just hands the id back, so only the
    // form's own behaviour is under test.
    std::unique_ptr<RefTab> make(std::vector<Field> fields, bool can_edit = true,
                                 std::vector<QPushButton*> extra = {}) {
        auto tab = std::make_unique<RefTab>(
            ctx, QStringList{QStringLiteral("Nom")}, std::move(fields),
            [](db::Session&) {
                return std::vector<TableRow>{{1, {"un"}}, {2, {"deux"}}};
            },
            [](db::Session&, std::int64_t id) {
                return QVariantMap{{QStringLiteral("places"), id == 1 ? 12 : 650},
                                   {QStringLiteral("mode"), QStringLiteral("B")}};
            },
            [](db::Session&, std::optional<std::int64_t> id, const FieldValues&) { return id; }, can_edit,
            extra);
        // Building the tab reads nothing, so the rows appear only after this call.
        tab->refresh();
        return tab;
    }
    // Fixes today at 1 September 2025, the value a date field shows when its default is no date.
    clock::FixedClock at{QDateTime(QDate(2025, 9, 1), QTime(9, 0))};
};

TEST_F(ToolkitRefTabKinds, EachKindShowsItsDefaultAndGivesItsValue) {
    // After the key, label and kind come the required flag, the function giving a combo's choices,
    // the lowest and highest number, and the default.
    auto tab = make({
        {"places", "Places", "int", false, {}, 1, 500},
        {"jour", "Jour", "int", false, {}, 1, 28, 5},
        {"tarif", "Tarif", "money"},
        {"debut", "Début", "date", false, {}, 0, 1000000, QStringLiteral("pas une date")},
        {"mode", "Mode", "combo", false,
         [](db::Session&) {
             // Choices come from a function that receives a session, so a real tab can read them
             // from the database.
             return std::vector<ComboItem>{{QStringLiteral("A"), QStringLiteral("A")},
                                           {QStringLiteral("B"), QStringLiteral("B")}};
         }},
        {"vide", "Vide", "combo"},
        {"actif", "Actif", "bool", false, {}, 0, 1000000, false},
        {"code", "Code", "couleur", false, {}, 0, 1000000, 42},
    });
    const FieldValues v = tab->data();
    EXPECT_EQ(v["places"], QVariant(1));  // 0 lies below the range
    EXPECT_EQ(v["jour"], QVariant(5));
    EXPECT_EQ(v["tarif"], QVariant(QStringLiteral("0.00")));
    // "pas une date" cannot be read as a date, so the field shows the fixed clock's day.
    EXPECT_EQ(v["debut"], QVariant(QDate(2025, 9, 1)));
    EXPECT_EQ(v["mode"], QVariant(QStringLiteral("A")));
    // A combo without choices gives an invalid value, but its key stays in the result, as the list
    // of keys below shows.
    EXPECT_FALSE(v["vide"].isValid());
    EXPECT_EQ(v["actif"], QVariant(false));
    // An unknown kind becomes a plain text field, so the number 42 comes back as the text "42".
    EXPECT_EQ(v["code"], QVariant(QStringLiteral("42")));
    EXPECT_EQ(v.keys(), (QStringList{"places", "jour", "tarif", "debut", "mode", "vide", "actif", "code"}));

    // A stored row lacking the check box's key shows it ticked.
    ref_view(*tab).table->select_id(1);
    EXPECT_EQ(tab->data()["places"], QVariant(12));
    EXPECT_EQ(tab->data()["mode"], QVariant(QStringLiteral("B")));
    // The loader gives no such key. The field's own default of false applies to a new row only, so
    // it is not used here.
    EXPECT_EQ(tab->data()["actif"], QVariant(true));
    EXPECT_EQ(tab->current_id, 1);
}

// A stored number beyond the field's usual range is shown and given as it is; a new row gets the
// usual range back.
TEST_F(ToolkitRefTabKinds, AStoredNumberBeyondTheRangeIsKeptAsItIs) {
    auto tab = make({{"places", "Places", "int", false, {}, 1, 500}});
    auto* box = child<QSpinBox>(*tab, "places");
    // Row 2 holds 650 against a maximum of 500. A spin box cuts a value down to its range, so
    // without widening it the form would show 500 and the next Save would store that.
    ref_view(*tab).table->select_id(2);
    EXPECT_EQ(box->value(), 650);
    EXPECT_EQ(tab->data()["places"], QVariant(650));
    ref_view(*tab).table->select_id(1);
    EXPECT_EQ(tab->data()["places"], QVariant(12));
    ref_view(*tab).table->select_id(2);
    // Follows a row that widened the range, so the checks below show that New brings the maximum
    // back to 500 and the value to the minimum of 1.
    ref_view(*tab).btn_new->click();
    EXPECT_EQ(box->maximum(), 500);
    EXPECT_EQ(tab->data()["places"], QVariant(1));
}

// Built without reading: the table is read by the first refresh.
TEST_F(ToolkitRefTabKinds, ConstructionReadsNothing) {
    int reads = 0;
    // Built directly and not through make, which refreshes the tab before handing it over.
    RefTab tab(
        ctx, QStringList{QStringLiteral("Nom")}, {{"places", "Places", "int"}},
        [&reads](db::Session&) {
            ++reads;
            return std::vector<TableRow>{{1, {"un"}}};
        },
        [](db::Session&, std::int64_t) { return QVariantMap{}; },
        [](db::Session&, std::optional<std::int64_t> id, const FieldValues&) { return id; }, true);
    EXPECT_EQ(reads, 0);
    EXPECT_EQ(ref_view(tab).table->model()->rowCount(), 0);
    tab.refresh();
    EXPECT_EQ(reads, 1);
    EXPECT_EQ(ref_view(tab).table->model()->rowCount(), 1);
}

TEST_F(ToolkitRefTabKinds, WithoutTheRightToEditOnlyTheButtonsAreDisabled) {
    // Created without a parent; the tab takes it into its own widgets, as the last check shows,
    // and so deletes it with itself.
    auto* extra = new QPushButton(QStringLiteral("Activer"));
    auto tab = make({{"places", "Places", "int"}}, false, {extra});
    EXPECT_FALSE(ref_view(*tab).btn_new->isEnabled());
    EXPECT_FALSE(ref_view(*tab).btn_save->isEnabled());
    // The fields stay enabled so that the values can still be read; what is blocked is starting a
    // new row and saving.
    EXPECT_TRUE(child<QWidget>(*tab, "places")->isEnabled());
    // The tab leaves extra buttons as they were given, so whoever adds one decides whether it is
    // enabled.
    EXPECT_TRUE(extra->isEnabled());
    EXPECT_TRUE(tab->isAncestorOf(extra));
}

}  // namespace
