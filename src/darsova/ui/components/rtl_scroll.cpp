/*
 * Finds the scroll areas of a window and keeps their bars corrected for as long as they live.
 * keep_scrollbars_right() hands each area to watch(), whose filter turns layout events into one
 * delayed call of fix_area(). That function measures the visible parts, lets scrollbar_on_right()
 * compute the new rectangles without touching a widget, and applies them. Two dynamic properties
 * on the area carry the shared state: one says that it has its filter, the other that a correction
 * is under way.
 */
#include "darsova/ui/components/rtl_scroll.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QEvent>
#include <QHeaderView>
#include <QPointer>
#include <QTableView>
#include <QTimer>
#include <QTreeView>

namespace darsova::ui::components {

namespace {

constexpr const char* WATCHED_PROPERTY = "dv_rtl_watched";
// True while a correction moves the parts, so that the events it causes schedule nothing.
constexpr const char* FIXING_PROPERTY = "dv_rtl_fix";

// One per watched area, owned by it.
class Fixer : public QObject {
  public:
    explicit Fixer(QAbstractScrollArea* area) : QObject(area), area_(area) {}

    bool eventFilter(QObject*, QEvent* event) override {
        switch (event->type()) {
            case QEvent::Resize:
            case QEvent::Show:
            case QEvent::LayoutRequest:
            case QEvent::Move:
                break;
            default:
                return false;
        }
        // A burst of events leads to a single correction, since pending_ stays set until the timer
        // fires. Returning false lets the event go on to its widget.
        if (pending_ || !area_ || area_->property(FIXING_PROPERTY).toBool()) return false;
        pending_ = true;
        // On the next turn of the loop, after the layout that the event reports; the timer dies
        // with this object, so a destroyed area is never touched.
        QTimer::singleShot(0, this, [this] { _run(); });
        return false;
    }

  private:
    void _run() {
        pending_ = false;
        if (area_) fix_area(area_);
    }

    QPointer<QAbstractScrollArea> area_;
    bool pending_ = false;
};

QWidget* container(const QAbstractScrollArea* area, const char* name) {
    // Direct children only: a scroll area nested inside this one has containers of the same names.
    return area->findChild<QWidget*>(QString::fromLatin1(name), Qt::FindDirectChildrenOnly);
}

}  // namespace

QWidget* make_vcontainer(const QAbstractScrollArea* area) {
    return container(area, "qt_scrollarea_vcontainer");
}
namespace {

QWidget* _hcontainer(const QAbstractScrollArea* area) {
    return container(area, "qt_scrollarea_hcontainer");
}

}  // namespace

std::optional<ScrollParts> scrollbar_on_right(const ScrollParts& now) {
    const QRect& r = now.contents;
    const int vw = now.vcontainer.width();
    // This test makes a second correction harmless. With contents from x 0, 400 wide, and a bar 16
    // wide, a bar at 0 is moved (0 is not beyond 8), while one at 384 is left alone.
    if (now.vcontainer.x() > r.left() + vw / 2) return std::nullopt;
    ScrollParts out = now;
    // QRect::right() is the last pixel inside, hence the + 1: 399 - 16 + 1 = 384.
    out.vcontainer.moveLeft(r.right() - vw + 1);
    // The viewport moves only when room was kept on its left: from x 16 it goes to 0. One that
    // already starts at the contents' left edge would be pushed out of the area.
    if (now.viewport.x() - r.left() > 0) out.viewport.translate(-vw, 0);
    if (out.hcontainer) out.hcontainer->translate(-vw, 0);
    // The row header follows the viewport already moved: a viewport at 0, 350 wide, puts it at
    // 350.
    if (out.vertical_header) out.vertical_header->moveLeft(out.viewport.right() + 1);
    for (QRect& h : out.headers) h = QRect(out.viewport.x(), h.y(), out.viewport.width(), h.height());
    return out;
}

void keep_scrollbars_right(QWidget* root) {
    if (!qApp || QApplication::layoutDirection() != Qt::RightToLeft || !root) return;
    QList<QAbstractScrollArea*> areas = root->findChildren<QAbstractScrollArea*>();
    // findChildren() returns descendants only, so root itself is added here.
    if (auto* self = qobject_cast<QAbstractScrollArea*>(root)) areas.append(self);
    for (QAbstractScrollArea* area : areas) watch(area);
}

void watch(QAbstractScrollArea* area) {
    if (area->property(WATCHED_PROPERTY).toBool()) return;
    area->setProperty(WATCHED_PROPERTY, true);
    auto* fixer = new Fixer(area);
    area->installEventFilter(fixer);
    // The containers can be shown or moved while the area keeps its size, so they report to the
    // same filter.
    if (QWidget* vc = make_vcontainer(area)) vc->installEventFilter(fixer);
    if (QWidget* hc = _hcontainer(area)) hc->installEventFilter(fixer);
}

void fix_area(QAbstractScrollArea* area) {
    // A hidden area is not measured; its Show event schedules the correction later.
    if (!area->isRightToLeft() || !area->isVisible()) return;
    QWidget* vc = make_vcontainer(area);
    if (!vc || !vc->isVisible()) return;

    ScrollParts now;
    now.contents = area->contentsRect();
    now.vcontainer = vc->geometry();
    now.viewport = area->viewport()->geometry();
    QWidget* hc = _hcontainer(area);
    if (hc && hc->isVisible()) now.hcontainer = hc->geometry();
    QHeaderView* vheader = nullptr;
    std::vector<QHeaderView*> headers;
    if (auto* table = qobject_cast<QTableView*>(area)) {
        headers.push_back(table->horizontalHeader());
        if (table->verticalHeader()->isVisible()) vheader = table->verticalHeader();
    } else if (auto* tree = qobject_cast<QTreeView*>(area)) {
        headers.push_back(tree->header());
    }
    // Filtered before the geometries are read, so that headers, now.headers and moved->headers
    // share the same indices in the last loop.
    std::erase_if(headers, [](QHeaderView* h) { return !h || !h->isVisible(); });
    if (vheader) now.vertical_header = vheader->geometry();
    for (QHeaderView* h : headers) now.headers.push_back(h->geometry());

    const auto moved = scrollbar_on_right(now);
    if (!moved) return;

    area->setProperty(FIXING_PROPERTY, true);
    // The calls below send move and resize events while the mark is set, and the filter ignores
    // them; the destructor removes the mark on leaving the function.
    struct Unmark {
        QAbstractScrollArea* a;
        ~Unmark() { a->setProperty(FIXING_PROPERTY, false); }
    } unmark{area};

    vc->move(moved->vcontainer.topLeft());
    if (moved->viewport != now.viewport) area->viewport()->setGeometry(moved->viewport);
    if (hc && moved->hcontainer) hc->setGeometry(*moved->hcontainer);
    if (vheader) vheader->move(moved->vertical_header->topLeft());
    for (std::size_t i = 0; i < headers.size(); ++i) headers[i]->setGeometry(moved->headers[i]);
}

}  // namespace darsova::ui::components
