// Widgets do no money arithmetic: totals, balances, rests and allocations come from the services,
// and a screen only shows them and sends what the user typed. A screen that adds, subtracts,
// multiplies, divides or negates an exact amount (Decimal, Money or Total) computes a rule that a second
// screen or document would compute again, and the two would drift.
//
// The check reads the code under ui/ (comments and literals left out) and looks at both sides of
// every arithmetic operator. An operand is an amount when it is made as one (Decimal(...),
// Money::of(...)), when it names a variable or parameter the same file (or its header) declares
// with an amount type, when it reads a member that some header or file of the program declares with
// an amount type, or when it calls a function declared to return one. Comparisons are left alone:
// choosing a colour for a negative balance is showing, not computing. The amount field, which
// turns typed text into an amount, is the one screen file allowed to work on amounts.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "support/planted_tree.h"
#include "support/source_literals.h"

namespace darsova::testing {
namespace {

// The one screen file that works on amounts: it reads typed text into them.
const QString AMOUNT_FIELD = QStringLiteral("components/amount_field.cpp");

struct MoneyNames {
    // Declared with an amount type, read as they are: where each declaration holds, from the
    // declaration to the end of its block.
    std::map<QString, std::vector<std::pair<qsizetype, qsizetype>>> variables;
    std::set<QString> members;    // declared with an amount type: read after "." or "->"
    std::set<QString> functions;  // declared to return an amount

    void declare(const QString& name, qsizetype from, qsizetype to) {
        variables[name].emplace_back(from, to);
    }
    bool variable_at(const QString& name, qsizetype at) const {
        const auto it = variables.find(name);
        if (it == variables.end()) return false;
        return std::any_of(it->second.begin(), it->second.end(),
                           [&](const auto& range) { return range.first <= at && at <= range.second; });
    }
};

bool is_identifier_char(QChar c) {
    return c.isLetterOrNumber() || c == u'_';
}

// Where the block holding `at` ends: the brace that closes it, or the end of the text.
qsizetype block_end(const QString& code, qsizetype at) {
    int depth = 0;
    for (qsizetype i = at; i < code.size(); ++i) {
        if (code.at(i) == u'{') ++depth;
        if (code.at(i) == u'}' && --depth < 0) return i;
    }
    return code.size();
}

// The names a source text declares with an amount type (Decimal, Money, Total, or an optional,
// vector or map of them), as variables and as functions. A header's variables (a class's members) hold
// everywhere in its source file; a source file's until the end of their block.
void add_declared(const QString& code, MoneyNames& names, bool whole_file) {
    static const QRegularExpression declared(QStringLiteral(
        R"re((?<![\w:])(?:std::(?:optional|vector|map)\s*<\s*(?:[\w:]+\s*,\s*)?(?:Decimal|Money|Total)\s*>|(?:Decimal|Money|Total)\b)\s*(?:const\s+)?[&*]*\s*([A-Za-z_]\w*)\s*(\()?)re"));
    static const QRegularExpression more(QStringLiteral(R"re(^\s*,\s*([A-Za-z_]\w*)\s*[=;,{])re"));
    for (auto it = declared.globalMatch(code); it.hasNext();) {
        const auto m = it.next();
        const QString name = m.captured(1);
        if (name == u"operator" || name == u"const") continue;
        if (m.capturedLength(2)) {
            names.functions.insert(name);
            continue;
        }
        const qsizetype end = whole_file ? code.size() : block_end(code, m.capturedStart());
        names.declare(name, m.capturedStart(), end);
        // A statement ("Money fee, net;", "Decimal r = a, o = b;") declares members or variables;
        // a parameter ("const Decimal& a, int b") declares neither a member nor another name.
        std::vector<std::pair<QString, qsizetype>> others;
        bool statement = false;
        int depth = 0;
        for (qsizetype i = m.capturedEnd(1); i < code.size(); ++i) {
            const QChar c = code.at(i);
            if (c == u'(' || c == u'[' || c == u'{') ++depth;
            if ((c == u')' || c == u']' || c == u'}') && --depth < 0) break;
            if (c == u';' && depth == 0) {
                statement = true;
                break;
            }
            if (c == u',' && depth == 0) {
                const auto next = more.match(code.mid(i, 80));
                if (next.hasMatch()) others.emplace_back(next.captured(1), i);
            }
        }
        if (!statement) continue;
        names.members.insert(name);
        for (const auto& [other, at] : others) {
            names.declare(other, at, end);
            names.members.insert(other);
        }
    }
}

// The last part of an operand (what decides its type), as found beside an operator.
struct Part {
    QString name;
    QString qualifier;    // before "::", or empty
    bool member = false;  // after "." or "->"
    bool call = false;    // followed by its arguments
    bool number = false;
    qsizetype at = 0;  // where the part stands
    // What a member is read from (its name, whether it is a member itself, where it stands).
    QString receiver;
    bool receiver_member = false;
    qsizetype receiver_at = 0;
};

bool is_amount(const Part& p, const MoneyNames& global, const MoneyNames& local) {
    if (p.name.isEmpty() || p.number) return false;
    if (p.name == u"Decimal" || p.name == u"Money" || p.name == u"Total") return true;
    if (p.qualifier == u"Decimal" || p.qualifier == u"Money" || p.qualifier == u"Total") return true;
    if (p.qualifier == u"std") return false;
    // A container's accessor gives what the container holds: an amount only out of amounts.
    static const QStringList accessors = {"at", "value", "front", "back", "first", "last"};
    if (p.call && p.member && accessors.contains(p.name)) {
        Part held;
        held.name = p.receiver;
        held.member = p.receiver_member;
        held.at = p.receiver_at;
        return is_amount(held, global, local);
    }
    if (p.call) return global.functions.count(p.name) || local.functions.count(p.name);
    if (p.member) return global.members.count(p.name) > 0;
    if (!p.qualifier.isEmpty()) return false;
    return local.variable_at(p.name, p.at);
}

qsizetype skip_spaces_back(const QString& t, qsizetype i) {
    while (i >= 0 && t.at(i).isSpace()) --i;
    return i;
}

qsizetype skip_spaces(const QString& t, qsizetype i) {
    while (i < t.size() && t.at(i).isSpace()) ++i;
    return i;
}

// Past the bracket that closes the one opened at `open`.
qsizetype past_closing(const QString& t, qsizetype open) {
    const QChar o = t.at(open), c = o == u'(' ? u')' : o == u'[' ? u']' : u'}';
    int depth = 0;
    for (qsizetype i = open; i < t.size(); ++i) {
        if (t.at(i) == o) ++depth;
        if (t.at(i) == c && --depth == 0) return i + 1;
    }
    return t.size();
}

// The bracket that opens the one closing at `close`.
qsizetype opening(const QString& t, qsizetype close) {
    const QChar c = t.at(close), o = c == u')' ? u'(' : u'[';
    int depth = 0;
    for (qsizetype i = close; i >= 0; --i) {
        if (t.at(i) == c) ++depth;
        if (t.at(i) == o && --depth == 0) return i;
    }
    return -1;
}

// The identifier ending at `end` (included) and where it starts.
QString identifier_before(const QString& t, qsizetype end, qsizetype& start) {
    start = end + 1;
    while (start > 0 && is_identifier_char(t.at(start - 1))) --start;
    return t.mid(start, end + 1 - start);
}

// What ends just before `at`: whether it is an operand at all (so that an operator after it is
// binary), and its last part.
bool operand_before(const QString& t, qsizetype at, Part& part) {
    qsizetype i = skip_spaces_back(t, at - 1);
    if (i < 0) return false;
    if (t.at(i) == u')' || t.at(i) == u']') {
        part.call = t.at(i) == u')';
        const qsizetype open = opening(t, i);
        if (open < 0) return false;
        i = skip_spaces_back(t, open - 1);
        if (i < 0 || !is_identifier_char(t.at(i))) return true;  // a bracketed expression
    }
    if (!is_identifier_char(t.at(i))) return false;
    qsizetype start = 0;
    part.name = identifier_before(t, i, start);
    part.at = start;
    part.number = part.name.at(0).isDigit();
    static const QStringList keywords = {"return", "case",     "throw", "else", "do",     "co_return",
                                         "auto",   "const",    "int",   "char", "double", "float",
                                         "long",   "unsigned", "bool",  "void", "short",  "operator"};
    if (keywords.contains(part.name)) return false;
    const qsizetype before = skip_spaces_back(t, start - 1);
    if (before >= 0 && t.at(before) == u'.') part.member = true;
    if (before >= 1 && t.at(before) == u'>' && t.at(before - 1) == u'-') part.member = true;
    if (part.member) {
        const qsizetype end = skip_spaces_back(t, t.at(before) == u'.' ? before - 1 : before - 2);
        if (end >= 0 && is_identifier_char(t.at(end))) {
            part.receiver = identifier_before(t, end, part.receiver_at);
            const qsizetype ahead = skip_spaces_back(t, part.receiver_at - 1);
            part.receiver_member =
                ahead >= 0 &&
                (t.at(ahead) == u'.' || (ahead >= 1 && t.at(ahead) == u'>' && t.at(ahead - 1) == u'-'));
        }
    }
    if (before >= 1 && t.at(before) == u':' && t.at(before - 1) == u':') {
        qsizetype q = 0;
        part.qualifier = identifier_before(t, skip_spaces_back(t, before - 2), q);
    }
    return true;
}

// The operand that starts at `at`, past any unary signs and opening brackets: its last part.
Part operand_after(const QString& t, qsizetype at) {
    Part part;
    qsizetype i = skip_spaces(t, at);
    while (i < t.size() && QStringLiteral("*&!-+~(").contains(t.at(i))) i = skip_spaces(t, i + 1);
    bool member = false;
    QString qualifier;
    while (i < t.size() && is_identifier_char(t.at(i))) {
        const qsizetype start = i;
        while (i < t.size() && is_identifier_char(t.at(i))) ++i;
        const Part before = part;
        part = Part{t.mid(start, i - start),
                    qualifier,
                    member,
                    false,
                    t.at(start).isDigit(),
                    start,
                    member ? before.name : QString(),
                    member && before.member,
                    member ? before.at : 0};
        member = false;
        qualifier.clear();
        for (;;) {
            i = skip_spaces(t, i);
            if (i < t.size() && (t.at(i) == u'(' || t.at(i) == u'[')) {
                if (t.at(i) == u'(') part.call = true;
                i = past_closing(t, i);
            } else {
                break;
            }
        }
        if (t.mid(i, 1) == u".") {
            member = true;
            i = skip_spaces(t, i + 1);
        } else if (t.mid(i, 2) == u"->") {
            member = true;
            i = skip_spaces(t, i + 2);
        } else if (t.mid(i, 2) == u"::") {
            qualifier = part.name;
            i = skip_spaces(t, i + 2);
        } else {
            break;
        }
    }
    return part;
}

bool starts_with_uppercase(const QString& name) {
    return !name.isEmpty() && name.at(0).isUpper();
}

// The lines of one screen file that do arithmetic on amounts, as "line N: text".
QStringList arithmetic_on_amounts(const QString& text, const MoneyNames& global, MoneyNames local) {
    const QString code = scan_source(text).bare;
    // "auto x = <an amount>": x is one too.
    static const QRegularExpression inferred(QStringLiteral(R"re(\bauto\s*[&*]?\s+([A-Za-z_]\w*)\s*=)re"));
    for (auto it = inferred.globalMatch(code); it.hasNext();) {
        const auto m = it.next();
        if (is_amount(operand_after(code, m.capturedEnd()), global, local))
            local.declare(m.captured(1), m.capturedStart(), block_end(code, m.capturedStart()));
    }
    QStringList found;
    std::set<int> lines;
    const auto report = [&](qsizetype i) {
        const int line = static_cast<int>(code.left(i).count(u'\n')) + 1;
        if (!lines.insert(line).second) return;
        const qsizetype line_start = code.lastIndexOf(u'\n', i) + 1;
        const qsizetype end = text.indexOf(u'\n', line_start);
        found
            << QStringLiteral("line %1: %2").arg(line).arg(text.mid(line_start, end - line_start).trimmed());
    };
    // The algorithms that add or multiply without an operator: a fold over amounts (an amount
    // among its arguments, as its start or its operation) and the operators as function objects.
    static const QRegularExpression fold(
        QStringLiteral(R"re(\b(?:accumulate|reduce|transform_reduce|inner_product|partial_sum)\s*\()re"));
    static const QRegularExpression operation(QStringLiteral(
        R"re(\bstd::(?:plus|minus|multiplies|divides|negate)\s*<\s*(?:Decimal|Money|Total)\s*>)re"));
    for (auto it = operation.globalMatch(code); it.hasNext();) report(it.next().capturedStart());
    for (auto it = fold.globalMatch(code); it.hasNext();) {
        const auto m = it.next();
        const qsizetype close = past_closing(code, m.capturedEnd() - 1) - 1;
        int depth = 0;
        for (qsizetype a = m.capturedEnd(); a < close; ++a) {
            const bool starts = a == m.capturedEnd() || (depth == 0 && code.at(a - 1) == u',');
            if (starts && is_amount(operand_after(code, a), global, local)) {
                report(m.capturedStart());
                break;
            }
            if (QStringLiteral("([{").contains(code.at(a))) ++depth;
            if (QStringLiteral(")]}").contains(code.at(a))) --depth;
        }
    }
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code.at(i);
        if (!QStringLiteral("+-*/").contains(c)) continue;
        const QChar next = i + 1 < code.size() ? code.at(i + 1) : QChar();
        if ((c == u'-' && next == u'>') || (c != u'*' && c != u'/' && next == c)) {
            ++i;  // "->", "++", "--"
            continue;
        }
        const qsizetype line_start = code.lastIndexOf(u'\n', i) + 1;
        if (code.mid(line_start).trimmed().startsWith(u'#')) continue;  // a directive's path
        Part left;
        const bool binary = operand_before(code, i, left);
        // "Foo* p" declares a pointer, "*p" reads one: neither computes.
        if (c == u'*' && (!binary || (!left.call && starts_with_uppercase(left.name)))) continue;
        const qsizetype after = i + (next == u'=' ? 2 : 1);
        const bool amount = (binary && is_amount(left, global, local)) ||
                            is_amount(operand_after(code, after), global, local);
        if (!amount) continue;
        report(i);
    }
    std::sort(found.begin(), found.end(), [](const QString& a, const QString& b) {
        return a.section(u' ', 1, 1).chopped(1).toInt() < b.section(u' ', 1, 1).chopped(1).toInt();
    });
    return found;
}

// Every amount the program's code declares, by file.
MoneyNames names_of(const std::map<QString, QString>& files) {
    MoneyNames names;
    for (const auto& [path, text] : files) add_declared(scan_source(text).bare, names, true);
    return names;
}

// The faults of every screen file under `ui` but those exempt, "file line N: text" each.
QStringList faults_under(const QString& ui, const std::map<QString, QString>& program,
                         const std::set<QString>& exempt) {
    const MoneyNames global = names_of(program);
    const auto screens = source_files(ui);
    QStringList faults;
    for (const auto& [path, text] : screens) {
        if (!path.endsWith(u".cpp")) continue;
        const QString file = QDir(ui).relativeFilePath(path);
        if (exempt.count(file)) continue;
        MoneyNames local;
        add_declared(scan_source(text).bare, local, false);
        const auto header = screens.find(path.chopped(4) + QStringLiteral(".h"));
        if (header != screens.end()) add_declared(scan_source(header->second).bare, local, true);
        for (const QString& f : arithmetic_on_amounts(text, global, local)) faults << file + u' ' + f;
    }
    return faults;
}

QString root() {
    return QStringLiteral(DARSOVA_SOURCE_DIR "/src/darsova");
}

// A scratch tree of probe sources with its own ui/ folder, gone with the probe.
class ProbeTree {
  public:
    explicit ProbeTree(const char* name) : root_(QDir::temp().filePath(QString::fromLatin1(name))) {
        QDir(root_).removeRecursively();
        QDir().mkpath(root_ + QStringLiteral("/ui"));
    }
    ~ProbeTree() { QDir(root_).removeRecursively(); }
    ProbeTree(const ProbeTree&) = delete;
    ProbeTree& operator=(const ProbeTree&) = delete;

    void write(const char* name, const char* text) const {
        QFile f(root_ + u'/' + QString::fromLatin1(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    QStringList faults() const {
        return faults_under(root_ + QStringLiteral("/ui"), source_files(root_), {});
    }

  private:
    QString root_;
};

// "line N:" of each fault.
QStringList lines_of(const QStringList& faults) {
    QStringList lines;
    for (const QString& f : faults) lines << f.section(u' ', 1, 2);
    return lines;
}

TEST(UiMoneyArithmetic, NoScreenComputesWithAmounts) {
    const auto faults = faults_under(root() + QStringLiteral("/ui"), source_files(root()), {AMOUNT_FIELD});
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
}

// The shapes screens computed amounts in are caught; showing, comparing, counting and pointers are
// not.
TEST(UiMoneyArithmetic, TheCheckCatchesEveryShapeOfAmountArithmetic) {
    const ProbeTree probe("darsova_ui_money_probe");
    const auto write = [&](const char* name, const char* text) { probe.write(name, text); };
    write("models.h",
          "struct Due { Decimal montant_net; std::optional<Decimal> tarif; Decimal reste() const; };\n"
          "struct Series { std::vector<Decimal> receipts; };\n"
          "Decimal monthly_total(const Series& s);\n"
          "class Money { const Decimal& decimal() const; };\n");
    write("ui/tab.cpp",
          "void f(const Due& e, const Series& s, Decimal rest, Money paid) {\n"  // 1
          "    Decimal total = Decimal::from_mantissa(0, 2), out = total;\n"     // 2
          "    total += e.montant_net;\n"                                        // 3
          "    show(rest - out);\n"                                              // 4
          "    show(e.reste() * 2);\n"                                           // 5
          "    auto late = e.reste();\n"                                         // 6
          "    show(1 + late);\n"                                                // 7
          "    show(-paid.decimal());\n"                                         // 8
          "    show(*e.tarif / 12);\n"                                           // 9
          "    show(s.receipts[0] - Decimal(1));\n"                              // 10
          "    show(ns::monthly_total(s) - 1);\n"                                // 11
          "    total = total + Money::of(rest).decimal();\n"                     // 12
          "}\n"
          "void g(const Due& e, QLabel* label, int count, const std::tuple<int, Decimal>& cell) {\n"  // 14
          "    label->setText(fmt_money(e.reste()) + QStringLiteral(\"-\"));\n"                       // 15
          "    if (*e.tarif > Decimal(0) && e.reste() <= rest_of(*e.tarif)) ++count;\n"               // 16
          "    const int next = count + 1, size = count * 2 - 1 / 3 - cell;\n"                        // 17
          "    auto* field = new AmountField; const QString t = a + b;\n"                             // 18
          "    QStringList parts = {x - 1, std::abs(y) * 2}; --count;\n"                              // 19
          "    long long total = 0; total += count;\n"  // 20: f's total, an amount, ended with f
          "}\n");
    const auto faults = probe.faults();
    EXPECT_EQ(lines_of(faults), (QStringList{"line 3:", "line 4:", "line 5:", "line 7:", "line 8:", "line 9:",
                                             "line 10:", "line 11:", "line 12:"}))
        << faults.join(u'\n').toStdString();
}

// A total or a balance is an amount too: a screen that adds to one computes what a reader owes it.
TEST(UiMoneyArithmetic, TheCheckCatchesArithmeticOnTotals) {
    const ProbeTree probe("darsova_ui_total_probe");
    const auto write = [&](const char* name, const char* text) { probe.write(name, text); };
    write("finance.h",
          "struct Balance { Total total_net; Total total_paid; };\n"
          "Total allocated_total(const Allocations& a);\n");
    write("ui/desk.cpp",
          "void f(const Balance& b, const Allocations& a, Total sum) {\n"  // 1
          "    show(b.total_net - b.total_paid);\n"                        // 2
          "    sum += allocated_total(a);\n"                               // 3
          "    show(Total::of(x) + 1);\n"                                  // 4
          "    if (b.total_net > sum) show(fmt_money(b.total_paid));\n"    // 5: compared, shown
          "}\n");
    const auto faults = probe.faults();
    EXPECT_EQ(lines_of(faults), (QStringList{"line 2:", "line 3:", "line 4:"}))
        << faults.join(u'\n').toStdString();
}

// A fold adds without an operator: over amounts, with an amount to start from or as its
// operation, it is the same arithmetic; a fold over widths is not. What a container's accessor
// gives is an amount only out of a container of amounts.
TEST(UiMoneyArithmetic, TheCheckCatchesAFoldOverAmounts) {
    const ProbeTree probe("darsova_ui_fold_probe");
    probe.write("finance.h", "struct Line { Total total; };\nstruct Due { Money reste; };\n");
    probe.write(
        "ui/desk.cpp",
        "void f(const std::vector<Line>& lines, const std::vector<int>& widths, Money start) {\n"  // 1
        "    show(std::accumulate(lines.begin(), lines.end(), Total(), std::plus<Total>()));\n"    // 2
        "    const int w = std::accumulate(widths.begin(), widths.end(), 0);\n"                    // 3
        "    show(std::accumulate(a, b, start, add));\n"                                           // 4
        "    const auto op = std::minus<Money>();\n"                                               // 5
        "    show(std::reduce(widths.begin(), widths.end(), w));\n"                                // 6
        "    QString word; word += name.at(0);\n"                                                  // 7
        "}\n"
        "void g(const std::vector<Money>& amounts) { show(amounts.at(1) * 2); }\n");  // 9
    const auto faults = probe.faults();
    EXPECT_EQ(lines_of(faults), (QStringList{"line 2:", "line 4:", "line 5:", "line 9:"}))
        << faults.join(u'\n').toStdString();
}

// Documents print what the services total: no file under reports/ does money arithmetic either.
TEST(UiMoneyArithmetic, NoDocumentComputesWithAmounts) {
    const auto faults = faults_under(root() + QStringLiteral("/reports"), source_files(root()), {});
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
}

// Over a clean tree shaped as the program's (a page that only shows a reader's amount), the
// arithmetic planted in a page of a module folder is the one reported.
TEST(UiMoneyArithmetic, TheCheckFindsTheArithmeticPlantedInAModuleFolder) {
    const auto faults_of = [](const PlantedTree& tree) {
        const QString sources = QString::fromStdString(tree.sources().string());
        return faults_under(sources + QStringLiteral("/ui"), source_files(sources), {AMOUNT_FIELD});
    };
    {
        const PlantedTree clean("ui_money_clean");
        EXPECT_TRUE(faults_of(clean).isEmpty()) << faults_of(clean).join(u'\n').toStdString();
    }
    PlantedTree tree("ui_money");
    tree.plant("ui/modules/finance/cash_desk_page.cpp",
               "void CashDeskPage::late(const StudentRow& row) {\n    show(row.reste - 1);\n}\n");
    const auto faults = faults_of(tree);
    ASSERT_EQ(faults.size(), 1) << faults.join(u'\n').toStdString();
    EXPECT_TRUE(faults[0].startsWith(QStringLiteral("modules/finance/cash_desk_page.cpp line 9:")))
        << faults[0].toStdString();
}

}  // namespace
}  // namespace darsova::testing
