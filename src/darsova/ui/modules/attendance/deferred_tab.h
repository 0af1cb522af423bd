#pragma once
// A tab of a page of tabs whose widgets are made the first time it comes to the front: the first
// visit of the page then builds (and styles) only the tab the user sees. The tab is a QWidget and a
// ui::Page made inside the holder by `build`; the holder stands in its place in the tab widget and
// passes refresh() on to it.
#include <QWidget>
#include <functional>

#include "darsova/ui/page.h"

namespace darsova::ui::attendance {

class DeferredTab : public QWidget, public Page {
    Q_OBJECT
  public:
    // `build` makes the tab inside the holder it is given, reading nothing.
    using Build = std::function<QWidget*(QWidget* holder)>;
    explicit DeferredTab(Build build, QWidget* parent = nullptr);

    // The tab, made now if it was not yet (still unread).
    QWidget* tab();
    bool built() const { return tab_ != nullptr; }

    // Makes the tab if needed, then reloads it.
    void refresh() override;
    // The tab's own answer once made; a tab never made holds nothing typed.
    bool auto_refresh() const override;

  private:
    Build build_;
    QWidget* tab_ = nullptr;
    Page* page_ = nullptr;
};

}  // namespace darsova::ui::attendance
