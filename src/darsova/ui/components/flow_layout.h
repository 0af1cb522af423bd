#pragma once
// The row layout of action and filter bars: widgets side by side at their preferred sizes,
// continuing on a further line when the width runs out; under a right-to-left widget every line
// fills from the right. It accepts the calls screens make of a horizontal box (addWidget with a
// stretch and an alignment, addStretch, addSpacing) and ignores what it does not honour.
#include <QLayout>
#include <QList>

namespace darsova::ui::components {

class FlowLayout : public QLayout {
    Q_OBJECT
  public:
    explicit FlowLayout(QWidget* parent = nullptr, int spacing = 6);
    ~FlowLayout() override;

    // The stretch and the alignment are ignored.
    void addWidget(QWidget* widget, int stretch = 0, Qt::Alignment alignment = {});
    // Accepted and ignored: no item is added.
    void addStretch(int stretch = 0);
    void addSpacing(int size);

    void addItem(QLayoutItem* item) override;
    int count() const override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    void setGeometry(const QRect& rect) override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;

  private:
    // Places the items in rect (only when apply) and returns the height they need.
    int _layout(const QRect& rect, bool apply) const;

    QList<QLayoutItem*> _items;
    int _spacing;
};

}  // namespace darsova::ui::components
