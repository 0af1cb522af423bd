#pragma once
// The placeholder shown for a navigation key that has no page in this build: the entry's title and
// a plain statement that this part of the application is not available yet, rather than controls
// that do nothing. It is never reloaded.
#include <QString>
#include <QWidget>

namespace darsova::ui {

class PendingPage : public QWidget {
    Q_OBJECT
  public:
    explicit PendingPage(const QString& key, QWidget* parent = nullptr);
};

}  // namespace darsova::ui
