#include "darsova/ui/modules/students/import_students_dialog.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QHelpEvent>
#include <QItemSelectionModel>
#include <QSizePolicy>
#include <QStyledItemDelegate>
#include <QToolTip>
#include <QVBoxLayout>
#include <algorithm>
#include <map>
#include <variant>

#include "darsova/database/models.h"
#include "darsova/foundation/errors.h"
#include "darsova/i18n/bidi.h"
#include "darsova/i18n/translation.h"
#include "darsova/services/import/cell_rules.h"
#include "darsova/services/students/reads.h"
#include "darsova/ui/components/background_task.h"
#include "darsova/ui/components/busy_cursor.h"
#include "darsova/ui/components/own_name.h"
#include "darsova/ui/components/prompts.h"
#include "darsova/ui/components/screen_fit.h"
#include "darsova/ui/components/widgets.h"

namespace darsova::ui::students {

namespace imp = services::import;
using components::TableRow;
using Id = std::int64_t;

namespace {

constexpr const char* COLUMNS[] = {"students.import_line", "students.last_name",    "students.first_name",
                                   "students.sex",         "students.birthdate",    "students.district",
                                   "students.transport",   "students.import_status"};

// A refusal of the whole file is the user's to fix (wrong columns, wrong format), not a fault of
// the program: it comes back as its message, to be shown as a warning, rather than as a failure.
using FileRead = std::variant<std::vector<imp::ImportRow>, QString>;

// A line's reasons joined by "; ". The fixed checks are French texts: in an Arabic window each is
// isolated left to right, or its punctuation and numbers would be drawn at the wrong end.
QStringList reason_list(const imp::ImportRow& row) {
    QStringList out;
    for (const auto& e : row.errors)
        out << (i18n::is_rtl() && !e.text.isEmpty() ? QChar(0x2066) + e.text + QChar(0x2069) : e.message());
    return out;
}
QString reasons(const imp::ImportRow& row) {
    return reason_list(row).join(QStringLiteral("; "));
}

// Refused lines tinted, and their reasons whole in the tooltip of every cell of the line: the
// shared table's model carries neither, so the preview's delegate adds them by the line's id.
class RefusedLines : public QStyledItemDelegate {
  public:
    RefusedLines(const std::map<int, QString>& refused, QObject* parent)
        : QStyledItemDelegate(parent), refused_(refused) {}

    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override {
        if (event->type() == QEvent::ToolTip) {
            if (const QString* text = reasons_of(index)) {
                QToolTip::showText(event->globalPos(), *text, view);
                return true;
            }
        }
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    }

  protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        if (reasons_of(index)) option->backgroundBrush = QColor(QString::fromLatin1(REFUSED_BACKGROUND));
    }

  private:
    const QString* reasons_of(const QModelIndex& index) const {
        const QVariant id = index.data(components::ID_ROLE);
        if (!id.isValid()) return nullptr;
        const auto it = refused_.find(id.toInt());
        return it == refused_.end() ? nullptr : &it->second;
    }
    const std::map<int, QString>& refused_;
};

}  // namespace

ImportStudentsDialog::ImportStudentsDialog(components::AppContext& ctx_, QWidget* parent)
    : QDialog(parent), ctx(ctx_) {
    setObjectName(QStringLiteral("ImportStudentsDialog"));
    setWindowTitle(i18n::tr("students.import_title"));
    auto* lay = new QVBoxLayout(this);

    auto* top = new QHBoxLayout;
    pick = components::own_name(components::primary_button(i18n::tr("students.import_choose_file")),
                                "import_choose");
    connect(pick, &QPushButton::clicked, this, [this] { components::guarded(this, [this] { choose(); }); });
    top->addWidget(pick);
    file_label = components::own_name(new QLabel(i18n::tr("students.import_no_file")), "import_file");
    file_label->setObjectName(QStringLiteral("Muted"));
    // A long path must not widen the dialog: it is cut by the label's width, and shown whole in
    // the tooltip.
    file_label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    top->addWidget(file_label, 1);
    lay->addLayout(top);

    summary = components::own_name(new QLabel(i18n::tr("students.import_hint")), "import_summary");
    summary->setObjectName(QStringLiteral("Info"));
    summary->setWordWrap(true);
    lay->addWidget(summary);
    // The headers are listed from the table the reading recognises, so that the dialog names
    // exactly what it accepts; the other language's are accepted too.
    const QString lang = i18n::language();
    columns_hint = new QLabel(i18n::tr(
        "students.import_columns_hint",
        {{QStringLiteral("workbooks"), QString::fromLatin1(imp::WORKBOOK_EXTENSIONS)},
         {QStringLiteral("texts"), QString::fromLatin1(imp::TEXT_EXTENSIONS)},
         {QStringLiteral("headers"), services::import::shown_header_list(lang)},
         {QStringLiteral("other"),
          services::import::shown_header_list(lang == QLatin1String("ar") ? QStringLiteral("fr")
                                                                          : QStringLiteral("ar"))}}));
    columns_hint->setObjectName(QStringLiteral("Muted"));
    components::own_name(columns_hint, "import_columns_hint");
    columns_hint->setWordWrap(true);
    lay->addWidget(columns_hint);

    table = new components::DataTable(i18n::tr_all(COLUMNS), nullptr, false);
    table->setObjectName(QStringLiteral("ImportPreview"));
    table->view()->setItemDelegate(new RefusedLines(refused_, table->view()));
    table->view()->viewport()->installEventFilter(this);
    lay->addWidget(table, 1);
    // The reasons of a refused line can be longer than their column: the current line's are
    // shown whole here.
    line_reasons = components::own_name(new QLabel, "import_line_reasons");
    line_reasons->setObjectName(QStringLiteral("Muted"));
    line_reasons->setWordWrap(true);
    lay->addWidget(line_reasons);
    connect(table->view()->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
        const QVariant line = table->selected_id();
        line_reasons->clear();
        for (const auto& row : rows)
            if (line.isValid() && row.line == line.toInt() && !row.ok())
                line_reasons->setText(i18n::tr(
                    "students.import_line_reasons",
                    {{QStringLiteral("line"), row.line}, {QStringLiteral("reasons"), reasons(row)}}));
    });

    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    confirm = components::own_name(components::primary_button(i18n::tr("students.import_confirm")),
                                   "import_confirm");
    confirm->setEnabled(false);
    connect(confirm, &QPushButton::clicked, this,
            [this] { components::guarded(this, [this] { commit(); }); });
    bottom->addWidget(confirm);
    close_button = new QPushButton(i18n::tr("common.close"));
    close_button->setObjectName(QStringLiteral("CloseButton"));
    connect(close_button, &QPushButton::clicked, this, &QDialog::reject);
    bottom->addWidget(close_button);
    lay->addLayout(bottom);

    components::fit_dialog(this, 900, 560);
}

void ImportStudentsDialog::choose() {
    const auto path = components::prompts().open_file(this, i18n::tr("students.import_choose_file"),
                                                      QString(), QString::fromLatin1(imp::FILE_FILTER));
    if (!path || path->isEmpty()) return;

    // A large file takes seconds to read and check: off the window's thread. With the actor, a
    // line whose parent needs a permission the user lacks is refused here, in the preview, and not
    // half-way through the commit.
    const QString file = *path;
    components::run_in_background(
        this, {i18n::tr("students.import_reading"), false},
        [file, actor = ctx.actor] {
            return components::read_off_thread([&](db::Session& s) -> FileRead {
                try {
                    return imp::read_students_file(s, file, &actor);
                } catch (const BusinessError& e) {
                    return e.message();
                }
            });
        },
        [this, file](FileRead read) {
            if (const auto* refusal = std::get_if<QString>(&read)) {
                components::prompts().warn(this, *refusal);
                return;
            }
            rows = std::move(std::get<std::vector<imp::ImportRow>>(read));
            file_label->setText(i18n::ltr(file));
            file_label->setToolTip(file);
            fill();
        });
}

void ImportStudentsDialog::fill() {
    const auto names = components::query(
        [](db::Session& s) {
            std::map<Id, QString> out;
            for (const auto& d : services::students::reads::districts(s)) out.emplace(d.id, d.label);
            return out;
        },
        this);
    const std::map<Id, QString> districts = names.value_or(std::map<Id, QString>{});

    std::vector<TableRow> out;
    out.reserve(rows.size());
    for (const auto& row : rows) {
        const auto& d = row.data;
        QString sex;
        if (d.sexe == QLatin1String("M"))
            sex = i18n::tr("students.male");
        else if (d.sexe == QLatin1String("F"))
            sex = i18n::tr("students.female");
        QString district;
        if (d.quartier_id)
            if (const auto it = districts.find(*d.quartier_id); it != districts.end()) district = it->second;
        const QString status = row.ok() ? i18n::tr("students.import_ok") : reasons(row);
        out.emplace_back(row.line,
                         std::vector<i18n::Value>{
                             row.line, d.nom, d.prenom, sex, components::fmt_date(d.date_naissance), district,
                             d.beneficie_transport ? i18n::tr("common.yes") : i18n::tr("common.no"), status});
    }
    line_reasons->clear();
    refused_.clear();
    for (const auto& row : rows)
        if (!row.ok()) refused_.emplace(row.line, reason_list(row).join(QLatin1Char('\n')));
    table->set_rows(out);
    auto* header = table->view()->horizontalHeader();
    natural_widths_.clear();
    for (int c = 0; c + 1 < header->count(); ++c) natural_widths_.push_back(header->sectionSize(c));
    fit_columns();

    const auto counts = imp::count_rows(rows);
    summary->setText(i18n::tr("students.import_summary", {{QStringLiteral("valid"), counts.valid},
                                                          {QStringLiteral("invalid"), counts.invalid}}));
    confirm->setEnabled(counts.valid > 0);
}

bool ImportStudentsDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == table->view()->viewport() && event->type() == QEvent::Resize) fit_columns();
    return QDialog::eventFilter(watched, event);
}

void ImportStudentsDialog::fit_columns() {
    if (natural_widths_.empty()) return;
    auto* header = table->view()->horizontalHeader();
    const int budget = table->view()->viewport()->width() * 11 / 20;
    int total = 0;
    for (const int w : natural_widths_) total += w;
    for (std::size_t c = 0; c < natural_widths_.size(); ++c) {
        const int natural = natural_widths_[c];
        const int width =
            total > budget ? std::max(natural * budget / total, header->minimumSectionSize()) : natural;
        header->resizeSection(static_cast<int>(c), width);
    }
}

void ImportStudentsDialog::commit() {
    // Thousands of lines take a while to write: off the window's thread, in a write of its own
    // that keeps every line or none. The dialog stays as it is until the commit is handed back.
    components::run_in_background(
        this, {i18n::tr("students.import_committing"), false},
        [actor = ctx.actor, lines = rows] {
            return components::write_off_thread(
                [&](db::Session& s) { return imp::commit_students(s, actor, lines); });
        },
        [this](const imp::CommitResult&) {
            // The import is done whatever happens to the message, so the dialog is accepted in
            // every case.
            components::guarded(
                this, [this] { components::prompts().info(this, i18n::tr("students.import_done")); });
            accept();
        });
}

}  // namespace darsova::ui::students
