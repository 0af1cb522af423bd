#include "darsova/ui/modules/groups/group_form.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QVBoxLayout>
#include <algorithm>
#include <limits>
#include <set>
#include <variant>

#include "darsova/database/base.h"
#include "darsova/database/models/pedagogy.h"
#include "darsova/foundation/errors.h"
#include "darsova/i18n/translation.h"
#include "darsova/services/group_service.h"
#include "darsova/services/naming.h"
#include "darsova/ui/components/screen_fit.h"
#include "darsova/ui/components/widgets.h"
#include "darsova/ui/modules/groups/choice_lists.h"

namespace darsova::ui::groups {

namespace {

using Id = std::int64_t;
namespace gs = services::group_service;

constexpr int CAPACITY_LIMIT = 500;
const QString NO_NAME = QStringLiteral("\u2014");

std::optional<Id> id_of(const QComboBox* combo) {
    const QVariant data = combo->currentData();
    if (!data.isValid()) return std::nullopt;
    return data.toLongLong();
}

QVariant id_data(Id id) {
    return QVariant::fromValue(static_cast<qlonglong>(id));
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
    msg->setWordWrap(true);
    msg->hide();
    layout->addWidget(msg);
    auto* buttons = new QDialogButtonBox;
    btn_ok = buttons->addButton(i18n::tr("common.save"), QDialogButtonBox::AcceptRole);
    btn_ok->setObjectName(QStringLiteral("Primary"));
    btn_ok->setAutoDefault(false);
    auto* cancel = buttons->addButton(i18n::tr("common.cancel"), QDialogButtonBox::RejectRole);
    cancel->setAutoDefault(false);
    layout->addWidget(buttons);

    struct Lists {
        std::vector<components::ComboItem> years, levels, rooms;
    };
    const auto lists = components::query(
        [](db::Session& s) {
            Lists l{years_items(s), levels_items(s), {}};
            for (const auto& r : db::select<models::Salle>(s, "WHERE actif = 1 ORDER BY nom"))
                l.rooms.push_back({r.nom, id_data(r.id)});
            return l;
        },
        this);
    if (!lists) return;
    ready = true;
    components::fill_combo(year, lists->years, std::nullopt,
                           ctx.year_id ? id_data(*ctx.year_id) : QVariant());
    components::fill_combo(level, lists->levels);
    components::fill_combo(room, lists->rooms, i18n::tr("common.none"));

    connect(level, &QComboBox::currentIndexChanged, this,
            [this] { components::guarded(this, [this] { level_changed(); }); });
    connect(subject, &QComboBox::currentIndexChanged, this,
            [this] { components::guarded(this, [this] { subject_changed(); }); });
    connect(year, &QComboBox::currentIndexChanged, this,
            [this] { components::guarded(this, [this] { update_name(); }); });
    connect(teacher, &QComboBox::currentIndexChanged, this,
            [this] { components::guarded(this, [this] { update_name(); }); });
    connect(buttons, &QDialogButtonBox::accepted, this,
            [this] { components::guarded(this, [this] { save(); }); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    level_changed();
}

void GroupForm::level_changed() {
    const auto level_id = id_of(level);
    const auto items =
        components::query([&](db::Session& s) { return subjects_for_level_items(s, level_id); });
    components::fill_combo(subject, items.value_or(std::vector<components::ComboItem>{}));
    subject_changed();
}

void GroupForm::subject_changed() {
    const auto level_id = id_of(level);
    const auto subject_id = id_of(subject);
    struct Read {
        std::optional<models::MatiereNiveau> pairing;
        std::vector<components::ComboItem> teachers;
    };
    const auto read = components::query([&](db::Session& s) {
        Read r;
        if (level_id && subject_id)
            r.pairing = db::select_one<models::MatiereNiveau>(s, "WHERE niveau_id = ? AND matiere_id = ?",
                                                              *level_id, *subject_id);
        // A teacher who declares no subject (or no level) is a candidate for every one.
        std::map<Id, std::set<Id>> subjects_of, levels_of;
        s.each("SELECT enseignant_id, matiere_id FROM ENSEIGNANTS_MATIERES", [&](const db::Statement& st) {
            subjects_of[st.get<long long>(0)].insert(st.get<long long>(1));
        });
        s.each("SELECT enseignant_id, niveau_id FROM ENSEIGNANTS_NIVEAUX", [&](const db::Statement& st) {
            levels_of[st.get<long long>(0)].insert(st.get<long long>(1));
        });
        auto offers = [](const std::map<Id, std::set<Id>>& declared, Id teacher_id,
                         std::optional<Id> wanted) {
            const auto it = declared.find(teacher_id);
            if (it == declared.end() || it->second.empty()) return true;
            return wanted && it->second.count(*wanted) > 0;
        };
        for (const auto& t : db::select<models::Enseignant>(s, "WHERE statut = 'ACTIF' ORDER BY nom"))
            if (offers(subjects_of, t.id, subject_id) && offers(levels_of, t.id, level_id))
                r.teachers.push_back({t.nom_complet(), id_data(t.id)});
        return r;
    });
    components::fill_combo(teacher, read ? read->teachers : std::vector<components::ComboItem>{});
    if (read && read->pairing) {
        // A default beyond the usual limit is proposed as it is stored, not cut down to it.
        const long long wanted = std::max<long long>(read->pairing->capacite_defaut, 1);
        capacity->setMaximum(static_cast<int>(std::min<long long>(std::max<long long>(wanted, CAPACITY_LIMIT),
                                                                  std::numeric_limits<int>::max())));
        capacity->setValue(static_cast<int>(std::min<long long>(wanted, capacity->maximum())));
        fee->set_amount(read->pairing->tarif_mensuel);
    }
    update_name();
}

void GroupForm::update_name() {
    const auto year_id = id_of(year), level_id = id_of(level), subject_id = id_of(subject),
               teacher_id = id_of(teacher);
    const bool may_save = ctx.actor.can(QStringLiteral("groupes.gerer"));
    if (!year_id || !level_id || !subject_id || !teacher_id) {
        name->setText(NO_NAME);
        btn_ok->setEnabled(false);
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
    const auto preview = components::query([&](db::Session& s) -> Preview {
        try {
            std::set<QString> used;
            for (const auto& g : db::select<models::GroupeScolaire>(
                     s, "WHERE annee_id = ? AND niveau_id = ? AND matiere_id = ?", *year_id, *level_id,
                     *subject_id))
                used.insert(g.lettre);
            const auto lvl = db::get<models::Niveau>(s, *level_id);
            const auto sub = db::get<models::Matiere>(s, *subject_id);
            const auto tch = db::get<models::Enseignant>(s, *teacher_id);
            return services::naming::group_display_name(services::naming::next_free_letter(used), lvl.code,
                                                        sub.libelle_fr, tch.nom);
        } catch (const BusinessError& e) {
            return e;
        }
    });
    if (preview && std::holds_alternative<BusinessError>(*preview)) {
        msg->setText(std::get<BusinessError>(*preview).message());
        msg->show();
        return;
    }
    name->setText(preview ? std::get<QString>(*preview) : NO_NAME);
    msg->hide();
    btn_ok->setEnabled(may_save);
}

void GroupForm::save() {
    const auto year_id = id_of(year), level_id = id_of(level), subject_id = id_of(subject),
               teacher_id = id_of(teacher);
    if (!year_id || !level_id || !subject_id || !teacher_id) return;
    gs::NewGroupOptions options;
    options.salle_id = id_of(room);
    options.tarif = fee->amount();
    const QString typed = remarks->text().trimmed();
    if (!typed.isEmpty()) options.remarks = typed;
    const int cap = capacity->value();
    const auto saved = components::run_service(this, [&](db::Session& s) {
        return gs::create_group(s, ctx.actor, *year_id, *level_id, *subject_id, *teacher_id, cap, options).id;
    });
    if (!saved) return;
    group_id = *saved;
    accept();
}

}  // namespace darsova::ui::groups
