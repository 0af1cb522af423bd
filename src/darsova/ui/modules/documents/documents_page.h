#pragma once
// The print centre: on the left the documents the actor may produce, under their categories; on
// the right the chosen document's title, description and parameter form, and its two buttons
// (the PDF and, for the lists that have one, the Excel export). A document whose report is not
// written yet stays in the tree, disabled. Long documents are built off the window's thread
// (page_documents.h); those that may open pay months are built in their own write.
#include <QString>
#include <QVariant>
#include <QWidget>
#include <map>

#include "darsova/ui/components/service_runner.h"
#include "darsova/ui/modules/documents/document_registry.h"
#include "darsova/ui/page.h"

class QComboBox;
class QFormLayout;
class QLabel;
class QPushButton;
class QTreeWidget;

namespace darsova::ui::documents {

class DocumentsPage : public QWidget, public Page {
    Q_OBJECT
  public:
    explicit DocumentsPage(components::AppContext& ctx, QWidget* parent = nullptr);

    // With a document chosen, builds its form again from freshly read lists; otherwise nothing.
    void refresh() override;
    // A filled form is not put back to its first choices when the window comes back to the front.
    bool auto_refresh() const override { return current == nullptr; }

    // Rebuilds the card for the tree's current item.
    void select();
    // The chosen document's values, or nothing after the warning naming the first required
    // parameter without a value.
    std::optional<Values> values();
    void generate_pdf();
    void generate_excel();
    // The document chosen in the tree, or none (a heading, nothing chosen).
    const Doc* chosen() const { return current; }

  private:
    // Tests and benchmarks find the widgets by their names.
    components::AppContext& ctx;
    const Doc* current = nullptr;
    // Parameter key -> its field, named "documents_" and the key ("documents_start").
    std::map<QString, QWidget*> inputs;
    QTreeWidget* tree = nullptr;     // "documents_tree", the item's data: the document's key
    QLabel* title = nullptr;         // "PageTitle" (the theme's), own name "documents_title"
    QLabel* desc = nullptr;          // "Muted" (the theme's), own name "documents_desc"
    QWidget* form_host = nullptr;    // "documents_form", holding the parameters' fields
    QFormLayout* form = nullptr;     // form_host's layout
    QPushButton* btn_pdf = nullptr;  // "documents_pdf"
    QPushButton* btn_xl = nullptr;   // "documents_excel"
    // Why the Excel export is disabled, beside it: "Muted" (the theme's), own name
    // "documents_excel_reason".
    QLabel* xl_reason = nullptr;
    void buttons();
    QWidget* make_input(const Param& p);
    void refill_staff(QComboBox* staff, const QVariant& categorie);
    QString proposed_name() const;
};

}  // namespace darsova::ui::documents
