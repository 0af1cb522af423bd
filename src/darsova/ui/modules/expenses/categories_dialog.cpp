/*
 * Lists the expense categories and lets a user with the managing right create, edit, activate or
 * deactivate them. Each action writes at once through the service and then announces the change,
 * so closing has nothing left to save. Editing and toggling first read the selected category again
 * through selected(), and creation and editing share edit_category(). The table is filled by
 * refresh(), which the constructor calls once at the end.
 */
#include "darsova/ui/modules/expenses/categories_dialog.h"

#include <QHBoxLayout>
#include <QVBoxLayout>
#include <vector>

#include "darsova/i18n/translation.h"
#include "darsova/services/expenses/expenses.h"
#include "darsova/services/expenses/reads.h"
#include "darsova/ui/components/prompts.h"
#include "darsova/ui/components/quick_form.h"
#include "darsova/ui/components/screen_fit.h"
#include "darsova/ui/components/widgets.h"

namespace darsova::ui::expenses {

namespace {

using components::named;
namespace es_reads = services::expenses::reads;

}  // namespace

CategoriesDialog::CategoriesDialog(components::AppContext& context, QWidget* parent)
    : QDialog(parent), ctx(context) {
    setWindowTitle(i18n::tr("expenses.categories"));
    // Wide enough for both labels and the two marks without scrolling sideways.
    components::fit_dialog(this, 820, 460);
    auto* layout = new QVBoxLayout(this);
    // The headers must stay in the order of the cells built in refresh(): code, French label,
    // Arabic label, system mark, active mark.
    table = named(
        new components::DataTable(i18n::tr_all({"pedagogy.code", "pedagogy.label_fr", "pedagogy.label_ar",
                                                "expenses.system", "pedagogy.active"}),
                                  this, false),
        "categories_table");
    layout->addWidget(table, 1);

    auto* row = new QHBoxLayout;
    const bool manages = ctx.actor.can(perm::DEPENSES_GERER);
    // Creates a button, adds it to the row and connects it to a member function. The slot is
    // captured by value because the connection outlives this call.
    const auto button = [&](const char* key, const char* name, void (CategoriesDialog::*slot)()) {
        auto* b = named(new QPushButton(i18n::tr(key)), name);
        b->setAutoDefault(false);  // Enter never runs an action of its own
        connect(b, &QPushButton::clicked, this,
                [this, slot] { components::guarded(this, [this, slot] { (this->*slot)(); }); });
        row->addWidget(b);
        return b;
    };
    btn_new = button("common.new", "categories_new", &CategoriesDialog::new_category);
    btn_edit = button("common.edit", "categories_edit", &CategoriesDialog::edit);
    btn_toggle = button("expenses.toggle_active", "categories_toggle", &CategoriesDialog::toggle);
    // One right governs all three actions; the list itself and Close do not depend on it.
    for (auto* b : {btn_new, btn_edit, btn_toggle}) components::allow(b, manages);
    row->addStretch(1);
    btn_close = named(new QPushButton(i18n::tr("common.close")), "categories_close");
    btn_close->setAutoDefault(false);
    // Close accepts rather than rejects: every action has already saved its own change, so there
    // is nothing to cancel.
    connect(btn_close, &QPushButton::clicked, this, &QDialog::accept);
    row->addWidget(btn_close);
    layout->addLayout(row);
    // Needs the table built above, and fills it before the dialog is first shown.
    refresh();
}

void CategoriesDialog::refresh() {
    const auto rows = components::query([](db::Session& s) {
        std::vector<components::TableRow> out;
        const QString yes = i18n::tr("common.yes"), no = i18n::tr("common.no");
        // The system mark is left blank when it does not apply, while the active mark is always
        // written: an inactive ordinary category shows a blank and "no".
        for (const auto& c : es_reads::categories_by_code(s))
            out.emplace_back(c.id, std::vector<i18n::Value>{c.code, c.libelle_fr, c.libelle_ar,
                                                            c.systeme ? yes : QString(), c.actif ? yes : no});
        return out;
    });
    // A failed read empties the table instead of leaving rows that may be out of date.
    table->set_rows(rows.value_or(std::vector<components::TableRow>{}));
}

// Reads the category again by its id instead of taking it from the cells, which hold translated
// marks and not the flags that edit() and toggle() pass on. None means that no row is selected or
// that the read failed; the callers stop in both cases.
std::optional<models::CategorieDepense> CategoriesDialog::selected() {
    const QVariant id = table->selected_id();
    if (!id.isValid()) return std::nullopt;
    // Shown when it fails: a click that does nothing would say nothing at all.
    return components::query([&](db::Session& s) { return es_reads::category(s, id.toLongLong()); }, this);
}

void CategoriesDialog::new_category() {
    edit_category(std::nullopt);
}

void CategoriesDialog::edit() {
    if (const auto c = selected()) edit_category(c);
}

// Without a category the fields open blank and a new one is created; with one they open on its
// values and that category is changed. The row keys are the names that typed() looks up below, so
// they must be changed together.
void CategoriesDialog::edit_category(const std::optional<models::CategorieDepense>& c) {
    const QString title = i18n::tr("expenses.categories");
    const QString text = QStringLiteral("text");
    const std::vector<components::FormRow> rows = {
        {QStringLiteral("code"), i18n::tr("pedagogy.code"), text, c ? c->code : QString()},
        {QStringLiteral("fr"), i18n::tr("pedagogy.label_fr"), text, c ? c->libelle_fr : QString()},
        {QStringLiteral("ar"), i18n::tr("pedagogy.label_ar"), text, c ? c->libelle_ar : QString()}};
    // An edit confirmed as it opened writes nothing.
    const auto values = c ? components::ask_changes(this, title, rows) : components::ask(this, title, rows);
    // Without values there is nothing to write, and the service is not called.
    if (!values) return;
    const auto typed = [&](const char* key) { return values->value(QString::fromLatin1(key)).toString(); };
    // As typed: the service normalises the code and checks everything.
    const auto saved = components::run_service(this, [&](db::Session& s) {
        // The form does not offer the active flag, so an edit passes on the stored one: correcting
        // a label of an inactive category leaves it inactive. A new category starts active.
        return services::expenses::save_category(s, ctx.actor, typed("code"), typed("fr"), typed("ar"),
                                                 c ? c->actif : true,
                                                 c ? std::optional<std::int64_t>(c->id) : std::nullopt)
            .id;
    });
    if (!saved) return;
    // Announced before the selection, since a new category is not among the rows read earlier.
    ctx.changed(this);
    table->select_id(*saved);
}

void CategoriesDialog::toggle() {
    const auto c = selected();
    if (!c) return;
    // The service takes the whole category, so the code and labels just read go back unchanged and
    // only the active flag is turned round: an active category is sent as inactive, and the next
    // press, after a fresh read, sends it as active.
    const auto saved = components::run_service(this, [&](db::Session& s) {
        services::expenses::save_category(s, ctx.actor, c->code, c->libelle_fr, c->libelle_ar, !c->actif,
                                          c->id);
    });
    if (saved) ctx.changed(this);
}

}  // namespace darsova::ui::expenses
