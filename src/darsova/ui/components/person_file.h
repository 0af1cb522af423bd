#pragma once
// The file of one person (a driver, a salaried person, a student): a heading, then one tab per
// section, each a table of what the centre holds about the person. A file is declared as a table
// of its sections, {title, table, headers, reader, permission}, as the print centre declares its
// documents; this dialog builds the tabs, the tables and the reads from that table alone.
//
// Each display reads the heading and the tab in front; another tab reads when it comes to the
// front. A section's table and note are built when its tab is first read (a section the heading's
// read fills, without a reader, at once): a file of nine tabs styles only the one in sight. A
// section whose permission the actor lacks stays visible but disabled, its table empty and never
// read, and the file opens on the first section the actor may see.
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "darsova/ui/components/data_table.h"
#include "darsova/ui/components/service_runner.h"
#include "darsova/ui/page.h"

namespace darsova::ui::components {

// What a section's reader gives: the rows of its table, and the text of the note above the table
// for a section that has one.
struct FileRows {
    std::vector<TableRow> rows;
    QString note;
};

// One reader per section: the rows ready to show for that person.
using FileReader = FileRows (*)(db::Session&, const services::Actor&, std::int64_t person);

struct FileSection {
    const char* title;                   // translation key of the tab
    const char* table = nullptr;         // object name of its table; none: the file fills the tab itself
    std::vector<const char*> headers{};  // translation keys of the table's columns
    FileReader reader = nullptr;         // none: the heading's read fills the table
    const char* perm = nullptr;          // without it the tab is disabled and never read; none: always
    bool note = false;                   // an "Info" note above the table, its text given by the reader
};

// A button under a section's table: its caption's key, its object name (none: unnamed), whether
// the actor may use it, and what it does (run inside guarded).
struct FileAction {
    const char* text;
    const char* name;
    bool enabled;
    std::function<void()> run;
};

// Every item of `items` as a table row, through `row`.
template <class Items, class Row>
FileRows rows_of(const Items& items, Row row) {
    FileRows out;
    out.rows.reserve(items.size());
    for (const auto& item : items) out.rows.push_back(row(item));
    return out;
}

// One tab of a person's file: a page whose refresh runs the file's reader for that tab.
class FileTab : public QWidget, public Page {
  public:
    explicit FileTab(std::function<void()> read, QWidget* parent = nullptr)
        : QWidget(parent), read_(std::move(read)) {}
    void refresh() override {
        if (read_) read_();
    }

  private:
    std::function<void()> read_;
};

// A page of its own: what is written from it reloads it (AppContext::changed).
class PersonFile : public QDialog, public Page {
    Q_OBJECT
  public:
    // Reads the heading again, then the tab in front; after a failed read (shown once) nothing
    // changes.
    void refresh() override;

    // The table and the note of a section, by its position in the declaration, built when asked
    // for (null when the section declares none); the column holding them, built with the tab.
    DataTable* table(int section);
    QLabel* note(int section);
    QVBoxLayout* column(int section) const { return built_.at(section).column; }

    AppContext& ctx;
    const std::int64_t person;

  protected:
    // Tests and the screens' tour find the widgets by their names.
    QLabel* header = nullptr;    // "PageTitle" (the theme's), own name "file_header"
    QTabWidget* tabs = nullptr;  // "FileTabs", one tab per section in declaration order

    // `name` is the dialog's object name; `search` gives every table its filter field.
    PersonFile(AppContext& ctx, std::int64_t person, const char* name, bool search, QWidget* parent);

    // Builds one tab per section, in order, reading nothing.
    void add_sections(std::vector<FileSection> sections);
    // A row of buttons at the end of a section's column; returns them in order.
    std::vector<QPushButton*> add_actions(int section, const std::vector<FileAction>& actions);
    // Once the sections and their extras are in place: the close button, the dialog's size and
    // the first read.
    void open(int width, int height);

    // Reads and shows the heading (through show_head); false after a failed read.
    virtual bool read_head() = 0;
    // Called once a section's table and note exist, before its first read: where a file keeps
    // its own names for them and connects their signals.
    virtual void section_built(int section) { (void)section; }
    // The window title "code — name" and the heading's text.
    void show_head(const QString& code, const QString& name, const QString& heading);

  private:
    struct Built {
        FileSection section;
        bool allowed = true;
        QWidget* page = nullptr;
        QVBoxLayout* column = nullptr;
        DataTable* table = nullptr;
        QLabel* note = nullptr;
        bool made = false;
    };
    // Makes the section's note and table, at the top of its column, once.
    void build(int section);
    void read_section(int section);

    QPushButton* close_button = nullptr;  // "CloseButton"
    bool search_;
    std::vector<Built> built_;
};

}  // namespace darsova::ui::components
