#include "darsova/ui/modules/dashboard/dashboard_header.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include "darsova/foundation/clock.h"
#include "darsova/i18n/translation.h"
#include "darsova/ui/components/own_name.h"
#include "darsova/ui/components/widgets.h"

namespace darsova::ui::dashboard {

DashboardHeader::DashboardHeader(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("DashHeader"));
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(18, 14, 18, 14);
    grid->setVerticalSpacing(4);

    // Names are typed by users: shown as they are, never as markup.
    centre = new QLabel(this);
    centre->setObjectName(QStringLiteral("DashCentre"));
    components::own_name(centre, "dashboard_centre");
    centre->setAlignment(Qt::AlignCenter);
    centre->setWordWrap(true);
    centre->setTextFormat(Qt::PlainText);
    year = new QLabel(this);
    year->setObjectName(QStringLiteral("DashYear"));
    components::own_name(year, "dashboard_year");
    year->setAlignment(Qt::AlignCenter);
    year->setTextFormat(Qt::PlainText);
    today = new QLabel(this);
    today->setObjectName(QStringLiteral("DashToday"));
    components::own_name(today, "dashboard_today");
    today->setAlignment(Qt::AlignCenter);
    today->setTextFormat(Qt::PlainText);

    auto* year_row = new QHBoxLayout;
    year_row->addStretch(1);
    year_row->addWidget(year);
    year_row->addStretch(1);

    refresh = new QPushButton(i18n::tr("dashboard.refresh"), this);
    refresh->setObjectName(QStringLiteral("DashRefresh"));
    components::own_name(refresh, "dashboard_refresh");
    refresh->setCursor(Qt::PointingHandCursor);
    connect(refresh, &QPushButton::clicked, this, &DashboardHeader::refresh_clicked);

    grid->addWidget(centre, 0, 0, 1, 3);
    grid->addLayout(year_row, 1, 0, 1, 3);
    grid->addWidget(today, 2, 0, 1, 3);
    // The button sits in the banner's end corner, over the row of the date.
    grid->addWidget(refresh, 2, 2, Qt::AlignRight | Qt::AlignBottom);
    grid->setColumnStretch(1, 1);
}

void DashboardHeader::set_info(const QString& centre_name, const QString& year_label) {
    centre->setText(centre_name.isEmpty() ? i18n::tr("dashboard.centre_unnamed") : centre_name);
    year->setText(year_label.isEmpty()
                      ? i18n::tr("dashboard.no_year")
                      : i18n::tr("dashboard.school_year", {{QStringLiteral("year"), year_label}}));
    today->setText(
        i18n::tr("dashboard.today", {{QStringLiteral("date"), components::fmt_date(clock::today())}}));
}

}  // namespace darsova::ui::dashboard
