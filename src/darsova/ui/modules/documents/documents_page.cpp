/*
 * Turns the document table into a tree, a parameter form and two build buttons. The constructor
 * fills the tree once, select() rebuilds the form for the tree's current item, and the generate
 * methods read the form and pass it to a build. The shared state is `current` and `inputs`:
 * select() replaces both together, and values() relies on them describing the same document.
 * Fields are made in the table's parameter order, which matters where one field feeds another. The
 * builds receive copies of the values and the actor, so the form can change while a document is
 * being written.
 */
#include "darsova/ui/modules/documents/documents_page.h"

#include <QComboBox>
#include <QCompleter>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSplitter>
#include <QStandardItemModel>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>

#include "darsova/foundation/clock.h"
#include "darsova/i18n/bidi.h"
#include "darsova/i18n/translation.h"
#include "darsova/reports/excel.h"
#include "darsova/services/common.h"
#include "darsova/ui/components/date_fields.h"
#include "darsova/ui/components/own_name.h"
#include "darsova/ui/components/page_documents.h"
#include "darsova/ui/components/plain_tooltip.h"
#include "darsova/ui/components/prompts.h"
#include "darsova/ui/components/widgets.h"
#include "darsova/ui/modules/documents/document_choices.h"

namespace darsova::ui::documents {

namespace {

using components::ComboItem;

QString key_of(const char* prefix, const char* key) {
    return QLatin1String(prefix) + QLatin1String(key);
}

// Names, codes and months are kept left to right in Arabic ("Alami Nadia (PS-000001)"); the
// translated fixed lists carry codes as data and are shown as they are.
std::vector<ComboItem> combo_items(const std::optional<Entries>& entries) {
    // An identifier, or a text equal to its own string data such as the month "2025-03", goes
    // through ltr(). A string code shown under a different text is taken for a translated label
    // and left alone.
    std::vector<ComboItem> items;
    if (entries)
        for (const auto& e : *entries)
            items.push_back({e.data.typeId() == QMetaType::QString && e.text != e.data.toString()
                                 ? e.text
                                 : i18n::ltr(e.text),
                             e.data});
    // No result from the read and an empty list both give an empty vector here, so the combo ends
    // up empty or with its "any" entry alone.
    return items;
}

// A list of the centre's entries grows with the centre (a thousand groups, as many teachers and
// rooms): its width does not follow its entries, the form gives it its room (measuring every
// entry's text cost more than filling the list), and its entries, one line each, are all as tall
// as the first one, so that neither its size nor its popup's layout reads them one by one.
void size_without_measuring(QComboBox* combo) {
    // With this policy the size hint comes from the minimum length set below, not from the
    // entries.
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    combo->setMinimumContentsLength(24);
    if (auto* view = qobject_cast<QListView*>(combo->view())) view->setUniformItemSizes(true);
}

// The entries handed to the combo's model in one insertion (one per entry made the combo react to
// each), the optional parameter's "any" entry first with no data; the entry of `keep` current when
// there is one, else the first.
void fill(QComboBox* combo, const std::vector<ComboItem>& items, bool optional, const QVariant& keep = {}) {
    auto* model = qobject_cast<QStandardItemModel*>(combo->model());
    // Building the rows by hand needs a QStandardItemModel, which a QComboBox has by default; with
    // another model the shared helper does the filling.
    if (!model) {
        components::fill_combo(combo, items,
                               optional ? std::optional(i18n::tr("documents.any")) : std::nullopt, keep);
        return;
    }
    QList<QStandardItem*> rows;
    rows.reserve(static_cast<qsizetype>(items.size()) + 1);
    const auto row = [](const QString& text, const QVariant& data) {
        auto* item = new QStandardItem(text);
        // Qt::UserRole is the role that currentData() and findData() read by default; data stored
        // under another role would not be found again.
        item->setData(data, Qt::UserRole);
        return item;
    };
    if (optional) rows << row(i18n::tr("documents.any"), {});
    for (const auto& item : items) rows << row(i18n::bidi_cell(item.text), item.data);
    {
        // Only the combo's own signals are held back, so listeners do not see the emptied list.
        // The model still reports to the combo, whose count is therefore right afterwards. The
        // model owns the appended rows.
        const QSignalBlocker blocked(combo);
        combo->clear();
        model->invisibleRootItem()->appendRows(rows);
    }
    // An invalid `keep` asks for nothing and is not looked up. With "any" followed by 7 and 9,
    // keeping 9 gives index 2, while keeping 12 finds nothing and gives index 0. An empty combo
    // gets -1.
    const int at = keep.isValid() ? combo->findData(keep) : -1;
    combo->setCurrentIndex(at >= 0 ? at : (combo->count() > 0 ? 0 : -1));
}

// A combo of thousands of entries made a search field: typing any part of an entry offers the
// entries holding it.
void make_search_field(QComboBox* combo) {
    // Has to come first: completer() returns null while the combo is not editable.
    combo->setEditable(true);
    // Pressing Enter on a typed text must not add it to the list as a new entry.
    combo->setInsertPolicy(QComboBox::NoInsert);
    // Inline completion can only continue what was typed, so matches inside an entry need the
    // popup.
    combo->completer()->setCompletionMode(QCompleter::PopupCompletion);
    combo->completer()->setFilterMode(Qt::MatchContains);
    combo->completer()->setCaseSensitivity(Qt::CaseInsensitive);
}

// The entry shown in an editable combo is the current one only while its text is that entry's:
// a typed text that names no entry gives no value.
QVariant chosen_data(const QComboBox* combo) {
    if (combo->currentIndex() < 0) return {};
    // Typing over a chosen entry does not move the current index by itself. Without this
    // comparison values() would pass the identifier of an entry the field no longer shows.
    if (combo->isEditable() && combo->currentText() != combo->itemText(combo->currentIndex())) return {};
    return combo->currentData();
}

}  // namespace

DocumentsPage::DocumentsPage(components::AppContext& ctx, QWidget* parent) : QWidget(parent), ctx(ctx) {
    setObjectName(QStringLiteral("Page"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(components::page_header(i18n::tr("nav.documents")));

    auto* split = new QSplitter(Qt::Horizontal, this);
    split->setChildrenCollapsible(false);

    tree = components::named(new QTreeWidget(split), "documents_tree");
    tree->setHeaderHidden(true);
    for (const char* category : CATEGORIES) {
        // Created with the first document the actor may see, so a category with none of them gets
        // no heading.
        QTreeWidgetItem* heading = nullptr;
        for (const Doc& d : docs()) {
            if (QLatin1String(d.category) != QLatin1String(category) ||
                !ctx.actor.can(QString::fromLatin1(d.perm)))
                continue;
            if (!heading) {
                heading = new QTreeWidgetItem(tree, {i18n::tr(key_of("documents.cat_", category))});
                // Enabled but not selectable. A heading also carries no key, so select() treats it
                // as no document.
                heading->setFlags(Qt::ItemIsEnabled);
            }
            auto* item = new QTreeWidgetItem(heading, {i18n::tr(key_of("documents.", d.key))});
            item->setData(0, Qt::UserRole, QString::fromLatin1(d.key));
            // A document with just one of the two functions stays selectable; buttons() disables
            // the missing half.
            if (!d.pdf && !d.excel) {
                // Offered as soon as its report exists; until then it says so.
                item->setFlags(Qt::NoItemFlags);
                item->setToolTip(0, components::plain_tooltip(i18n::tr("common.module_pending")));
            }
        }
    }
    // Expanded before the column is measured, because entries under a collapsed heading would not
    // count towards its width.
    tree->expandAll();
    tree->resizeColumnToContents(0);
    // A column of 200 gives a minimum of 248; one of 400 would give 448 and is held at 360.
    tree->setMinimumWidth(std::min(360, tree->columnWidth(0) + 48));
    // select() uses the title, form and buttons created further down, so no item may become
    // current before the constructor has made them.
    connect(tree, &QTreeWidget::currentItemChanged, this,
            [this] { components::guarded(this, [this] { select(); }); });

    auto* card = new components::Card(split);
    auto* right = new QVBoxLayout(card);
    title = components::own_name(
        components::named(new QLabel(i18n::tr("documents.choose"), card), "PageTitle"), "documents_title");
    title->setTextFormat(Qt::PlainText);
    desc = components::own_name(components::named(new QLabel(card), "Muted"), "documents_desc");
    desc->setTextFormat(Qt::PlainText);
    desc->setWordWrap(true);
    form_host = components::named(new QWidget(card), "documents_form");
    form = new QFormLayout(form_host);
    form->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);
    right->addWidget(title);
    right->addWidget(desc);
    right->addWidget(form_host);
    auto* row = new QHBoxLayout;
    btn_pdf =
        components::named(components::primary_button(i18n::tr("documents.generate_pdf")), "documents_pdf");
    btn_xl =
        components::named(components::primary_button(i18n::tr("common.export_excel")), "documents_excel");
    xl_reason = components::own_name(components::named(new QLabel(card), "Muted"), "documents_excel_reason");
    xl_reason->setTextFormat(Qt::PlainText);
    row->addWidget(btn_pdf);
    row->addWidget(btn_xl);
    row->addWidget(xl_reason);
    row->addStretch(1);
    right->addLayout(row);
    right->addStretch(1);
    connect(btn_pdf, &QPushButton::clicked, this,
            [this] { components::guarded(this, [this] { generate_pdf(); }); });
    connect(btn_xl, &QPushButton::clicked, this,
            [this] { components::guarded(this, [this] { generate_excel(); }); });

    // Adding the tree before the card fixes their places as 0 and 1, the indexes the stretch
    // factors use: extra width goes to the card.
    split->addWidget(tree);
    split->addWidget(card);
    split->setStretchFactor(0, 0);
    split->setStretchFactor(1, 2);
    layout->addWidget(split, 1);
    // Nothing is chosen yet, so this disables both buttons and shows the first reason.
    buttons();
}

void DocumentsPage::refresh() {
    if (current) select();
}

// Brings both buttons in line with `current`, so it has to follow each change of it. The reasons
// are tried in order: no document, no Excel form, no right. An actor without the right is thus
// told "PDF only" for a document that has no Excel form.
void DocumentsPage::buttons() {
    btn_pdf->setEnabled(current && current->pdf);
    btn_pdf->setToolTip(current ? QString() : i18n::tr("documents.choose_first"));
    const bool allowed = ctx.actor.can(perm::DOCUMENTS_EXPORTER);
    btn_xl->setEnabled(current && current->excel && allowed);
    // A disabled export says why, as the other disabled actions do.
    const QString reason = btn_xl->isEnabled() ? QString()
                           : !current          ? i18n::tr("documents.choose_first")
                           : !current->excel   ? i18n::tr("documents.excel_pdf_only")
                                               : i18n::tr("documents.excel_no_right");
    xl_reason->setText(reason);
    btn_xl->setToolTip(reason);
}

// With no current item or an item without a key, `current` becomes null and the card returns to
// its opening text.
void DocumentsPage::select() {
    const QTreeWidgetItem* item = tree->currentItem();
    const QString key = item ? item->data(0, Qt::UserRole).toString() : QString();
    current = key.isEmpty() ? nullptr : find_doc(key);
    while (form->rowCount() > 0) form->removeRow(0);
    // removeRow() has deleted the field widgets, so the old pointers must go before make_input()
    // searches this map.
    inputs.clear();
    if (!current) {
        title->setText(i18n::tr("documents.choose"));
        desc->clear();
    } else {
        title->setText(i18n::tr(key_of("documents.", current->key)));
        desc->setText(i18n::tr(key_of("documents.desc_", current->key)));
        for (const Param& p : current->params) {
            QWidget* input = make_input(p);
            // Entered at once, not after the loop: the staff field looks up the "categorie" field
            // here while it is being made.
            inputs[QString::fromLatin1(p.key)] = input;
            const QString label = i18n::tr(QString::fromLatin1(p.label));
            form->addRow(p.optional ? label : components::required_label(label), input);
        }
    }
    buttons();
}

QWidget* DocumentsPage::make_input(const Param& p) {
    const QString source = QString::fromLatin1(p.source);
    const QString name = QStringLiteral("documents_") + QString::fromLatin1(p.key);
    if (source == QLatin1String("date")) {
        const QDate today = clock::today();
        // On 17 March 2025 the "start" field opens on 1 March and the other dates on 17 March.
        const QDate first =
            QLatin1String(p.key) == QLatin1String("start") ? QDate(today.year(), today.month(), 1) : today;
        auto* field = components::popup_date(first, form_host);
        field->setObjectName(name);
        return field;
    }
    auto* combo = new QComboBox(form_host);
    combo->setObjectName(name);
    size_without_measuring(combo);
    if (source == QLatin1String("staff")) {
        // Found only if "categorie" precedes the staff parameter in the table. Otherwise the list
        // is read without a type and is not refilled later.
        const auto type = inputs.find(QStringLiteral("categorie"));
        auto* type_combo = type == inputs.end() ? nullptr : qobject_cast<QComboBox*>(type->second);
        refill_staff(combo, type_combo ? type_combo->currentData() : QVariant());
        // The staff combo is the connection's context, so the connection ends when select()
        // deletes that field.
        if (type_combo)
            connect(type_combo, &QComboBox::currentIndexChanged, combo, [this, combo, type_combo] {
                components::guarded(this, [&] { refill_staff(combo, type_combo->currentData()); });
            });
        return combo;
    }
    const ChoiceLoader load = choice_loader(source);
    // A source without a loader gives an empty list instead of calling a null function.
    const auto entries = components::query([&](db::Session& s) { return load ? load(s) : Entries{}; });
    QVariant first;
    // The year and the month are only wishes: if the list does not hold them, fill() falls back to
    // its first entry.
    if (source == QLatin1String("year") && ctx.year_id) first = QVariant::fromValue(*ctx.year_id);
    if (source == QLatin1String("month")) first = services::common::month_key(clock::today());
    if (source == QLatin1String("student")) {
        // Every active student: found by typing any part of a code or a name, never by scrolling.
        make_search_field(combo);
        // No entry is asked for, so "any" is current for an optional student, otherwise the first
        // of the list.
        fill(combo, combo_items(entries), p.optional);
        return combo;
    }
    fill(combo, combo_items(entries), p.optional, first);
    return combo;
}

void DocumentsPage::refill_staff(QComboBox* staff, const QVariant& categorie) {
    std::optional<QString> type;
    if (categorie.isValid()) type = categorie.toString();
    const auto entries =
        components::query([&](db::Session& s) { return services::documents::staff(s, type); });
    // currentData() returns a copy taken before fill() clears the combo. The chosen person
    // therefore stays current when the new type's list still holds them; if not, the first entry
    // is taken.
    fill(staff, combo_items(entries), false, staff->currentData());
}

// Needs a chosen document, which both callers test first. It stops at the first missing required
// value, so one warning is shown at a time.
std::optional<Values> DocumentsPage::values() {
    Values out;
    for (const Param& p : current->params) {
        QWidget* input = inputs.at(QString::fromLatin1(p.key));
        QVariant v;
        if (auto* date = qobject_cast<QDateEdit*>(input))
            v = date->date();
        else if (auto* combo = qobject_cast<QComboBox*>(input))
            v = chosen_data(combo);
        if (!v.isValid() && !p.optional) {
            components::prompts().warn(
                this, i18n::tr("errors.field_required",
                               {{QStringLiteral("field"), i18n::tr(QString::fromLatin1(p.label))}}));
            return std::nullopt;
        }
        // An optional parameter left at "any" is stored too, as an invalid value, so its key is
        // present in the map.
        out[QString::fromLatin1(p.key)] = v;
    }
    return out;
}

// A document keyed "list" gives "list_20250305" on 5 March 2025; no extension is added here.
QString DocumentsPage::proposed_name() const {
    return QString::fromLatin1(current->key) + QLatin1Char('_') +
           clock::today().toString(QStringLiteral("yyyyMMdd"));
}

void DocumentsPage::generate_pdf() {
    if (!current || !current->pdf) return;
    const auto vals = values();
    if (!vals) return;
    // The function pointer, values and actor are captured by copy because the build runs off the
    // window's thread, where neither `current` nor the form may be read. The document's own
    // session kind goes along, so one that opens pay months gets a write session.
    components::print_pdf(
        this, i18n::tr(key_of("documents.", current->key)), proposed_name(),
        [pdf = current->pdf, vals = *vals, actor = ctx.actor](db::Session& s, const QString& path) {
            return pdf(s, vals, path, actor);
        },
        current->build);
}

void DocumentsPage::generate_excel() {
    if (!current || !current->excel) return;
    const auto vals = values();
    if (!vals) return;
    const QString caption = i18n::tr(key_of("documents.", current->key));
    // Asked only once the values are complete; cancelling the choice ends the export before
    // anything is read.
    const auto path =
        components::ask_save_path(this, caption, proposed_name(), components::DocumentType::Xlsx);
    if (!path) return;
    // The sheet is named after the caption's first 31 characters, Excel's limit for a sheet name.
    components::build_document(
        this, caption,
        [excel = current->excel, vals = *vals, actor = ctx.actor, path = *path,
         sheet = caption.left(31)](db::Session& s) {
            // Comes before the rows are read, since the Excel functions check no permission and
            // the button's state was settled earlier.
            actor.require(perm::DOCUMENTS_EXPORTER);
            const ExcelRows rows = excel(s, vals);
            // The rows are drawn from the source during this call, so it has to run in the session
            // that made them.
            return reports::excel::export_table(s, actor, rows.entity, path, sheet, rows.headers, rows.rows);
        },
        components::BuildSession::Read, {},
        [this](const QString& written) { components::open_written(this, written); });
}

}  // namespace darsova::ui::documents
