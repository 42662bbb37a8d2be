/*
 * Reads the message board through a provider, turns its rows into chat bubbles for the screen, and
 * registers that screen with its pane entry, offline reads and warm-up.
 */
#include "modules/essentials/messages/views/messages.h"

#include "core/feature_registry/feature_registry.h"
#include "generated/l10n/s.h"
#include "modules/essentials/messages/views/message_screen.h"
#include "modules/essentials/providers/essentials_providers.h"
#include "core/online_resource/online_repository.h"

const Provider<FetchNotifier<OnlineRows<Message>>> messageListProvider{
    QStringLiteral("messageList"),
    [](Ref& ref) {
        // Captured by the fetch callback and used again at each reload, so the repository must
        // outlive the notifier.
        const OnlineRepository* repository = &ref.watch(essentialsRepositoryProvider);
        return std::make_unique<FetchNotifier<OnlineRows<Message>>>(
            [repository]() { return repository->rows<Message>(message_endpoints::list()); });
    },
    ProviderOptions{.autoDispose = true}};

QList<ChatEntry> messageEntries(const QList<Message>& messages, std::optional<qint64> ownUserId, const S& s)
{
    QList<ChatEntry> out;
    out.reserve(messages.size());
    for (const Message& m : messages) {
        ChatEntry e;
        // An unknown user owns nothing: with no id given, each bubble is treated as someone else's
        // and gets a sender line.
        e.own = ownUserId && *ownUserId == m.userId;
        if (!e.own)
            e.sender = m.senderName.value_or(s.messageScreen_unknownUser(QString::number(m.userId)));
        // Tags are removed here for display only; the record keeps the text as received, and the
        // screen compares that one with what was sent.
        e.text = chat_text::withoutTags(m.message.value_or(QString()));
        e.time = m.createdAt.value_or(QString());
        out.append(std::move(e));
    }
    return out;
}

void registerMessages(FeatureRegistry& features)
{
    features.addScreen(QStringLiteral("ess_messages"), [](ProviderContainer& c) { return new MessageScreen(c); });
    // Carries the same id as the screen above, which is how the entry leads to it. Its two rights
    // are repeated for the warm-up and should stay in step.
    features.addPaneEntry({PaneSection::essentials, 60, QStringLiteral("ess_messages"), &S::home_pane_messages, u'\uED96',
                           {.anyPermission = {"essentials.view_message", "essentials.create_message"}}});
    features.addOfflineReads({QStringLiteral("messages")});
    // Read ahead only for a user who may open the list.
    features.addWarmupRights({{QStringLiteral("/messages"), {QStringLiteral("essentials.view_message"), QStringLiteral("essentials.create_message")}}});
}
