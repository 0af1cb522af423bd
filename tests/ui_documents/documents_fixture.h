#pragma once
// A small centre for the print centre's tests: a school year with a level, two groups and their
// teacher, an enrolled student in a district, a driver, a salaried person and a transport group;
// "today" is 15 March 2025, and the page is built for an actor holding every permission unless a
// test says otherwise.
#include <QComboBox>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <optional>
#include <set>

#include "darsova/foundation/clock.h"
#include "darsova/i18n/translation.h"
#include "darsova/ui/components/scripted_prompts.h"
#include "darsova/ui/modules/documents/documents_page.h"
#include "services/test_billing_fixture.h"

namespace darsova::testing {

class DocumentsPageTest : public billing::MoneyTest {
  protected:
    void SetUp() override;
    void TearDown() override;

    ui::components::AppContext context(const std::set<QString>& permissions);
    // Makes the document of that key current in the page's tree; false when the tree lacks it.
    static bool choose(ui::documents::DocumentsPage& page, const QString& key);
    static QTreeWidgetItem* item_of(ui::documents::DocumentsPage& page, const QString& key);
    long long count_where(const std::string& sql);
    long long records(const char* action) {
        return count_where(std::string("SELECT COUNT(*) FROM JOURNAL_AUDIT WHERE action = '") + action + "'");
    }
    QString path(const QString& name) const { return out_.filePath(name); }
    // Writes the document through the page's PDF button to `stem`.pdf, with no warning shown;
    // the file's path.
    QString print_pdf(ui::documents::DocumentsPage& page, const ui::documents::Doc& d, const QString& stem);

    std::optional<clock::FixedClock> at_;
    ui::components::ScriptedPrompts prompts;
    QTemporaryDir out_;
    Id eleve = 0;
    Id quartier = 0;
    Id driver = 0;
    Id staff = 0;
    Id tgroup = 0;
};

// The text pdftotext reads out of a document: what a search or a copy finds in it.
QString pdf_text(const QString& file);

}  // namespace darsova::testing
