/*
 * Builds a tabbed dialog from a list of section records and fills it tab by tab. A section passes
 * through three stages: add_sections makes an empty page, build puts the note and table into it,
 * and read_section runs the reader and writes what it gives. They share built_, where a section's
 * position is also the number its page's callback carries. A derived class calls add_sections
 * first, then add_actions if it wants buttons, and open last, since open works on the sections
 * already there and starts the first read.
 */
#include "darsova/ui/components/person_file.h"

#include <QHBoxLayout>

#include "darsova/i18n/translation.h"
#include "darsova/ui/components/own_name.h"
#include "darsova/ui/components/screen_fit.h"
#include "darsova/ui/components/tab_pages.h"
#include "darsova/ui/components/widgets.h"

namespace darsova::ui::components {

PersonFile::PersonFile(AppContext& context, std::int64_t who, const char* name, bool search, QWidget* parent)
    : QDialog(parent), ctx(context), person(who), search_(search) {
    setObjectName(QString::fromLatin1(name));
    auto* lay = new QVBoxLayout(this);
    header = own_name(new QLabel, "file_header");
    header->setObjectName(QStringLiteral("PageTitle"));
    lay->addWidget(header);
    tabs = new QTabWidget;
    tabs->setObjectName(QStringLiteral("FileTabs"));
    lay->addWidget(tabs, 1);
}

void PersonFile::add_sections(std::vector<FileSection> sections) {
    for (auto& section : sections) {
        // The position the entry is about to take. The page's callback keeps this number rather
        // than a pointer, because built_ may move its entries as it grows.
        const int at = static_cast<int>(built_.size());
        Built b;
        // A null permission allows everyone. The right is checked once here; later reads use the
        // stored answer.
        b.allowed = !section.perm || ctx.actor.can(section.perm);
        auto* page = new FileTab(section.reader ? std::function<void()>([this, at] { read_section(at); })
                                                : std::function<void()>());
        b.page = page;
        b.column = new QVBoxLayout(page);
        tabs->addTab(page, i18n::tr(section.title));
        b.section = std::move(section);
        built_.push_back(std::move(b));
        // The heading's read fills a section without a reader: it exists from the start.
        if (!built_.back().section.reader) build(at);
    }
}

DataTable* PersonFile::table(int section) {
    // Building first means the pointer is ready even before the tab was ever in front. An unknown
    // position throws std::out_of_range.
    build(section);
    return built_.at(section).table;
}

QLabel* PersonFile::note(int section) {
    build(section);
    return built_.at(section).note;
}

void PersonFile::build(int section) {
    Built& b = built_.at(section);
    if (b.made) return;
    // Set before the hook below runs: a section_built that calls table() or note() comes back into
    // build and must return at once instead of recursing.
    b.made = true;
    QWidget* page = b.page;
    // Made inside the page, above whatever the file added to the column since.
    int place = 0;
    // With a note, the note takes position 0 and the table 1; without one the table takes 0.
    // Buttons that add_actions placed earlier move down below them.
    if (b.section.note) {
        b.note = new QLabel(page);
        b.note->setObjectName(QStringLiteral("Info"));
        b.note->setWordWrap(true);
        b.column->insertWidget(place++, b.note);
    }
    if (b.section.table) {
        b.table = named(new DataTable(i18n::tr_all(b.section.headers), page, search_), b.section.table);
        b.column->insertWidget(place, b.table, 1);
    }
    section_built(section);
}

std::vector<QPushButton*> PersonFile::add_actions(int section, const std::vector<FileAction>& actions) {
    std::vector<QPushButton*> out;
    auto* row = new QHBoxLayout;
    for (const auto& action : actions) {
        auto* b = new QPushButton(i18n::tr(action.text));
        if (action.name) b->setObjectName(QString::fromLatin1(action.name));
        b->setEnabled(action.enabled);
        // The connection holds its own copy of the action, so the caller's vector may go away once
        // this returns.
        connect(b, &QPushButton::clicked, this, [this, run = action.run] { guarded(this, run); });
        row->addWidget(b);
        out.push_back(b);
    }
    row->addStretch(1);
    column(section)->addLayout(row);
    return out;
}

// Reaches the pure virtual read_head through refresh, so it is called from the derived class's
// constructor body or later, never from PersonFile's own constructor.
void PersonFile::open(int width, int height) {
    // Visible but closed without the right; the first section the actor may see is in front.
    int front = -1;
    for (int i = 0; i < static_cast<int>(built_.size()); ++i) {
        tabs->setTabEnabled(i, built_[i].allowed);
        if (front < 0 && built_[i].allowed) front = i;
        // A closed section is never read, yet its table stands empty under its name: a file's
        // code may name it whatever the actor's rights (it is a few widgets, never styled unseen).
        if (!built_[i].allowed) build(i);
    }
    // With rights of no, no, yes, front is 2. At 0 the first tab is already the one wanted, and -1
    // means no section is allowed.
    if (front > 0) tabs->setCurrentIndex(front);

    close_button = new QPushButton(i18n::tr("common.close"));
    close_button->setObjectName(QStringLiteral("CloseButton"));
    connect(close_button, &QPushButton::clicked, this, &QDialog::accept);
    layout()->addWidget(close_button);
    layout()->setAlignment(close_button, Qt::AlignRight);

    fit_dialog(this, width, height);
    follow_tabs(this, tabs);  // after the tabs: adding them read nothing
    refresh();
}

void PersonFile::refresh() {
    if (read_head()) refresh_current_tab(tabs);
}

void PersonFile::show_head(const QString& code, const QString& name, const QString& heading) {
    setWindowTitle(code + QStringLiteral(" \u2014 ") + name);
    header->setText(heading);
}

void PersonFile::read_section(int section) {
    if (!built_.at(section).allowed || !built_.at(section).section.reader) return;
    build(section);
    const Built& b = built_.at(section);
    const FileReader reader = b.section.reader;
    const std::int64_t id = person;
    const auto got = query([&](db::Session& s) { return reader(s, ctx.actor, id); }, this);
    // After a failed read the previous rows and note stay on show.
    if (!got) return;
    if (b.table) b.table->set_rows(got->rows);
    if (b.note) b.note->setText(got->note);
}

}  // namespace darsova::ui::components
