#include "core/online_resource/online_write.h"

#include "core/logging/logger.h"
#include "core/providers/provider_container.h"

const Provider<OnlineUnknownWrites> onlineUnknownWritesProvider{
    QStringLiteral("onlineUnknownWrites"), [](Ref&) { return std::make_unique<OnlineUnknownWrites>(); }};

namespace online_write {

bool sameText(const std::optional<QString>& stored, const QJsonValue& sent)
{
    return stored.value_or(QString()).trimmed() == sent.toString().trimmed();
}

bool sameDay(const std::optional<QString>& stored, const QJsonValue& sent)
{
    const QString day = sent.toString().left(10);
    return !day.isEmpty() && stored.value_or(QString()).left(10) == day;
}

void live(const OnlineCopy& copy)
{
    if (copy.offline())
        throw OnlineLookUpError(QStringLiteral("The server could not be reached to look the record up."));
}

namespace {
QString failureText(const std::exception& e)
{
    const auto* app = dynamic_cast<const AppException*>(&e);
    return app ? app->message() : QString::fromUtf8(e.what());
}

// Whether the server holds it; nullopt (with the reason) when it cannot tell.
QCoro::Task<std::optional<bool>> lookUp(const QString& key, const OnlineBooked& booked, QString* why)
{
    try {
        QCoro::Task<bool> looking = booked();
        const bool found = co_await looking;
        logger().info(QStringLiteral("[OnlineWrite] %1: looked up on the server: %2.")
                          .arg(key, found ? QStringLiteral("found") : QStringLiteral("not found")));
        co_return found;
    } catch (const std::exception& e) {
        *why = failureText(e);
        logger().warning(QStringLiteral("[OnlineWrite] %1: could not be looked up: %2").arg(key, *why));
    }
    co_return std::nullopt;
}
} // namespace

QCoro::Task<OnlineWriteOutcome> run(ProviderContainer& container, QString key, std::function<QCoro::Task<void>()> send,
                                    OnlineBooked booked)
{
    OnlineUnknownWrites& unknown = container.read(onlineUnknownWritesProvider);
    if (booked && unknown.pending(key)) {
        QString why;
        const std::optional<bool> found = co_await lookUp(key, booked, &why);
        if (!found)
            throw OnlineLookUpError(why);
        if (*found) {
            unknown.forget(key);
            co_return OnlineWriteOutcome{OnlineWriteOutcome::Kind::found, {}};
        }
        // Not there: the earlier run was not booked, and this one is sent once.
    }
    QString lost, lostInEnglish;
    try {
        QCoro::Task<void> sending = send();
        co_await sending;
        unknown.forget(key);
        co_return OnlineWriteOutcome{};
    } catch (const LostAnswerError& e) {
        lost = e.message();
        lostInEnglish = e.englishText(); // the log is read in English
    } catch (...) {
        // Answered with a failure: not booked.
        unknown.forget(key);
        throw;
    }
    logger().warning(QStringLiteral("[OnlineWrite] %1: the outcome is unknown (%2).").arg(key, lostInEnglish));
    if (!booked)
        co_return OnlineWriteOutcome{OnlineWriteOutcome::Kind::unknown, lost};
    unknown.note(key);
    QString why;
    const std::optional<bool> found = co_await lookUp(key, booked, &why);
    if (found && *found) {
        unknown.forget(key);
        co_return OnlineWriteOutcome{OnlineWriteOutcome::Kind::found, {}};
    }
    co_return OnlineWriteOutcome{OnlineWriteOutcome::Kind::unknown, found ? lost : why};
}

} // namespace online_write
