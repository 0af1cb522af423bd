/*
 * Keeps the columns of a table within its viewport and can widen the dialog around such tables.
 * share_group_columns attaches a GroupColumns helper that measures titles and texts, has
 * share_columns decide the widths, and does so again whenever the viewport is resized.
 * widen_for_tables works from the other side: it adds up what the columns need and enlarges the
 * dialog, and the resize that follows brings the helper back into play.
 */
#include "darsova/ui/modules/students/group_columns.h"

#include <QEvent>
#include <QHeaderView>
#include <QLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QStringList>
#include <QStyle>
#include <QTableView>
#include <algorithm>
#include <numeric>

#include "darsova/ui/components/column_share.h"
#include "darsova/ui/components/screen_fit.h"

namespace darsova::ui::students {

namespace {

// What each column needs to show its title and texts whole.
std::vector<int> needs(const QTableView* table) {
    // sizeHintForColumn is protected in QTableView but public in QAbstractItemView, hence the
    // cast. Hidden columns keep a need of 0, so they add nothing to the sum made in
    // widen_for_tables.
    const QHeaderView* header = table->horizontalHeader();
    std::vector<int> out(static_cast<std::size_t>(header->count()), 0);
    for (int c = 0; c < header->count(); ++c)
        if (!header->isSectionHidden(c))
            out[static_cast<std::size_t>(c)] =
                std::max(static_cast<const QAbstractItemView*>(table)->sizeHintForColumn(c),
                         header->sectionSizeHint(c)) +
                (table->showGrid() ? 1 : 0);
    return out;
}

// Lives as a child of its table, which deletes it; nobody else needs to hold it. The table must
// already have its model, since the constructor reads the titles from it.
class GroupColumns : public QObject {
  public:
    GroupColumns(QTableView* table, std::vector<int> words) : QObject(table), table_(table), words_(words) {
        // The one-line titles are kept here because show_titles writes into the model itself: read
        // back later, a title could already be the two-line form.
        for (int c = 0; c < table_->model()->columnCount(); ++c)
            titles_ << table_->model()->headerData(c, Qt::Horizontal).toString();
        table_->viewport()->installEventFilter(this);
        // Fixed sections can be neither dragged by the user nor resized by Qt, so the widths set
        // by share stay until the next share.
        for (int c = 0; c < table_->horizontalHeader()->count(); ++c)
            table_->horizontalHeader()->setSectionResizeMode(c, QHeaderView::Fixed);
        share();
    }
    bool eventFilter(QObject* obj, QEvent* event) override {
        if (obj == table_->viewport() && event->type() == QEvent::Resize) share();
        // The event is only observed; returning true would keep the resize from the table itself.
        return false;
    }

  private:
    bool is_words(int c) const { return std::find(words_.begin(), words_.end(), c) != words_.end(); }

    // Columns beyond the end of two_lines get their one-line title, so an empty vector puts every
    // title back on one line. Titles already right are not written again, which spares the header
    // a change signal.
    void show_titles(const std::vector<bool>& two_lines) {
        for (int c = 0; c < titles_.size(); ++c) {
            const bool two = static_cast<std::size_t>(c) < two_lines.size() && two_lines[std::size_t(c)];
            const QString title = two ? components::two_line_title(titles_[c]) : titles_[c];
            if (table_->model()->headerData(c, Qt::Horizontal).toString() != title)
                table_->model()->setHeaderData(c, Qt::Horizontal, title);
        }
    }

    // The rule of every list (column_share.h), the columns of words named by the wizard.
    void share() {
        const int available = table_->viewport()->width();
        // Before the table is laid out there is no width to share; the resize that gives it one
        // calls this again.
        if (available <= 0) return;
        const QHeaderView* header = table_->horizontalHeader();
        const int grid = table_->showGrid() ? 1 : 0;
        std::vector<components::ColumnNeed> columns(static_cast<std::size_t>(header->count()));
        // Each title as the header measures it on two lines, then on one.
        show_titles(std::vector<bool>(columns.size(), true));
        // The header measures the title it currently holds, so the two-line titles must be in
        // place for this loop and the one-line ones for the next. The final choice is only written
        // after share_columns has decided.
        for (int c = 0; c < header->count(); ++c)
            columns[std::size_t(c)].two_line = header->sectionSizeHint(c) + grid;
        show_titles({});
        for (int c = 0; c < header->count(); ++c) {
            auto& column = columns[std::size_t(c)];
            column.shown = !header->isSectionHidden(c);
            if (!column.shown) continue;
            column.texts = static_cast<const QAbstractItemView*>(table_)->sizeHintForColumn(c) + grid;
            column.title = header->sectionSizeHint(c) + grid;
            column.fitted = !is_words(c);
            column.texts_are_words = is_words(c);
        }
        auto [widths, two_lines] = components::share_columns(columns, available);
        show_titles(two_lines);
        const int total = std::accumulate(widths.begin(), widths.end(), 0);
        // For example, 500 available and 400 used with three columns of words: each gets 33, and
        // the last one also gets the 1 left over, so the widths add up to exactly 500. The indexes
        // in words_ must be columns of the table, as they are used unchecked.
        if (total < available && !words_.empty()) {
            // The room left goes to the columns of words, the last one taking the odd pixels.
            const int each = (available - total) / int(words_.size());
            for (const int c : words_) widths[std::size_t(c)] += each;
            widths[std::size_t(words_.back())] += available - total - each * int(words_.size());
        }
        QHeaderView* sections = table_->horizontalHeader();
        for (int c = 0; c < sections->count(); ++c)
            if (!sections->isSectionHidden(c) && sections->sectionSize(c) != widths[std::size_t(c)])
                sections->resizeSection(c, widths[std::size_t(c)]);
    }

    QTableView* table_;
    std::vector<int> words_;
    QStringList titles_;
};

}  // namespace

// To be called once per table, after its model is set: each call adds another helper. A stretched
// last section would take the spare room itself and override the width shared out to it.
void share_group_columns(QTableView* table, std::vector<int> words) {
    table->horizontalHeader()->setStretchLastSection(false);
    new GroupColumns(table, std::move(words));
}

void widen_for_tables(QWidget* dialog, QWidget* host) {
    // A scroll area's content sits in the viewport, whose parent is the scroll area, hence the two
    // steps up. With any other parentage nothing is widened.
    auto* scroll =
        qobject_cast<QScrollArea*>(host->parentWidget() ? host->parentWidget()->parentWidget() : nullptr);
    if (!scroll) return;
    int widest = 0;
    for (const QTableView* table : host->findChildren<QTableView*>()) {
        const std::vector<int> columns = needs(table);
        int width = std::accumulate(columns.begin(), columns.end(), 0) + 2 * table->frameWidth();
        if (table->verticalHeader()->isVisible()) width += table->verticalHeader()->width();
        widest = std::max(widest, width);
    }
    if (widest == 0) return;
    const QMargins margins = host->layout() ? host->layout()->contentsMargins() : QMargins();
    // The step may grow taller than the dialog: room for its scroll bar too.
    const int bar = scroll->verticalScrollBar()->isVisible()
                        ? 0
                        : scroll->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, scroll);
    // All that the dialog's width holds besides the tables. A scroll bar already visible has been
    // taken off the viewport's width, so it is counted in the difference and adds 0 above.
    const int around = dialog->width() - scroll->viewport()->width() + margins.left() + margins.right() + bar;
    const QRect area = components::zone_utile(dialog);
    const int wanted = std::min(widest + around, components::dialog_caps(area).width());
    if (wanted <= dialog->width()) return;
    QRect frame = dialog->geometry();
    // Half of the growth goes to the left: from 800 to 960 the left edge moves by 80. setLeft
    // leaves the right edge in place, so the width has to be set after it; position_within then
    // corrects the place.
    frame.setLeft(frame.left() - (wanted - dialog->width()) / 2);
    frame.setWidth(wanted);
    frame.moveTopLeft(components::position_within(area, frame));
    dialog->setGeometry(frame);
}

}  // namespace darsova::ui::students
