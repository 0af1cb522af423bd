/*
 * Lays out a translated header above two tabs and hands each refresh of the page to whichever tab
 * is in front. The scores tab exists from the start, while the averages tab stands behind a lazy
 * holder that makes it on demand. Both work on the context given to the page.
 */
#include "darsova/ui/modules/assessments/assessments_page.h"

#include <QVBoxLayout>

#include "darsova/i18n/translation.h"
#include "darsova/ui/components/lazy_tab.h"
#include "darsova/ui/components/tab_pages.h"
#include "darsova/ui/components/widgets.h"
#include "darsova/ui/modules/assessments/averages_tab.h"
#include "darsova/ui/modules/assessments/scores_tab.h"

namespace darsova::ui::assessments {

AssessmentsPage::AssessmentsPage(components::AppContext& ctx, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Page"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(components::page_header(i18n::tr("nav.assessments")));
    tabs = components::named(new QTabWidget(this), "assessments_tabs");
    // Built without reading: the tab in front reads when the page refreshes.
    scores = components::named(new ScoresTab(ctx, tabs), "assessments_tab_scores");
    // The factory keeps a reference to the context and can run long after this constructor, so the
    // context must outlive the page.
    averages_ = components::named(
        new components::LazyTab([&ctx](QWidget* holder) { return new AveragesTab(ctx, holder); }, tabs),
        "assessments_tab_averages");
    tabs->addTab(scores, i18n::tr("assessments.tab_scores"));
    tabs->addTab(averages_, i18n::tr("assessments.tab_averages"));
    // Connected last: adding the tabs reads nothing.
    components::follow_tabs(this, tabs);
    layout->addWidget(tabs);
}

void AssessmentsPage::refresh() {
    components::refresh_current_tab(tabs);
}

AveragesTab* AssessmentsPage::averages() {
    return averages_->content_as<AveragesTab>();
}

// Asks the holder without building anything, unlike averages().
bool AssessmentsPage::averages_built() const {
    return averages_->built();
}

}  // namespace darsova::ui::assessments
