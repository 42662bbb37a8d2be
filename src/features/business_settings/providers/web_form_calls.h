#pragma once

#include <QCoroTask>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

class ProviderContainer;

// The server's calls for a server-defined form, for the screen that shows it:
// the definition of the business settings form, and a save of its fields
// (with the files picked for it, as name and path).
namespace web_form_calls {
QCoro::Task<QJsonObject> fetchDefinition(ProviderContainer& container);
QCoro::Task<QJsonObject> save(ProviderContainer& container, QString formKey, QJsonArray fields,
                              QList<std::pair<QString, QString>> files);

// What became of a save made by saveOrQueue.
struct SaveOutcome {
    enum class Result {
        Saved,   // the server took it (`reply`), or holds it though its answer was lost
        Queued,  // the server could not be reached: kept here and sent by a sync
        Refused, // not saved: `message` says why
    };
    Result result = Result::Refused;
    std::optional<QJsonObject> reply;
    // Saved: the answer was lost and the form read back holds what was sent.
    bool foundAfterLostAnswer = false;
    // Refused: the server's words, or why the save could not be checked.
    // Queued: why the save could not be kept here, when it could not.
    QString message;
    // Refused because the answer was lost and the form read back differs.
    bool lostAndNotHeld = false;
};

// The write rule of the rest of the program, for a save of the form's pairs:
// a refusal is answered as such; only a server that surely never received
// the request (no connection could be made) leaves the save queued; an
// answer lost after the request went out is looked up by reading the form
// back and comparing it with what was sent, and only when the server cannot
// be reached for that either is the save queued, marked so that its replay
// looks again before it posts. `secretNames`: the pairs sealed in the queue.
QCoro::Task<SaveOutcome> saveOrQueue(ProviderContainer& container, QString formKey, QList<std::pair<QString, QString>> pairs,
                                     QStringList secretNames, QList<std::pair<QString, QString>> files);
} // namespace web_form_calls
