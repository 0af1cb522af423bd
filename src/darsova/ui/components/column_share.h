#pragma once
// Columns kept within the width of their list. A list whose columns, each as wide as its longest
// texts, are wider together than the list scrolls sideways and cuts what lies at its edge: an
// amount at the edge then reads as another amount ("250.00 DH" showing as "50.00 DH" in Arabic).
// One rule for every list instead: a column of figures (amounts, dates, codes, telephone numbers,
// times) and a column of statuses or categories take what their texts need; a title goes on two lines before
// anything is cut; the columns of names and labels share the width left, the shortest whole, the longest cut
// at one level, and they are the only ones cut while they are wider than a few letters. A cut cell shows its
// whole text in its tooltip.
#include <QHeaderView>
#include <QObject>
#include <QString>
#include <QStringList>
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

// The widths of columns sharing `room` pixels: each as wide as it needs when all fit; else every
// column cut to one level, the narrower ones whole, none below its floor (all at their floors when
// even these do not fit).
std::vector<int> widths_levelled(const std::vector<int>& needs, const std::vector<int>& floors, int room);

// What one column of a list needs, as the rule above reads it.
struct ColumnNeed {
    int texts = 0;                // its texts alone
    int title = 0;                // its title on one line
    int two_line = 0;             // its title on two lines
    bool fitted = false;          // figures or statuses: not cut while a name gives way
    bool texts_are_words = true;  // not figures: may give way as a last resort
    bool shown = true;            // a hidden column takes no room
};
struct ColumnWidths {
    std::vector<int> widths;
    std::vector<bool> two_lines;  // the columns whose title goes on two lines
};
// The rule itself, for the list's own columns (ColumnShare) and for the tables of a dialog that
// lays out cells of its own (the registration wizard's groups).
ColumnWidths share_columns(const std::vector<ColumnNeed>& columns, int available);

// Whether a text is one of the program's own words of state or kind, in the language shown: a
// status ("Actif", "En retard"), a due's or a pay line's state, a due's category, yes or no.
bool is_status_word(const QString& text);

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
    // The rows were just given: measures each column's longest texts (column_fit.h) and its
    // title, tells the fitted columns from those of names, then shares the viewport's width.
    void fitted();
    // Shows a cut cell's whole text as its tooltip (a cell with a tooltip of its own keeps it).
    bool eventFilter(QObject* obj, QEvent* event) override;

  private:
    void measure_titles();
    void share();
    std::vector<int> texts_;       // the width of each column's texts, title left out
    bool measured_shown_ = false;  // the texts measured while the list was shown
    QTableView* view_;
    const TableModel& model_;
    TableProxy& proxy_;
    std::vector<ColumnNeed> columns_;
    int shared_width_ = -1;
};

}  // namespace darsova::ui::components
