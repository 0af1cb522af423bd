#include "darsova/ui/components/column_share.h"

#include <QEvent>
#include <QFontMetrics>
#include <QHeaderView>
#include <QStyle>
#include <QStyleOptionHeader>
#include <QTableView>
#include <algorithm>
#include <numeric>

#include "darsova/ui/components/table_model.h"

namespace darsova::ui::components {

namespace {

// Rows looked at to tell a column of figures from a column of words.
constexpr int kSampledRows = 20;
// A column of words never gives way below this width (nor below its title).
constexpr int kLeastWords = 90;
// And when even that leaves the list too wide for its width.
constexpr int kLeastCut = 48;

long long sum_of(const std::vector<int>& widths) {
    return std::accumulate(widths.begin(), widths.end(), 0LL);
}

// The width of the widest line of a title.
int text_width(const QFontMetrics& fm, const QString& title) {
    int widest = 0;
    for (const QString& line : title.split(QLatin1Char('\n')))
        widest = std::max(widest, fm.horizontalAdvance(line));
    return widest;
}

}  // namespace

bool mostly_figures(const QString& text) {
    int digits = 0, letters = 0;
    for (const QChar c : text) {
        if (c.isDigit())
            ++digits;
        else if (c.isLetter())
            ++letters;
    }
    return digits > 0 && digits >= letters;
}

std::vector<int> widths_within(const std::vector<int>& natural, const std::vector<int>& floors,
                               int available) {
    if (sum_of(natural) <= available) return natural;
    // Each column gives up the same share of what it holds above its floor: a long name keeps
    // more of itself than a short label.
    long long above = 0;
    for (std::size_t i = 0; i < natural.size(); ++i) above += std::max(0, natural[i] - floors[i]);
    const long long room = std::max(0LL, available - sum_of(floors));
    std::vector<int> out(natural.size());
    for (std::size_t i = 0; i < natural.size(); ++i) {
        const long long extra = std::max(0, natural[i] - floors[i]);
        out[i] = std::max(floors[i], floors[i] + static_cast<int>(above > 0 ? extra * room / above : 0));
    }
    return out;
}

QString two_line_title(const QString& title) {
    qsizetype best = -1;
    for (qsizetype i = title.indexOf(QLatin1Char(' ')); i >= 0; i = title.indexOf(QLatin1Char(' '), i + 1))
        if (best < 0 || std::abs(title.size() - 2 * i) < std::abs(title.size() - 2 * best)) best = i;
    if (best < 0) return title;
    return title.left(best) + QLatin1Char('\n') + title.mid(best + 1);
}

SortHeader::SortHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {
    // As the header QTableView makes for itself.
    setSectionsClickable(true);
    setHighlightSections(true);
}

QSize SortHeader::sectionSizeFromContents(int logicalIndex) const {
    const QString title = model() ? model()->headerData(logicalIndex, orientation()).toString() : QString();
    const Measure key{logicalIndex, title, isSortIndicatorShown(), logicalIndex == sortIndicatorSection()};
    if (const auto kept = measured_.find(key); kept != measured_.end()) return kept->second;
    QSize size = QHeaderView::sectionSizeFromContents(logicalIndex);
    if (key.arrow_shown && !key.sorted_by) {
        // Less what the style adds for the arrow.
        QStyleOptionHeader option;
        initStyleOption(&option);
        option.section = logicalIndex;
        option.text = title;
        option.sortIndicator = QStyleOptionHeader::SortDown;
        const int with_arrow =
            style()->sizeFromContents(QStyle::CT_HeaderSection, &option, QSize(), this).width();
        option.sortIndicator = QStyleOptionHeader::None;
        const int without =
            style()->sizeFromContents(QStyle::CT_HeaderSection, &option, QSize(), this).width();
        size.rwidth() -= std::max(0, with_arrow - without);
    }
    measured_.emplace(key, size);
    return size;
}

void SortHeader::changeEvent(QEvent* event) {
    const auto type = event->type();
    if (type == QEvent::FontChange || type == QEvent::StyleChange || type == QEvent::LayoutDirectionChange)
        measured_.clear();
    QHeaderView::changeEvent(event);
}

ColumnShare::ColumnShare(QTableView* view, const TableModel& model, TableProxy& proxy)
    : QObject(view), view_(view), model_(model), proxy_(proxy) {
    view_->setTextElideMode(Qt::ElideRight);
    view_->viewport()->installEventFilter(this);
    // The column sorted by takes the arrow's room, the one sorted before gives it back.
    connect(view_->horizontalHeader(), &QHeaderView::sortIndicatorChanged, this, [this] {
        if (!texts_.empty()) fitted(texts_);
    });
}

void ColumnShare::fitted(std::vector<int> texts) {
    texts_ = texts;
    // Measured on one line: the titles the view shows were put back to the model's.
    proxy_.show_titles({});
    const QHeaderView* header = view_->horizontalHeader();
    QFont bold = header->font();
    bold.setBold(true);
    const QFontMetrics fm(bold);
    const int rows = std::min(model_.rowCount(), kSampledRows);
    columns_.assign(texts.size(), Column{});
    for (int c = 0; c < static_cast<int>(texts.size()); ++c) {
        Column& column = columns_[static_cast<std::size_t>(c)];
        column.texts = texts[static_cast<std::size_t>(c)];
        const QString title = model_.headerData(c, Qt::Horizontal).toString();
        column.title = header->sectionSizeHint(c);
        const int room = column.title - text_width(fm, title);  // the section's padding and margins
        column.two_line = std::min(column.title, room + text_width(fm, two_line_title(title)));
        column.figures = rows > 0;
        for (int r = 0; r < rows && column.figures; ++r) {
            const QString* text = model_.text(r, c);
            if (text && !text->isEmpty()) column.figures = mostly_figures(*text);
        }
    }
    shared_width_ = -1;
    share();
}

bool ColumnShare::eventFilter(QObject* obj, QEvent* event) {
    if (obj == view_->viewport() && event->type() == QEvent::Resize) share();
    return false;
}

void ColumnShare::share() {
    QHeaderView* header = view_->horizontalHeader();
    const int available = view_->viewport()->width();
    if (columns_.empty() || available == shared_width_ || static_cast<int>(columns_.size()) > header->count())
        return;
    shared_width_ = available;
    const std::size_t n = columns_.size();
    // A hidden column takes no room.
    const auto shown = [&](std::size_t c) { return !header->isSectionHidden(static_cast<int>(c)); };
    std::vector<int> natural(n, 0), one_line(n, 0), two_lines(n, 0);
    for (std::size_t c = 0; c < n; ++c) {
        if (!shown(c)) continue;
        const Column& column = columns_[c];
        natural[c] = std::max(column.texts, column.title);
        const int words = std::min(natural[c], kLeastWords);
        one_line[c] = column.figures ? natural[c] : std::max(column.title, words);
        two_lines[c] =
            column.figures ? std::max(column.texts, column.two_line) : std::max(column.two_line, words);
    }
    std::vector<int> widths = widths_within(natural, one_line, available);
    std::vector<QString> titles;
    if (sum_of(widths) > available) {
        widths = widths_within(natural, two_lines, available);
        if (sum_of(widths) > available) {
            // Still too wide (a dozen columns on a 1280-pixel screen): the columns of words give
            // way further, down to their titles on two lines.
            std::vector<int> fewest(n, 0);
            for (std::size_t c = 0; c < n; ++c)
                if (shown(c))
                    fewest[c] = columns_[c].figures
                                    ? two_lines[c]
                                    : std::max(columns_[c].two_line, std::min(natural[c], kLeastCut));
            widths = widths_within(natural, fewest, available);
        }
        titles.resize(n);
        for (std::size_t c = 0; c < n; ++c)
            if (shown(c) && widths[c] < columns_[c].title)
                titles[c] = two_line_title(model_.headerData(static_cast<int>(c), Qt::Horizontal).toString());
    }
    proxy_.show_titles(std::move(titles));
    for (std::size_t c = 0; c < n; ++c)
        if (shown(c) && header->sectionSize(static_cast<int>(c)) != widths[c])
            header->resizeSection(static_cast<int>(c), widths[c]);
}

}  // namespace darsova::ui::components
