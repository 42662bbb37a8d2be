/*
 * Sends a form's save and sorts a failure into one of three kinds: never sent, sent but
 * unanswered, or refused. saveOrQueue posts through save, puts the failure to unreached and then
 * to answerLost, reads the form back with fetchDefinition when the answer was lost, and hands the
 * pairs to the web form store when the server stays out of reach. It reports failures in the
 * SaveOutcome, while fetchDefinition and save let them through to their caller.
 */
#include "features/business_settings/providers/web_form_calls.h"

#include "core/entity/unjudged_call_error.h"
#include "core/http/api_error.h"
#include "core/logging/logger.h"
#include "core/providers/provider_container.h"
#include "core/sync/sync_errors.h"
#include "features/business_settings/models/web_form.h"
#include "features/business_settings/repositories/web_form_store.h"
#include "features/sells_workflow/providers/sales_workflow_providers.h"
#include "features/sells_workflow/service/sales_workflow_service.h"

namespace web_form_calls {

namespace {

// No connection could be made: the request surely never reached the server.
bool unreached(const std::exception& e)
{
    const auto* api = dynamic_cast<const ApiError*>(&e);
    // Both tests are needed: a status code proves that an answer came, and without one only
    // mayHaveReachedServer tells a connection that failed from one that broke after sending. An
    // exception that is no ApiError counts as neither unreached nor lost and so ends as a refusal.
    return api && !api->statusCode() && !server_first::mayHaveReachedServer(*api);
}

// The request went out and no verdict came back: the server may have saved it.
bool answerLost(const std::exception& e)
{
    const auto* api = dynamic_cast<const ApiError*>(&e);
    if (!api)
        return false;
    const std::optional<int> status = api->statusCode();
    // 429 is itself an answer, the server turning the request away, so there is nothing to look up
    // and the save ends as refused.
    if (status == 429)
        return false;
    return isTransientSyncError(e) && server_first::mayHaveReachedServer(*api);
}

QString textOf(const std::exception& e)
{
    if (const auto* app = dynamic_cast<const AppException*>(&e))
        return app->message();
    return QString::fromUtf8(e.what());
}

} // namespace

QCoro::Task<QJsonObject> fetchDefinition(ProviderContainer& container)
{
    co_return co_await container.read(salesWorkflowServiceProvider).getWebForm();
}

QCoro::Task<QJsonObject> save(ProviderContainer& container, QString formKey, QJsonArray fields,
                              QList<std::pair<QString, QString>> files)
{
    co_return co_await container.read(salesWorkflowServiceProvider)
        .saveWebForm(std::move(formKey), std::move(fields), std::move(files));
}

QCoro::Task<SaveOutcome> saveOrQueue(ProviderContainer& container, QString formKey, QList<std::pair<QString, QString>> pairs,
                                     QStringList secretNames, QList<std::pair<QString, QString>> files)
{
    SaveOutcome outcome;
    // C++ allows no co_await inside a catch handler, so the handler only notes its choice in these
    // two variables and the awaiting follows after it. `queue` alone means queue at once,
    // `queueReason` alone means read the form back, and both together mean that the reading back
    // failed too.
    std::optional<QString> queueReason;
    bool queue = false;
    try {
        // formKey, pairs and files are passed as copies, because the pairs and the key are needed
        // again for the comparison or the queue.
        outcome.reply = co_await save(container, formKey, WebFormModel::pairsJson(pairs), files);
        outcome.result = SaveOutcome::Result::Saved;
        co_return outcome;
    } catch (const std::exception& e) {
        if (unreached(e)) {
            queue = true;
        } else if (answerLost(e)) {
            queueReason = textOf(e);
        } else {
            outcome.message = textOf(e);
            co_return outcome;
        }
    }
    if (queueReason) {
        // The answer was lost: does the server hold what was sent?
        logger().warning(QStringLiteral("[WebForm] The answer to the save of %1 was lost (%2); reading the form back.")
                             .arg(formKey, *queueReason));
        try {
            const QJsonObject reply = co_await fetchDefinition(container);
            const QJsonValue data = reply.value(QStringLiteral("data"));
            // Without a definition there is nothing to compare. The throw lands in the catch
            // below, which chooses between refusal and queue by the kind of error.
            if (!data.isObject())
                throw AppException(QStringLiteral("The server's form has no definition."));
            if (WebFormModel::definitionHolds(data.toObject(), pairs)) {
                logger().info(QStringLiteral("[WebForm] The server holds the saved form %1.").arg(formKey));
                outcome.result = SaveOutcome::Result::Saved;
                outcome.foundAfterLostAnswer = true;
                co_return outcome;
            }
            logger().warning(QStringLiteral("[WebForm] The server's form %1 does not hold the save.").arg(formKey));
            outcome.lostAndNotHeld = true;
            co_return outcome;
        } catch (const std::exception& e) {
            if (!isTransientSyncError(e)) {
                outcome.message = textOf(e);
                co_return outcome;
            }
            // queueReason is still set here, so the queued row carries it and its replay knows
            // that the first post may have been saved.
            queue = true;
        }
    }
    if (!queue)
        co_return outcome;
    // Kept here and sent by the next sync; a queued save carries no files.
    outcome.result = SaveOutcome::Result::Queued;
    try {
        co_await container.read(webFormStoreProvider).queueSave(formKey, pairs, secretNames, queueReason);
    } catch (const std::exception& e) {
        logger().error(QStringLiteral("[WebForm] The save could not be queued"), e);
        // The result stays Queued even when queueing failed; a message that is not empty is what
        // tells the two apart.
        outcome.message = textOf(e);
    }
    co_return outcome;
}

} // namespace web_form_calls
