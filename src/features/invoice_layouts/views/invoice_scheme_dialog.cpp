/*
 * Turns a scheme's JSON into form fields and back, and reads the server's answers to scheme
 * actions. The free functions hold the rules for numbers, cells and answers and touch no widget.
 * The dialog copies the given scheme into its fields once; from then on type_ and digitCount_, not
 * the two combo boxes, hold the chosen format and width. Edits to format, prefix, start or digits
 * rebuild the preview from those values. save() gathers the fields into result_ and closes the
 * dialog; before that result_ is empty.
 */
#include "features/invoice_layouts/views/invoice_scheme_dialog.h"

#include "core/json/json_readers.h"
#include "core/forms/form_footer.h"
#include "core/widgets/dialog_fit.h"
#include "generated/l10n/s.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace invoice_scheme {

// Preview and save both go through here, so they agree on odd input: "007" gives 7 and "0" stays
// 0, while "", "12a", "-5" and a number too large for 64 bits all give 1.
qint64 startNumber(const QString& text)
{
    bool ok = false;
    const qint64 n = text.toLongLong(&ok, 10);
    return ok && n >= 0 ? n : 1;
}

QString preview(const QString& type, const QString& prefix, const QString& startText, int digits, int year)
{
    QString head = prefix;
    if (type == QLatin1String("year"))
        head += QString::number(year) + QLatin1Char('-');
    // rightJustified only pads and does not cut, so a number wider than `digits` stays whole. With
    // prefix "INV", type "year", year 2030 and 4 digits, start "7" gives "INV2030-0007" and start
    // "12345" gives "INV2030-12345".
    return head + QString::number(startNumber(startText)).rightJustified(digits, QLatin1Char('0'));
}

QString cellText(const QJsonObject& scheme, const char* key)
{
    const QJsonValue v = scheme.value(QLatin1String(key));
    // value() answers Undefined for a missing key, so a missing key and a JSON null both end here
    // as an empty string.
    return v.isUndefined() || v.isNull() ? QString() : jsonValueText(v);
}

// No dash follows the year here, unlike in preview(): prefix "INV" and year 2030 give "INV2030".
QString prefixCell(const QJsonObject& scheme, int year)
{
    const QString prefix = cellText(scheme, "prefix");
    return cellText(scheme, "scheme_type") == QLatin1String("year") ? prefix + QString::number(year) : prefix;
}

bool isDefault(const QJsonObject& scheme)
{
    const QJsonValue v = scheme.value(QStringLiteral("is_default"));
    // QJsonValue compares the type as well as the value, so the text "1" does not count as
    // default.
    return v == QJsonValue(true) || v == QJsonValue(1);
}

// Sorts an answer into saved, refused or undecided. Undecided leaves both flags false, so the
// caller can tell "the server said no" from "we do not know".
ActionOutcome actionOutcome(const QJsonValue& answer, const S& s)
{
    if (!answer.isObject())
        return {false, false, s.invoices_schemes_unreadableAnswer()};
    const QJsonObject o = answer.toObject();
    const QJsonValue success = o.value(QStringLiteral("success"));
    const QJsonValue msg = o.value(QStringLiteral("msg"));
    const QString message = msg.isUndefined() || msg.isNull() ? QString() : jsonValueText(msg);
    if (success == QJsonValue(true) || success == QJsonValue(1))
        return {true, false, message};
    // Without a verdict the action may still have gone through, so this is not marked as refused.
    // The server's own message wins over our text when it has one.
    if (success.isUndefined() || success.isNull())
        return {false, false, message.isEmpty() ? s.invoices_schemes_notConfirmed() : message};
    // The message is passed on as it came, even when empty.
    return {false, true, message};
}

} // namespace invoice_scheme

namespace {

QLabel* caption(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setProperty("role", "fieldLabel");
    return label;
}

// The layout comes back without a parent: the caller must add it to another layout, which then
// owns it. The caption belongs to `parent`.
QVBoxLayout* labelled(const QString& text, QWidget* control, QWidget* parent)
{
    auto* box = new QVBoxLayout();
    box->setSpacing(4);
    box->addWidget(caption(text, parent));
    box->addWidget(control);
    return box;
}

} // namespace

InvoiceSchemeDialog::InvoiceSchemeDialog(std::optional<QJsonObject> scheme, QWidget* parent) : QDialog(parent)
{
    const S& s = S::of(parent);
    setWindowTitle(scheme ? s.invoices_schemes_edit() : s.invoices_schemes_add());
    setMaximumWidth(520);
    setMinimumWidth(420);

    QString name;
    QString prefix;
    QString start = QStringLiteral("1");
    bool isDefault = false;
    if (scheme) {
        name = invoice_scheme::cellText(*scheme, "name");
        // A missing or empty type keeps the member's default, "blank".
        if (const QString type = invoice_scheme::cellText(*scheme, "scheme_type"); !type.isEmpty())
            type_ = type;
        prefix = invoice_scheme::cellText(*scheme, "prefix");
        // A missing or null start number keeps "1". Other values are shown as they came and are
        // checked only by startNumber().
        if (scheme->contains(QStringLiteral("start_number")) && !scheme->value(QStringLiteral("start_number")).isNull())
            start = invoice_scheme::cellText(*scheme, "start_number");
        const QJsonValue digits = scheme->value(QStringLiteral("total_digits"));
        // The digit count is accepted as a number or as text: 4.0 gives 4 and " 6 " gives 6. A
        // missing value, a null or blank text keeps the default of 4.
        if (digits.isDouble() && std::isfinite(digits.toDouble()))
            digitCount_ = int(std::trunc(digits.toDouble()));
        else if (digits.isString() && !digits.toString().trimmed().isEmpty())
            digitCount_ = digits.toString().trimmed().toInt();
        isDefault = invoice_scheme::isDefault(*scheme);
    }

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 20, 24, 16);
    column->setSpacing(12);
    auto* title = new QLabel(windowTitle(), this);
    title->setProperty("role", "subtitle");
    column->addWidget(title);

    name_ = new QLineEdit(name, this);
    name_->setObjectName(QStringLiteral("schemeName"));
    column->addLayout(labelled(s.invoices_schemes_nameRequired(), name_, this));

    format_ = new QComboBox(this);
    format_->addItem(s.invoices_schemes_formatBlank(), QStringLiteral("blank"));
    format_->addItem(s.invoices_schemes_formatYear(), QStringLiteral("year"));
    // An unknown type is not found and leaves the box without a selection, while type_ keeps it;
    // saving without touching the box sends it back unchanged.
    format_->setCurrentIndex(format_->findData(type_));
    column->addLayout(labelled(s.invoices_schemes_format(), format_, this));

    prefix_ = new QLineEdit(prefix, this);
    column->addLayout(labelled(s.invoices_schemes_column_prefix(), prefix_, this));

    auto* row = new QHBoxLayout();
    row->setSpacing(12);
    start_ = new QLineEdit(start, this);
    start_->setInputMethodHints(Qt::ImhDigitsOnly);
    digits_ = new QComboBox(this);
    for (int i = 1; i <= 10; ++i)
        digits_->addItem(QString::number(i), i);
    // A width outside 1 to 10 behaves the same way: no entry is selected, yet digitCount_ still
    // feeds the preview and the saved result.
    digits_->setCurrentIndex(digits_->findData(digitCount_));
    row->addLayout(labelled(s.invoices_schemes_column_startFrom(), start_, this), 1);
    row->addLayout(labelled(s.invoices_schemes_column_totalDigits(), digits_, this), 1);
    column->addLayout(row);

    default_ = new QCheckBox(s.invoices_schemes_setDefault(), this);
    default_->setChecked(isDefault);
    column->addWidget(default_);

    preview_ = new QLabel(this);
    preview_->setObjectName(QStringLiteral("schemePreview"));
    preview_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(preview_);
    column->addStretch(1);

    auto* footer = new FormFooter(this, column, {.submitMinWidth = 0});
    footer->setTexts(s.common_cancel(), s.common_save());
    cancel_ = footer->cancelButton();
    save_ = footer->submitButton();

    // activated fires for the user's choice only, not for setCurrentIndex(). Code that changes the
    // box by itself therefore changes neither type_ nor the preview.
    connect(format_, &QComboBox::activated, this, [this](int index) {
        const QString type = format_->itemData(index).toString();
        type_ = type.isEmpty() ? QStringLiteral("blank") : type;
        updatePreview();
    });
    connect(digits_, &QComboBox::activated, this, [this](int index) {
        const QVariant value = digits_->itemData(index);
        digitCount_ = value.isValid() ? value.toInt() : 4;
        updatePreview();
    });
    connect(prefix_, &QLineEdit::textChanged, this, [this] { updatePreview(); });
    connect(start_, &QLineEdit::textChanged, this, [this] { updatePreview(); });
    connect(footer, &FormFooter::submitPressed, this, [this] { save(); });
    // The fields were filled before the signals were connected, so the first preview has to be
    // asked for.
    updatePreview();
    fitToScreen(this);
}

QString InvoiceSchemeDialog::previewText() const
{
    return invoice_scheme::preview(type_, prefix_->text(), start_->text(), digitCount_, QDate::currentDate().year());
}

void InvoiceSchemeDialog::updatePreview() { preview_->setText(S::of(this).invoices_schemes_preview(previewText())); }

void InvoiceSchemeDialog::save()
{
    const QString name = name_->text().trimmed();
    // A blank name keeps the dialog open and result_ unset.
    if (name.isEmpty())
        return;
    // The prefix goes out untrimmed, unlike the name, because its blanks are part of the number.
    // The start number travels as a double, which is exact for whole numbers up to 2^53.
    QJsonObject result{
        {QStringLiteral("name"), name},
        {QStringLiteral("scheme_type"), type_},
        {QStringLiteral("prefix"), prefix_->text()},
        {QStringLiteral("start_number"), double(invoice_scheme::startNumber(start_->text()))},
        {QStringLiteral("total_digits"), digitCount_},
    };
    // An unticked box leaves the key out instead of sending 0.
    if (default_->isChecked())
        result.insert(QStringLiteral("is_default"), 1);
    // Set before accept(), because whoever is told of the dialog's end may read schemeResult() at
    // once.
    result_ = result;
    accept();
}

#include "moc_invoice_scheme_dialog.cpp"
