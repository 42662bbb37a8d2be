/*
 * Names the local socket of one display window and turns JSON objects into newline-ended lines and
 * back.
 */
#include "features/pos/views/customer_display/customer_display_channel.h"

#include <QJsonDocument>
#include <QRegularExpression>

namespace customer_display {

QString serverName(int windowId)
{
    QString user = qEnvironmentVariable("USER");
    if (user.isEmpty())
        user = qEnvironmentVariable("USERNAME");
    static const QRegularExpression kUnsafe(QStringLiteral("[^A-Za-z0-9_-]"));
    user.remove(kUnsafe);
    if (user.isEmpty())
        user = QStringLiteral("user");
    // The cleaned user part can hold no "%", so the second arg() fills %2 and nothing inside the
    // name.
    return QStringLiteral("morquent-customer-display-%1-%2").arg(user).arg(windowId);
}

QByteArray frame(const QJsonObject& message)
{
    // Compact JSON escapes line breaks inside strings, so the '\n' added here is the sole one and
    // marks the end.
    return QJsonDocument(message).toJson(QJsonDocument::Compact) + '\n';
}

std::optional<QList<QJsonObject>> takeMessages(QByteArray& buffer)
{
    QList<QJsonObject> out;
    qsizetype end;
    while ((end = buffer.indexOf('\n')) >= 0) {
        const QByteArray line = buffer.left(end);
        buffer.remove(0, end + 1);
        if (line.size() > kMaxLineBytes)
            continue;
        const QJsonDocument doc = QJsonDocument::fromJson(line);
        out.append(doc.isObject() ? doc.object() : QJsonObject());
    }
    // What is left here is an unfinished line, kept for the next call.
    if (buffer.size() > kMaxLineBytes)
        return std::nullopt;
    return out;
}

} // namespace customer_display
