#pragma once
// The print centre's widgets, found by name (the page keeps them to itself); a name the page does
// not carry fails the test (MissingChild). A parameter's field exists while its document is chosen.
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QString>
#include <QTreeWidget>

#include "darsova/ui/modules/documents/documents_page.h"
#include "support/screens/named_child.h"

namespace darsova::testing {

struct DocumentsView {
    explicit DocumentsView(const ui::documents::DocumentsPage& page)
        : tree(child<QTreeWidget>(page, "documents_tree")),
          title(child<QLabel>(page, "documents_title")),
          form(qobject_cast<QFormLayout*>(child<QWidget>(page, "documents_form")->layout())),
          btn_pdf(child<QPushButton>(page, "documents_pdf")),
          btn_xl(child<QPushButton>(page, "documents_excel")),
          xl_reason(child<QLabel>(page, "documents_excel_reason")),
          page_(page) {}
    // The field of the chosen document's parameter of that key.
    QWidget* input(const QString& key) const {
        return child<QWidget>(page_, QStringLiteral("documents_") + key);
    }
    QTreeWidget* tree;
    QLabel* title;
    QFormLayout* form;
    QPushButton* btn_pdf;
    QPushButton* btn_xl;
    QLabel* xl_reason;

  private:
    const ui::documents::DocumentsPage& page_;
};
inline DocumentsView documents_view(const ui::documents::DocumentsPage& page) {
    return DocumentsView(page);
}

}  // namespace darsova::testing
