#pragma once

#include "core/providers/provider.h"

#include <QHash>
#include <QString>

class S;

// What the list of queued operations calls each operation type. Every
// feature names the operations it queues (FeatureRegistry::addOperationTexts);
// the start-up puts the whole set into the container.
class OperationTexts
{
public:
    using CatalogueText = QString (S::*)() const;

    // A text of the message catalogue. A type named twice (two features
    // queue the same one) keeps the first text.
    void add(const QString& operationType, CatalogueText text);
    // A text that reads the same in every language.
    void addFixed(const QString& operationType, const QString& text);

    // The type's text, or the type itself when no feature names it.
    QString text(const S& s, const QString& operationType) const;

private:
    QHash<QString, CatalogueText> catalogue_;
    QHash<QString, QString> fixed_;
};

// Filled by the start-up (FeatureRegistry::setUpContainer); a test fills it
// with what it needs.
extern const Provider<OperationTexts> operationTextsProvider;
