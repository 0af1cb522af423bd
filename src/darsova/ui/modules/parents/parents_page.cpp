/*
 * Searches the guardians, lists them, and shows the family and contact of the one selected. Typing
 * restarts a timer whose end runs refresh(), as Return does at once; refresh() replaces the rows
 * and then calls load_children(), which also runs when the current row changes. Both build their
 * rows inside the read and touch the widgets only after it has succeeded. edit() opens the form on
 * the same current row and reports an accepted change to the context.
 */
#include "darsova/ui/modules/parents/parents_page.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QSplitter>
#include <QVBoxLayout>

#include "darsova/i18n/translation.h"
#include "darsova/services/finance/payments.h"
#include "darsova/services/students/reads.h"
#include "darsova/ui/components/busy_cursor.h"
#include "darsova/ui/components/flow_layout.h"
#include "darsova/ui/components/own_name.h"
#include "darsova/ui/components/widgets.h"
#include "darsova/ui/modules/parents/parent_form.h"
#include "darsova/ui/theme.h"

namespace darsova::ui::parents {

namespace {

using Id = std::int64_t;
namespace stu_reads = services::students::reads;
namespace fin = services::finance;

// The order is that of the last four columns of the children table: net, paid, rest, late. The
// student rows and the total row both use it, so they stay aligned.
std::vector<i18n::Value> figures(const fin::Balance& b) {
    return {components::fmt_money(b.total_net), components::fmt_money(b.total_paid),
            components::fmt_money(b.outstanding()), components::fmt_money(b.total_late)};
}

}  // namespace

ParentsPage::ParentsPage(components::AppContext& context, QWidget* parent) : QWidget(parent), ctx(context) {
    setObjectName(QStringLiteral("Page"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(components::page_header(i18n::tr("nav.parents")));

    auto* search_card = new components::Card;
    auto* search_row = new QHBoxLayout(search_card);
    search_row->setContentsMargins(12, 8, 12, 8);
    search = new QLineEdit;
    search->setObjectName(QStringLiteral("SearchBox"));
    components::own_name(search, "parents_search");
    search->setPlaceholderText(i18n::tr("parents.search_hint"));
    search->setClearButtonEnabled(true);
    search_row->addWidget(search, 1);
    layout->addWidget(search_card);

    // Single shot, and each start begins the delay again: keys typed at 0, 100 and 200 ms give one
    // search, at 450 ms.
    timer = new QTimer(this);
    timer->setSingleShot(true);
    timer->setInterval(250);

    // refresh() fills these five columns by position, so a change of order here must be made there
    // too.
    table = new components::DataTable(i18n::tr_all({"parents.cin", "parents.name", "parents.phone",
                                                    "parents.profession", "parents.children_count"}),
                                      nullptr, false);
    table->setObjectName(QStringLiteral("parents_table"));
    table->view()->setMinimumHeight(150);
    // Seven columns: three that describe the student, then the four amounts from figures().
    children = new components::DataTable(
        i18n::tr_all({"students.code", "students.last_name", "parents.relation", "finance.net",
                      "finance.paid", "finance.rest", "finance.late"}),
        nullptr, false);
    children->setObjectName(QStringLiteral("parents_children"));

    // The list keeps most of the height; the family below it can be made taller by its handle, or
    // folded away.
    split_list = new QSplitter(Qt::Vertical);
    split_list->setObjectName(QStringLiteral("parents_split"));
    split_list->addWidget(table);
    auto* lower = new QWidget;
    auto* lower_lay = new QVBoxLayout(lower);
    lower_lay->setContentsMargins(0, 0, 0, 0);
    auto* children_title = new QLabel(i18n::tr("parents.children"));
    children_title->setObjectName(QStringLiteral("SectionTitle"));
    lower_lay->addWidget(children_title);
    lower_lay->addWidget(children, 1);
    split_list->addWidget(lower);
    // Only the family pane can be folded; the list cannot be dragged out of sight.
    split_list->setCollapsible(0, false);
    split_list->setCollapsible(1, true);
    split_list->setStretchFactor(0, 3);
    split_list->setStretchFactor(1, 1);

    auto* right = new QWidget;
    auto* right_lay = new QVBoxLayout(right);
    right_lay->setContentsMargins(0, 0, 0, 0);
    auto* card = new components::Card;
    auto* card_lay = new QVBoxLayout(card);
    name_lbl = new QLabel(i18n::tr("parents.select_hint"));
    name_lbl->setObjectName(QStringLiteral("SectionTitle"));  // painted as the children's title
    components::own_name(name_lbl, "parents_name");
    name_lbl->setWordWrap(true);
    // A small grid in place of a form: row 0 holds the captions and row 1 the values, which is why
    // both headers are hidden.
    contact = new QTableWidget(2, 2);
    contact->setObjectName(QStringLiteral("parents_contact"));  // no style of its own
    contact->verticalHeader()->hide();
    contact->horizontalHeader()->hide();
    contact->horizontalHeader()->setStretchLastSection(true);
    contact->setEditTriggers(QAbstractItemView::NoEditTriggers);
    contact->setSelectionMode(QAbstractItemView::NoSelection);
    contact->setFixedHeight(68);
    contact->hide();
    card_lay->addWidget(name_lbl);
    card_lay->addWidget(contact);
    right_lay->addWidget(card);
    right_lay->addStretch(1);

    auto* split = new QSplitter(Qt::Horizontal);
    split->setChildrenCollapsible(false);
    split->addWidget(split_list);
    split->addWidget(right);
    // The lists take most of the width: the card beside them holds a name and two lines.
    split->setStretchFactor(0, 7);
    split->setStretchFactor(1, 3);
    // The starting widths, in the same 7 to 3 proportion as the stretch factors; the splitter
    // scales them to its real width, so 1200 pixels give about 840 and 360.
    split->setSizes({700, 300});
    layout->addWidget(split, 1);

    btn_edit = new QPushButton(i18n::tr("common.edit"));
    btn_edit->setObjectName(QStringLiteral("parents_edit"));
    components::allow(btn_edit, ctx.actor.can(perm::PARENTS_MODIFIER));
    auto* actions = new QWidget;
    auto* flow = new components::FlowLayout(actions);
    flow->setContentsMargins(0, 0, 0, 0);
    flow->addWidget(btn_edit);
    layout->addWidget(actions);

    const auto reload = [this] { components::guarded(this, [this] { refresh(); }); };
    // The overload without argument keeps the interval set above.
    connect(search, &QLineEdit::textChanged, timer, qOverload<>(&QTimer::start));
    connect(search, &QLineEdit::returnPressed, this, reload);
    connect(timer, &QTimer::timeout, this, reload);
    // Tied to the selection model the view has now: setting another model on the view would
    // replace it, and the detail would no longer follow the row.
    connect(table->view()->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { components::guarded(this, [this] { load_children(); }); });
    connect(btn_edit, &QPushButton::clicked, this, [this] { components::guarded(this, [this] { edit(); }); });
    connect(table->view(), &QAbstractItemView::doubleClicked, this,
            [this] { components::guarded(this, [this] { edit(); }); });
}

void ParentsPage::refresh() {
    timer->stop();  // Return ran it: no second search when the delay ends
    const QString text = search->text();
    const auto rows = components::query(
        [&](db::Session& s) {
            components::BusyCursor busy;
            const auto found = stu_reads::parent_rows(s, text, search_);
            std::vector<components::TableRow> out;
            out.reserve(found.size());
            for (const auto& r : found) {
                const auto& p = r.parent;
                // The guardian's id identifies the row; selected_id() gives it back to
                // load_children() and edit().
                out.emplace_back(p.id, std::vector<i18n::Value>{
                                           components::text_cell(p.cin), p.nom + QLatin1Char(' ') + p.prenom,
                                           components::phone_cell(p.telephone),
                                           components::text_cell(p.profession), r.children});
            }
            return out;
        },
        this);
    // After a failed read the previous rows stay.
    if (rows) table->set_rows(*rows);
    // Called outright, not left to the row change signal: the same guardian can stay current while
    // the stored data behind it has changed.
    load_children();
}

void ParentsPage::load_children() {
    const QVariant current = table->selected_id();
    // No current row: the detail is emptied without a read, so that it does not show a guardian
    // who is no longer selected.
    if (!current.isValid()) {
        children->set_rows({});
        name_lbl->setText(i18n::tr("parents.select_hint"));
        contact->hide();
        return;
    }
    const Id pid = current.toLongLong();
    // Carries the whole detail out of the read, so that name, rows and contact change together or
    // not at all.
    struct Detail {
        models::Parent parent;
        std::vector<components::TableRow> rows;
    };
    const auto got = components::query(
        [&](db::Session& s) {
            auto family = stu_reads::family(s, pid);
            // Only the parent is moved out; the children and the total of family are still read
            // below.
            Detail d{std::move(family.parent), {}};
            for (const auto& c : family.children) {
                std::vector<i18n::Value> cells{c.eleve.code, c.eleve.nom_complet(),
                                               i18n::tr(QStringLiteral("relation.") + c.relation)};
                for (auto& v : figures(c.balance)) cells.push_back(std::move(v));
                d.rows.emplace_back(c.eleve.id, std::move(cells));
            }
            // The label and two empty cells fill the first three columns, so the sums fall under
            // the amounts they add up.
            std::vector<i18n::Value> total{i18n::tr("parents.total_row"), {}, {}};
            for (auto& v : figures(family.total)) total.push_back(std::move(v));
            // An invalid identifier, as this row stands for no student. It is added even when the
            // guardian has no children.
            d.rows.emplace_back(QVariant(), std::move(total));
            return d;
        },
        this);
    if (!got) return;
    name_lbl->setText(got->parent.nom_complet());
    children->set_rows(got->rows);
    // A null phone and an empty one both end as a dash in the card.
    const QString phone = got->parent.telephone.value_or(QString());
    const QString texts[2][2] = {
        {i18n::tr("parents.name"), i18n::tr("parents.phone")},
        {got->parent.nom_complet(), phone.isEmpty() ? QStringLiteral("\u2014") : phone}};
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 2; ++c) {
            auto* item = new QTableWidgetItem(texts[r][c]);
            item->setTextAlignment(Qt::AlignCenter);
            // Enabled only: the text is painted normally, but the cell can be neither selected nor
            // edited.
            item->setFlags(Qt::ItemIsEnabled);
            if (r == 0) item->setForeground(QColor(QString::fromLatin1(theme::MUTED)));
            // The table takes ownership of the item and deletes the one it replaces, so repeated
            // loads do not pile up.
            contact->setItem(r, c, item);
        }
    contact->show();
}

void ParentsPage::edit() {
    const QVariant current = table->selected_id();
    if (!current.isValid()) return;
    // The double-click reaches here too: the disabled button does not cover it.
    if (!ctx.actor.can(perm::PARENTS_MODIFIER)) return;
    ParentForm form(ctx, current.toLongLong(), this);
    // A cancelled form changes nothing, so nothing is reported.
    if (form.exec() == QDialog::Accepted) ctx.changed(this);
}

}  // namespace darsova::ui::parents
