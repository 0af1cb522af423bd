/*
 * Collects the choices for a new group and creates it through the service. The combos form a
 * chain: a new level reloads the subjects, a new subject reloads the teachers and the proposed
 * capacity and fee, and every path ends in update_name(), which previews the name and sets the
 * save button. The constructor reads the independent lists first, connects the signals and then
 * runs the chain once by hand. save() reads the ids again and leaves the created id in group_id_
 * for the caller.
 */
#include "darsova/ui/modules/groups/group_form.h"

#include <QFormLayout>
#include <QVBoxLayout>
#include <algorithm>
#include <limits>
#include <variant>

#include "darsova/foundation/errors.h"
#include "darsova/i18n/translation.h"
#include "darsova/services/pedagogy/group_reads.h"
#include "darsova/services/pedagogy/groups.h"
#include "darsova/services/pedagogy/structure_reads.h"
#include "darsova/ui/components/own_name.h"
#include "darsova/ui/components/screen_fit.h"
#include "darsova/ui/components/widgets.h"
#include "darsova/ui/modules/groups/choice_lists.h"

namespace darsova::ui::groups {

namespace {

using Id = std::int64_t;
namespace ped = services::pedagogy;
namespace ped_reads = services::pedagogy::reads;

// Usual upper bound of the capacity field; subject_changed() raises it when a pairing's stored
// default is larger.
constexpr int CAPACITY_LIMIT = 500;
const QString NO_NAME = QStringLiteral("\u2014");

// Gives nullopt for an entry without data, such as "none" in the room list, and for an empty
// combo, whose currentData() is invalid.
std::optional<Id> id_of(const QComboBox* combo) {
    const QVariant data = combo->currentData();
    if (!data.isValid()) return std::nullopt;
    return data.toLongLong();
}

using components::id_data;

// A failed read becomes an empty list. The combo then has no current id, so update_name() shows no
// name and keeps saving disabled.
std::vector<components::ComboItem> none_if_failed(const std::optional<std::vector<ped_reads::Choice>>& read) {
    return read ? combo_items(*read) : std::vector<components::ComboItem>{};
}

}  // namespace

GroupForm::GroupForm(components::AppContext& ctx_, QWidget* parent) : QDialog(parent), ctx(ctx_) {
    setWindowTitle(i18n::tr("groups.new"));
    components::fit_dialog(this, 520);
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    form->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);
    form->setVerticalSpacing(10);
    auto named = [](auto* w, const char* object_name) {
        w->setObjectName(QString::fromUtf8(object_name));
        return w;
    };
    year = named(new QComboBox, "annee");
    level = named(new QComboBox, "niveau");
    subject = named(new QComboBox, "matiere");
    teacher = named(new QComboBox, "enseignant");
    room = named(new QComboBox, "salle");
    capacity = named(new QSpinBox, "capacite");
    capacity->setRange(1, CAPACITY_LIMIT);
    capacity->setValue(1);
    // The fee field spans the whole amount column: a pairing's fee is proposed as it is stored.
    fee = named(new components::AmountField, "tarif");
    remarks = named(new QLineEdit, "remarques");
    name = new QLabel(NO_NAME);
    name->setObjectName(QStringLiteral("PageTitle"));
    components::own_name(name, "groups_form_name");
    form->addRow(i18n::tr("registrations.year"), year);
    form->addRow(i18n::tr("registrations.level"), level);
    form->addRow(components::required_label(i18n::tr("groups.subject")), subject);
    form->addRow(i18n::tr("groups.teacher"), teacher);
    form->addRow(i18n::tr("pedagogy.room"), room);
    form->addRow(i18n::tr("groups.capacity"), capacity);
    form->addRow(i18n::tr("groups.fee"), fee);
    form->addRow(i18n::tr("groups.remarks"), remarks);
    form->addRow(i18n::tr("groups.generated_name"), name);
    layout->addLayout(form);
    msg = new QLabel;
    msg->setObjectName(QStringLiteral("Alert"));
    components::own_name(msg, "groups_form_msg");
    msg->setWordWrap(true);
    msg->hide();
    layout->addWidget(msg);
    // The button must exist before level_changed() runs below, because update_name() enables or
    // disables it.
    btn_ok = components::own_name(state.save_bar(this, layout, [this] { save(); }), "groups_form_save");

    struct Lists {
        std::vector<ped_reads::Choice> years, levels, rooms;
    };
    const auto lists = components::query(
        [](db::Session& s) {
            return Lists{services::pedagogy::reads::year_choices(s), ped_reads::active_levels(s),
                         ped_reads::active_rooms(s)};
        },
        this);
    // Leaves ready_ false and the signals unconnected; the caller checks ready() before it runs
    // the dialog.
    if (!lists) return;
    ready_ = true;
    components::fill_combo(year, combo_items(lists->years), std::nullopt,
                           ctx.year_id ? id_data(*ctx.year_id) : QVariant());
    components::fill_combo(level, combo_items(lists->levels));
    components::fill_combo(room, combo_items(lists->rooms), i18n::tr("common.none"));

    // Connected after the first fill, so that filling year, level and room does not start the
    // chain while the other lists are still empty.
    connect(level, &QComboBox::currentIndexChanged, this,
            [this] { components::guarded(this, [this] { level_changed(); }); });
    connect(subject, &QComboBox::currentIndexChanged, this,
            [this] { components::guarded(this, [this] { subject_changed(); }); });
    connect(year, &QComboBox::currentIndexChanged, this,
            [this] { components::guarded(this, [this] { update_name(); }); });
    connect(teacher, &QComboBox::currentIndexChanged, this,
            [this] { components::guarded(this, [this] { update_name(); }); });
    // Runs the chain once for the initial level, which fills subject and teacher and shows the
    // first name.
    level_changed();
}

void GroupForm::level_changed() {
    const auto level_id = id_of(level);
    components::fill_combo(subject, none_if_failed(components::query([&](db::Session& s) {
                               return ped_reads::subjects_for_level(s, level_id);
                           })));
    // Called directly, so the teachers, defaults and name follow the new level whether or not
    // refilling the subject combo reports an index change.
    subject_changed();
}

// Reads the pairing's defaults and the candidate teachers in one query, then refreshes the name.
// Without a level or subject no defaults are read, and capacity and fee keep what they show. When
// defaults are found they replace what the user had typed in both fields.
void GroupForm::subject_changed() {
    const auto level_id = id_of(level);
    const auto subject_id = id_of(subject);
    struct Read {
        std::optional<ped_reads::PairingDefaults> pairing;
        std::vector<ped_reads::Choice> teachers;
    };
    const auto read = components::query([&](db::Session& s) {
        Read r;
        if (level_id && subject_id) r.pairing = ped_reads::pairing_defaults(s, *level_id, *subject_id);
        r.teachers = ped_reads::teacher_candidates(s, level_id, subject_id);
        return r;
    });
    // After a failed read the teacher list is emptied too, so no teacher of the previous subject
    // can stay selected.
    components::fill_combo(teacher,
                           read ? combo_items(read->teachers) : std::vector<components::ComboItem>{});
    if (read && read->pairing) {
        // A default beyond the usual limit is proposed as it is stored, not cut down to it.
        const long long wanted = std::max<long long>(read->pairing->capacity, 1);
        // The maximum is set before the value, because a spin box cuts a value down to its current
        // maximum. A default of 30 gives maximum 500 and value 30; 620 gives 620 for both; 0 is
        // raised to 1. The arithmetic is done in long long and bounded by the int range before the
        // cast.
        capacity->setMaximum(static_cast<int>(std::min<long long>(std::max<long long>(wanted, CAPACITY_LIMIT),
                                                                  std::numeric_limits<int>::max())));
        capacity->setValue(static_cast<int>(std::min<long long>(wanted, capacity->maximum())));
        fee->set_amount(read->pairing->fee);
    }
    update_name();
}

// Brings the name, the message and the save button in line with the four combos a group needs:
// year, level, subject and teacher. Room, capacity, fee and remarks play no part in it.
void GroupForm::update_name() {
    const auto year_id = id_of(year), level_id = id_of(level), subject_id = id_of(subject),
               teacher_id = id_of(teacher);
    const bool may_save = ctx.actor.can(perm::GROUPES_GERER);
    if (!year_id || !level_id || !subject_id || !teacher_id) {
        name->setText(NO_NAME);
        btn_ok->setEnabled(false);
        // Only a missing teacher is explained, since the other three choices are already made;
        // with any of those missing the message is simply cleared.
        if (year_id && level_id && subject_id) {
            msg->setText(i18n::tr("groups.missing_teacher"));
            msg->show();
        } else {
            msg->clear();
            msg->hide();
        }
        return;
    }
    // The same rule and rows as the service uses when it stores the group.
    using Preview = std::variant<QString, BusinessError>;
    // The business refusal is caught inside the read and handed back as a value, so that its text
    // can be shown in the form's own message line.
    const auto preview = components::query([&](db::Session& s) -> Preview {
        try {
            return ped_reads::preview_name(s, *year_id, *level_id, *subject_id, *teacher_id);
        } catch (const BusinessError& e) {
            return e;
        }
    });
    if (preview && std::holds_alternative<BusinessError>(*preview)) {
        msg->setText(std::get<BusinessError>(*preview).message());
        msg->show();
        return;
    }
    // An empty preview means the read itself failed, and the dash takes the place of the name.
    name->setText(preview ? std::get<QString>(*preview) : NO_NAME);
    msg->hide();
    btn_ok->setEnabled(may_save);
}

void GroupForm::save() {
    const auto year_id = id_of(year), level_id = id_of(level), subject_id = id_of(subject),
               teacher_id = id_of(teacher);
    // Also what makes the dereferences in the commit below valid; the ids come from the combos as
    // they stand now, not from the last preview.
    if (!year_id || !level_id || !subject_id || !teacher_id) return;
    ped::NewGroupOptions options;
    options.salle_id = id_of(room);
    options.tarif = fee->money();
    const QString typed = remarks->text().trimmed();
    // Blank remarks leave the option unset instead of storing an empty text.
    if (!typed.isEmpty()) options.remarks = typed;
    const int cap = capacity->value();
    // Refused or failed: already shown, everything stays as typed.
    state.commit(
        this,
        [&](db::Session& s) {
            // The new group's id is the result handed to commit(), which has group_id_ as its
            // destination.
            return ped::create_group(s, ctx.actor, *year_id, *level_id, *subject_id, *teacher_id, cap,
                                     options)
                .id;
        },
        group_id_);
}

}  // namespace darsova::ui::groups
