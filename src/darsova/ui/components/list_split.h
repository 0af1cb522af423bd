#pragma once
// Two lists stacked in a vertical splitter, a master over its detail (a transport's groups over
// the pupils of the one chosen, the groups over a group's pupils). Each gets at least the rows its
// content needs up to its share of the height, the master its rows first; what is left goes to
// the detail. Placed again at each fill of either list and each change of height, until the user
// drags the line between them: the share the user gave the master is then kept, at every height,
// and remembered with the settings (settings/screen_layout.h) for the next time.
#include <QObject>
#include <QString>
#include <QTimer>
#include <optional>
#include <utility>
#include <vector>

class QSplitter;
class QWidget;

namespace darsova::ui::components {

struct AppContext;
class DataTable;

// The master's and the detail's heights within `total` pixels, from what each needs to show its
// rows and their shares of the height.
std::pair<int, int> split_heights(int total, int master_need, int detail_need, int master_share,
                                  int detail_share);

class ListSplit : public QObject {
  public:
    struct Pane {
        QWidget* pane = nullptr;        // the splitter's child
        std::vector<DataTable*> lists;  // the lists it holds side by side: the longest counts
        int share = 1;
    };
    // `splitter` holds the two panes, master first; `name` names the pair in the settings.
    ListSplit(QSplitter* splitter, AppContext& ctx, QString name, Pane master, Pane detail);

    bool eventFilter(QObject* obj, QEvent* event) override;

  private:
    // What a pane needs: everything around its list, and the list's rows (two at the least, so
    // that an empty list still says so).
    int need(const Pane& pane) const;
    void place();
    void place_soon();
    void moved();
    void save();

    QSplitter* splitter_;
    AppContext& ctx_;
    QString name_;
    Pane master_, detail_;
    std::optional<double> chosen_;  // the master's share, once the user moved the line
    bool read_ = false;             // the remembered share looked for
    bool pending_ = false;
    QTimer save_timer_;
};

}  // namespace darsova::ui::components
