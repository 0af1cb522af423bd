#pragma once
// Columns kept within the width of their list. A list whose columns, each as wide as its longest
// texts, are wider together than the list scrolls sideways and cuts what lies at its edge: an
// amount at the edge then reads as another amount ("250.00 DH" showing as "50.00 DH" in Arabic).
// Instead the columns of words (names, labels, titles) give way, each in proportion to its length,
// and elide their texts with "…"; a column of figures (amounts, dates, codes, telephone numbers)
// stays whole, and a title is never cut: when the list is still too wide, titles of several words
// go on two lines. Only when even that is too wide does the list scroll.
#include <QHeaderView>
#include <QObject>
#include <QString>
#include <map>
#include <tuple>
#include <vector>

class QTableView;

namespace darsova::ui::components {

class TableModel;
class TableProxy;

// Whether a text is mostly figures: at least as many digits as letters.
bool mostly_figures(const QString& text);

// The widths columns take within `available` pixels: their natural widths when these fit; else
// each gives up the same share of what it holds above its floor, as far as needed (every column at
// its floor when even the floors do not fit).
std::vector<int> widths_within(const std::vector<int>& natural, const std::vector<int>& floors,
                               int available);

// The title on two lines of about the same width, broken at a space; the title itself when it
// holds no space.
QString two_line_title(const QString& title);

// The titles of a list that sorts on a click: only the column sorted by keeps room for the sort
// arrow (Qt's header keeps it in every column, a third of a crowded list's width).
class SortHeader : public QHeaderView {
  public:
    explicit SortHeader(QWidget* parent);

  protected:
    QSize sectionSizeFromContents(int logicalIndex) const override;
    void changeEvent(QEvent* event) override;

  private:
    // Measuring a title through the style sheet is dear and a list asks for it several times at
    // each fill, its titles unchanged: kept by section, title and arrow, until the font, the style
    // or the direction changes.
    struct Measure {
        int section;
        QString title;
        bool arrow_shown, sorted_by;
        bool operator<(const Measure& o) const {
            return std::tie(section, title, arrow_shown, sorted_by) <
                   std::tie(o.section, o.title, o.arrow_shown, o.sorted_by);
        }
    };
    mutable std::map<Measure, QSize> measured_;
};

// Keeps the columns of a view within its viewport's width, again at each change of that width
// and of the column sorted by.
class ColumnShare : public QObject {
  public:
    ColumnShare(QTableView* view, const TableModel& model, TableProxy& proxy);
    // The columns were just sized to their contents (`texts`: the width of each column's texts,
    // title left out): measures the titles, tells the columns of figures from those of words, then
    // shares the viewport's width.
    void fitted(std::vector<int> texts);
    bool eventFilter(QObject* obj, QEvent* event) override;

  private:
    struct Column {
        int texts = 0;     // the texts alone
        int title = 0;     // the title on one line
        int two_line = 0;  // the title on two lines
        bool figures = false;
    };
    void share();
    std::vector<int> texts_;
    QTableView* view_;
    const TableModel& model_;
    TableProxy& proxy_;
    std::vector<Column> columns_;
    int shared_width_ = -1;
};

}  // namespace darsova::ui::components
