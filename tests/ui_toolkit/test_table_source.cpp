// The shared table over rows kept by a source: it shows, sorts, filters, measures and exports them
// as it does the same texts written into its cells, keeps the current record and the sort across
// reloads and between the two ways of filling, marks texts in the language the source was made
// in, and lets the last source's rows go.
#include <gtest/gtest.h>

#include <QHeaderView>
#include <QThreadPool>
#include <atomic>
#include <memory>
#include <vector>

#include "darsova/i18n/translation.h"
#include "darsova/ui/components/data_table.h"
#include "toolkit_support.h"

namespace {

using namespace darsova;
using namespace darsova::ui::components;

const QString NBSP = QString(QChar(0x00A0));

// Rows of three texts (code, name, amount) with their identifiers, kept as given.
struct Line {
    long long id;
    QString code, name, amount;
};

class Lines final : public TableSource {
  public:
    explicit Lines(std::vector<Line> lines, std::atomic<int>* gone = nullptr)
        : TableSource(3), lines_(std::move(lines)), gone_(gone) {
        resize(lines_.size());
        for (std::size_t i = 0; i < lines_.size(); ++i) {
            const QString** cells = row(i);
            cells[0] = &shown(lines_[i].code);
            cells[1] = &shown(lines_[i].name);
            cells[2] = &shown(lines_[i].amount);
        }
    }
    ~Lines() override {
        if (gone_) ++*gone_;
    }
    QVariant id(std::size_t row) const override { return QVariant::fromValue(lines_[row].id); }

  private:
    std::vector<Line> lines_;
    std::atomic<int>* gone_;
};

std::vector<Line> pupils() {
    return {
        {1, "EL-000001", "Bennani", QStringLiteral("4") + NBSP + QStringLiteral("500,00 DH")},
        {2, "EL-000002", "alaoui", QStringLiteral("950,00 DH")},
        {3, "Groupe Maths 1", "Chraibi", QStringLiteral("-12,50")},
        {4, "EL-000004", "Benali", QStringLiteral("12") + NBSP + QStringLiteral("000,00 DH")},
    };
}

class ToolkitTableSource : public ::testing::Test {
  protected:
    static QStringList titles() {
        return {QStringLiteral("Code"), QStringLiteral("Nom"), QStringLiteral("Montant")};
    }
    ToolkitTableSource() : table(titles()), cells(titles()) {
        table.resize(600, 400);
        cells.resize(600, 400);
    }
    void TearDown() override { i18n::set_language(QStringLiteral("fr")); }

    static void write(DataTable& t, const std::vector<Line>& lines) {
        t.set_texts(lines.size(), [&](std::size_t i, QVariant& id, QString* cell) {
            id = QVariant::fromValue(lines[i].id);
            cell[0] = lines[i].code;
            cell[1] = lines[i].name;
            cell[2] = lines[i].amount;
        });
    }
    // Every cell as the view's model answers it, row by row in the order shown.
    static std::vector<QVariant> shown(const DataTable& t) {
        std::vector<QVariant> out;
        for (int r = 0; r < t.proxy()->rowCount(); ++r)
            for (int c = 0; c < t.proxy()->columnCount(); ++c)
                for (int role : {int(Qt::DisplayRole), SORT_ROLE, ID_ROLE, int(Qt::TextAlignmentRole)})
                    out.push_back(t.proxy()->index(r, c).data(role));
        return out;
    }
    QStringList names() const {
        QStringList out;
        for (int r = 0; r < table.proxy()->rowCount(); ++r)
            out << table.proxy()->index(r, 1).data().toString();
        return out;
    }

    DataTable table;  // over a source
    DataTable cells;  // the same texts written into its cells
};

// Whatever the user does to the list, a source answers it as the same texts in cells do.
TEST_F(ToolkitTableSource, ShowsSortsFiltersMeasuresAndExportsAsTheSameTextsInCells) {
    const struct {
        const char* what;
        int sort_column;  // -1: none
        Qt::SortOrder order;
        const char* filter;
    } cases[] = {
        {"as given", -1, Qt::AscendingOrder, ""},
        {"by amount", 2, Qt::AscendingOrder, ""},
        {"by name, descending", 1, Qt::DescendingOrder, ""},
        {"filtered on a name, letter case aside", 1, Qt::AscendingOrder, "BEN"},
        {"filtered on an amount", -1, Qt::AscendingOrder, "950"},
        {"filtered to nothing", 2, Qt::DescendingOrder, "zzz"},
    };
    for (const char* language : {"fr", "ar"}) {
        i18n::set_language(QString::fromLatin1(language));
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(language) + ": " + c.what);
            for (DataTable* t : {&table, &cells}) {
                t->search()->clear();
                t->view()->sortByColumn(-1, Qt::AscendingOrder);
                t->proxy()->sort(-1);
            }
            table.set_source(std::make_unique<Lines>(pupils()));
            write(cells, pupils());
            for (DataTable* t : {&table, &cells}) {
                if (c.sort_column >= 0) t->view()->sortByColumn(c.sort_column, c.order);
                t->search()->setText(QString::fromLatin1(c.filter));
            }
            EXPECT_EQ(shown(table), shown(cells));
            EXPECT_EQ(table.rows_for_export(), cells.rows_for_export());
            EXPECT_EQ(table.model()->rowCount(), 4);
            for (int column = 0; column < 3; ++column)
                EXPECT_EQ(table.view()->columnWidth(column), cells.view()->columnWidth(column)) << column;
        }
    }
}

// Made in Arabic, a source keeps a group name and a negative number left to right, as cells do;
// made in French, it marks nothing. What it shows stays as made when the language changes after.
TEST_F(ToolkitTableSource, MarksItsTextsInTheLanguageItWasMadeIn) {
    i18n::set_language(QStringLiteral("ar"));
    table.set_source(std::make_unique<Lines>(pupils()));
    i18n::set_language(QStringLiteral("fr"));
    EXPECT_EQ(table.model()->index(2, 0).data().toString(), QStringLiteral("\u202AGroupe Maths 1\u202C"));
    EXPECT_EQ(table.model()->index(2, 2).data().toString(), QStringLiteral("\u202A-12,50\u202C"));
    EXPECT_EQ(table.model()->index(0, 0).data().toString(), QStringLiteral("EL-000001"));
    EXPECT_EQ(table.rows_for_export().second[2][0], QStringLiteral("Groupe Maths 1"));

    table.set_source(std::make_unique<Lines>(pupils()));  // made in French this time
    EXPECT_EQ(table.model()->index(2, 0).data().toString(), QStringLiteral("Groupe Maths 1"));
    i18n::set_language(QStringLiteral("ar"));
    EXPECT_EQ(table.model()->index(2, 2).data().toString(), QStringLiteral("-12,50"));
}

// Reloads as they come: the current record stays current while it is listed, the sort and the
// filter stay in force, and nothing of a source outlives a fill of cells (nor the reverse).
TEST_F(ToolkitTableSource, KeepsTheCurrentRecordSortAndFilterFromOneFillToTheNext) {
    table.set_source(std::make_unique<Lines>(pupils()));
    table.view()->sortByColumn(2, Qt::DescendingOrder);
    EXPECT_EQ(names(), (QStringList{"Benali", "Bennani", "alaoui", "Chraibi"}));
    table.select_id(2);

    // Record 2 read again with another amount, record 4 gone: still current, the sort applied.
    auto again = pupils();
    again[1].amount = QStringLiteral("99") + NBSP + QStringLiteral("000,00 DH");
    again.pop_back();
    table.set_source(std::make_unique<Lines>(again));
    EXPECT_EQ(names(), (QStringList{"alaoui", "Bennani", "Chraibi"}));
    EXPECT_EQ(table.selected_id(), QVariant(2LL));
    EXPECT_TRUE(table.view()->selectionModel()->isRowSelected(0, {}));

    // Written into cells: those texts only, the record still current.
    write(table, {{2, "EL-000002", "Alaoui Sara", "1,00 DH"}, {5, "EL-000005", "Zahra", "2,00 DH"}});
    EXPECT_EQ(names(), (QStringList{"Zahra", "Alaoui Sara"}));
    EXPECT_EQ(table.selected_id(), QVariant(2LL));
    EXPECT_EQ(table.model()->rowCount(), 2);

    // A filter typed, then a source again: it filters the source's rows; the record filtered out
    // is no longer current.
    table.search()->setText(QStringLiteral("ben"));
    table.set_source(std::make_unique<Lines>(pupils()));
    EXPECT_EQ(names(), (QStringList{"Benali", "Bennani"}));
    EXPECT_FALSE(table.selected_id().isValid());
    table.search()->clear();
    EXPECT_EQ(table.model()->rowCount(), 4);
    EXPECT_EQ(table.model()->index(1, 1).data().toString(), QStringLiteral("alaoui"));

    // An empty source: the notice, no row.
    table.show();
    table.set_source(std::make_unique<Lines>(std::vector<Line>{}));
    EXPECT_EQ(table.proxy()->rowCount(), 0);
    EXPECT_FALSE(table.empty_notice()->isHidden());
}

// Each source is let go once the table holds another fill (of either kind) or is gone, and none
// before.
TEST_F(ToolkitTableSource, LetsEachSourceGoOnceReplaced) {
    std::atomic<int> gone = 0;
    {
        DataTable t(titles());
        t.set_source(std::make_unique<Lines>(pupils(), &gone));
        t.set_source(std::make_unique<Lines>(pupils(), &gone));
        QThreadPool::globalInstance()->waitForDone();
        EXPECT_EQ(gone, 1);
        EXPECT_EQ(t.model()->index(3, 1).data().toString(), QStringLiteral("Benali"));
        write(t, pupils());
        QThreadPool::globalInstance()->waitForDone();
        EXPECT_EQ(gone, 2);
        t.set_source(std::make_unique<Lines>(pupils(), &gone));
        t.set_rows({{9, {"EL-000009", "Idrissi", "1,00 DH"}}});
        QThreadPool::globalInstance()->waitForDone();
        EXPECT_EQ(gone, 3);
        EXPECT_EQ(t.model()->index(0, 1).data().toString(), QStringLiteral("Idrissi"));
        t.set_source(std::make_unique<Lines>(pupils(), &gone));
    }
    QThreadPool::globalInstance()->waitForDone();
    EXPECT_EQ(gone, 4);
}

}  // namespace
