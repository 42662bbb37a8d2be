#pragma once

#include <QString>

#include <optional>

// Form validators: each returns the given message when the check fails and
// nothing when it passes.
class Validators
{
public:
    // Fails for an absent, empty or white-space-only text.
    static std::optional<QString> isNotEmpty(const std::optional<QString>& text, const QString& message);
    // A blank text passes (pair with isNotEmpty for a required address).
    // Otherwise the trimmed text must be a whole address: a local part, "@",
    // and a domain of dot-separated labels (hyphens inside labels allowed)
    // ending in a letters-only top-level label.
    static std::optional<QString> isValidEmail(const std::optional<QString>& text, const QString& message);
};
