#include "darsova/ui/modules/dashboard/dashboard_page.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QScrollArea>
#include <QVBoxLayout>

#include "darsova/config.h"
#include "darsova/database/permission_codes.h"
#include "darsova/foundation/clock.h"
#include "darsova/i18n/translation.h"
#include "darsova/services/dashboard/dashboard.h"
#include "darsova/services/settings/settings.h"
#include "darsova/ui/components/background_task.h"
#include "darsova/ui/components/finance_pie.h"
#include "darsova/ui/components/own_name.h"
#include "darsova/ui/components/widgets.h"
#include "darsova/ui/modules/dashboard/dashboard_header.h"
#include "darsova/ui/modules/dashboard/dashboard_sections.h"
#include "darsova/ui/modules/dashboard/kpi_card.h"

namespace darsova::ui::dashboard {

namespace dash = services::dashboard;
namespace settings = services::settings;

namespace {

constexpr int kMaxColumns = 5;

QLabel* section_title(const QString& text, QWidget* parent) {
    auto* title = new QLabel(text, parent);
    title->setObjectName(QStringLiteral("SectionTitle"));
    return title;
}

}  // namespace

DashboardPage::DashboardPage(components::AppContext& ctx, QWidget* parent) : QWidget(parent), ctx(ctx) {
    setObjectName(QStringLiteral("Page"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    header = new DashboardHeader(this);
    connect(header, &DashboardHeader::refresh_clicked, this,
            [this] { components::guarded(this, [this] { refresh(); }); });
    layout->addWidget(header);

    // Only the body scrolls, between the fixed banner and footer.
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* body = new QWidget(scroll);
    body->setObjectName(QStringLiteral("Page"));
    auto* body_lay = new QVBoxLayout(body);
    body_lay->setContentsMargins(0, 8, 4, 8);
    body_lay->setSpacing(8);

    // Where to answer them: the Settings page for who may change the centre's settings, anyone
    // else is not sent to a page out of reach.
    questions = new QLabel(i18n::tr("dashboard.questions_unanswered") + u' ' +
                           i18n::tr(ctx.actor.can(perm::PARAMETRES_GERER) ? "dashboard.answer_in_settings"
                                                                          : "dashboard.answer_by_manager"));
    questions->setObjectName(QStringLiteral("Info"));
    components::own_name(questions, "dashboard_questions");
    questions->setWordWrap(true);
    questions->setTextFormat(Qt::PlainText);
    questions->hide();
    body_lay->addWidget(questions);
    alerts_box = new QVBoxLayout;
    alerts_box->setObjectName(QStringLiteral("dashboard_alerts"));
    body_lay->addLayout(alerts_box);

    for (const Section& section : SECTIONS()) {
        const QString title_key = QString::fromLatin1(section.title_key);
        const QString name = QString(title_key).replace(u'.', u'_');
        auto* title = section_title(i18n::tr(title_key), body);
        title->setProperty(components::OWN_NAME, name + QStringLiteral("_title"));
        body_lay->addWidget(title);
        auto* grid = new QGridLayout;
        grid->setObjectName(name);
        grid->setSpacing(10);
        body_lay->addLayout(grid);
        std::vector<KpiCard*> list;
        for (const char* key : section.keys) {
            auto* card = new KpiCard(QString::fromLatin1(key), QString::fromLatin1(section.color), body);
            cards[card->key] = card;
            list.push_back(card);
        }
        if (title_key == QLatin1String(TRANSPORT_SECTION)) {
            transport_title = title;
            transport_cards = list;
        }
        section_grids.emplace_back(grid, std::move(list));
    }

    body_lay->addWidget(section_title(i18n::tr("dashboard.section_charts"), body));
    charts_grid = new QGridLayout;
    charts_grid->setObjectName(QStringLiteral("dashboard_charts"));
    charts_grid->setSpacing(10);
    body_lay->addLayout(charts_grid);
    auto* chart_card = new components::Card(body);
    auto* chart_lay = new QVBoxLayout(chart_card);
    finance_pie = new components::FinancePieCard(320, chart_card);
    finance_pie->setObjectName(QStringLiteral("dashboard_finance"));
    chart_lay->addWidget(finance_pie);
    chart_cards.push_back(chart_card);
    body_lay->addStretch(1);
    scroll->setWidget(body);
    layout->addWidget(scroll, 1);

    auto* footer_bar = new QWidget(this);
    footer_bar->setObjectName(QStringLiteral("FooterBar"));
    auto* footer = new QHBoxLayout(footer_bar);
    footer->setContentsMargins(0, 14, 0, 6);
    footer->addStretch(1);
    editor_name = new QLabel(footer_bar);
    editor_name->setObjectName(QStringLiteral("FooterName"));
    components::own_name(editor_name, "dashboard_publisher");
    editor_name->setTextFormat(Qt::PlainText);
    footer->addWidget(editor_name);
    footer->addWidget(new QLabel(QStringLiteral("|"), footer_bar));
    auto* editor_logo = new QLabel(footer_bar);
    editor_logo->setObjectName(QStringLiteral("FooterLogo"));
    editor_logo->setFixedSize(16, 16);
    editor_logo->setScaledContents(true);
    // A missing logo (a damaged installation) leaves its blank place; nothing to report.
    const QPixmap logo(config::resource_dir() + QStringLiteral("/resources/icons/velmar_logo.png"));
    if (!logo.isNull()) editor_logo->setPixmap(logo);
    footer->addWidget(editor_logo);
    editor_phone = new QLabel(footer_bar);
    editor_phone->setObjectName(QStringLiteral("FooterText"));
    components::own_name(editor_phone, "dashboard_publisher_phone");
    editor_phone->setTextFormat(Qt::PlainText);
    editor_phone->setTextInteractionFlags(Qt::TextSelectableByMouse);
    footer->addWidget(editor_phone);
    footer->addStretch(1);
    layout->addWidget(footer_bar);

    relayout(true);
}

int DashboardPage::columns_for(int width) {
    if (width == 0) width = 1200;
    if (width >= 1350) return 5;
    if (width >= 1050) return 4;
    if (width >= 760) return 3;
    return 2;
}

void DashboardPage::relayout(bool force) {
    const int count = columns_for(width());
    if (count == columns_ && !force) return;
    columns_ = count;
    for (auto& [grid, list] : section_grids) {
        for (KpiCard* card : list) grid->removeWidget(card);
        for (std::size_t i = 0; i < list.size(); ++i) {
            const int n = static_cast<int>(i);
            grid->addWidget(list[i], n / count, n % count);
        }
        for (int c = 0; c <= kMaxColumns; ++c) grid->setColumnStretch(c, c < count ? 1 : 0);
    }
    for (QWidget* card : chart_cards) charts_grid->removeWidget(card);
    for (QWidget* card : chart_cards) charts_grid->addWidget(card, 0, 0);
}

void DashboardPage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    relayout();
}

void DashboardPage::refresh() {
    const auto year = ctx.year_id;
    const QDate today = clock::today();
    // The year's figures grow with the centre: they are read off the window's thread, which
    // paints the page meanwhile (its cards keep what they showed, a dash before the first read).
    // A failure keeps what the last good read showed; a Refresh clicked meanwhile reads again after.
    components::run_in_background(
        this, {.label = i18n::tr("dashboard.reading"), .reload = true},
        [year, today] {
            return components::read_off_thread([&](db::Session& s) {
                Reading r{
                    dash::load_dashboard(s, year, today), settings::get(s, QStringLiteral("editeur.nom")),
                    settings::get(s, QStringLiteral("editeur.telephone")), settings::transport_enabled(s)};
                r.unanswered = !settings::transport_choice(s);
                for (const auto& [category, answer] : settings::staff_presence(s))
                    if (!answer) r.unanswered = true;
                return r;
            });
        },
        [this](const Reading& read) { show_reading(read); });
}

void DashboardPage::show_reading(const Reading& read) {
    const dash::DashboardData& data = read.data;
    header->set_info(data.centre_name, data.year_label);
    editor_name->setText(read.publisher);
    editor_phone->setText(read.publisher_phone);
    questions->setVisible(read.unanswered);
    if (transport_title) transport_title->setVisible(read.transport);
    for (KpiCard* card : transport_cards) card->setVisible(read.transport);

    for (auto& [key, card] : cards) {
        const i18n::Value v = data.kpi(key);
        card->set_value(v.is_none() ? i18n::Value(0) : v);
    }

    while (QLayoutItem* item = alerts_box->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            w->hide();
            w->setParent(nullptr);
            w->deleteLater();
        }
        delete item;
    }
    for (const auto& [key, params] : data.alerts) {
        // The counts grouped as the cards show them, in both languages.
        i18n::Params shown = params;
        for (auto& [name, value] : shown)
            if (value.is_integer()) value = components::fmt_count(std::get<long long>(value.variant()));
        auto* line = new QLabel(i18n::tr(key, shown));
        line->setObjectName(QStringLiteral("Alert"));
        line->setWordWrap(true);
        line->setTextFormat(Qt::PlainText);
        alerts_box->addWidget(line);
    }

    finance_pie->set_data(data.months, data.receipts, data.expenses, data.outstanding_by_month);
}

}  // namespace darsova::ui::dashboard
