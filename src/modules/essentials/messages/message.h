/*
 * Declares the message record and its two requests, with the record's fields held in one macro
 * list that both the struct and its definitions expand.
 */
#pragma once

#include "core/online_resource/online_endpoint.h"
#include "core/online_resource/online_record.h"

// A message of the business's board, with its sender's name.
#define MESSAGE_FIELDS(F)                                                                                              \
    F(id, int)                                                                                                         \
    F(businessId, int)                                                                                                 \
    F(userId, int)                                                                                                     \
    F(message, std::optional<QString>)                                                                                 \
    F(locationId, std::optional<int>)                                                                                  \
    F(createdAt, std::optional<QString>)                                                                               \
    F(updatedAt, std::optional<QString>)                                                                               \
    F(senderName, std::optional<QString>)
// A field added to the list reaches the struct here and the definitions in the source file
// together. Optional types mark what an answer may leave out; the ids of message, business and
// user are plain numbers.
struct Message {
    ONLINE_RECORD(Message, MESSAGE_FIELDS)
};
// Declared beside the type so that Qt's hash containers find it by argument-dependent lookup.
size_t qHash(const Message& r, size_t seed = 0);

namespace message_endpoints {
// GET "/messages": the whole board.
OnlineEndpoint list();
// POST "/messages", answered with the stored message.
OnlineEndpoint store();
} // namespace message_endpoints
