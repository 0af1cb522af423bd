#include "darsova/ui/modules/finance/unpaid_tab.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>

#include "darsova/i18n/translation.h"
#include "darsova/reports/finance_reports.h"
#include "darsova/services/finance/due_categories.h"
#include "darsova/services/finance/reads.h"
#include "darsova/services/finance/whatsapp.h"
#include "darsova/services/pedagogy/structure_reads.h"
#include "darsova/services/settings/settings.h"
#include "darsova/ui/components/background_task.h"
#include "darsova/ui/components/flow_layout.h"
#include "darsova/ui/components/page_documents.h"
#include "darsova/ui/components/prompts.h"
#include "darsova/ui/components/widgets.h"
#include "darsova/ui/modules/finance/unpaid_rows.h"

namespace darsova::ui::finance {

namespace {

using components::named;
using i18n::Value;
namespace fin = services::finance;
namespace fin_reads = services::finance::reads;

std::optional<QString> text_data(const QComboBox* combo) {
    const QVariant v = combo->currentData();
    if (!v.isValid() || v.toString().isEmpty()) return std::nullopt;
    return v.toString();
}

// What a message needs of one due, as the list reads it now.
struct DueMessage {
    QString name, phone, mois;
    Money amount;
    QString due;
};

}  // namespace

UnpaidTab::UnpaidTab(components::AppContext& context, Collect collect_cb, QWidget* parent)
    : QWidget(parent), ctx(context), on_collect(std::move(collect_cb)) {
    auto* layout = new QVBoxLayout(this);
    // The widest list of the centre (twelve columns, eight of which never give way): its tab lends
    // it the pane's side margins down to the border's rounding, which is what it lacks to fit a
    // 1280-pixel laptop screen in French without scrolling sideways.
    const QMargins margins = layout->contentsMargins();
    layout->setContentsMargins(4, margins.top(), 4, margins.bottom());
    auto* bar = new QHBoxLayout;
    year = named(new QComboBox, "unpaid_year");
    cat = named(new QComboBox, "unpaid_category");
    month = named(new QComboBox, "unpaid_month");
    // The years and months arrive after the tab is shown, from a read off the window's thread: the
    // boxes follow what they are given rather than keep the width of their empty first show.
    for (QComboBox* box : {year, month}) box->setSizeAdjustPolicy(QComboBox::AdjustToContents);

    std::vector<components::ComboItem> categories;
    for (const auto& c : services::finance::DUE_CATEGORIES)
        categories.push_back({i18n::tr(c.label_key), QString::fromLatin1(c.code)});
    components::fill_combo(cat, categories, i18n::tr("finance.all_categories"));
    late = named(new QCheckBox(i18n::tr("finance.late_only")), "unpaid_late");

    const auto reload = [this] { components::guarded(this, [this] { refresh(); }); };
    // A change of year reads its months again with the list.
    connect(year, &QComboBox::currentIndexChanged, this, reload);
    connect(cat, &QComboBox::currentIndexChanged, this, reload);
    connect(month, &QComboBox::currentIndexChanged, this, reload);
    connect(late, &QCheckBox::toggled, this, reload);
    bar->addWidget(year);
    bar->addWidget(cat);
    bar->addWidget(month);
    bar->addWidget(late);
    bar->addStretch(1);
    layout->addLayout(bar);

    table = named(new components::DataTable(
                      i18n::tr_all({"students.code", "nav.students", "finance.parent", "students.phone",
                                    "finance.month", "finance.category", "finance.label", "finance.net",
                                    "finance.paid", "finance.rest", "finance.due_date", "common.status"})),
                  "unpaid_table");
    // A narrower window gives the text columns less room, never the amounts (the list's own
    // sharing of its width, column_share.h).
    layout->addWidget(table, 1);
    summary = new QLabel;
    summary->setObjectName(QStringLiteral("Alert"));
    layout->addWidget(summary);

    auto* actions = new QWidget;
    auto* row = new components::FlowLayout(actions);
    const auto button = [&](const char* key, const char* name, bool enabled, std::function<void()> slot) {
        auto* b = named(new QPushButton(i18n::tr(key)), name);
        components::allow(b, enabled);  // under a right
        connect(b, &QPushButton::clicked, this, [this, slot] { components::guarded(this, slot); });
        row->addWidget(b);
        return b;
    };
    btn_collect = button("finance.collect_for_student", "unpaid_collect",
                         ctx.actor.can(perm::FINANCES_ENCAISSER), [this] { collect(); });
    btn_late_message =
        button("whatsapp.button", "unpaid_whatsapp", true, [this] { whatsapp(QStringLiteral("late")); });
    btn_reminder = button("whatsapp.reminder", "unpaid_reminder", true,
                          [this] { whatsapp(QStringLiteral("reminder")); });
    btn_late_message->setToolTip(i18n::tr("whatsapp.button_hint"));
    btn_reminder->setToolTip(i18n::tr("whatsapp.button_hint"));
    btn_pdf =
        button("finance.print_unpaid", "unpaid_pdf", ctx.actor.can(perm::DOCUMENTS_VOIR), [this] { pdf(); });
    btn_export = button("common.export_excel", "unpaid_export", ctx.actor.can(perm::DOCUMENTS_EXPORTER),
                        [this] { export_rows(); });
    layout->addWidget(actions);
}

fin::UnpaidFilter UnpaidTab::filters() const {
    fin::UnpaidFilter f;
    if (const QVariant y = year->currentData(); y.isValid()) f.annee_id = y.toLongLong();
    f.categorie = text_data(cat);
    f.mois = text_data(month);
    f.late_only = late->isChecked();
    return f;
}

namespace {

// What one reload reads: the years, the months of the year shown and its dues.
struct UnpaidRead {
    std::vector<fin_reads::Choice> years;
    std::vector<QString> months;
    std::optional<fin_reads::Id> year_id;
    fin::UnpaidDues dues;
};

// `wanted`: the year shown, or the active one the first time; kept when it is still there, else
// the newest.
UnpaidRead read_unpaid(db::Session& s, std::optional<fin_reads::Id> wanted, fin::UnpaidFilter f) {
    UnpaidRead r;
    r.years = services::pedagogy::reads::year_choices(s);
    for (const auto& y : r.years)
        if (wanted && y.id == *wanted) r.year_id = y.id;
    if (!r.year_id && !r.years.empty()) r.year_id = r.years.front().id;
    if (r.year_id) r.months = fin_reads::year_months(s, *r.year_id);
    f.annee_id = r.year_id;
    // A month of another year filters nothing out of this one: left out.
    if (f.mois && std::find(r.months.begin(), r.months.end(), *f.mois) == r.months.end()) f.mois.reset();
    r.dues = fin::unpaid_dues(s, f);
    return r;
}

}  // namespace

void UnpaidTab::refresh() {
    std::optional<fin_reads::Id> wanted;
    if (const QVariant y = year->currentData(); y.isValid())
        wanted = y.toLongLong();
    else if (ctx.year_id)
        wanted = *ctx.year_id;
    // A year's dues of a large centre take longer to read than the window may wait: read off its
    // thread. A reload asked for meanwhile runs after it, and only the last one asked for is
    // shown; a failed one keeps what the tab showed.
    components::run_in_background(
        this, {.label = i18n::tr("finance.unpaid_reading"), .reload = true},
        [wanted, f = filters()] {
            return components::read_off_thread([&](db::Session& s) { return read_unpaid(s, wanted, f); });
        },
        [this](UnpaidRead read) {
            std::vector<components::ComboItem> years, months;
            for (const auto& y : read.years) years.push_back({y.label, QVariant::fromValue<qlonglong>(y.id)});
            for (const QString& key : read.months) months.push_back({key, key});
            components::fill_combo(year, years, std::nullopt,
                                   read.year_id ? QVariant::fromValue<qlonglong>(*read.year_id) : QVariant());
            components::fill_combo(month, months, i18n::tr("finance.all_months"));  // keeps a listed month
            show_rows(std::move(read.dues));
        });
}

void UnpaidTab::show_rows(fin::UnpaidDues dues) {
    // The whole year's dues of a large centre pass through here: the list keeps them as read and
    // makes no text per cell, only one per student and per distinct category, amount, date and
    // status (unpaid_rows.h).
    const std::size_t count = dues.rows.size();
    eleves_.clear();
    eleves_.reserve(count);
    for (const fin::UnpaidRow& r : dues.rows) eleves_.emplace_back(r.echeance_id, r.eleve_id);
    table->set_source(std::make_unique<UnpaidRows>(std::move(dues.rows)));
    summary->setText(i18n::tr("finance.unpaid_summary", {{"total", components::fmt_money(dues.total)},
                                                         {"n", static_cast<long long>(count)},
                                                         {"students", dues.students}}));
}

std::optional<std::int64_t> UnpaidTab::student_of(std::int64_t due) const {
    // One walk per click, rather than a sort of every row at every reload.
    const auto it =
        std::find_if(eleves_.begin(), eleves_.end(), [due](const auto& entry) { return entry.first == due; });
    if (it == eleves_.end()) return std::nullopt;
    return it->second;
}

void UnpaidTab::collect() {
    const QVariant rid = table->selected_id();
    if (!rid.isValid()) return;
    const auto student = student_of(rid.toLongLong());
    if (student && on_collect) on_collect(QStringLiteral("E"), *student);
}

void UnpaidTab::whatsapp(const QString& kind) {
    if (!table->view()->currentIndex().isValid()) {
        components::prompts().info(this, i18n::tr("finance.select_due"));
        return;
    }
    const std::int64_t rid = table->selected_id().toLongLong();
    const auto student = student_of(rid);
    if (!student) return;
    // The due as it stands now under the same filters, read among its own student's dues only: a
    // message never re-reads the whole list.
    auto f = filters();
    f.eleve_ids = std::vector<std::int64_t>{*student};
    const auto found = components::query(
        [&](db::Session& s) -> std::optional<DueMessage> {
            for (const auto& r : fin::unpaid_list(s, f))
                if (r.echeance_id == rid)
                    return DueMessage{r.eleve->nom, r.eleve->telephone, r.mois, r.reste,
                                      components::fmt_date(r.date_limite)};
            return std::nullopt;
        },
        this);
    const QString centre = components::query(
                               [](db::Session& s) {
                                   const auto info = services::settings::centre_info(s);
                                   const auto it = info.find(QStringLiteral("nom"));
                                   return it == info.end() ? QString() : it->second;
                               },
                               this)
                               .value_or(QString());
    if (!found || !*found) return;  // paid, cancelled or filtered out since the list was read
    const DueMessage& m = **found;
    const QString text = kind == QLatin1String("reminder")
                             ? fin::month_start_text(m.name, m.mois, m.amount, m.due, centre)
                             : fin::late_payment_text(m.name, m.amount, m.mois, centre);
    const auto url = fin::link(m.phone, text);  // on the messaging service's own https address
    if (!url) {
        components::prompts().warn(this, i18n::tr("whatsapp.no_phone"));
        return;
    }
    components::prompts().open_url(QUrl(*url, QUrl::StrictMode));
}

void UnpaidTab::pdf() {
    const auto f = filters();
    components::print_pdf(this, i18n::tr("finance.print_unpaid"), QStringLiteral("impayes.pdf"),
                          [f, actor = ctx.actor](db::Session& s, const QString& path) {
                              return reports::finance_reports::unpaid_pdf(s, path, actor, f);
                          });
}

void UnpaidTab::export_rows() {
    components::export_shown_rows(this, ctx.actor, *table, QStringLiteral("ECHEANCES"),
                                  QStringLiteral("impayes.xlsx"), i18n::tr("finance.tab_unpaid"));
}

}  // namespace darsova::ui::finance
