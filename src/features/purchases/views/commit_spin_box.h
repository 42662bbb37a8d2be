#pragma once

#include <QDoubleSpinBox>

#include <optional>

// A number box of the purchase screens that reports its value only when an
// edit is committed: focus leaving it, Enter, or one step (buttons, arrow and
// page keys, wheel). An emptied box reports none; text that does not read as
// a number falls back to the last valid value.
class CommitSpinBox : public QDoubleSpinBox
{
    Q_OBJECT
public:
    explicit CommitSpinBox(QWidget* parent = nullptr);

    // Shows `value` unless the user is typing in the box.
    void showValue(std::optional<double> value);
    void stepBy(int steps) override;

Q_SIGNALS:
    void committed(std::optional<double> value);

protected:
    QValidator::State validate(QString& text, int& pos) const override;
    double valueFromText(const QString& text) const override;
    QString textFromValue(double value) const override;
    void fixup(QString& input) const override;

private:
    void commitNow();
    bool empty_ = false;
    std::optional<QString> typed_;
};
