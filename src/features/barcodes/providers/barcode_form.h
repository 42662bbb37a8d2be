#pragma once

#include "core/forms/form_submission.h"
#include "features/barcodes/models/barcode.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QString>

#include <optional>

class BarcodeRepository;

// What the barcode setting form holds: the twelve texts as typed and the two
// check boxes.
struct BarcodeFormValues {
    QString name;
    QString description;
    QString width;
    QString height;
    QString paperWidth;
    QString paperHeight;
    QString topMargin;
    QString leftMargin;
    QString rowDistance;
    QString colDistance;
    QString stickersInOneRow;
    QString stickersInOneSheet;
    bool isContinuous = false;
    bool isDefault = false;
    bool operator==(const BarcodeFormValues&) const = default;
};

// Why a number field refuses its text; the view words it with the field's label.
enum class NumberProblem { required, invalid, notPositive, negative };

// The rules and the request of the barcode setting form: the texts a form
// opens with, the check of each number field, the snake_case body, and the
// save through the repository (one at a time).
class BarcodeForm : public FormSubmission
{
public:
    enum class Rule {
        positiveReal,    // a length that must be above 0 (sticker and paper width, sticker height)
        nonNegativeReal, // a length that may be 0 (paper height, margins, distances)
        positiveInteger, // a count of at least 1
    };

    BarcodeForm(BarcodeRepository& repository, std::optional<Barcode> barcode, QObject* parent = nullptr);

    static BarcodeFormValues initialValues(const std::optional<Barcode>& barcode);
    // A real as the form shows it: "50.0", "2.5".
    static QString realText(double value);
    // A real typed with a point or a decimal comma ("2,5"), an optional sign
    // and exponent; none when it does not read or is not finite.
    static std::optional<double> readReal(const QString& text);
    // A whole decimal number, optionally signed; "1.5" does not read.
    static std::optional<int> readInteger(const QString& text);
    // Nothing when the text is acceptable.
    static std::optional<NumberProblem> checkNumber(const QString& text, Rule rule);
    // A name of blanks only is no name.
    static bool nameMissing(const QString& text) { return text.trimmed().isEmpty(); }
    // The request: lengths as reals (0 when unreadable), counts as integers,
    // "description" null when blank; with continuous feed "paper_height" is
    // 0.0 and an unreadable sticker count 30, else 1.
    static QJsonObject body(const BarcodeFormValues& values);

    bool isEditing() const { return barcode_.has_value(); }
    // Creates or updates the setting; the caller has checked the fields.
    QCoro::Task<FormSubmitResult> submit(BarcodeFormValues values);

private:
    BarcodeRepository& repository_;
    std::optional<Barcode> barcode_;
};
