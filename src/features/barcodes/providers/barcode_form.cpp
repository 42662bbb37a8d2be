/*
 * Converts a barcode setting to form texts and back, and saves the result through the repository.
 * initialValues makes the texts, checkNumber judges each number, and body turns them into the
 * request. The check and body share readReal and readInteger, so a text that passed the check does
 * not fall back to one of body's defaults. submit chooses between create and update by whether the
 * form was constructed with a setting.
 */
#include "features/barcodes/providers/barcode_form.h"

#include "core/utils/formatters.h"
#include "features/barcodes/repositories/barcode_repository.h"

#include <QJsonValue>
#include <QRegularExpression>

#include <cmath>

BarcodeForm::BarcodeForm(BarcodeRepository& repository, std::optional<Barcode> barcode, QObject* parent)
    : FormSubmission(parent), repository_(repository), barcode_(std::move(barcode))
{
}

QString BarcodeForm::realText(double value) { return Formatters::shortestDecimal(value); }

// Without a setting, width, height and paper width stay empty, so checkNumber answers "required"
// until something is typed. The margins, distances and paper height may be 0 and open as "0.0".
BarcodeFormValues BarcodeForm::initialValues(const std::optional<Barcode>& barcode)
{
    BarcodeFormValues v;
    const QString zero = QStringLiteral("0.0");
    if (!barcode) {
        v.paperHeight = v.topMargin = v.leftMargin = v.rowDistance = v.colDistance = zero;
        v.stickersInOneRow = v.stickersInOneSheet = QStringLiteral("1");
        return v;
    }
    const Barcode& b = *barcode;
    v.name = b.name;
    v.description = b.description.value_or(QString());
    v.width = realText(b.width);
    v.height = realText(b.height);
    v.paperWidth = realText(b.paperWidth);
    v.paperHeight = b.paperHeight ? realText(*b.paperHeight) : zero;
    v.topMargin = realText(b.topMargin);
    v.leftMargin = realText(b.leftMargin);
    v.rowDistance = realText(b.rowDistance);
    v.colDistance = realText(b.colDistance);
    v.stickersInOneRow = QString::number(b.stickersInOneRow);
    v.stickersInOneSheet = QString::number(b.stickersInOneSheet.value_or(1));
    v.isContinuous = b.isContinuous;
    v.isDefault = b.isDefault;
    return v;
}

std::optional<double> BarcodeForm::readReal(const QString& text)
{
    static const QRegularExpression number(QStringLiteral(R"(^[+-]?(\d+([.,]\d*)?|[.,]\d+)([eE][+-]?\d+)?$)"));
    const QString t = text.trimmed();
    if (!number.match(t).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double v = QString(t).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    // A well-formed exponent can still overflow: "1e999" matches the pattern and is turned away
    // here.
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

std::optional<int> BarcodeForm::readInteger(const QString& text)
{
    static const QRegularExpression number(QStringLiteral(R"(^[+-]?\d+$)"));
    const QString t = text.trimmed();
    if (!number.match(t).hasMatch())
        return std::nullopt;
    // Digits beyond the range of int, such as "3000000000", match the pattern but fail toInt, so
    // they read as nothing instead of wrapping.
    bool ok = false;
    const int v = t.toInt(&ok, 10);
    return ok ? std::optional<int>(v) : std::nullopt;
}

std::optional<NumberProblem> BarcodeForm::checkNumber(const QString& text, Rule rule)
{
    // Tested first, because both readers answer nothing for a blank text and it would be reported
    // as invalid.
    if (text.trimmed().isEmpty())
        return NumberProblem::required;
    if (rule == Rule::positiveInteger) {
        const std::optional<int> n = readInteger(text);
        if (!n)
            return NumberProblem::invalid;
        // "0" and "-3" do read and are reported as notPositive; "1.5" has already left as invalid.
        return *n < 1 ? std::optional(NumberProblem::notPositive) : std::nullopt;
    }
    const std::optional<double> v = readReal(text);
    if (!v)
        return NumberProblem::invalid;
    // Zero separates the two real rules: "0" is notPositive here, yet passes nonNegativeReal,
    // which refuses only values such as "-0.5".
    if (rule == Rule::positiveReal && *v <= 0)
        return NumberProblem::notPositive;
    if (rule == Rule::nonNegativeReal && *v < 0)
        return NumberProblem::negative;
    return std::nullopt;
}

QJsonObject BarcodeForm::body(const BarcodeFormValues& v)
{
    auto real = [](const QString& t) { return readReal(t).value_or(0.0); };
    const QString description = v.description.trimmed();
    QJsonObject o;
    o.insert(QStringLiteral("name"), v.name.trimmed());
    // A default QJsonValue is null, so the key is sent even when the description is blank.
    o.insert(QStringLiteral("description"), description.isEmpty() ? QJsonValue() : QJsonValue(description));
    o.insert(QStringLiteral("width"), real(v.width));
    o.insert(QStringLiteral("height"), real(v.height));
    o.insert(QStringLiteral("paper_width"), real(v.paperWidth));
    o.insert(QStringLiteral("top_margin"), real(v.topMargin));
    o.insert(QStringLiteral("left_margin"), real(v.leftMargin));
    o.insert(QStringLiteral("row_distance"), real(v.rowDistance));
    o.insert(QStringLiteral("col_distance"), real(v.colDistance));
    o.insert(QStringLiteral("stickers_in_one_row"), readInteger(v.stickersInOneRow).value_or(1));
    o.insert(QStringLiteral("is_continuous"), v.isContinuous);
    o.insert(QStringLiteral("is_default"), v.isDefault);
    // A blank count can get here with continuous feed, because the form lets it pass; it then
    // becomes 30.
    o.insert(QStringLiteral("stickers_in_one_sheet"), readInteger(v.stickersInOneSheet).value_or(v.isContinuous ? 30 : 1));
    // With continuous feed the typed height is ignored: a leftover "29.7" still goes out as 0.0.
    o.insert(QStringLiteral("paper_height"), v.isContinuous ? 0.0 : real(v.paperHeight));
    return o;
}

QCoro::Task<FormSubmitResult> BarcodeForm::submit(BarcodeFormValues values)
{
    BarcodeRepository* repository = &repository_;
    const std::optional<int> id = barcode_ ? std::optional<int>(barcode_->id) : std::nullopt;
    const QJsonObject request = body(values);
    // Named before they are awaited (see the README on temporaries in co_await).
    const std::function<std::optional<FormError>()> noRefusal;
    // The captures of a lambda coroutine live in the closure, not in the coroutine's frame, so the
    // closure has to outlast the run. As a local of submit it does, until the await below is over.
    const std::function<QCoro::Task<void>()> save = [repository, id, request]() -> QCoro::Task<void> {
        if (id)
            co_await repository->updateBarcode(*id, request);
        else
            co_await repository->createBarcode(request);
    };
    QCoro::Task<FormSubmitResult> running = run(noRefusal, save, QStringLiteral("[BarcodeForm] Error saving barcode setting: "));
    co_return co_await std::move(running);
}
