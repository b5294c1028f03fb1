#pragma once

#include <QDoubleSpinBox>
#include <QLocale>
#include <QSpinBox>

#include <algorithm>
#include <optional>

/// A number box that never turns a typed number into another one. Qt's boxes refuse the
/// keystroke that takes a number beyond a limit, so "150" typed into a box with maximum 100
/// silently stays "15". This one keeps the typed text while it is a number and, when it is
/// finished (Enter, leaving the box, a button that reads it), shows and takes the nearest limit.
template <typename Box> class LimitedSpinBoxOf : public Box
{
  public:
    explicit LimitedSpinBoxOf(QWidget* parent = nullptr) : Box(parent)
    {
        this->setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
    }

    QValidator::State validate(QString& text, int& pos) const override
    {
        const QValidator::State state = Box::validate(text, pos);
        if (state != QValidator::Invalid)
            return state;
        // Beyond a limit: kept as typed until finished, then taken as that limit by fixup().
        return typedNumber(text) ? QValidator::Intermediate : QValidator::Invalid;
    }

    void fixup(QString& text) const override
    {
        const std::optional<double> typed = typedNumber(text);
        if (!typed) {
            Box::fixup(text);
            return;
        }
        const double limited = std::clamp(*typed, double(this->minimum()), double(this->maximum()));
        if constexpr (std::is_same_v<Box, QSpinBox>)
            text = this->prefix() + this->textFromValue(qRound(limited)) + this->suffix();
        else
            text = this->prefix() + this->textFromValue(limited) + this->suffix();
    }

  private:
    /// The number in the text without prefix and suffix, or nothing.
    std::optional<double> typedNumber(QString text) const
    {
        if (!this->prefix().isEmpty() && text.startsWith(this->prefix()))
            text.remove(0, this->prefix().size());
        if (!this->suffix().isEmpty() && text.endsWith(this->suffix()))
            text.chop(this->suffix().size());
        bool ok = false;
        const double value = this->locale().toDouble(text.trimmed(), &ok);
        return ok ? std::optional<double>(value) : std::nullopt;
    }
};

using LimitedDoubleSpinBox = LimitedSpinBoxOf<QDoubleSpinBox>;
using LimitedSpinBox = LimitedSpinBoxOf<QSpinBox>;
