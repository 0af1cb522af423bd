#include "darsova/ui/window_fit.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTabBar>
#include <QTableView>
#include <QTreeView>
#include <algorithm>
#include <utility>

#include "darsova/ui/components/column_fit.h"
#include "darsova/ui/components/column_share.h"
#include "darsova/ui/components/data_table.h"
#include "darsova/ui/components/flow_layout.h"
#include "darsova/ui/components/own_name.h"
#include "darsova/ui/components/screen_fit.h"
#include "darsova/ui/main_window.h"

namespace darsova::ui {

namespace {

QString named(const QWidget* w) {
    QString text;
    if (const auto* button = qobject_cast<const QAbstractButton*>(w)) text = button->text();
    text.remove(QLatin1Char('&'));
    const QString name =
        w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
    return text.isEmpty() ? name : QStringLiteral("%1 \u00AB%2\u00BB").arg(name, text);
}

// Inside a widget that draws its own parts (a list's cells, a calendar, a tab bar's arrows, a
// combo box's button): not an action button of the page.
bool part_of_another(const QWidget* w, const QWidget* page) {
    for (const QWidget* p = w->parentWidget(); p && p != page; p = p->parentWidget())
        if (qobject_cast<const QAbstractItemView*>(p) || qobject_cast<const QCalendarWidget*>(p) ||
            qobject_cast<const QTabBar*>(p) || qobject_cast<const QComboBox*>(p))
            return true;
    return false;
}

// Where a widget stands in its window: "x,y wxh".
QString place(const QWidget* w) {
    const QPoint at = w->mapTo(w->window(), QPoint(0, 0));
    return QStringLiteral("%1,%2 %3x%4").arg(at.x()).arg(at.y()).arg(w->width()).arg(w->height());
}

// The first widget holding w that does not hold it whole, up to its window; none when w is in
// sight.
const QWidget* cut_by(const QWidget* w) {
    const QWidget* window = w->window();
    const QRect own(w->mapTo(window, QPoint(0, 0)), w->size());
    for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget()) {
        // A pixel of slack: in right to left, Qt's splitter places its panes a pixel past its edge.
        if (!QRect(p->mapTo(window, QPoint(0, 0)), p->size()).adjusted(-1, 0, 1, 0).contains(own)) return p;
        if (p == window) break;
    }
    return nullptr;
}

// The rows an action bar (a flow of buttons only) takes on screen, `first` naming its first button
// shown; 0 for a flow holding anything else, whose filters may well take two lines.
int button_rows(const components::FlowLayout& flow, QString& first) {
    QList<std::pair<int, int>> spans;  // top and bottom of each button shown
    for (int i = 0; i < flow.count(); ++i) {
        const QWidget* item = flow.itemAt(i)->widget();
        if (!item) continue;
        if (!qobject_cast<const QAbstractButton*>(item)) return 0;
        if (!item->isVisible()) continue;
        if (first.isEmpty()) first = named(item);
        spans.append({item->y(), item->y() + item->height()});
    }
    // Buttons of one row overlap in height (each is centred on its row); a row starts below the
    // bottom of the one before.
    std::sort(spans.begin(), spans.end());
    int rows = 0;
    int bottom = 0;
    for (const auto& [top, end] : spans) {
        if (rows == 0 || top >= bottom) {
            ++rows;
            bottom = end;
        } else {
            bottom = std::max(bottom, end);
        }
    }
    return rows;
}

// What a title bar takes beside its title: the window's icon, its three buttons and the margins
// (openbox's, the lightest window manager the centres run).
constexpr int TITLE_BAR_PARTS = 96;

QString plain_text(const QString& text) {
    // A single & marks the next letter as the shortcut and is not drawn; && draws one.
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('&') && i + 1 < text.size()) ++i;
        out += text[i];
    }
    return out;
}

bool arabic(QChar c) {
    return c.unicode() >= 0x0600 && c.unicode() <= 0x06FF;
}

// A shortcut mark (a single &) between two letters of an Arabic word: drawn underlined, the letter
// breaks the word's joining and the text runs wider than measured.
bool mark_inside_arabic(const QString& text) {
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != QLatin1Char('&')) continue;
        if (text[i + 1] == QLatin1Char('&')) {
            ++i;
            continue;
        }
        if (arabic(text[i + 1]) || (i > 0 && arabic(text[i - 1]))) return true;
    }
    return false;
}

QString column_title(const QAbstractItemView* view, int column) {
    const QString title = view->model()->headerData(column, Qt::Horizontal).toString();
    return title.isEmpty() ? QString::number(column + 1) : title.simplified();
}

// Pixels a column may hold beyond its texts and title while another is cut: rounding, a grid line.
constexpr int SPARE_SLACK = 4;

// The rule of every list, from what each column needs to show its texts (`needs`, by column): no
// column is cut while another has room to spare, and a column of figures (`figures`) is never cut.
void column_rule(const QTableView* table, const std::vector<int>& needs, const std::vector<bool>& figures,
                 QStringList& out) {
    const QHeaderView* header = table->horizontalHeader();
    const int count = std::min(header->count(), static_cast<int>(needs.size()));
    int widest_spare = -1, spare = 0;
    for (int c = 0; c < count; ++c) {
        if (header->isSectionHidden(c)) continue;
        const int room = header->sectionSize(c) - std::max(needs[std::size_t(c)], header->sectionSizeHint(c));
        if (room > spare) {
            spare = room;
            widest_spare = c;
        }
    }
    for (int c = 0; c < count; ++c) {
        if (header->isSectionHidden(c) || needs[std::size_t(c)] <= header->sectionSize(c) + 1) continue;
        if (static_cast<std::size_t>(c) < figures.size() && figures[std::size_t(c)])
            out << QStringLiteral("column of figures \u00AB%1\u00BB of %2 cut (%3 px of %4)")
                       .arg(column_title(table, c), named(table))
                       .arg(header->sectionSize(c))
                       .arg(needs[std::size_t(c)]);
        if (widest_spare >= 0 && spare > SPARE_SLACK)
            out << QStringLiteral(
                       "column \u00AB%1\u00BB of %2 cut (%3 px of %4) while \u00AB%5\u00BB has %6 px to "
                       "spare")
                       .arg(column_title(table, c), named(table))
                       .arg(header->sectionSize(c))
                       .arg(needs[std::size_t(c)])
                       .arg(column_title(table, widest_spare))
                       .arg(spare);
    }
}

// The same for a list of the program's own, measured as it measures itself (column_fit.h).
void list_rule(const components::DataTable& list, QStringList& out) {
    const QTableView* view = list.view();
    const components::TableModel& model = *list.model();
    const std::vector<int> needs = components::longest_text_widths(view, model, components::MEASURED_CELLS);
    std::vector<bool> figures(needs.size(), false);
    const int rows = std::min(model.rowCount(), components::MEASURED_CELLS);
    for (std::size_t c = 0; c < needs.size(); ++c) {
        bool all = rows > 0;
        for (int r = 0; r < rows && all; ++r)
            if (const QString* text = model.text(r, static_cast<int>(c)); text && !text->isEmpty())
                all = components::mostly_figures(*text);
        figures[c] = all;
    }
    column_rule(view, needs, figures, out);
}

}  // namespace

bool wholly_in_sight(const QWidget* w) {
    return w->isVisible() && !cut_by(w);
}

QStringList misfits(const MainWindow& w) {
    QStringList out;
    QWidget* area = w.shown_area();
    if (!area) return out;
    QList<QScrollArea*> scrolls = area->findChildren<QScrollArea*>();
    scrolls << qobject_cast<QScrollArea*>(area);
    for (QScrollArea* scroll : scrolls) {
        if (!scroll || !scroll->isVisible()) continue;
        if (scroll->horizontalScrollBar()->maximum() > 0)
            out << QStringLiteral("scrolls sideways: %1 (%2 px more)")
                       .arg(named(scroll->widget() ? scroll->widget() : scroll))
                       .arg(scroll->horizontalScrollBar()->maximum());
    }
    for (QAbstractItemView* view : area->findChildren<QAbstractItemView*>()) {
        if (!view->isVisible() || qobject_cast<QListWidget*>(view) || part_of_another(view, area)) continue;
        const auto* table = qobject_cast<const QTableView*>(view);
        const int beyond = table ? table->horizontalHeader()->length() - view->viewport()->width() : 0;
        if (beyond > 0)
            out << QStringLiteral("columns past the list's width: %1 (%2 px more)")
                       .arg(named(view->parentWidget() ? view->parentWidget() : view))
                       .arg(beyond);
    }
    for (const components::DataTable* list : area->findChildren<components::DataTable*>())
        if (list->view()->isVisible()) list_rule(*list, out);
    for (QPushButton* button : area->findChildren<QPushButton*>()) {
        if (!button->isVisible() || part_of_another(button, area)) continue;
        if (const QWidget* edge = cut_by(button))
            out << QStringLiteral("button not wholly in sight: %1, cut by %2 (%3 in %4)")
                       .arg(named(button), named(edge), place(button), place(edge));
    }
    for (const components::FlowLayout* bar : area->findChildren<components::FlowLayout*>()) {
        QString first;
        if (const int rows = button_rows(*bar, first); rows > 1)
            out << QStringLiteral("action bar on %1 rows, from %2").arg(rows).arg(first);
    }
    // The window's own side bar, found by name (the window keeps it to itself).
    for (const QPushButton* dashboard :
         components::children_named<QPushButton>(w, QStringLiteral("window_dashboard")))
        if (!wholly_in_sight(dashboard)) out << QStringLiteral("navigation: dashboard button cut");
    for (const QListWidget* nav : components::children_named<QListWidget>(w, QStringLiteral("window_nav")))
        for (int row = 0; row < nav->count(); ++row) {
            const QListWidgetItem* item = nav->item(row);
            if (item->isHidden()) continue;
            if (!nav->viewport()->rect().contains(nav->visualItemRect(item)))
                out << QStringLiteral("navigation entry out of sight: %1").arg(item->text());
        }
    return out;
}

}  // namespace darsova::ui

namespace darsova::ui {

QStringList dialog_misfits(const QWidget& dialog) {
    QStringList out;
    const QRect area = components::zone_utile(&dialog);
    const QSize caps = components::dialog_caps(area);
    if (!area.contains(dialog.geometry()))
        out << QStringLiteral("dialog past the screen: %1 on %2x%3")
                   .arg(place(&dialog))
                   .arg(area.width())
                   .arg(area.height());
    const bool may_grow = dialog.width() < caps.width();
    QFont title_font = QApplication::font();
    title_font.setBold(true);
    if (QFontMetrics(title_font).horizontalAdvance(dialog.windowTitle()) + TITLE_BAR_PARTS > dialog.width())
        out << QStringLiteral("title cut: \u00AB%1\u00BB in %2 px")
                   .arg(dialog.windowTitle())
                   .arg(dialog.width());
    for (QScrollArea* scroll : dialog.findChildren<QScrollArea*>()) {
        if (!scroll->isVisible() || part_of_another(scroll, &dialog)) continue;
        if (scroll->horizontalScrollBar()->maximum() > 0)
            out << QStringLiteral("scrolls sideways: %1 (%2 px more)")
                       .arg(named(scroll->widget() ? scroll->widget() : scroll))
                       .arg(scroll->horizontalScrollBar()->maximum());
    }
    for (QTableView* table : dialog.findChildren<QTableView*>()) {
        if (!table->isVisible() || part_of_another(table, &dialog)) continue;
        const QHeaderView* header = table->horizontalHeader();
        const int beyond = header->length() - table->viewport()->width();
        if (beyond > 0)
            out << QStringLiteral("columns past the list's width: %1 (%2 px more)")
                       .arg(named(table))
                       .arg(beyond);
        // A list of the program's own shares its width itself (column_share.h): words give way.
        if (const auto* list = qobject_cast<const components::DataTable*>(table->parentWidget())) {
            list_rule(*list, out);
            continue;
        }
        std::vector<int> needs(static_cast<std::size_t>(header->count()), 0);
        for (int c = 0; c < header->count(); ++c)
            if (!header->isSectionHidden(c))
                needs[std::size_t(c)] = static_cast<const QAbstractItemView*>(table)->sizeHintForColumn(c);
        column_rule(table, needs, {}, out);
        for (int c = 0; c < header->count(); ++c) {
            if (header->isSectionHidden(c)) continue;
            // A title is never cut, whatever room the dialog has.
            if (header->sectionSizeHint(c) > header->sectionSize(c) + 1)
                out << QStringLiteral("title of column \u00AB%1\u00BB of %2 cut (%3 px of %4)")
                           .arg(column_title(table, c), named(table))
                           .arg(header->sectionSize(c))
                           .arg(header->sectionSizeHint(c));
            if (!may_grow) continue;
            const int need = std::max(static_cast<const QAbstractItemView*>(table)->sizeHintForColumn(c),
                                      header->sectionSizeHint(c));
            if (need > header->sectionSize(c) + 1)
                out << QStringLiteral(
                           "column \u00AB%1\u00BB of %2 cut (%3 px of %4) in a dialog %5 px wide of %6")
                           .arg(column_title(table, c), named(table))
                           .arg(header->sectionSize(c))
                           .arg(need)
                           .arg(dialog.width())
                           .arg(caps.width());
        }
    }
    for (QTreeView* tree : dialog.findChildren<QTreeView*>()) {
        if (!tree->isVisible() || part_of_another(tree, &dialog) || !tree->model()) continue;
        const QHeaderView* header = tree->header();
        for (int c = 0; c < header->count(); ++c) {
            if (header->isSectionHidden(c)) continue;
            const int need = std::max(static_cast<const QAbstractItemView*>(tree)->sizeHintForColumn(c),
                                      header->sectionSizeHint(c));
            if (need > header->sectionSize(c) + 1)
                out << QStringLiteral("column \u00AB%1\u00BB of %2 cut (%3 px of %4)")
                           .arg(column_title(tree, c), named(tree))
                           .arg(header->sectionSize(c))
                           .arg(need);
        }
    }
    for (QPushButton* button : dialog.findChildren<QPushButton*>()) {
        if (!button->isVisible() || part_of_another(button, &dialog)) continue;
        if (const QWidget* edge = cut_by(button))
            out << QStringLiteral("button not wholly in sight: %1, cut by %2 (%3 in %4)")
                       .arg(named(button), named(edge), place(button), place(edge));
    }
    for (QAbstractButton* button : dialog.findChildren<QAbstractButton*>())
        if (button->isVisible() && mark_inside_arabic(button->text()))
            out << QStringLiteral("shortcut mark inside an Arabic word: %1").arg(named(button));
    for (QLabel* label : dialog.findChildren<QLabel*>()) {
        if (label->isVisible() && label->buddy() && mark_inside_arabic(label->text()))
            out << QStringLiteral("shortcut mark inside an Arabic word: \u00AB%1\u00BB").arg(label->text());
        if (!label->isVisible() || label->wordWrap() || part_of_another(label, &dialog) ||
            label->text().isEmpty())
            continue;
        if (label->textFormat() == Qt::RichText ||
            (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text())))
            continue;
        const QString text = label->buddy() ? plain_text(label->text()) : label->text();
        int widest = 0;
        for (const QString& line : text.split(QLatin1Char('\n')))
            widest = std::max(widest, label->fontMetrics().horizontalAdvance(line));
        if (widest > label->contentsRect().width() + 1)
            out << QStringLiteral("label cut: \u00AB%1\u00BB (%2 px of %3)")
                       .arg(text.simplified())
                       .arg(label->contentsRect().width())
                       .arg(widest);
    }
    return out;
}

}  // namespace darsova::ui
