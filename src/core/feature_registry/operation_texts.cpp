/*
 * Keeps two tables of operation names, one translated and one fixed; in each the first
 * registration of a type wins, and a type found in both reads from the translated one.
 */
#include "core/feature_registry/operation_texts.h"

#include "core/providers/required_provider.h"
#include "generated/l10n/s.h"

void OperationTexts::add(const QString& operationType, CatalogueText text)
{
    if (!catalogue_.contains(operationType))
        catalogue_.insert(operationType, text);
}

void OperationTexts::addFixed(const QString& operationType, const QString& text)
{
    if (!fixed_.contains(operationType))
        fixed_.insert(operationType, text);
}

QString OperationTexts::text(const S& s, const QString& operationType) const
{
    // The table holds a member function of S, not its result, so each call reads the language of
    // the `s` it is given.
    if (const auto it = catalogue_.constFind(operationType); it != catalogue_.constEnd())
        return (s.*(it.value()))();
    if (const auto it = fixed_.constFind(operationType); it != fixed_.constEnd())
        return it.value();
    return operationType;
}

const Provider<OperationTexts> operationTextsProvider{QStringLiteral("operationTexts"),
                                                      filledAtStartUp<OperationTexts>(QStringLiteral("operationTexts"))};
