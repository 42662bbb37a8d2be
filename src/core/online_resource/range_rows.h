#pragma once

// Rows of range boxes: each row edits a start, an end and a value (such as a
// commission) in three decimal boxes, with a remove button. The caller owns
// the list: it hands every version of it to setRows, and hears of an edit
// (on each focus change of a row's boxes, the row's three values as typed,
// a box that reads as no number keeping its value) and of a remove.
//
// Rows are places in the list, not records: after a row above is removed,
// every row shows the values of the range it now holds, so a focus change
// never writes a removed row's values back.
//
// The boxes keep only the leading part of what is typed or pasted that
// reads as a decimal with at most two places ("12.345" keeps "12.34", a
// letter or a sign first keeps nothing); a comma counts as the point.

#include <QList>
#include <QString>
#include <QValidator>
#include <QWidget>

#include <optional>
#include <vector>

class QLineEdit;
class QToolButton;

struct RangeRowValues {
    double start = 0;
    double end = 0;
    double value = 0;
    bool operator==(const RangeRowValues&) const = default;
};

namespace range_input {
// The leading part of `typed` that matches ^\d*[\.,]?\d{0,2}.
QString leadingDecimal(const QString& typed);
// The number a box reads as (a comma as the point); none for an empty or unreadable text.
std::optional<double> number(const QString& text);
// A value written with two places, as a box shows it ("1500.00").
QString text(double value);
} // namespace range_input

// Cuts what is typed or pasted to its leading decimal.
class LeadingDecimalValidator : public QValidator
{
public:
    using QValidator::QValidator;
    State validate(QString& input, int& pos) const override;
};

class RangeRows : public QWidget
{
    Q_OBJECT
public:
    explicit RangeRows(QWidget* parent = nullptr);

    // The placeholders of the three boxes.
    void setPlaceholders(const QString& start, const QString& end, const QString& value);
    // Shows `rows`, in order; rows already shown keep their boxes, and each box
    // whose number differs from its row's value shows the value.
    void setRows(const QList<RangeRowValues>& rows);
    int count() const { return int(rows_.size()); }
    // While saving: the boxes read-only and the remove buttons disabled.
    void setReadOnly(bool readOnly);

    // The boxes of row `index` (start, end, value) and its remove button; tests and screenshots.
    QLineEdit* box(int index, int which) const;
    QToolButton* removeButton(int index) const;

Q_SIGNALS:
    void rowEdited(int index, RangeRowValues values);
    void removeRequested(int index);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Row {
        QWidget* line = nullptr;
        QLineEdit* boxes[3] = {};
        QToolButton* remove = nullptr;
    };
    void addRow();
    void showValues(int index, const RangeRowValues& values);
    RangeRowValues typed(int index) const;

    std::vector<Row> rows_;
    QList<RangeRowValues> values_;
    QString placeholders_[3];
    bool readOnly_ = false;
};
