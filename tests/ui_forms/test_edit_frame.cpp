// Every dialog and tab that edits a stored record, opened on one and saved without a change:
// no stored row may differ afterwards and no audit record may be written. A form that sends what
// it never showed, or writes a record back as it read it, fails here.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QPushButton>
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
#include "darsova/services/teacher_pay/pay_months.h"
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
#include "support/screens/screen_app.h"

namespace darsova::testing::edit_frame {
namespace {

[[maybe_unused]] const auto* const registered = install_offscreen_app("test_ui_forms");

using ui::components::AppContext;
using ui::components::ScriptedPrompts;
namespace ui_ = darsova::ui;

// Every row of every table, as text, by table.
using Contents = std::map<QString, QStringList>;

class EditFrameTest : public transport::TransportTest {
  protected:
    AppContext context() { return {actor_with(every_permission()), year_id}; }

    Contents contents() {
        return read([](db::Session& s) {
            QStringList tables;
            auto names =
                s.prepare(std::string("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"));
            while (names.step()) tables << names.column_text(0);
            Contents out;
            for (const QString& table : tables) {
                auto rows = s.prepare(QStringLiteral("SELECT * FROM \"%1\"").arg(table));
                QStringList& lines = out[table];
                while (rows.step()) {
                    QStringList cells;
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
        QStringList out;
        for (const auto& [table, rows] : after) {
            const auto it = before.find(table);
            if (it == before.end() || it->second != rows) out << table;
        }
        return out;
    }

    // ---- Stored records ----------------------------------------------------------------------

    Id school_group() {
        const Id l = level(), m = subject();
        pair(l, {m});
        return group(year_id, l, m, teacher());
    }

    Id session(Id group_id, Id room_id) {
        return write([&](db::Session& s) {
            return services::pedagogy::save_session(s, actor_with(every_permission()), group_id, room_id, 2,
                                                    QTime(14, 0), QTime(16, 0), QDate(2024, 9, 2),
                                                    QDate(2025, 6, 30))
                .id;
        });
    }

    Id evaluation(Id group_id) {
        return write([&](db::Session& s) {
            return services::assessments::save_evaluation(s, actor_with(every_permission()), group_id,
                                                          QStringLiteral("Contrôle 1"), QDate(2024, 9, 20))
                .id;
        });
    }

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

    Id parent() {
        return write([&](db::Session& s) {
            models::Parent p;
            p.code = QStringLiteral("PAR-000001");
            p.nom = QStringLiteral("Berrada");
            p.prenom = QStringLiteral("Nadia");
            p.telephone = QStringLiteral("0600000001");
            p.informations = QStringLiteral("Préfère les appels le soir");
            db::insert(s, p);
            return p.id;
        });
    }

    Id role_id(const char* code) {
        return read([&](db::Session& s) {
            return *s.scalar<long long>("SELECT id FROM \"ROLES\" WHERE code = ?", QString::fromLatin1(code));
        });
    }

    void answered_centre() {
        write([&](db::Session& s) {
            namespace ss = services::settings;
            const auto a = actor_with(every_permission());
            ss::save_centre_info(s, a, {{QStringLiteral("nom"), QStringLiteral("Centre Atlas")}});
            ss::save_transport_choice(s, a, true);
            std::vector<std::pair<QString, bool>> presence;
            for (const auto& k : ss::STAFF_KEYS) presence.emplace_back(QString::fromLatin1(k.category), true);
            ss::save_staff_presence(s, a, presence);
        });
    }
};

// Presses the Save of a dialog's bar (the theme's "Primary") and expects the dialog accepted.
std::shared_ptr<QWidget> saved(std::shared_ptr<QDialog> dialog) {
    auto* save = dialog->findChild<QPushButton*>(QStringLiteral("Primary"));
    EXPECT_NE(save, nullptr);
    if (!save) return dialog;
    EXPECT_TRUE(save->isEnabled());
    save->click();
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    return dialog;
}

// A reference tab's first row, selected and saved unchanged.
void save_first_row(ui_::components::RefTab& tab) {
    tab.refresh();
    tab.table->view->selectRow(0);
    EXPECT_TRUE(tab.current_id.has_value());
    EXPECT_TRUE(tab.btn_save->isEnabled());
    tab.btn_save->click();
}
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
    return {name, [&ctx, store]() -> OpenAndSave {
                const Id id = store();
                return [&ctx, id] { return saved(std::make_shared<Form>(ctx, id)); };
            }};
}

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
             const Id d = driver(QStringLiteral("Kettani"));
             auto data = permit_data(QStringLiteral("P-77"));
             data.expires = QDate(2030, 1, 1);
             const Id p = permit(d, data);
             return [&, d, p] { return saved(make_shared<ui_::drivers::PermitDialog>(ctx, d, p)); };
         }},
        dialog_on<ui_::students::StudentForm>("student", ctx, [&] { return student(); }),
        dialog_on<ui_::parents::ParentForm>("parent", ctx, [&] { return parent(); }),
        dialog_on<ui_::teachers::TeacherForm>("teacher", ctx,
                                              [&] { return teacher(QStringLiteral("Fassi")); }),
        {"school group's room, fee and remarks",
         [&]() -> OpenAndSave {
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
             const QString category = QString::fromLatin1(models::STAFF_CATEGORIES[0]);
             const Id id = staff(category);
             return
                 [&, id, category] { return saved(make_shared<ui_::staff::StaffForm>(ctx, category, id)); };
         }},
        dialog_on<ui_::users::RoleDialog>("role", ctx, [&] { return role_id("SECRETARIAT"); }),
        dialog_on<ui_::users::UserDialog>("user", ctx, [&] { return ctx.actor.id; }),
        {"centre settings",
         [&]() -> OpenAndSave {
             return [&] {
                 auto tab = make_shared<ui_::settings::CentreTab>(ctx);
                 tab->refresh();
                 EXPECT_TRUE(tab->btn_save->isEnabled());
                 tab->btn_save->click();
                 return std::shared_ptr<QWidget>(tab);
             };
         }},
        {"document alert delays",
         [&]() -> OpenAndSave {
             return [&] {
                 auto tab = make_shared<ui_::settings::AlertsTab>(ctx);
                 tab->refresh();
                 tab->table->view->selectRow(0);
                 prompts.answer_form_defaults();
                 tab->edit();
                 EXPECT_EQ(prompts.count(ui_::components::PromptKind::QuickForm), 1);
                 return std::shared_ptr<QWidget>(tab);
             };
         }},
        {"month's pay adjustments",
         [&]() -> OpenAndSave {
             const Id tid = teacher(QStringLiteral("Chraibi"));
             // The first show opens every listed teacher's month: done here, before the contents
             // are taken, with totals stored on this teacher's month for the form to propose.
             ui_::payroll::TeacherPayTab first(ctx);
             first.refresh();
             const QString month = first.mois().value_or(QString());
             write([&](db::Session& s) {
                 namespace tp = services::teacher_pay;
                 const auto a = actor_with(every_permission());
                 const Id p = tp::ledger.get_period(s, a, tid, month).id;
                 tp::set_adjustments(s, a, p, Money(200), Money(0), Money(50));
             });
             return [&, tid] {
                 auto tab = make_shared<ui_::payroll::TeacherPayTab>(ctx);
                 tab->refresh();
                 tab->table->select_id(tid);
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
                 dialog->table->select_id(dialog->table->model->id(0));
                 prompts.answer_form_defaults();
                 dialog->btn_edit->click();
                 EXPECT_EQ(prompts.count(ui_::components::PromptKind::QuickForm), 1);
                 return std::shared_ptr<QWidget>(dialog);
             };
         }},
        {"payment modes",
         [&]() -> OpenAndSave {
             return [&] {
                 auto tab = make_shared<ui_::settings::PaymentsTab>(ctx);
                 tab->refresh();
                 save_first_row(*tab->modes);
                 return std::shared_ptr<QWidget>(tab);
             };
         }},
    };
    // Tabs of settings with a Save of their own.
    const auto tab_saved = [&]<class Tab>(Tab* raw, QPushButton* Tab::*save) {
        std::shared_ptr<QWidget> tab(raw);
        raw->refresh();
        EXPECT_TRUE((raw->*save)->isEnabled());
        (raw->*save)->click();
        return tab;
    };
    cases.push_back({"backup settings", [&]() -> OpenAndSave {
                         return [&] {
                             return tab_saved(new ui_::settings::BackupTab(ctx),
                                              &ui_::settings::BackupTab::btn_save);
                         };
                     }});
    cases.push_back({"receipt numbering", [&]() -> OpenAndSave {
                         return [&] {
                             return tab_saved(new ui_::settings::PaymentsTab(ctx),
                                              &ui_::settings::PaymentsTab::btn_prefix);
                         };
                     }});
    // The reference tabs, each on its first row.
    using Tab = ui_::components::RefTab* (*)(ui_::components::AppContext&, bool, QWidget*);
    const std::pair<const char*, Tab> reference_tabs[] = {
        {"levels", ui_::pedagogy::levels_tab},       {"cycles", ui_::pedagogy::cycles_tab},
        {"subjects", ui_::pedagogy::subjects_tab},   {"rooms", ui_::pedagogy::rooms_tab},
        {"districts", ui_::pedagogy::districts_tab},
    };
    for (const auto& [name, tab] : reference_tabs)
        cases.push_back({name, [&, tab]() -> OpenAndSave {
                             return [&, tab] { return saved_first_row(tab(ctx, true, nullptr)); };
                         }});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        prompts.reset();
        const OpenAndSave open_and_save = c.store();
        const Contents before = contents();
        const auto held = open_and_save();
        const Contents after = contents();
        const QStringList changed = differing(before, after);
        EXPECT_TRUE(changed.isEmpty()) << changed.join(u',').toStdString();
        EXPECT_EQ(after.at(QStringLiteral("JOURNAL_AUDIT")).size(),
                  before.at(QStringLiteral("JOURNAL_AUDIT")).size());
        EXPECT_EQ(prompts.count(ui_::components::PromptKind::Warn), 0)
            << prompts.texts(ui_::components::PromptKind::Warn).join(' ').toStdString();
        EXPECT_EQ(prompts.count(ui_::components::PromptKind::Critical), 0);
    }
}

}  // namespace
}  // namespace darsova::testing::edit_frame
