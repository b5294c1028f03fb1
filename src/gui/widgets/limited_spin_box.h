#pragma once

#include "base/typed_number.h"

#include <QDoubleSpinBox>
#include <QKeyEvent>
#include <QSpinBox>

#include <algorithm>
#include <cmath>
#include <optional>
#include <type_traits>

class QAbstractSpinBox;
class Texts;

namespace NumberBoxNotes {

/// Marks a box whose typed text was refused (the old value stays) or taken as a limit: a tinted
/// field, the reason as tool tip, accessible description and property "numberNote".
void showRefused(QAbstractSpinBox& box, const Texts* texts, const QString& typed,
                 const QString& kept, bool wholeNumber);
void showLimited(QAbstractSpinBox& box, const Texts* texts, const QString& typed,
                 const QString& minimum, const QString& maximum, const QString& taken);
/// Takes the mark away again (the technician types anew).
void clear(QAbstractSpinBox& box);
/// Asks for both texts once, so the translation template lists them.
void askTexts(const Texts& texts);

} // namespace NumberBoxNotes

/// A number box that never turns a typed number into another one. The text is read in the
/// box's number format, with "." also taken as the decimal point where it cannot group
/// thousands ("0.5" is 0,5, not 5). While typing, every text is kept as typed. When the entry is
/// finished (Enter, leaving the box, a button that reads it), a number beyond a limit is taken
/// as that limit and a text that is no number (a lone "-", "1e3", an empty box) is refused with
/// the old value kept; both are marked on the box.
template <typename Box> class LimitedSpinBoxOf : public Box
{
  public:
    static constexpr bool kWhole = std::is_same_v<Box, QSpinBox>;
    /// Longer texts are no number a technician types.
    static constexpr qsizetype kMaxTyped = 32;

    explicit LimitedSpinBoxOf(QWidget* parent = nullptr) : Box(parent)
    {
        // A refused text goes back to the value it had, never to the nearest limit or zero.
        this->setCorrectionMode(QAbstractSpinBox::CorrectToPreviousValue);
    }

    /// The texts the marks are said in; without, they are German.
    void setNoteTexts(const Texts* texts) { m_texts = texts; }

    QValidator::State validate(QString& text, int&) const override
    {
        const QString bare = withoutAffixes(text);
        if (bare.size() > kMaxTyped)
            return QValidator::Invalid;
        const std::optional<double> typed = typedNumber(bare);
        // More decimals than the box shows: the keystroke is refused, as Qt's own box does.
        if (typed && tooPrecise(*typed))
            return QValidator::Invalid;
        if (typed && *typed >= double(this->minimum()) && *typed <= double(this->maximum()))
            return QValidator::Acceptable;
        // Kept as typed until finished; fixup() then takes a limit or refuses it.
        return QValidator::Intermediate;
    }

    void fixup(QString& text) const override
    {
        auto* self = const_cast<LimitedSpinBoxOf*>(this);
        const QString bare = withoutAffixes(text).trimmed();
        const std::optional<double> typed = typedNumber(bare);
        if (!typed) {
            const auto kept = m_typing ? m_before : this->value();
            text = this->prefix() + this->textFromValue(kept) + this->suffix();
            NumberBoxNotes::showRefused(*self, m_texts, bare, this->textFromValue(kept), kWhole);
        } else {
            const double limited =
                std::clamp(*typed, double(this->minimum()), double(this->maximum()));
            const QString shown = kWhole ? this->textFromValue(int(std::lround(limited)))
                                         : this->textFromValue(limited);
            text = this->prefix() + shown + this->suffix();
            if (limited != *typed)
                NumberBoxNotes::showLimited(*self, m_texts, bare,
                                            this->textFromValue(this->minimum()),
                                            this->textFromValue(this->maximum()), shown);
        }
        self->m_typing = false;
    }

  protected:
    using Value = std::conditional_t<kWhole, int, double>;

    Value valueFromText(const QString& text) const override
    {
        const std::optional<double> typed = typedNumber(withoutAffixes(text));
        if (!typed)
            return this->value();
        const double limited = std::clamp(*typed, double(this->minimum()), double(this->maximum()));
        if constexpr (kWhole)
            return int(std::lround(limited));
        else
            return limited;
    }

    void focusInEvent(QFocusEvent* event) override
    {
        m_typing = false;
        Box::focusInEvent(event);
    }

    void keyPressEvent(QKeyEvent* event) override
    {
        // The value before the first keystroke of an entry is the one a refusal keeps: the
        // box follows what is typed, so by the time the entry is refused it holds a part of it.
        const bool edits = !event->text().isEmpty() || event->key() == Qt::Key_Backspace ||
                           event->key() == Qt::Key_Delete;
        const bool finishes = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
        if (edits && !finishes) {
            if (!m_typing) {
                m_typing = true;
                m_before = this->value();
            }
            NumberBoxNotes::clear(*this);
        }
        Box::keyPressEvent(event);
        // Enter finishes the entry also when it was a number (fixup() then never runs): the
        // next entry's refusal keeps the value taken now, not the one before this entry.
        if (finishes)
            m_typing = false;
    }

  private:
    QString withoutAffixes(QString text) const
    {
        if (!this->prefix().isEmpty() && text.startsWith(this->prefix()))
            text.remove(0, this->prefix().size());
        if (!this->suffix().isEmpty() && text.endsWith(this->suffix()))
            text.chop(this->suffix().size());
        return text;
    }

    bool tooPrecise(double typed) const
    {
        if constexpr (kWhole)
            return false;
        else {
            const double scaled = typed * std::pow(10.0, this->decimals());
            return std::abs(scaled - std::round(scaled)) > 1e-6 * std::max(1.0, std::abs(scaled));
        }
    }

    /// The number of a text without prefix and suffix; a whole-number box takes only whole ones.
    std::optional<double> typedNumber(const QString& bare) const
    {
        const std::optional<double> typed = ParseTypedNumber(bare, this->locale());
        if (!typed || !std::isfinite(*typed))
            return std::nullopt;
        if (kWhole && *typed != std::trunc(*typed))
            return std::nullopt;
        return typed;
    }

    const Texts* m_texts = nullptr;
    bool m_typing = false;
    Value m_before{};
};

using LimitedDoubleSpinBox = LimitedSpinBoxOf<QDoubleSpinBox>;
using LimitedSpinBox = LimitedSpinBoxOf<QSpinBox>;

/// A LimitedDoubleSpinBox named `objectName`, right-aligned, with its decimals, span and step;
/// its marks are said in the language of `texts`.
inline LimitedDoubleSpinBox* MakeNumberBox(QWidget* parent, const char* objectName, int decimals,
                                           double lowest, double highest, double step,
                                           const Texts& texts)
{
    auto* box = new LimitedDoubleSpinBox(parent);
    box->setNoteTexts(&texts);
    box->setObjectName(QString::fromLatin1(objectName));
    box->setDecimals(decimals);
    box->setRange(lowest, highest);
    box->setSingleStep(step);
    box->setAlignment(Qt::AlignRight);
    return box;
}
