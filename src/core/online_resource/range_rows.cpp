/*
 * Keeps rows of three decimal boxes in step with a list of values that the caller owns. setRows()
 * adds or drops rows at the end, stores the list in values_ and refills the boxes. On a focus
 * change eventFilter() reads the row back through typed() and emits rowEdited when it differs from
 * values_. An edit does not change values_ itself, so it keeps being reported until the caller
 * hands the new list to setRows().
 */
#include "core/online_resource/range_rows.h"

#include "core/widgets/widget_icons.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QToolButton>
#include <QVBoxLayout>

namespace range_input {
QString leadingDecimal(const QString& typed)
{
    // Every part is optional, so the pattern matches any text, if only with nothing at its start:
    // "1.2.3" gives "1.2" and "abc" gives an empty text.
    static const QRegularExpression leading(QStringLiteral("^\\d*[\\.,]?\\d{0,2}"));
    // Only ASCII digits: other scripts' digits read as no number here.
    const QRegularExpressionMatch m = leading.match(typed);
    QString kept = m.hasMatch() ? m.captured(0) : QString();
    for (qsizetype i = 0; i < kept.size(); ++i) {
        const QChar c = kept.at(i);
        if (c.isDigit() && (c < QLatin1Char('0') || c > QLatin1Char('9')))
            return kept.left(i);
    }
    return kept;
}

std::optional<double> number(const QString& text)
{
    QString t = text.trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    if (t.isEmpty())
        return std::nullopt;
    bool ok = false;
    const double v = t.toDouble(&ok);
    // A lone "." or "," passes the validator but ends here as no number.
    if (!ok)
        return std::nullopt;
    return v;
}

QString text(double value) { return QString::number(value, 'f', 2); }
} // namespace range_input

QValidator::State LeadingDecimalValidator::validate(QString& input, int& pos) const
{
    // The text is cut in place and called Acceptable, so a paste with a bad tail keeps its good
    // start instead of being turned away whole. Empty text is accepted too, which lets a box be
    // cleared.
    const QString kept = range_input::leadingDecimal(input);
    if (kept != input) {
        input = kept;
        // The cursor may not stand past the shorter text: "1.234" with the cursor at 5 becomes
        // "1.23" with the cursor at 4.
        pos = std::min(pos, int(kept.size()));
    }
    return Acceptable;
}

RangeRows::RangeRows(QWidget* parent) : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
}

void RangeRows::setPlaceholders(const QString& start, const QString& end, const QString& value)
{
    // Kept as well as applied, because addRow() gives them to rows made later.
    placeholders_[0] = start;
    placeholders_[1] = end;
    placeholders_[2] = value;
    for (const Row& r : rows_)
        for (int i = 0; i < 3; ++i)
            r.boxes[i]->setPlaceholderText(placeholders_[i]);
}

void RangeRows::setRows(const QList<RangeRowValues>& rows)
{
    while (int(rows_.size()) > rows.size()) {
        // Later: the row's own remove button may be the one that asked for this.
        QWidget* line = rows_.back().line;
        // Out of rows_ before it is hidden: hiding a box that has the focus sends a focus-out, and
        // eventFilter() would otherwise report an edit of the row being removed.
        rows_.pop_back();
        line->hide();
        line->deleteLater();
    }
    while (int(rows_.size()) < rows.size())
        addRow();
    // The new baseline: eventFilter() compares with it, and typed() falls back on it.
    values_ = rows;
    for (int i = 0; i < rows.size(); ++i)
        showValues(i, rows.at(i));
}

void RangeRows::setReadOnly(bool readOnly)
{
    // Remembered for rows that setRows() adds while the widget is read-only.
    readOnly_ = readOnly;
    for (const Row& r : rows_) {
        for (QLineEdit* b : r.boxes)
            b->setReadOnly(readOnly);
        r.remove->setEnabled(!readOnly);
    }
}

QLineEdit* RangeRows::box(int index, int which) const
{
    // Null for a row or box out of range, so callers check before use.
    return index >= 0 && index < int(rows_.size()) && which >= 0 && which < 3 ? rows_[index].boxes[which] : nullptr;
}

QToolButton* RangeRows::removeButton(int index) const
{
    return index >= 0 && index < int(rows_.size()) ? rows_[index].remove : nullptr;
}

void RangeRows::addRow()
{
    Row r;
    r.line = new QWidget(this);
    auto* line = new QHBoxLayout(r.line);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(0);
    for (int i = 0; i < 3; ++i) {
        auto* b = new QLineEdit(r.line);
        b->setValidator(new LeadingDecimalValidator(b));
        b->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
        b->setPlaceholderText(placeholders_[i]);
        b->setReadOnly(readOnly_);
        // Brings the box's focus changes to eventFilter().
        b->installEventFilter(this);
        r.boxes[i] = b;
        // Separators go in ahead of their box, giving start, dash, end, gap, value.
        if (i == 1) {
            auto* dash = new QLabel(QStringLiteral("-"), r.line);
            dash->setContentsMargins(8, 0, 8, 0);
            line->addWidget(dash);
        } else if (i == 2) {
            line->addSpacing(10);
        }
        line->addWidget(b, 1);
    }
    r.remove = new QToolButton(r.line);
    r.remove->setIcon(WidgetIcons::glyph(glyphs::kDelete, QColor(0xC4, 0x2B, 0x1C)));
    r.remove->setIconSize(QSize(16, 16));
    r.remove->setAutoRaise(true);
    r.remove->setEnabled(!readOnly_);
    line->addSpacing(6);
    line->addWidget(r.remove);
    QToolButton* remove = r.remove;
    // The index is found from the button at the time of the click. A slot may call setRows()
    // during the emit and shorten rows_, so the loop reads the size anew on each pass.
    connect(remove, &QToolButton::clicked, this, [this, remove] {
        if (readOnly_)
            return;
        for (int i = 0; i < int(rows_.size()); ++i)
            if (rows_[i].remove == remove)
                Q_EMIT removeRequested(i);
    });
    static_cast<QVBoxLayout*>(layout())->addWidget(r.line);
    rows_.push_back(r);
}

void RangeRows::showValues(int index, const RangeRowValues& values)
{
    // An empty box reads as no number and so differs from every value: a new row of zeros is
    // filled with "0.00" in each box.
    const double wanted[3] = {values.start, values.end, values.value};
    for (int i = 0; i < 3; ++i) {
        QLineEdit* b = rows_[index].boxes[i];
        // A box that already reads as its value keeps the way it was typed ("1,5").
        if (range_input::number(b->text()) != std::optional<double>(wanted[i]))
            b->setText(range_input::text(wanted[i]));
    }
}

RangeRowValues RangeRows::typed(int index) const
{
    // Starts from the values last handed in, so with {10, 20, 5} and the end box emptied the
    // result is still {10, 20, 5}.
    RangeRowValues v = values_.value(index);
    double* fields[3] = {&v.start, &v.end, &v.value};
    for (int i = 0; i < 3; ++i)
        if (const std::optional<double> n = range_input::number(rows_[index].boxes[i]->text()))
            *fields[i] = *n;
    return v;
}

bool RangeRows::eventFilter(QObject* watched, QEvent* event)
{
    // Moving between two boxes of a row gives a focus-out and a focus-in. The second reports the
    // same edit again unless the caller has passed it to setRows() by then.
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
        for (int i = 0; i < int(rows_.size()); ++i) {
            for (QLineEdit* b : rows_[i].boxes) {
                if (b == watched && i < values_.size()) {
                    const RangeRowValues now = typed(i);
                    if (now != values_.at(i))
                        Q_EMIT rowEdited(i, now);
                }
            }
        }
    }
    // The filter only listens; the box still gets its focus event.
    return QWidget::eventFilter(watched, event);
}

#include "moc_range_rows.cpp"
