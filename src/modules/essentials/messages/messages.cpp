/*
 * Provides the board's messages through a fetching provider, turns them into chat bubbles and
 * registers the screen that shows them.
 */
#include "modules/essentials/messages/messages.h"

#include "core/feature_registry/feature_registry.h"
#include "generated/l10n/s.h"
#include "modules/essentials/messages/message_screen.h"
#include "modules/essentials/providers/essentials_providers.h"
#include "modules/essentials/repositories/essentials_repository.h"

const Provider<FetchNotifier<OnlineRows<Message>>> messageListProvider{
    QStringLiteral("messageList"),
    [](Ref& ref) {
        // The fetch callback keeps this pointer for each later read, so the repository has to
        // outlive the notifier.
        const EssentialsRepository* repository = &ref.watch(essentialsRepositoryProvider);
        return std::make_unique<FetchNotifier<OnlineRows<Message>>>(
            [repository]() { return repository->listMessages(); });
    },
    ProviderOptions{.autoDispose = true}};

QList<ChatEntry> messageEntries(const QList<Message>& messages, std::optional<qint64> ownUserId, const S& s)
{
    QList<ChatEntry> out;
    out.reserve(messages.size());
    for (const Message& m : messages) {
        ChatEntry e;
        // While the user is unknown no bubble counts as own, so each one gets a sender line.
        e.own = ownUserId && *ownUserId == m.userId;
        if (!e.own)
            e.sender = m.senderName.value_or(s.messageScreen_unknownUser(QString::number(m.userId)));
        // A message without text becomes an empty bubble rather than being dropped, which keeps
        // one entry per message.
        e.text = chat_text::withoutTags(m.message.value_or(QString()));
        e.time = m.createdAt.value_or(QString());
        out.append(std::move(e));
    }
    return out;
}

void registerMessages(FeatureRegistry& features)
{
    features.addScreen(QStringLiteral("ess_messages"), [](ProviderContainer& c) { return new MessageScreen(c); });
}
