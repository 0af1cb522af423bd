#include "darsova/ui/components/list_split.h"

#include <QEvent>
#include <QHeaderView>
#include <QSplitter>
#include <QTableView>
#include <algorithm>
#include <cmath>

#include "darsova/services/settings/screen_layout.h"
#include "darsova/ui/components/data_table.h"
#include "darsova/ui/components/service_runner.h"

namespace darsova::ui::components {

namespace {

// The rows an empty or short list is given all the same.
constexpr int kLeastRows = 2;
// A drag is remembered once the line has stood still this long.
constexpr int kSaveDelayMs = 400;

}  // namespace

std::pair<int, int> split_heights(int total, int master_need, int detail_need, int master_share,
                                  int detail_share) {
    const int shares = std::max(1, master_share + detail_share);
    const int master_part = static_cast<int>(static_cast<long long>(total) * master_share / shares);
    int master = std::min(master_need, master_part);
    const int detail = std::min(detail_need, total - master_part);
    // The room neither share needs goes to the master's rows first, the rest to the detail.
    master += std::clamp(total - master - detail, 0, std::max(0, master_need - master));
    return {master, total - master};
}

ListSplit::ListSplit(QSplitter* splitter, AppContext& ctx, QString name, Pane master, Pane detail)
    : QObject(splitter),
      splitter_(splitter),
      ctx_(ctx),
      name_(std::move(name)),
      master_(std::move(master)),
      detail_(std::move(detail)) {
    splitter_->installEventFilter(this);
    for (const Pane* pane : {&master_, &detail_})
        for (DataTable* list : pane->lists) {
            const auto* rows = list->proxy();
            connect(rows, &QAbstractItemModel::modelReset, this, &ListSplit::place_soon);
            connect(rows, &QAbstractItemModel::layoutChanged, this, &ListSplit::place_soon);
            connect(rows, &QAbstractItemModel::rowsInserted, this, &ListSplit::place_soon);
            connect(rows, &QAbstractItemModel::rowsRemoved, this, &ListSplit::place_soon);
        }
    // Only a drag of the line says so; the sizes set here do not.
    connect(splitter_, &QSplitter::splitterMoved, this, &ListSplit::moved);
    save_timer_.setSingleShot(true);
    save_timer_.setInterval(kSaveDelayMs);
    connect(&save_timer_, &QTimer::timeout, this, &ListSplit::save);
}

bool ListSplit::eventFilter(QObject* obj, QEvent* event) {
    if (obj == splitter_ && (event->type() == QEvent::Resize || event->type() == QEvent::Show)) place_soon();
    return false;
}

int ListSplit::need(const Pane& pane) const {
    if (pane.lists.empty()) return pane.pane->sizeHint().height();
    const QTableView* view = pane.lists.front()->view();
    int rows = kLeastRows;
    for (const DataTable* list : pane.lists) rows = std::max(rows, list->proxy()->rowCount());
    const int around = pane.pane->height() - view->viewport()->height();
    return around + rows * view->verticalHeader()->defaultSectionSize();
}

void ListSplit::place_soon() {
    if (pending_) return;
    pending_ = true;
    // Once the layouts have placed what the fill or the resize changed.
    QTimer::singleShot(0, this, [this] {
        pending_ = false;
        place();
    });
}

void ListSplit::place() {
    if (!splitter_->isVisible()) return;
    if (!read_) {
        // Read once, on the first showing: building the page reads nothing.
        read_ = true;
        if (const auto stored =
                query([&](db::Session& s) { return services::settings::list_split(s, name_); }, splitter_))
            chosen_ = *stored;
    }
    const QList<int> sizes = splitter_->sizes();
    if (sizes.size() != 2) return;
    const int total = sizes[0] + sizes[1];
    if (total <= 0) return;
    const int master =
        chosen_ ? static_cast<int>(std::lround(total * *chosen_))
                : split_heights(total, need(master_), need(detail_), master_.share, detail_.share).first;
    if (master != sizes[0]) {
        splitter_->setSizes({master, total - master});
        // The row chosen stays in sight.
        for (const Pane* pane : {&master_, &detail_})
            for (DataTable* list : pane->lists)
                if (list->view()->currentIndex().isValid())
                    list->view()->scrollTo(list->view()->currentIndex());
    }
}

void ListSplit::moved() {
    const QList<int> sizes = splitter_->sizes();
    if (sizes.size() != 2 || sizes[0] + sizes[1] <= 0) return;
    chosen_ = static_cast<double>(sizes[0]) / (sizes[0] + sizes[1]);
    save_timer_.start();
}

void ListSplit::save() {
    if (!chosen_) return;
    const double share = *chosen_;
    run_service(splitter_,
                [&](db::Session& s) { services::settings::save_list_split(s, ctx_.actor, name_, share); });
}

}  // namespace darsova::ui::components
