#include "core/utils/validators.h"

#include <QRegularExpression>

std::optional<QString> Validators::isNotEmpty(const std::optional<QString>& text, const QString& message)
{
    if (!text || text->trimmed().isEmpty())
        return message;
    return std::nullopt;
}

std::optional<QString> Validators::isValidEmail(const std::optional<QString>& text, const QString& message)
{
    if (!text || text->trimmed().isEmpty())
        return std::nullopt;
    // Local part: the characters mail systems accept unquoted. Domain: labels of
    // letters and digits with inner hyphens, then a top-level label of letters.
    static const QRegularExpression kEmail(QStringLiteral(
        "^[A-Za-z0-9.!#$%&'*+/=?^_`{|}~-]+"
        "@(?:[A-Za-z0-9](?:[A-Za-z0-9-]*[A-Za-z0-9])?\\.)+"
        "[A-Za-z]+$"));
    if (!kEmail.match(text->trimmed()).hasMatch())
        return message;
    return std::nullopt;
}
