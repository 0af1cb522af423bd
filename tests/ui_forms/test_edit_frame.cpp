// Every dialog and tab that edits a stored record, opened on one and saved without a change:
// no stored row may differ afterwards and no audit record may be written. A form that sends what
// it never showed, or writes a record back as it read it, fails here.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <functional>
#include <map>
#include <memory>

#include "darsova/config.h"
#include "darsova/database/base.h"
#include "darsova/i18n/translation.h"
#include "darsova/services/assessments/evaluations.h"
#include "darsova/services/expenses/expenses.h"
#include "darsova/services/expenses/reads.h"
#include "darsova/services/pedagogy/timetable.h"
#include "darsova/services/security/access_control.h"
#include "darsova/services/settings/settings.h"
#include "darsova/services/staff/staff.h"
#include "darsova/services/teacher_pay/modes.h"
#include "darsova/services/teacher_pay/pay_months.h"
#include "darsova/ui/components/form_state.h"
#include "darsova/ui/components/ref_tab.h"
#include "darsova/ui/components/scripted_prompts.h"
#include "darsova/ui/modules/assessments/evaluation_dialog.h"
#include "darsova/ui/modules/drivers/driver_form.h"
#include "darsova/ui/modules/drivers/permit_dialog.h"
#include "darsova/ui/modules/expenses/categories_dialog.h"
#include "darsova/ui/modules/expenses/expense_form.h"
#include "darsova/ui/modules/groups/group_details_dialog.h"
#include "darsova/ui/modules/parents/parent_form.h"
#include "darsova/ui/modules/payroll/teacher_pay_tab.h"
#include "darsova/ui/modules/pedagogy/reference_tabs.h"
#include "darsova/ui/modules/settings/alerts_tab.h"
#include "darsova/ui/modules/settings/backup_tab.h"
#include "darsova/ui/modules/settings/centre_tab.h"
#include "darsova/ui/modules/settings/payments_tab.h"
#include "darsova/ui/modules/staff/staff_form.h"
#include "darsova/ui/modules/students/student_form.h"
#include "darsova/ui/modules/teachers/teacher_form.h"
#include "darsova/ui/modules/timetable/session_form.h"
#include "darsova/ui/modules/transport/assignment_dialog.h"
#include "darsova/ui/modules/transport/group_form.h"
#include "darsova/ui/modules/transport/vehicle_form.h"
#include "darsova/ui/modules/users/role_dialog.h"
#include "darsova/ui/modules/users/user_dialog.h"
#include "services/test_transport_fixture.h"
#include "support/actors.h"
#include "support/screens/named_child.h"
#include "support/screens/ref_tab_view.h"
#include "support/screens/screen_app.h"
#include "ui_payroll/pay_tab_view.h"

namespace darsova::testing::edit_frame {
namespace {

// Runs edit screens offscreen against a test database and compares text dumps of its tables taken
// around the press of Save. Each case is a closure in two stages: the first stores or alters a
// record, the second opens the screen, saves and hands the widget back. The loop at the end of
// each test takes the first dump between the stages, so writes made while preparing a record are
// not charged to the screen. One ScriptedPrompts per test answers and counts the message boxes,
// and is reset before each case. Cases of a test share one database and run in list order, so
// later ones see the records of earlier ones.
[[maybe_unused]] const auto* const registered = install_offscreen_app("test_ui_forms");

using ui::components::AppContext;
using ui::components::ScriptedPrompts;
namespace ui_ = darsova::ui;

// Every row of every table, as text, by table.
using Contents = std::map<QString, QStringList>;

// Adds to the transport fixture the builders for school, expense, staff and parent records, and
// the dump both tests compare. The builders save through the services with an actor holding every
// permission, except parent(), which inserts its model directly, and role_id(), which only looks
// up a stored row.
class EditFrameTest : public transport::TransportTest {
  protected:
    // Returns the context by value. Each test keeps one copy in a local that the cases capture by
    // reference, so that local has to outlive the screens built on it.
    AppContext context() { return {actor_with(every_permission()), year_id}; }

    // Reads the table list from SQLite's own catalogue instead of a fixed list, so a newly added
    // table is covered without a change here. Rows are kept in the order SQLite returns them and
    // are later compared by position.
    Contents contents() {
        return read([](db::Session& s) {
            QStringList tables;
            // The catalogue also lists views, indexes and triggers; the type filter keeps tables
            // only. SQLite's internal sqlite_sequence counts as a table there, so where it exists
            // an insert that is deleted again can still show up as a difference.
            auto names =
                s.prepare(std::string("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"));
            while (names.step()) tables << names.column_text(0);
            Contents out;
            for (const QString& table : tables) {
                // An identifier cannot be a bound parameter, so the table name goes into the text,
                // in double quotes to keep names that are SQL keywords valid.
                auto rows = s.prepare(QStringLiteral("SELECT * FROM \"%1\"").arg(table));
                // Indexing creates the entry even when the table has no rows. Without it an empty
                // table would be absent from the map, and at() on it would throw.
                QStringList& lines = out[table];
                while (rows.step()) {
                    QStringList cells;
                    // Null gets a marker of its own, so a form that turns a null into an empty
                    // text is caught. A row holding 1, null and an empty text becomes "1|<null>|";
                    // after such a save it would read "1||".
                    for (int c = 0; c < rows.column_count(); ++c)
                        cells << (rows.is_null(c) ? QStringLiteral("<null>") : rows.column_text(c));
                    lines << cells.join(u'|');
                }
            }
            return out;
        });
    }

    // The names of the tables whose rows differ.
    static QStringList differing(const Contents& before, const Contents& after) {
        // Walks the tables of `after` only. A table missing from `before` counts as differing even
        // when it is empty; otherwise the row lists must match in length, order and text.
        QStringList out;
        for (const auto& [table, rows] : after) {
            const auto it = before.find(table);
            if (it == before.end() || it->second != rows) out << table;
        }
        return out;
    }

    // ---- Stored records ----------------------------------------------------------------------

    Id school_group() {
        // The level and the subject are paired before the group is made on that same pair, with a
        // new teacher and the fixture's year.
        const Id l = level(), m = subject();
        pair(l, {m});
        return group(year_id, l, m, teacher());
    }

    // Stores one session from 14:00 to 16:00, over the period 2 September 2024 to 30 June 2025,
    // and returns the identifier the service gave it.
    Id session(Id group_id, Id room_id) {
        return write([&](db::Session& s) {
            return services::pedagogy::save_session(s, actor_with(every_permission()), group_id, room_id, 2,
                                                    QTime(14, 0), QTime(16, 0), QDate(2024, 9, 2),
                                                    QDate(2025, 6, 30))
                .id;
        });
    }

    // Stores an evaluation of the given group through the service. The group must exist already,
    // which is why both tests make theirs before building the case list.
    Id evaluation(Id group_id) {
        return write([&](db::Session& s) {
            return services::assessments::save_evaluation(s, actor_with(every_permission()), group_id,
                                                          QStringLiteral("Contrôle 1"), QDate(2024, 9, 20))
                .id;
        });
    }

    // Files the expense under the first category on offer, so at least one category has to be
    // stored beforehand. Beneficiary and description are filled in so that a form dropping either
    // of them changes the row.
    Id expense() {
        return write([&](db::Session& s) {
            namespace es = services::expenses;
            es::ExpenseData d;
            d.categorie_id = services::expenses::reads::category_choices(s, true, true).at(0).id;
            d.date_depense = QDate(2024, 9, 15);
            d.montant = Money(250);
            d.beneficiaire = QStringLiteral("Lydec");
            d.description = QStringLiteral("Facture de septembre");
            return es::save_expense(s, actor_with(every_permission()), d).id;
        });
    }

    // The category is a parameter because StaffForm takes it too: callers pass the same string to
    // this builder and to the form.
    Id staff(const QString& category) {
        return write([&](db::Session& s) {
            services::staff::StaffData d;
            d.categorie = category;
            d.salaire_mensuel = Money(3000);
            d.nom = QStringLiteral("Alaoui");
            d.prenom = QStringLiteral("Said");
            d.telephone = QStringLiteral("0612345678");
            d.date_debut = QDate(2024, 9, 1);
            return services::staff::save_staff(s, actor_with(every_permission()), d).id;
        });
    }

    // Inserts the model without going through a service; db::insert fills in p.id, which is why it
    // is read only afterwards. The code is the counter padded to six digits: the first call gives
    // PAR-000001, the second PAR-000002, so parents made in one test never share a code.
    Id parent() {
        return write([&](db::Session& s) {
            models::Parent p;
            p.code = QStringLiteral("PAR-%1").arg(++parents_, 6, 10, QLatin1Char('0'));
            p.nom = QStringLiteral("Berrada");
            p.prenom = QStringLiteral("Nadia");
            p.telephone = QStringLiteral("0600000001");
            p.informations = QStringLiteral("Préfère les appels le soir");
            db::insert(s, p);
            return p.id;
        });
    }

    // A teacher as the form expects one, paid by the month (the pay mode is required there).
    Id paid_teacher(const QString& nom) {
        // The teacher is written first because the pay mode refers to its identifier. The mode is
        // monthly, 3000, in force from 1 September 2024.
        const Id id = teacher(nom);
        write([&](db::Session& s) {
            services::teacher_pay::save_pay_mode(s, actor_with(every_permission()), id,
                                                 QString::fromLatin1(pay_mode::MENSUEL), Money(3000),
                                                 QDate(2024, 9, 1));
        });
        return id;
    }

    // The code must belong to a stored role: the looked-up value is dereferenced without a check.
    Id role_id(const char* code) {
        return read([&](db::Session& s) {
            return *s.scalar<long long>("SELECT id FROM \"ROLES\" WHERE code = ?", QString::fromLatin1(code));
        });
    }

    // Counts the parents made by this fixture object. GoogleTest builds a new fixture for each
    // test, so the numbering starts again at 1 in each.
    int parents_ = 0;

    // Stores a name and a yes to the transport question and to each staff category, so the centre
    // tab opens with its questions answered. The second test relies on these being yes: it
    // switches them to no, and any of them written despite the refusal then shows as a changed
    // row.
    void answered_centre() {
        write([&](db::Session& s) {
            namespace settings = services::settings;
            const auto a = actor_with(every_permission());
            settings::save_centre_info(s, a, {{QStringLiteral("nom"), QStringLiteral("Centre Atlas")}});
            settings::save_transport_choice(s, a, true);
            std::vector<std::pair<QString, bool>> presence;
            // Goes through STAFF_KEYS rather than naming categories, so a key added there is
            // answered here as well.
            for (const auto& k : settings::STAFF_KEYS)
                presence.emplace_back(QString::fromLatin1(k.category), true);
            settings::save_staff_presence(s, a, presence);
        });
    }
};

// Presses the Save of a dialog's bar (the theme's "Primary") and expects the dialog accepted.
std::shared_ptr<QWidget> saved(std::shared_ptr<QDialog> dialog) {
    // The dialog is never run with exec(): click() calls the save slot directly and result() then
    // holds what the dialog set on closing. The pointer is returned so that the caller decides how
    // long the dialog lives.
    auto* save = dialog->findChild<QPushButton*>(QStringLiteral("Primary"));
    EXPECT_NE(save, nullptr);
    if (!save) return dialog;
    // click() does nothing on a disabled button. Checking first makes the failure point at the
    // button and not only at the missing result.
    EXPECT_TRUE(save->isEnabled());
    save->click();
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    return dialog;
}

// A reference tab's first row, selected and saved unchanged.
void save_first_row(ui_::components::RefTab& tab) {
    // The order matters: refresh() fills the table, selecting a row loads it into the form and
    // sets current_id, and only then is there a record to save. An empty table leaves current_id
    // unset and fails the next check.
    tab.refresh();
    ref_view(tab).table->view()->selectRow(0);
    EXPECT_TRUE(tab.current_id.has_value());
    EXPECT_TRUE(ref_view(tab).btn_save->isEnabled());
    ref_view(tab).btn_save->click();
}
// Takes ownership of the bare pointer before doing anything else. The tab must have no Qt parent,
// or it would be deleted twice.
std::shared_ptr<QWidget> saved_first_row(ui_::components::RefTab* raw) {
    std::shared_ptr<QWidget> tab(raw);
    save_first_row(*raw);
    return tab;
}

// One edit screen: `store` writes the record it edits and returns what opens the screen on it and
// saves it unchanged (the screen is held until the contents are compared).
using OpenAndSave = std::function<std::shared_ptr<QWidget>()>;
struct EditCase {
    const char* name;
    std::function<OpenAndSave()> store;
};

// The common case: a dialog built on (context, the record's identifier).
template <class Form>
EditCase dialog_on(const char* name, AppContext& ctx, std::function<Id()> store) {
    // The context is captured by reference, so it must outlive the case, while the builder is
    // copied because the parameter is gone once this function returns. The record is created when
    // the case runs, not when the list is built.
    return {name, [&ctx, store]() -> OpenAndSave {
                const Id id = store();
                return [&ctx, id] { return saved(std::make_shared<Form>(ctx, id)); };
            }};
}

// Building the list opens no screen and runs no store; that happens in the loop at the end. The
// school group, the room and the centre's answers are written up front because several cases share
// them.
TEST_F(EditFrameTest, EveryEditScreenSavedUnchangedChangesNoRowAndWritesNoAudit) {
    ScriptedPrompts prompts;
    actor = actor_with(every_permission());  // the builders' actor
    auto ctx = context();
    const Id grp = school_group();
    const Id salle = room(QStringLiteral("Salle 7"));
    answered_centre();
    using std::make_shared;
    std::vector<EditCase> cases = {
        dialog_on<ui_::transport::VehicleForm>("vehicle", ctx, [&] { return vehicle(24); }),
        dialog_on<ui_::transport::GroupForm>(
            "transport group", ctx, [&] { return transport_group(district_a, 18, QStringLiteral("275")); }),
        dialog_on<ui_::transport::AssignDialog>("driver and vehicle of a transport group", ctx,
                                                [&] { return transport_group(district_b, 12); }),
        dialog_on<ui_::drivers::DriverForm>("driver", ctx, [&] { return driver(QStringLiteral("Idrissi")); }),
        {"driving licence",
         [&]() -> OpenAndSave {
             // PermitDialog takes the driver's identifier as well as the permit's, so dialog_on,
             // which passes a single one, does not fit.
             const Id d = driver(QStringLiteral("Kettani"));
             auto data = permit_data(QStringLiteral("P-77"));
             data.expires = QDate(2030, 1, 1);
             const Id p = permit(d, data);
             // The identifiers are copied because they are locals of the outer closure, gone by
             // the time this one runs. The context is a local of the test and can stay a
             // reference.
             return [&, d, p] { return saved(make_shared<ui_::drivers::PermitDialog>(ctx, d, p)); };
         }},
        dialog_on<ui_::students::StudentForm>("student", ctx, [&] { return student(); }),
        dialog_on<ui_::parents::ParentForm>("parent", ctx, [&] { return parent(); }),
        dialog_on<ui_::teachers::TeacherForm>("teacher", ctx,
                                              [&] { return paid_teacher(QStringLiteral("Fassi")); }),
        {"school group's room, fee and remarks",
         [&]() -> OpenAndSave {
             // Nothing to store, as the group was made before the list. It is read when the dialog
             // opens because the dialog takes the whole model, not an identifier; the room made
             // above is the only choice handed in.
             return [&] {
                 const auto g = row<models::GroupeScolaire>(grp);
                 return saved(make_shared<ui_::groups::GroupDetailsDialog>(
                     ctx, g,
                     std::vector<ui_::components::ComboItem>{
                         {QStringLiteral("Salle 7"), QVariant::fromValue<qlonglong>(salle)}}));
             };
         }},
        dialog_on<ui_::timetable::SessionForm>("weekly session", ctx, [&] { return session(grp, salle); }),
        {"evaluation",
         [&]() -> OpenAndSave {
             const Id id = evaluation(grp);
             return [&, id] {
                 return saved(make_shared<ui_::assessments::EvaluationDialog>(ctx, std::nullopt, id));
             };
         }},
        dialog_on<ui_::expenses::ExpenseForm>("expense", ctx, [&] { return expense(); }),
        {"salaried staff",
         [&]() -> OpenAndSave {
             // One variable feeds both the builder and the form, so the record is opened under the
             // category it was stored with.
             const QString category = QString::fromLatin1(models::STAFF_CATEGORIES[0]);
             const Id id = staff(category);
             return
                 [&, id, category] { return saved(make_shared<ui_::staff::StaffForm>(ctx, category, id)); };
         }},
        dialog_on<ui_::users::RoleDialog>("role", ctx, [&] { return role_id("SECRETARIAT"); }),
        dialog_on<ui_::users::UserDialog>("user", ctx, [&] { return ctx.actor.id; }),
        {"centre settings",
         [&]() -> OpenAndSave {
             // The answers were stored by answered_centre(), so the first stage is empty. A tab
             // has no accepted result to check; that the save went through is judged by the
             // enabled button here and by the absence of warnings in the loop.
             return [&] {
                 auto tab = make_shared<ui_::settings::CentreTab>(ctx);
                 tab->refresh();
                 auto* save = child<QPushButton>(*tab, "Primary");
                 EXPECT_TRUE(save->isEnabled());
                 save->click();
                 return std::shared_ptr<QWidget>(tab);
             };
         }},
        {"document alert delays",
         [&]() -> OpenAndSave {
             return [&] {
                 auto tab = make_shared<ui_::settings::AlertsTab>(ctx);
                 tab->refresh();
                 child<ui_::components::DataTable>(*tab, "alerts_table")->view()->selectRow(0);
                 // The reply has to be in place before edit() asks for it. The count of 1 that
                 // follows proves the form was really opened; without it, an edit() that returned
                 // early would change nothing and pass.
                 prompts.answer_form_defaults();
                 tab->edit();
                 EXPECT_EQ(prompts.count(ui_::components::PromptKind::QuickForm), 1);
                 return std::shared_ptr<QWidget>(tab);
             };
         }},
        {"month's pay adjustments",
         [&]() -> OpenAndSave {
             // Created before the tab below is first refreshed, so that this teacher is among
             // those whose month gets opened at that point and not during the measured part.
             const Id tid = teacher(QStringLiteral("Chraibi"));
             // The first show opens every listed teacher's month: done here, before the contents
             // are taken, with totals stored on this teacher's month for the form to propose.
             ui_::payroll::TeacherPayTab first(ctx);
             first.refresh();
             // The month is taken from the tab itself, so the adjustments land on the period the
             // second tab is expected to show. With no month selected this is an empty text.
             const QString month = first.mois().value_or(QString());
             write([&](db::Session& s) {
                 namespace tps = services::teacher_pay;
                 const auto a = actor_with(every_permission());
                 const Id p = tps::ledger.get_period(s, a, tid, month).id;
                 // Two of the three amounts differ from zero (200 and 50), so a form that proposes
                 // zeros instead of the stored totals changes the row.
                 tps::set_adjustments(s, a, p, Money(200), Money(0), Money(50));
             });
             return [&, tid] {
                 auto tab = make_shared<ui_::payroll::TeacherPayTab>(ctx);
                 tab->refresh();
                 // Selected by identifier, not by position: the list also holds teachers made by
                 // earlier steps, such as the one of the school group.
                 pay_tab_view(*tab).table->select_id(tid);
                 prompts.answer_form_defaults();
                 tab->button(QStringLiteral("payroll.adjustments"))->click();
                 EXPECT_EQ(prompts.count(ui_::components::PromptKind::QuickForm), 1);
                 return std::shared_ptr<QWidget>(tab);
             };
         }},
        {"expense category",
         [&]() -> OpenAndSave {
             return [&] {
                 auto dialog = make_shared<ui_::expenses::CategoriesDialog>(ctx);
                 auto* table = child<ui_::components::DataTable>(*dialog, "categories_table");
                 // Takes whichever category is listed first, so the table must not be empty.
                 table->select_id(table->model()->id(0));
                 prompts.answer_form_defaults();
                 child<QPushButton>(*dialog, "categories_edit")->click();
                 EXPECT_EQ(prompts.count(ui_::components::PromptKind::QuickForm), 1);
                 return std::shared_ptr<QWidget>(dialog);
             };
         }},
        {"payment modes",
         [&]() -> OpenAndSave {
             return [&] {
                 auto tab = make_shared<ui_::settings::PaymentsTab>(ctx);
                 tab->refresh();
                 // The modes are a reference tab nested in the payments tab. The outer widget is
                 // what gets returned, since it owns the nested one.
                 save_first_row(*child<ui_::components::RefTab>(*tab, "payments_modes"));
                 return std::shared_ptr<QWidget>(tab);
             };
         }},
    };
    // Tabs of settings with a Save of their own.
    cases.push_back({"backup settings", [&]() -> OpenAndSave {
                         return [&] {
                             auto tab = make_shared<ui_::settings::BackupTab>(ctx);
                             tab->refresh();
                             auto* save = child<QPushButton>(*tab, "backup_save");
                             EXPECT_TRUE(save->isEnabled());
                             save->click();
                             return std::shared_ptr<QWidget>(tab);
                         };
                     }});
    // Same tab class as the payment modes case but another button: the receipt prefix has its own
    // Save, and pressing one does not exercise the other.
    cases.push_back({"receipt numbering", [&]() -> OpenAndSave {
                         return [&] {
                             auto tab = make_shared<ui_::settings::PaymentsTab>(ctx);
                             tab->refresh();
                             auto* save = child<QPushButton>(*tab, "payments_prefix_save");
                             EXPECT_TRUE(save->isEnabled());
                             save->click();
                             return std::shared_ptr<QWidget>(tab);
                         };
                     }});
    // The reference tabs, each on its first row.
    using Tab = ui_::components::RefTab* (*)(ui_::components::AppContext&, bool, QWidget*);
    // The factories share one signature and return a bare pointer that saved_first_row() takes
    // over. Each of these tables needs at least one row by the time its case runs.
    const std::pair<const char*, Tab> reference_tabs[] = {
        {"levels", ui_::pedagogy::levels_tab},       {"cycles", ui_::pedagogy::cycles_tab},
        {"subjects", ui_::pedagogy::subjects_tab},   {"rooms", ui_::pedagogy::rooms_tab},
        {"districts", ui_::pedagogy::districts_tab},
    };
    // The closures run after this loop has ended, so the factory pointer is captured by value in
    // both stages.
    for (const auto& [name, tab] : reference_tabs)
        cases.push_back({name, [&, tab]() -> OpenAndSave {
                             return [&, tab] { return saved_first_row(tab(ctx, true, nullptr)); };
                         }});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Counts must start at zero for each case: the cases that open a quick form expect exactly
        // 1, and without the reset the second of them would find 2.
        prompts.reset();
        const OpenAndSave open_and_save = c.store();
        // Taken after the record is stored and before the screen exists, so whatever the screen
        // writes while opening counts as a change too.
        const Contents before = contents();
        const auto held = open_and_save();
        const Contents after = contents();
        const QStringList changed = differing(before, after);
        EXPECT_TRUE(changed.isEmpty()) << changed.join(u',').toStdString();
        // The audit table is part of the dump already; comparing its size as well makes the
        // failure show how many records were added.
        EXPECT_EQ(after.at(QStringLiteral("JOURNAL_AUDIT")).size(),
                  before.at(QStringLiteral("JOURNAL_AUDIT")).size());
        // Unchanged rows are not enough: a refused save leaves them alone as well. The absence of
        // warnings and critical messages is what tells a completed save from a refused one, above
        // all for the tabs, which have no result.
        EXPECT_EQ(prompts.count(ui_::components::PromptKind::Warn), 0)
            << prompts.texts(ui_::components::PromptKind::Warn).join(' ').toStdString();
        EXPECT_EQ(prompts.count(ui_::components::PromptKind::Critical), 0);
    }
}

// A stored record that lacks a required value (an import, a generated centre): whether the save
// sends the field or not, the frame refuses the whole save, names the field, and writes nothing.
// The fault: the centre tab stored its answers and said "Enregistré" over an empty centre name,
// and every dialog saved such a record unchanged without a word.
TEST_F(EditFrameTest, EveryRequiredFieldLackingInTheStoredRecordRefusesTheWholeSave) {
    ScriptedPrompts prompts;
    actor = actor_with(every_permission());
    auto ctx = context();
    const Id grp = school_group();
    answered_centre();
    using std::make_shared;
    // Writes by plain SQL, so no service check on required values stands in the way. Table and
    // column are pasted into the statement and must be literals from this test; the value and the
    // identifier are bound.
    const auto blank = [&](const char* table, const char* column, Id id, const QString& shown = {}) {
        write([&](db::Session& s) {
            s.exec(std::string("UPDATE \"") + table + "\" SET " + column + " = ? WHERE id = ?", shown, id);
        });
    };
    // Presses Save and expects the dialog still open.
    const auto refused = [](std::shared_ptr<QDialog> dialog) -> std::shared_ptr<QWidget> {
        // The counterpart of saved(). A dialog that did nothing at all is not accepted either, so
        // this check alone proves little; the loop's check on the warning shows that the save was
        // tried and refused.
        auto* save = dialog->findChild<QPushButton*>(QStringLiteral("Primary"));
        EXPECT_NE(save, nullptr);
        if (save) save->click();
        EXPECT_NE(dialog->result(), QDialog::Accepted);
        return dialog;
    };
    // The label is a translation key, not a text: the loop translates it and puts it into the
    // expected warning, so the case holds in whatever language is active.
    struct MissingCase {
        const char* name;
        const char* label;  // the field's label key, as the warning names it
        std::function<OpenAndSave()> store;
    };
    // A dialog on (context, id) over the record `make` stores, with `column` of `table` emptied.
    const auto lacking = [&]<class Form>(const char* name, const char* label, const char* table,
                                         const char* column, std::function<Id()> make) {
        // The form type appears in no parameter and cannot be deduced, hence the calls spelled
        // lacking.operator()<Form>(...). Table, column and builder are copied, as they are
        // parameters that end with the call, while the emptying happens only when the case runs,
        // before the first dump.
        return MissingCase{name, label, [&, table, column, make]() -> OpenAndSave {
                               const Id id = make();
                               blank(table, column, id);
                               return [&, id] { return refused(make_shared<Form>(ctx, id)); };
                           }};
    };
    namespace u = ui_;
    // Each case must lack one value only, because the loop expects a single warning. Most builders
    // make a new record per case; roles are stored rows that stay emptied, so the French label is
    // blanked on one role and the Arabic label on another. On the same role, the second case would
    // lack both.
    std::vector<MissingCase> cases = {
        lacking.operator()<u::transport::VehicleForm>("vehicle", "vehicles.plate", "VEHICULES",
                                                      "immatriculation", [&] { return vehicle(24); }),
        lacking.operator()<u::students::StudentForm>("student's name", "students.last_name", "ELEVES", "nom",
                                                     [&] { return student(); }),
        lacking.operator()<u::students::StudentForm>("student's first name", "students.first_name", "ELEVES",
                                                     "prenom", [&] { return student(); }),
        lacking.operator()<u::parents::ParentForm>("parent's name", "students.last_name", "PARENTS", "nom",
                                                   [&] { return parent(); }),
        lacking.operator()<u::parents::ParentForm>("parent's first name", "students.first_name", "PARENTS",
                                                   "prenom", [&] { return parent(); }),
        lacking.operator()<u::parents::ParentForm>("parent's phone", "parents.phone", "PARENTS", "telephone",
                                                   [&] { return parent(); }),
        lacking.operator()<u::teachers::TeacherForm>("teacher's name", "students.last_name", "ENSEIGNANTS",
                                                     "nom",
                                                     [&] { return paid_teacher(QStringLiteral("Fassi")); }),
        lacking.operator()<u::teachers::TeacherForm>("teacher's first name", "students.first_name",
                                                     "ENSEIGNANTS", "prenom",
                                                     [&] { return paid_teacher(QStringLiteral("Fassi")); }),
        lacking.operator()<u::teachers::TeacherForm>("teacher's phone", "students.phone", "ENSEIGNANTS",
                                                     "telephone",
                                                     [&] { return paid_teacher(QStringLiteral("Fassi")); }),
        lacking.operator()<u::drivers::DriverForm>("driver's name", "students.last_name", "CHAUFFEURS", "nom",
                                                   [&] { return driver(QStringLiteral("Idrissi")); }),
        lacking.operator()<u::drivers::DriverForm>("driver's first name", "students.first_name", "CHAUFFEURS",
                                                   "prenom",
                                                   [&] { return driver(QStringLiteral("Idrissi")); }),
        lacking.operator()<u::drivers::DriverForm>("driver's identity card", "parents.cin", "CHAUFFEURS",
                                                   "cin", [&] { return driver(QStringLiteral("Idrissi")); }),
        lacking.operator()<u::drivers::DriverForm>("driver's phone", "students.phone", "CHAUFFEURS",
                                                   "telephone",
                                                   [&] { return driver(QStringLiteral("Idrissi")); }),
        lacking.operator()<u::users::RoleDialog>("role's French label", "pedagogy.label_fr", "ROLES",
                                                 "libelle_fr", [&] { return role_id("SECRETARIAT"); }),
        lacking.operator()<u::users::RoleDialog>("role's Arabic label", "pedagogy.label_ar", "ROLES",
                                                 "libelle_ar", [&] { return role_id("COMPTABILITE"); }),
        lacking.operator()<u::users::UserDialog>("user's full name", "users.full_name", "UTILISATEURS",
                                                 "nom_complet", [&] { return ctx.actor.id; }),
    };
    // A staff member's identity card and telephone bear the mark but may stay empty.
    for (const char* column : {"nom", "prenom"}) {
        // Keyed by std::string so that lookup compares the text; const char* keys would be
        // compared by address. A column added to the loop needs its entry here, or at() throws.
        static const std::map<std::string, const char*> labels = {{"nom", "students.last_name"},
                                                                  {"prenom", "students.first_name"}};
        cases.push_back({column, labels.at(column), [&, column]() -> OpenAndSave {
                             const QString category = QString::fromLatin1(models::STAFF_CATEGORIES[0]);
                             const Id id = staff(category);
                             blank("PERSONNEL_SALARIE", column, id);
                             return [&, id, category] {
                                 return refused(make_shared<u::staff::StaffForm>(ctx, category, id));
                             };
                         }});
    }
    cases.push_back({"evaluation's title", "assessments.title_col", [&]() -> OpenAndSave {
                         const Id id = evaluation(grp);
                         blank("EVALUATIONS", "titre", id);
                         return [&, id] {
                             return refused(
                                 make_shared<u::assessments::EvaluationDialog>(ctx, std::nullopt, id));
                         };
                     }});
    // Number and categories are lacking in different ways: the number is a column that can be
    // emptied, the categories are rows of another table. Both rounds store P-78, and the first
    // round's number has been emptied before the second stores its own.
    for (const bool numero : {true, false}) {
        cases.push_back(
            {numero ? "licence's number" : "licence's categories",
             numero ? "drivers.permit_number" : "drivers.categories", [&, numero]() -> OpenAndSave {
                 const Id d = driver(QStringLiteral("Kettani"));
                 const Id p = permit(d, permit_data(QStringLiteral("P-78")));
                 if (numero)
                     blank("PERMIS_CONDUIRE", "numero", p);
                 else
                     write([&](db::Session& s) {
                         // Deleting the permit's rows is what having no category means here; the
                         // permit itself stays.
                         s.exec("DELETE FROM \"PERMIS_CATEGORIES\" WHERE permis_id = ?", p);
                     });
                 return [&, d, p] { return refused(make_shared<u::drivers::PermitDialog>(ctx, d, p)); };
             }});
    }
    // The issue's own sequence: the four answers changed, the empty name left as it is.
    cases.push_back({"centre's name", "settings.centre_name", [&]() -> OpenAndSave {
                         write([&](db::Session& s) {
                             // The row is kept with an empty value instead of being deleted, so
                             // the tab finds the setting but nothing in it.
                             s.exec("UPDATE \"PARAMETRES\" SET valeur = '' WHERE cle = 'centre.nom'");
                         });
                         return [&] {
                             auto tab = make_shared<u::settings::CentreTab>(ctx);
                             tab->refresh();
                             // The stored answers are all yes, so each no is a real change. If the
                             // tab saved its answers before refusing the name, the dumps would
                             // differ.
                             child<QRadioButton>(*tab, "transport_no")->setChecked(true);
                             // The radio buttons are found by name, built from the category in
                             // lower case followed by "_no"; a renamed button fails in child().
                             for (const auto& k : services::settings::STAFF_KEYS)
                                 child<QRadioButton>(
                                     *tab, QString::fromLatin1(k.category).toLower() + QStringLiteral("_no"))
                                     ->setChecked(true);
                             child<QPushButton>(*tab, "Primary")->click();
                             EXPECT_EQ(prompts.count(u::components::PromptKind::Info), 0);  // no "Enregistré"
                             return std::shared_ptr<QWidget>(tab);
                         };
                     }});
    cases.push_back(
        {"room's name", "pedagogy.room", [&]() -> OpenAndSave {
             const Id id = room(QStringLiteral("Salle 9"));
             blank("SALLES", "nom", id);
             return [&, id] {
                 std::shared_ptr<QWidget> tab(u::pedagogy::rooms_tab(ctx, true, nullptr));
                 // The factory returned a RefTab, held here as a QWidget for the common return
                 // type, so the cast only restores the type it was made with.
                 auto* raw = static_cast<u::components::RefTab*>(tab.get());
                 raw->refresh();
                 ref_view(*raw).table->view()->setCurrentIndex({});  // each pick below then loads its row
                 // The position of the emptied room in the table is not assumed: rows are selected
                 // one after the other until the tab reports the wanted identifier. If none
                 // matches, the loop ends at the last row and the check after it fails.
                 for (int r = 0;
                      r < ref_view(*raw).table->view()->model()->rowCount() && raw->current_id != id; ++r)
                     ref_view(*raw).table->view()->selectRow(r);
                 EXPECT_EQ(raw->current_id, id);
                 ref_view(*raw).btn_save->click();
                 return tab;
             };
         }});
    // A field left as stored is checked even when another one is changed and sent.
    cases.push_back(
        {"vehicle with its brand changed", "vehicles.plate", [&]() -> OpenAndSave {
             const Id id = vehicle(30);
             // Two spaces instead of an empty value: a check for emptiness that does not trim
             // would let this plate through.
             blank("VEHICULES", "immatriculation", id, QStringLiteral("  "));  // blanks only
             return [&, id] {
                 auto form = make_shared<u::transport::VehicleForm>(ctx, id);
                 // Gives the form something to send, while the plate is left untouched. The
                 // refusal must then come from a field outside the change, and the new brand must
                 // not be stored either.
                 form->findChild<QLineEdit*>(QStringLiteral("marque"))->setText(QStringLiteral("Iveco"));
                 return refused(form);
             };
         }});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        prompts.reset();
        const OpenAndSave open_and_save = c.store();
        const Contents before = contents();
        const auto held = open_and_save();
        // Audit records need no check of their own here, since the audit table is one of the
        // tables dumped.
        const QStringList changed = differing(before, contents());
        EXPECT_TRUE(changed.isEmpty()) << changed.join(u',').toStdString();
        // Compares the whole list, so a second warning fails as much as a missing one. For the
        // "vehicle" case the only text allowed is the required-field message with the translation
        // of vehicles.plate in it.
        EXPECT_EQ(
            prompts.texts(u::components::PromptKind::Warn),
            QStringList{i18n::tr("errors.field_required", {{QStringLiteral("field"), i18n::tr(c.label)}})});
        // The cursor waits in the field named, which shows nothing.
        const QWidget* focused = held ? held->focusWidget() : nullptr;
        // focusWidget() gives the child that last asked for the focus, even in a window never
        // shown, so this works offscreen. ASSERT is used because the pointer is dereferenced next;
        // a failure here ends the test and skips the remaining cases.
        ASSERT_NE(focused, nullptr);
        // Trimmed because one case stores blanks only: the field then shows two spaces and must
        // still count as empty.
        EXPECT_TRUE(u::components::shown_value(focused).toString().trimmed().isEmpty())
            << focused->objectName().toStdString();
    }
}

}  // namespace
}  // namespace darsova::testing::edit_frame
