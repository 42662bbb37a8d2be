#pragma once

#include "core/online_resource/chat_list.h"
#include "core/online_resource/online_service.h"
#include "core/providers/notifier.h"
#include "core/providers/provider.h"
#include "modules/essentials/messages/message.h"

#include <optional>

class FeatureRegistry;
class S;

// The business's message board in the server's order (oldest first), with
// where the answer came from; dropped when no screen watches it.
extern const Provider<FetchNotifier<OnlineRows<Message>>> messageListProvider;

// The board as bubbles: the reader's own (sender `ownUserId`) without a
// sender line, the others' under their sender's name ("User 7" without one),
// every text without its markup tags.
QList<ChatEntry> messageEntries(const QList<Message>& messages, std::optional<qint64> ownUserId, const S& s);

// The message board (pane "ess_messages").
void registerMessages(FeatureRegistry& features);
