#include "modules/essentials/messages/message.h"

ONLINE_RECORD_DEFINITIONS(Message, MESSAGE_FIELDS)

namespace message_endpoints {
OnlineEndpoint list() { return {.operation = QStringLiteral("listMessages"), .path = QStringLiteral("/messages")}; }

OnlineEndpoint store()
{
    return {.operation = QStringLiteral("storeMessage"), .method = "POST", .path = QStringLiteral("/messages"),
            .failure = QStringLiteral("Failed to send message")};
}
} // namespace message_endpoints
