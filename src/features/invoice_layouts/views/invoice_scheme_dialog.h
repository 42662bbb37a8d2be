#pragma once

#include <QDialog>
#include <QJsonObject>
#include <QJsonValue>

#include <optional>

class QCheckBox;
class S;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// What the invoice settings screen shows of a scheme and makes of the
// server's answers, apart from the widgets.
namespace invoice_scheme {

// The start number as typed: a decimal whole number, else 1.
qint64 startNumber(const QString& text);
// The invoice number a scheme forms: the prefix (as typed, blanks included),
// for "year" the year and "-", then the number padded with zeros to `digits`.
QString preview(const QString& type, const QString& prefix, const QString& startText, int digits, int year);
// The "Prefix" cell: the prefix, with the year right after it for "year" schemes.
QString prefixCell(const QJsonObject& scheme, int year);
// A value of the scheme object as a cell shows it; missing is empty.
QString cellText(const QJsonObject& scheme, const char* key);
bool isDefault(const QJsonObject& scheme);

// What a scheme action's answer means for the user.
struct ActionOutcome {
    bool saved = false;
    // The server said no ("success" false or 0): nothing changed there.
    bool refused = false;
    QString message; // the answer's "msg", or a text of ours; empty for none
};
// Saved only when the answer is an object whose "success" is true or 1:
// an answer the client cannot read, or one without "success", is not a
// confirmation.
ActionOutcome actionOutcome(const QJsonValue& answer, const S& s);

} // namespace invoice_scheme

// Adds or edits an invoice scheme: name, format, prefix, start number, digits
// and the default flag, with a live preview of the number it forms. It makes no
// request: result() holds what the screen sends.
class InvoiceSchemeDialog : public QDialog
{
    Q_OBJECT
public:
    explicit InvoiceSchemeDialog(std::optional<QJsonObject> scheme, QWidget* parent = nullptr);

    // After Save: "name" (trimmed), "scheme_type", "prefix", "start_number",
    // "total_digits" and "is_default" = 1 when ticked.
    const std::optional<QJsonObject>& schemeResult() const { return result_; }
    QString previewText() const;

    QLineEdit* nameEdit() const { return name_; }
    QComboBox* formatBox() const { return format_; }
    QLineEdit* prefixEdit() const { return prefix_; }
    QLineEdit* startEdit() const { return start_; }
    QComboBox* digitsBox() const { return digits_; }
    QCheckBox* defaultBox() const { return default_; }
    QLabel* previewLabel() const { return preview_; }
    QPushButton* saveButton() const { return save_; }
    QPushButton* cancelButton() const { return cancel_; }

private:
    void updatePreview();
    void save();

    QString type_ = QStringLiteral("blank");
    int digitCount_ = 4;
    std::optional<QJsonObject> result_;

    QLineEdit* name_ = nullptr;
    QComboBox* format_ = nullptr;
    QLineEdit* prefix_ = nullptr;
    QLineEdit* start_ = nullptr;
    QComboBox* digits_ = nullptr;
    QCheckBox* default_ = nullptr;
    QLabel* preview_ = nullptr;
    QPushButton* save_ = nullptr;
    QPushButton* cancel_ = nullptr;
};
