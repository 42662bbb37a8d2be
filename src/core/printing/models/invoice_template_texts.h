#pragma once

#include <QString>

class S;

// The headings and footers the built-in templates start with. They are
// English here and in the stored settings; a receipt prints them in its own
// language for as long as the user has not written a text of their own.
namespace invoice_template_texts {
inline const QString kFullPageHeading = QStringLiteral("TAX INVOICE");
inline const QString kFullPageFooter = QStringLiteral("Thank you for your business!");
inline const QString kRollHeading = QStringLiteral("Invoice");
inline const QString kRollFooter = QStringLiteral("Thank you!");

// `text` as a receipt in the language of `s` prints it: a built-in text in
// that language, any other text unchanged.
QString printed(const QString& text, const S& s);
} // namespace invoice_template_texts
