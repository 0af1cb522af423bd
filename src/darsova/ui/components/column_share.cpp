#include "darsova/ui/components/column_share.h"

#include <QAbstractItemDelegate>
#include <QEvent>
#include <QFontMetrics>
#include <QHeaderView>
#include <QHelpEvent>
#include <QStyle>
#include <QStyleOptionHeader>
#include <QTableView>
#include <QToolTip>
#include <algorithm>
#include <numeric>
#include <set>

#include "darsova/i18n/bidi.h"
#include "darsova/i18n/translation.h"
#include "darsova/ui/components/column_fit.h"
#include "darsova/ui/components/plain_tooltip.h"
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

std::vector<int> widths_levelled(const std::vector<int>& needs, const std::vector<int>& floors, int room) {
    if (sum_of(needs) <= room) return needs;
    if (sum_of(floors) >= room) return floors;
    const auto at_level = [&](int level) {
        std::vector<int> out(needs.size());
        for (std::size_t i = 0; i < needs.size(); ++i)
            out[i] = std::max(floors[i], std::min(needs[i], level));
        return out;
    };
    // The highest level whose widths still fit.
    int low = 0, high = *std::max_element(needs.begin(), needs.end());
    while (low < high) {
        const int mid = low + (high - low + 1) / 2;
        if (sum_of(at_level(mid)) <= room)
            low = mid;
        else
            high = mid - 1;
    }
    std::vector<int> out = at_level(low);
    // The odd pixels to the columns still cut, from the first.
    long long left = room - sum_of(out);
    for (std::size_t i = 0; i < out.size() && left > 0; ++i)
        if (out[i] < needs[i]) {
            ++out[i];
            --left;
        }
    return out;
}

ColumnWidths share_columns(const std::vector<ColumnNeed>& columns, int available) {
    const std::size_t n = columns.size();
    std::vector<int> one_line(n, 0), two_lines(n, 0);
    for (std::size_t c = 0; c < n; ++c) {
        if (!columns[c].shown) continue;
        one_line[c] = std::max(columns[c].texts, columns[c].title);
        two_lines[c] = std::max(columns[c].texts, std::min(columns[c].title, columns[c].two_line));
    }
    ColumnWidths out{one_line, std::vector<bool>(n, false)};
    if (sum_of(one_line) <= available) return out;
    if (sum_of(two_lines) <= available) {
        // Nothing cut: titles of several words go on two lines as far as needed.
        out.widths = widths_within(one_line, two_lines, available);
    } else {
        // The fitted columns whole, their titles on two lines; the names share what is left.
        std::vector<std::size_t> names;
        long long fixed = 0;
        for (std::size_t c = 0; c < n; ++c) {
            if (!columns[c].shown) continue;
            if (columns[c].fitted)
                fixed += two_lines[c];
            else
                names.push_back(c);
        }
        const int room = static_cast<int>(std::max(0LL, available - fixed));
        std::vector<int> needs, floors, least;
        for (const std::size_t c : names) {
            const int title = std::min(columns[c].title, columns[c].two_line);
            needs.push_back(two_lines[c]);
            floors.push_back(std::max(title, std::min(two_lines[c], kLeastWords)));
            least.push_back(std::max(title, std::min(two_lines[c], kLeastCut)));
        }
        const std::vector<int> shared = widths_levelled(needs, sum_of(floors) <= room ? floors : least, room);
        out.widths = two_lines;
        for (std::size_t i = 0; i < names.size(); ++i) out.widths[names[i]] = shared[i];
        if (fixed + sum_of(least) > available) {
            // Even the names at a few letters leave the list too wide (a dozen fitted columns on
            // a narrow list): the fitted columns of words give way too, down to a few letters.
            std::vector<int> fewest = two_lines;
            for (std::size_t c = 0; c < n; ++c)
                if (columns[c].shown && (!columns[c].fitted || columns[c].texts_are_words))
                    fewest[c] = std::max(std::min(columns[c].title, columns[c].two_line),
                                         std::min(two_lines[c], kLeastCut));
            out.widths = widths_within(two_lines, fewest, available);
        }
    }
    for (std::size_t c = 0; c < n; ++c)
        out.two_lines[c] = columns[c].shown && out.widths[c] < columns[c].title;
    return out;
}

bool is_status_word(const QString& text) {
    // The words of the catalogues' families of statuses and categories, in the language shown.
    static QString language;
    static std::set<QString> words;
    if (language != i18n::language() || words.empty()) {
        language = i18n::language();
        words.clear();
        static const char* const families[] = {"status.", "finance.st_", "finance.cat_", "payroll.st_"};
        for (const QString& key : i18n::all_keys(language))
            for (const char* family : families)
                if (key.startsWith(QLatin1String(family))) words.insert(i18n::tr(key));
        words.insert(i18n::tr("common.yes"));
        words.insert(i18n::tr("common.no"));
    }
    return words.count(text) > 0;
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
        if (!texts_.empty()) measure_titles();
    });
    // A change of style or font measures the cells again.
    view_->installEventFilter(this);
}

void ColumnShare::fitted() {
    texts_ = longest_text_widths(view_, model_, MEASURED_CELLS);
    measured_shown_ = view_->isVisible();
    measure_titles();
}

void ColumnShare::measure_titles() {
    const std::vector<int>& texts = texts_;
    const QHeaderView* header = view_->horizontalHeader();
    const int count = static_cast<int>(texts.size());
    // Each title as the header measures it on two lines, then on one: the titles shown are then
    // the model's again.
    std::vector<QString> two_line_titles(texts.size());
    for (int c = 0; c < count; ++c)
        two_line_titles[std::size_t(c)] = two_line_title(model_.headerData(c, Qt::Horizontal).toString());
    proxy_.show_titles(two_line_titles);
    std::vector<int> two_line(texts.size(), 0);
    for (int c = 0; c < count; ++c) two_line[std::size_t(c)] = header->sectionSizeHint(c);
    proxy_.show_titles({});
    const int rows = std::min(model_.rowCount(), kSampledRows);
    columns_.assign(texts.size(), ColumnNeed{});
    for (int c = 0; c < count; ++c) {
        ColumnNeed& column = columns_[static_cast<std::size_t>(c)];
        column.texts = texts[static_cast<std::size_t>(c)];
        column.title = header->sectionSizeHint(c);
        column.two_line = std::min(column.title, two_line[std::size_t(c)]);
        bool figures = rows > 0, statuses = rows > 0;
        for (int r = 0; r < rows; ++r) {
            const QString* text = model_.text(r, c);
            if (!text || text->isEmpty()) continue;
            figures = figures && mostly_figures(*text);
            statuses = statuses && is_status_word(i18n::strip_bidi(*text));
        }
        column.texts_are_words = !figures;
        column.fitted = figures || statuses;
    }
    shared_width_ = -1;
    share();
}

bool ColumnShare::eventFilter(QObject* obj, QEvent* event) {
    if (obj == view_) {
        const auto type = event->type();
        if (!texts_.empty() && (type == QEvent::StyleChange || type == QEvent::FontChange)) fitted();
        return false;
    }
    if (obj != view_->viewport()) return false;
    if (event->type() == QEvent::Resize) share();
    if (event->type() != QEvent::ToolTip) return false;
    auto* help = static_cast<QHelpEvent*>(event);
    const QModelIndex index = view_->indexAt(help->pos());
    if (!index.isValid() || index.data(Qt::ToolTipRole).isValid()) return false;
    QStyleOptionViewItem option = item_option(view_);
    QAbstractItemDelegate* delegate = view_->itemDelegateForIndex(index);
    const QRect cell = view_->visualRect(index);
    // A whole cell goes the usual way, to its delegate.
    if (delegate->sizeHint(option, index).width() <= cell.width()) return false;
    // A delegate with a tooltip of its own for the cell (a refused line's reasons) keeps it.
    option.rect = cell;
    if (delegate->helpEvent(help, view_, option, index)) return true;
    QToolTip::showText(help->globalPos(), plain_tooltip(index.data(Qt::DisplayRole).toString()),
                       view_->viewport(), cell);
    return true;
}

void ColumnShare::share() {
    QHeaderView* header = view_->horizontalHeader();
    const int available = view_->viewport()->width();
    if (columns_.empty() || available == shared_width_ || static_cast<int>(columns_.size()) > header->count())
        return;
    if (!measured_shown_ && view_->isVisible()) {
        // Measured before its first showing: the cells had not their style sheet's padding yet.
        fitted();
        return;
    }
    shared_width_ = available;
    const std::size_t n = columns_.size();
    for (std::size_t c = 0; c < n; ++c) columns_[c].shown = !header->isSectionHidden(static_cast<int>(c));
    const ColumnWidths shared = share_columns(columns_, available);
    std::vector<QString> titles;
    if (std::find(shared.two_lines.begin(), shared.two_lines.end(), true) != shared.two_lines.end()) {
        titles.resize(n);
        for (std::size_t c = 0; c < n; ++c)
            if (shared.two_lines[c])
                titles[c] = two_line_title(model_.headerData(static_cast<int>(c), Qt::Horizontal).toString());
    }
    proxy_.show_titles(std::move(titles));
    for (std::size_t c = 0; c < n; ++c)
        if (columns_[c].shown && header->sectionSize(static_cast<int>(c)) != shared.widths[c])
            header->resizeSection(static_cast<int>(c), shared.widths[c]);
}

}  // namespace darsova::ui::components
