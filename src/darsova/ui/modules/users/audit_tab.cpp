#include "darsova/ui/modules/users/audit_tab.h"

#include <QCollator>
#include <QHBoxLayout>
#include <QTextDocument>
#include <QVBoxLayout>
#include <algorithm>

#include "darsova/foundation/clock.h"
#include "darsova/foundation/date_text.h"
#include "darsova/i18n/bidi.h"
#include "darsova/i18n/translation.h"
#include "darsova/services/security/audit_reads.h"
#include "darsova/ui/components/background_task.h"
#include "darsova/ui/components/busy_cursor.h"
#include "darsova/ui/components/date_fields.h"
#include "darsova/ui/components/own_name.h"
#include "darsova/ui/components/status_texts.h"
#include "darsova/ui/components/widgets.h"
#include "darsova/ui/modules/users/audit_details.h"

namespace darsova::ui::users {

namespace {

using components::named;
namespace sec_reads = services::security::reads;

std::vector<components::ComboItem> items_of(const std::vector<QString>& values) {
    std::vector<components::ComboItem> out;
    out.reserve(values.size());
    for (const auto& v : values) out.push_back({v, v});
    return out;
}

// The journal's tables by the names the user reads, in the alphabetical order of the language
// (accents aside in French: "Échéances" among the E).
std::vector<components::ComboItem> tables_of(const std::vector<QString>& codes) {
    std::vector<components::ComboItem> out;
    out.reserve(codes.size());
    for (const auto& c : codes) out.push_back({components::audit_table_text(c), c});
    const QCollator order(QLocale(i18n::is_rtl() ? QLocale::Arabic : QLocale::French));
    std::sort(out.begin(), out.end(), [&](const auto& a, const auto& b) { return order(a.text, b.text); });
    return out;
}

std::optional<QString> chosen(const QComboBox* combo) {
    const QVariant v = combo->currentData();
    return v.isValid() ? std::optional<QString>(v.toString()) : std::nullopt;
}

AuditRead read_journal(db::Session& s, const services::Actor& actor, const sec_reads::AuditFilter& filter) {
    return {sec_reads::audit_choices(s, actor), sec_reads::audit_rows(s, actor, filter)};
}

}  // namespace

AuditTab::AuditTab(components::AppContext& context, QWidget* parent) : QWidget(parent), ctx(context) {
    auto* layout = new QVBoxLayout(this);
    auto* filters = new QHBoxLayout;
    const QDate today = clock::today();
    d1 = named(components::popup_date(today.addDays(-7), this), "audit_from");
    d2 = named(components::popup_date(today, this), "audit_to");
    user = named(new QComboBox(this), "audit_user");
    entity = named(new QComboBox(this), "audit_entity");
    text = named(new QLineEdit(this), "audit_text");
    text->setPlaceholderText(i18n::tr("audit.search_hint"));
    text->setClearButtonEnabled(true);
    btn_search = named(new QPushButton(i18n::tr("common.search"), this), "audit_search");
    // The period and the two lists on one row, the text and its button on the next: the search
    // keeps its room in both languages and on a narrow window.
    filters->addWidget(new QLabel(i18n::tr("finance.from"), this));
    filters->addWidget(d1);
    filters->addWidget(new QLabel(i18n::tr("finance.to"), this));
    filters->addWidget(d2);
    filters->addWidget(user, 1);
    filters->addWidget(entity, 1);
    layout->addLayout(filters);
    auto* search_row = new QHBoxLayout;
    search_row->addWidget(text, 1);
    search_row->addWidget(btn_search);
    layout->addLayout(search_row);

    table =
        named(new components::DataTable(i18n::tr_all({"audit.when", "users.username", "audit.action",
                                                      "audit.entity", "audit.entity_id", "audit.details"}),
                                        this, false),
              "audit_table");
    layout->addWidget(table, 1);
    // Four lines: a long record's details read in full, and the stored text can be copied.
    detail = named(new QPlainTextEdit(this), "audit_detail");
    detail->setReadOnly(true);
    detail->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    // A plain text box keeps its lines to the left whatever the window's direction: an Arabic
    // window's lines start on the right.
    QTextOption lines = detail->document()->defaultTextOption();
    lines.setAlignment((i18n::is_rtl() ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignAbsolute);
    detail->document()->setDefaultTextOption(lines);
    detail->setPlaceholderText(i18n::tr("audit.detail_hint"));
    detail->setFixedHeight(detail->fontMetrics().lineSpacing() * 4 + 2 * detail->frameWidth() +
                           static_cast<int>(2 * detail->document()->documentMargin()));
    layout->addWidget(detail);
    count = components::own_name(new QLabel(this), "audit_count");
    count->setObjectName(QStringLiteral("Muted"));
    layout->addWidget(count);

    // Only the button searches: a change of a filter waits for it.
    connect(btn_search, &QPushButton::clicked, this,
            [this] { components::guarded(this, [this] { search(); }); });
    connect(table->view()->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { show_detail(); });
}

sec_reads::AuditFilter AuditTab::filter() const {
    sec_reads::AuditFilter f;
    f.from = d1->date();
    f.to = d2->date();
    f.user = chosen(user);
    f.entity = chosen(entity);
    f.text = text->text();
    return f;
}

void AuditTab::refresh() {
    const sec_reads::AuditFilter f = filter();
    auto read = components::query(
        [&](db::Session& s) {
            components::BusyCursor busy;
            return read_journal(s, ctx.actor, f);
        },
        this);
    show_read(std::move(read));
}

void AuditTab::search() {
    // A search over a long period reads every record of it: off the window's thread. What stood
    // there goes first, so that a failed search leaves no records of another filter in view.
    const sec_reads::AuditFilter f = filter();
    show_read(std::nullopt);
    components::run_in_background(
        this, {i18n::tr("audit.searching"), false},
        [f, actor = ctx.actor] {
            return components::read_off_thread([&](db::Session& s) { return read_journal(s, actor, f); });
        },
        [this](AuditRead read) { show_read(std::move(read)); });
}

void AuditTab::show_read(std::optional<AuditRead> read) {
    stored_.clear();
    if (!read) {
        table->set_rows({});
        count->clear();
        show_detail();
        return;
    }
    components::fill_combo(user, items_of(read->choices.users), i18n::tr("audit.all_users"));
    components::fill_combo(entity, tables_of(read->choices.entities), i18n::tr("audit.all_entities"));

    const QString nobody = QStringLiteral("—");
    std::vector<components::TableRow> rows;
    rows.reserve(read->result.rows.size());
    for (const auto& r : read->result.rows) {
        if (r.details && !r.details->isEmpty()) stored_.insert(r.id, *r.details);
        rows.emplace_back(
            r.id, std::vector<i18n::Value>{
                      i18n::ltr(datetime_text(r.horodatage, true)),
                      r.nom_utilisateur && !r.nom_utilisateur->isEmpty() ? *r.nom_utilisateur : nobody,
                      components::audit_action_text(r.action), components::audit_table_text(r.entite),
                      components::text_cell(r.entite_id), details_line(r.details)});
    }
    const auto shown = static_cast<long long>(rows.size());
    {
        components::BusyCursor busy;
        table->set_rows(std::move(rows));
    }
    const long long matched = read->result.matched;
    count->setText(matched > shown ? i18n::tr("audit.found_capped", {{QStringLiteral("matched"), matched},
                                                                     {QStringLiteral("shown"), shown}})
                                   : i18n::tr("audit.found", {{QStringLiteral("count"), matched}}));
    show_detail();
}

void AuditTab::show_detail() {
    const QVariant current = table->selected_id();
    const auto stored = current.isValid() ? stored_.constFind(current.toLongLong()) : stored_.constEnd();
    if (stored == stored_.constEnd()) {
        detail->clear();
        return;
    }
    // The stored text is left to right whatever the language: it is the program's own notation.
    detail->setPlainText(details_line(*stored) + u'\n' + i18n::tr("audit.stored") + u' ' +
                         i18n::ltr(*stored));
}

}  // namespace darsova::ui::users
