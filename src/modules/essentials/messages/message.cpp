/*
 * Expands the field list into the record's definitions and describes the two requests: reading the
 * whole board and storing one message.
 */
#include "modules/essentials/messages/message.h"
#include "generated/l10n/s.h"

ONLINE_RECORD_DEFINITIONS(Message, MESSAGE_FIELDS)

namespace message_endpoints {
OnlineEndpoint list() { return {.operation = QStringLiteral("listMessages"), .path = QStringLiteral("/messages")}; }

OnlineEndpoint store()
{
    return {.operation = QStringLiteral("storeMessage"), .method = "POST", .path = QStringLiteral("/messages"),
            .failure = S::of(nullptr).messages_failure_send()};
}
} // namespace message_endpoints
