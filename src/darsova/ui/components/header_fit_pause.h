#pragma once
// A grid refilled cell by cell under a header that fits its columns to their contents: each cell
// set asks the view where that cell stands, which runs the header's pending fit, and the fit
// measures every row of those columns again. Held across the refill, the header keeps its widths
// and fits once, after the last cell.
#include <QHeaderView>
#include <vector>

namespace darsova::ui::components {

class HeaderFitPause {
  public:
    explicit HeaderFitPause(QHeaderView* header);
    ~HeaderFitPause();
    HeaderFitPause(const HeaderFitPause&) = delete;
    HeaderFitPause& operator=(const HeaderFitPause&) = delete;

  private:
    QHeaderView* header_;
    std::vector<QHeaderView::ResizeMode> modes_;
};

}  // namespace darsova::ui::components
