#pragma once

#include <QStringView>

#include <memory>
#include <optional>
#include <vector>

/// The "Plural-Forms" rule of a PO catalogue's header ("nplurals=2; plural=(n != 1);"): which
/// form of a counted text a number takes. The expression is the C subset gettext allows: n,
/// whole numbers, ( ), ! * / % + - < <= > >= == != && || and ?:. A catalogue is outside text,
/// so the rule is read with limits (length, depth), and dividing by zero gives 0.
class PluralFormula
{
  public:
    /// The rule of a header field value; nothing when it is missing or malformed.
    [[nodiscard]] static std::optional<PluralFormula> parse(QStringView pluralForms);

    int count() const { return m_count; }
    /// The form for `n`, always within 0 .. count() - 1.
    int index(qint64 n) const;

    struct Node;

  private:
    std::shared_ptr<const std::vector<Node>> m_nodes;
    int m_root = -1;
    int m_count = 2;
};
