#pragma once

#include <QCoroTask>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <utility>

class ProviderContainer;

// The server's calls for a server-defined form, for the screen that shows it:
// the definition of the business settings form, and a save of its fields
// (with the files picked for it, as name and path).
namespace web_form_calls {
QCoro::Task<QJsonObject> fetchDefinition(ProviderContainer& container);
QCoro::Task<QJsonObject> save(ProviderContainer& container, QString formKey, QJsonArray fields,
                              QList<std::pair<QString, QString>> files);
} // namespace web_form_calls
