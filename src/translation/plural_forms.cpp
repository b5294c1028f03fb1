/*
 * Parses the plural rule of a translation catalogue and computes which plural form belongs to a
 * count. parse splits the text into the number of forms and a C-like expression, and Reader turns
 * the expression into a flat list of nodes that refer to each other by index. index then walks
 * that list from its root through evaluate. Malformed text is refused while parsing, so evaluation
 * has no error path: it yields 0 for a division by zero, and the result is clamped to the existing
 * forms.
 */
#include "translation/plural_forms.h"

#include <QList>
#include <QString>

#include <algorithm>
#include <array>

/// One node of the expression: a number, n, or an operator over earlier nodes.
struct PluralFormula::Node
{
    enum class Kind { Number, N, Not, Binary, Choice };
    Kind kind = Kind::Number;
    qint64 number = 0;
    // Points into the string literals of kLevels, not into the parsed text, so the nodes may
    // outlive that text.
    QStringView op; ///< of a binary node: "*", "&&", ...
    // Indices into the node list, -1 where unused. Not uses a, Binary uses a and b, and Choice
    // takes a as the condition, b for nonzero and c for zero.
    int a = -1, b = -1, c = -1;
};

namespace {

using Node = PluralFormula::Node;

constexpr qsizetype kMaxLength = 512;
// Counts nested calls, not brackets. One pair of parentheses costs nine of them (expression, seven
// times binary, unary), so six nested pairs still fit and a seventh is refused.
constexpr int kMaxDepth = 64;

/// A recursive-descent reader over the expression, precedence as in C.
class Reader
{
  public:
    explicit Reader(QStringView text) : m_text(text) {}

    // Reads a whole expression and returns the index of its topmost node, or nothing on a syntax
    // error. Without a "?" the condition itself is the result, so "n != 1" directly yields form 0
    // or 1. The branch after ":" is again a full expression, which makes chained choices group to
    // the right as in C.
    std::optional<int> expression(int depth = 0)
    {
        if (depth > kMaxDepth)
            return std::nullopt;
        const std::optional<int> condition = binary(0, depth + 1);
        if (!condition || !take(u"?"))
            return condition;
        const std::optional<int> yes = expression(depth + 1);
        if (!yes || !take(u":"))
            return std::nullopt;
        const std::optional<int> no = expression(depth + 1);
        if (!no)
            return std::nullopt;
        return add({Node::Kind::Choice, 0, {}, *condition, *yes, *no});
    }

    bool atEnd()
    {
        skipBlanks();
        return m_pos >= m_text.size();
    }

    // Operands are added before the operator that uses them, so child indices are smaller than
    // their parent's and the graph has no cycles. "n != 1" gives N at 0, the number 1 at 1, and
    // the binary node at 2.
    std::vector<Node> nodes;

  private:
    // Operator levels from the loosest binding to the tightest.
    static constexpr std::array<std::array<const char16_t*, 4>, 6> kLevels = {{
        {u"||", nullptr, nullptr, nullptr},
        {u"&&", nullptr, nullptr, nullptr},
        {u"==", u"!=", nullptr, nullptr},
        {u"<=", u">=", u"<", u">"},
        {u"+", u"-", nullptr, nullptr},
        {u"*", u"/", u"%", nullptr},
    }};

    // Reads one precedence level, taking its operands from the next tighter one; past the last
    // level unary reads the operand. Looping on `left` groups operators to the left: "10 - 3 - 2"
    // becomes (10 - 3) - 2, which is 5.
    std::optional<int> binary(std::size_t level, int depth)
    {
        if (depth > kMaxDepth)
            return std::nullopt;
        if (level == kLevels.size())
            return unary(depth + 1);
        std::optional<int> left = binary(level + 1, depth + 1);
        while (left) {
            QStringView op;
            for (const char16_t* candidate : kLevels[level])
                if (candidate && takeOperator(candidate)) {
                    op = QStringView(candidate);
                    break;
                }
            if (op.isEmpty())
                return left;
            const std::optional<int> right = binary(level + 1, depth + 1);
            if (!right)
                return std::nullopt;
            left = add({Node::Kind::Binary, 0, op, *left, *right, -1});
        }
        return std::nullopt;
    }

    std::optional<int> unary(int depth)
    {
        if (depth > kMaxDepth)
            return std::nullopt;
        if (takeOperator(u"!")) {
            const std::optional<int> operand = unary(depth + 1);
            return operand ? add({Node::Kind::Not, 0, {}, *operand, -1, -1}) : operand;
        }
        if (take(u"(")) {
            const std::optional<int> inner = expression(depth + 1);
            return inner && take(u")") ? inner : std::nullopt;
        }
        if (take(u"n"))
            return add({Node::Kind::N, 0, {}, -1, -1, -1});
        skipBlanks();
        qsizetype end = m_pos;
        // At most nine digits are taken, which keeps literals below 10^9. A tenth digit stays
        // unread and makes the parse fail, as no operator or end of text matches it.
        while (end < m_text.size() && m_text[end].isDigit() && end - m_pos < 9)
            ++end;
        if (end == m_pos)
            return std::nullopt;
        const qint64 value = m_text.mid(m_pos, end - m_pos).toLongLong();
        m_pos = end;
        return add({Node::Kind::Number, value, {}, -1, -1, -1});
    }

    int add(Node node)
    {
        nodes.push_back(node);
        return static_cast<int>(nodes.size()) - 1;
    }

    void skipBlanks()
    {
        while (m_pos < m_text.size() && m_text[m_pos].isSpace())
            ++m_pos;
    }

    // Matches without looking at what follows, which suffices for the brackets, "?", ":" and "n".
    // On failure only blanks have been consumed, so another token can be tried.
    bool take(QStringView token)
    {
        skipBlanks();
        if (!m_text.mid(m_pos).startsWith(token))
            return false;
        m_pos += token.size();
        return true;
    }

    /// An operator, but not the first half of a longer one ("<" of "<=", "!" of "!=").
    bool takeOperator(QStringView op)
    {
        skipBlanks();
        const QStringView rest = m_text.mid(m_pos);
        if (!rest.startsWith(op))
            return false;
        const QChar next = rest.size() > op.size() ? rest[op.size()] : QChar();
        if (op.size() == 1 && next == QLatin1Char('=') && (op == u"<" || op == u">" || op == u"!"))
            return false;
        m_pos += op.size();
        return true;
    }

    QStringView m_text;
    qsizetype m_pos = 0;
};

// Computes the value of node `at` for the count n, with comparisons and logic giving 1 or 0 as in
// C. For "n%10==1 ? 0 : 1" and n = 21, the remainder is 1, the comparison gives 1, and the result
// is form 0.
qint64 evaluate(const std::vector<Node>& nodes, int at, qint64 n, int depth)
{
    // A chain of binary operators is as deep as it is long; the length is bounded.
    if (at < 0 || depth > kMaxLength)
        return 0;
    const Node& node = nodes[static_cast<std::size_t>(at)];
    switch (node.kind) {
    case Node::Kind::Number:
        return node.number;
    case Node::Kind::N:
        return n;
    case Node::Kind::Not:
        return evaluate(nodes, node.a, n, depth + 1) == 0;
    case Node::Kind::Choice:
        return evaluate(nodes, node.a, n, depth + 1) != 0 ? evaluate(nodes, node.b, n, depth + 1)
                                                          : evaluate(nodes, node.c, n, depth + 1);
    case Node::Kind::Binary:
        break;
    }
    // Both sides are computed even for "||" and "&&". This differs from C but cannot change the
    // result, since evaluation has no side effects and a zero divisor yields 0.
    const qint64 a = evaluate(nodes, node.a, n, depth + 1);
    const qint64 b = evaluate(nodes, node.b, n, depth + 1);
    const QStringView op = node.op;
    if (op == u"||")
        return a != 0 || b != 0;
    if (op == u"&&")
        return a != 0 && b != 0;
    if (op == u"==")
        return a == b;
    if (op == u"!=")
        return a != b;
    if (op == u"<")
        return a < b;
    if (op == u"<=")
        return a <= b;
    if (op == u">")
        return a > b;
    if (op == u">=")
        return a >= b;
    // The numbers stay far from overflowing: operands are below 10^9, n is a count.
    if (op == u"+")
        return a + b;
    if (op == u"-")
        return a - b;
    // Factors within these bounds give a product below 10^18, which fits in qint64; larger ones
    // give 0 instead of overflowing.
    if (op == u"*")
        return (a > -1000000000 && a < 1000000000 && b > -1000000000 && b < 1000000000) ? a * b : 0;
    if (op == u"/")
        return b == 0 ? 0 : a / b;
    if (op == u"%")
        return b == 0 ? 0 : a % b;
    return 0;
}

} // namespace

// Accepts text such as "nplurals=2; plural=n != 1;", where the empty part after the last semicolon
// is ignored. Both settings are needed, in either order.
std::optional<PluralFormula> PluralFormula::parse(QStringView pluralForms)
{
    if (pluralForms.size() > kMaxLength)
        return std::nullopt;
    int count = 0;
    QStringView expression;
    for (QStringView part : pluralForms.split(u';')) {
        part = part.trimmed();
        if (part.startsWith(u"nplurals")) {
            const QStringView value = part.mid(part.indexOf(u'=') + 1).trimmed();
            bool ok = false;
            count = value.toInt(&ok);
            if (!ok || part.indexOf(u'=') < 0)
                return std::nullopt;
        } else if (part.startsWith(u"plural")) {
            const qsizetype equals = part.indexOf(u'=');
            if (equals < 0)
                return std::nullopt;
            // Cut at the first "=", the assignment; those of "==" or "!=" come later and stay in
            // the expression.
            expression = part.mid(equals + 1);
        }
    }
    if (count < 1 || count > 6 || expression.trimmed().isEmpty())
        return std::nullopt;
    Reader reader(expression);
    const std::optional<int> root = reader.expression();
    // Text left over after a valid beginning, as in "n 1", makes the whole rule invalid.
    if (!root || !reader.atEnd())
        return std::nullopt;
    PluralFormula formula;
    formula.m_nodes = std::make_shared<const std::vector<Node>>(std::move(reader.nodes));
    formula.m_root = *root;
    formula.m_count = count;
    return formula;
}

int PluralFormula::index(qint64 n) const
{
    // Without a parsed expression, 1 takes the first form and other counts the second, or the
    // first if there is only one.
    if (!m_nodes)
        return n == 1 ? 0 : std::min(1, m_count - 1);
    const qint64 i = evaluate(*m_nodes, m_root, n, 0);
    // An expression may yield more than the declared forms: with two forms, a result of 5 becomes
    // index 1. The clamp needs m_count to be at least 1, which parse ensures.
    return static_cast<int>(std::clamp<qint64>(i, 0, m_count - 1));
}
