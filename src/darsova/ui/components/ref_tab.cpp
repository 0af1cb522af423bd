#include "darsova/ui/components/ref_tab.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QSplitter>
#include <QVBoxLayout>
#include <algorithm>

#include "darsova/i18n/translation.h"
#include "darsova/ui/components/amount_field.h"
#include "darsova/ui/components/date_fields.h"
#include "darsova/ui/components/own_name.h"
#include "darsova/ui/components/screen_fit.h"
#include "darsova/ui/components/service_runner.h"
#include "darsova/ui/components/widgets.h"

namespace darsova::ui::components {

namespace {

// Usable widths below this (a 1280-pixel screen) narrow the form beside the list.
constexpr int NARROW_SCREEN = 1300;

}  // namespace

RefTab::RefTab(AppContext& context, const QStringList& columns, std::vector<Field> fields_,
               LoadRows load_rows_, LoadItem load_item_, Save save, bool can_edit,
               const std::vector<QPushButton*>& extra_buttons, QWidget* parent)
    : QWidget(parent),
      ctx(context),
      fields(std::move(fields_)),
      load_rows(std::move(load_rows_)),
      load_item(std::move(load_item_)),
      save_fn(std::move(save)) {
    auto* splitter = new QSplitter(Qt::Horizontal);
    table = named(new DataTable(columns), "ref_table");
    connect(table->view()->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { guarded(this, [this] { _on_select(); }); });
    splitter->addWidget(table);

    card_ = new Card;
    auto* card = card_;
    auto* card_layout = new QVBoxLayout(card);
    auto* form = new QFormLayout;
    for (const auto& field : fields) {
        QWidget* w = _make_widget(field);
        w->setObjectName(field.key);
        widgets[field.key] = w;
        form->addRow(field.required ? required_label(field.label) : field.label, w);
    }
    card_layout->addLayout(form);

    auto* buttons = new QHBoxLayout;
    btn_new = named(new QPushButton(i18n::tr("common.new")), "ref_new");
    connect(btn_new, &QPushButton::clicked, this, [this] { clear(); });
    btn_save = own_name(primary_button(i18n::tr("common.save")), "ref_save");
    connect(btn_save, &QPushButton::clicked, this, [this] { guarded(this, [this] { _save(); }); });
    can_edit_ = can_edit;
    allow(btn_new, can_edit);
    allow(btn_save, can_edit);
    buttons->addWidget(btn_new);
    buttons->addWidget(btn_save);
    card_layout->addLayout(buttons);
    for (QPushButton* extra : extra_buttons) card_layout->addWidget(extra);
    card_layout->addStretch(1);

    // The list takes the room the form does not need, so that its columns are not cut; on a
    // 1280-pixel screen the form keeps only what its labels and fields need.
    const bool narrow = zone_utile(this).width() < NARROW_SCREEN;
    card->setMinimumWidth(narrow ? 320 : 380);
    card->setMaximumWidth(narrow ? 340 : 460);
    splitter->addWidget(card);
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 0);
    splitter->setChildrenCollapsible(false);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(splitter);

    clear();
}

QWidget* RefTab::_make_widget(const Field& field) {
    if (field.kind == u"int") {
        auto* box = new QSpinBox;
        box->setRange(static_cast<int>(field.minimum.to_int64()), static_cast<int>(field.maximum.to_int64()));
        // Numbers are typed (the arrow keys and the wheel still step): the style sheet's frame
        // leaves the step buttons too little room, and their arrows came out as broken lines.
        box->setButtonSymbols(QAbstractSpinBox::NoButtons);
        return box;
    }
    if (field.kind == u"money") {
        auto* box = new AmountField;
        box->setRange(Money::of(field.minimum), Money::of(field.maximum));
        return box;
    }
    if (field.kind == u"date") {
        auto* date = new QDateEdit;
        date->setCalendarPopup(true);
        return ltr_date(date);
    }
    if (field.kind == u"combo") return new QComboBox;
    if (field.kind == u"bool") return new QCheckBox;
    return new QLineEdit;
}

void RefTab::_set(const Field& field, const QVariant& value) {
    QWidget* w = widgets.at(field.key);
    if (field.kind == u"int") {
        int v = 0;
        if (value.isValid())
            v = value.toInt();
        else if (field.default_value.isValid())
            v = field.default_value.toInt();
        // A stored value beyond the usual range is shown as it is, so that saving the row
        // unchanged stores it unchanged; a new row gets the usual range back.
        auto* box = static_cast<QSpinBox*>(w);
        const int low = static_cast<int>(field.minimum.to_int64()),
                  high = static_cast<int>(field.maximum.to_int64());
        if (value.isValid())
            box->setRange(std::min(low, v), std::max(high, v));
        else
            box->setRange(low, high);
        box->setValue(v);
    } else if (field.kind == u"money") {
        static_cast<AmountField*>(w)->set_amount_from(value);
    } else if (field.kind == u"date") {
        const bool is_date = value.typeId() == QMetaType::QDate;
        static_cast<QDateEdit*>(w)->setDate(
            qdate(is_date ? std::optional<QDate>(value.toDate()) : std::nullopt));
    } else if (field.kind == u"combo") {
        auto* combo = static_cast<QComboBox*>(w);
        int index = 0;
        for (int i = 0; i < combo->count(); ++i) {
            if (combo->itemData(i) == value) {
                index = i;
                break;
            }
        }
        if (combo->count() > 0) combo->setCurrentIndex(index);
    } else if (field.kind == u"bool") {
        static_cast<QCheckBox*>(w)->setChecked(!value.isValid() || value.toBool());
    } else {
        static_cast<QLineEdit*>(w)->setText(value.isValid() ? value.toString() : QString());
    }
}

QVariant RefTab::_get(const Field& field) const {
    QWidget* w = widgets.at(field.key);
    if (field.kind == u"int") return static_cast<QSpinBox*>(w)->value();
    if (field.kind == u"money") return static_cast<AmountField*>(w)->amount_text();
    if (field.kind == u"date") return static_cast<QDateEdit*>(w)->date();
    if (field.kind == u"combo") return static_cast<QComboBox*>(w)->currentData();
    if (field.kind == u"bool") return static_cast<QCheckBox*>(w)->isChecked();
    return static_cast<QLineEdit*>(w)->text().trimmed();
}

FieldValues RefTab::data() const {
    FieldValues out;
    for (const auto& field : fields) {
        out.set(field.key, _get(field));
        if (state_.changed(widgets.at(field.key))) out.mark_changed(field.key);
        if (field.kind == u"money")
            out.set_amount(field.key, static_cast<AmountField*>(widgets.at(field.key))->money());
    }
    return out;
}

QVariant RefTab::selected_id() const {
    return table->selected_id();
}

void RefTab::refresh_combos() {
    for (const auto& field : fields) {
        if (field.kind != u"combo" || !field.items) continue;
        const auto items = query([&field](db::Session& s) { return field.items(s); });
        fill_combo(static_cast<QComboBox*>(widgets.at(field.key)), items.value_or(std::vector<ComboItem>{}));
    }
}

void RefTab::refresh() {
    refresh_combos();
    const auto rows = query([this](db::Session& s) { return load_rows(s); }, this);
    if (!rows) return;
    // A form that holds a new, unsaved row stays on it: otherwise the table's reselection of its
    // current row would bind the form to that row, and the next Save would overwrite it.
    const bool holding_new_row = !current_id.has_value();
    struct Guard {
        bool& flag;
        ~Guard() { flag = false; }
    } guard{keep_new_row_};
    keep_new_row_ = holding_new_row;
    table->set_rows(*rows);
    if (holding_new_row) table->view()->clearSelection();
}

void RefTab::clear() {
    current_id.reset();
    state_ = FormState();  // a new row: every field is sent
    btn_save->setEnabled(can_edit_);
    table->view()->clearSelection();
    for (const auto& field : fields) _set(field, field.default_value);
}

void RefTab::_on_select() {
    if (keep_new_row_) return;
    const QVariant id = table->selected_id();
    if (!id.isValid()) return;
    _load(id.toLongLong());
}

bool RefTab::_load(std::int64_t id) {
    const auto item = state_.read(this, [this, id](db::Session& s) { return load_item(s, id); });
    // A row that could not be read is not saved over with what the form held before.
    btn_save->setEnabled(can_edit_ && item);
    if (!item) return false;
    current_id = id;
    for (const auto& field : fields) _set(field, item->value(field.key));
    state_.loaded(card_);
    return true;
}

void RefTab::_save() {
    // Unreadable, or a stored row saved unchanged: nothing to write.
    if (!state_.readable() || state_.refuses_missing(card_) || (current_id && state_.unchanged())) return;
    const FieldValues values = data();
    const std::optional<std::int64_t> id = current_id;
    const auto result = run_service(this, [&](db::Session& s) { return save_fn(s, id, values); });
    if (!result) return;  // already shown; the form keeps what the user typed
    std::optional<std::int64_t> target = id;
    if (*result) {
        if (**result == 0) return;
        target = **result;
    }
    ctx.changed(this);
    if (!target) return;
    table->select_id(*target);
    // The saved row may be hidden by the filter: bind the form to it all the same, so that the
    // next Save updates it instead of creating it a second time.
    if (current_id != target) _load(*target);
}

}  // namespace darsova::ui::components
