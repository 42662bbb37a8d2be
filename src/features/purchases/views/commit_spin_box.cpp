/*
 * Keeps typing apart from committing: text is collected as the user types, and one number, or none
 * for an emptied box, is emitted when the edit ends. Input is read first by the locale and then
 * with a comma taken as the decimal point, while output is written with a point and two decimals.
 * Values set from outside change the box without emitting `committed`.
 */
#include "features/purchases/views/commit_spin_box.h"


#include <QLineEdit>

CommitSpinBox::CommitSpinBox(QWidget* parent) : QDoubleSpinBox(parent)
{
    setDecimals(2);
    setRange(0.0, 1e12);
    setKeyboardTracking(false);
    setAccelerated(true);
    connect(lineEdit(), &QLineEdit::textEdited, this, [this](const QString& text) { typed_ = text; });
    connect(this, &QAbstractSpinBox::editingFinished, this, [this] { commitNow(); });
}

void CommitSpinBox::showValue(std::optional<double> value)
{
    if (hasFocus())
        return;
    const QSignalBlocker block(this);
    if (!value) {
        empty_ = true;
        // Only the text goes; the number underneath stays, so value() still returns the former
        // one.
        lineEdit()->clear();
        return;
    }
    empty_ = false;
    setValue(*value);
    lineEdit()->setText(textFromValue(this->value()));
}

void CommitSpinBox::stepBy(int steps)
{
    empty_ = false;
    // Typing left here would be committed in place of the stepped value when the edit finishes.
    typed_.reset();
    QDoubleSpinBox::stepBy(steps);
    Q_EMIT committed(value());
}

void CommitSpinBox::commitNow()
{
    // What the user typed since the last commit: the box rewrites its own
    // text before it says the edit finished.
    const QString text = typed_ ? typed_->trimmed() : lineEdit()->text().trimmed();
    typed_.reset();
    if (text.isEmpty()) {
        const QSignalBlocker block(this);
        lineEdit()->clear();
        empty_ = true;
        Q_EMIT committed(std::nullopt);
        return;
    }
    empty_ = false;
    bool ok = false;
    const double typed = locale().toDouble(text, &ok);
    // With an English locale "12,5" fails the first reading and becomes 12.5 here.
    const double read = ok ? typed : QString(text).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    if (ok) {
        const QSignalBlocker block(this);
        setValue(std::clamp(read, minimum(), maximum()));
    }
    // After "abc" the number is unchanged, so a box at 7 shows "7.00" again and emits 7.
    lineEdit()->setText(textFromValue(value()));
    Q_EMIT committed(value());
}

QValidator::State CommitSpinBox::validate(QString& text, int&) const
{
    // Anything may be typed; commitNow reads it (or keeps the last value).
    return text.size() > 40 ? QValidator::Invalid : QValidator::Acceptable;
}

double CommitSpinBox::valueFromText(const QString& text) const
{
    bool ok = false;
    double v = locale().toDouble(text.trimmed(), &ok);
    if (!ok)
        v = QString(text.trimmed()).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    return ok ? std::clamp(v, minimum(), maximum()) : value();
}

QString CommitSpinBox::textFromValue(double value) const
{
    return QString::number(value, 'f', decimals());
}

void CommitSpinBox::fixup(QString&) const {}

#include "moc_commit_spin_box.cpp"
