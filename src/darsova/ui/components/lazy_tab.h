#pragma once
// A tab whose widgets are built the first time it is shown. Building a tab is costly under the
// program's style sheet (every widget is styled), so a page of tabs builds only the tab in front
// when it opens, and each other tab when the user first brings it forward. The content is a
// QWidget that is also a ui::Page; the lazy tab is the page the tab widget holds.
#include <QWidget>
#include <functional>

#include "darsova/ui/page.h"

namespace darsova::ui::components {

class LazyTab : public QWidget, public Page {
    Q_OBJECT
  public:
    // `make` builds the content inside the holder it is given (made in its parent, a widget is
    // styled once), reading nothing; it is called at most once.
    using Make = std::function<QWidget*(QWidget* holder)>;
    explicit LazyTab(Make make, QWidget* parent = nullptr);

    // Builds the content when needed, then refreshes it.
    void refresh() override;
    // The content's, once built; true before (nothing is typed in a tab never shown).
    bool auto_refresh() const override;
    // The content, built when needed.
    QWidget* content();
    bool built() const { return content_ != nullptr; }

    template <class T>
    T* content_as() {
        return static_cast<T*>(content());
    }

  private:
    Make make_;
    QWidget* content_ = nullptr;
};

}  // namespace darsova::ui::components
