/*
 * Classifies sync failures and carries their reasons through the queue table in a form that can be
 * shown in any language later. storedFailureDetail() puts a small JSON list before the words,
 * naming who wrote them; failureReasonText() strips the queue's prefix, reads that list back and
 * builds the text for the current screen. Writer and reader share the marks and the prefixes, so
 * both sides must change together.
 */
#include "core/sync/sync_errors.h"

#include "core/database/database_exception.h"
#include "core/http/api_error.h"
#include "core/json/json_readers.h"
#include "core/utils/app_exception.h"
#include "generated/l10n/s.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QStringList>

#include <optional>

QString errorText(const std::exception& error)
{
    if (const auto* app = dynamic_cast<const AppException*>(&error))
        return app->message();
    return QString::fromUtf8(error.what());
}

// The types are asked first and the text last. An ApiError that does not call itself transient can
// still match by its words, as can an exception of an unrelated type.
bool isTransientSyncError(const std::exception& error)
{
    if (dynamic_cast<const TransientSyncError*>(&error))
        return true;
    if (const auto* api = dynamic_cast<const ApiError*>(&error)) {
        if (api->isTransient())
            return true;
    }
    // The text is lowered once, so the marks must be lower case: "Connection refused" matches
    // "connection refused". They match anywhere in the text, so a new mark should be specific
    // enough not to catch a lasting refusal.
    const QString text = errorText(error).toLower();
    static const char* const kMarks[] = {"socketexception", "socket", "host lookup", "failed host lookup",
                                         "connection refused", "connection reset", "connection closed",
                                         "connection error", "connection timed out", "network is unreachable",
                                         "timeout", "timed out", "handshake"};
    for (const char* mark : kMarks) {
        if (text.contains(QLatin1String(mark)))
            return true;
    }
    return false;
}

namespace {

// The mark of who wrote a stored failure's words (see storedFailureDetail).
const QLatin1String kServerMark("server");
// These words are stored in rows. If one is renamed, detailText() no longer knows the older rows'
// kind and shows them with their list in front.
const QLatin1String kMessageMark("message");
const QLatin1String kProgramMark("program");

// Gives, for example, ["server"] Name is taken. The limit applies to the words alone, so the
// result is longer than maxLength by the list and one space, and the list is not cut into invalid
// JSON.
QString marked(const QStringList& mark, const QString& words, int maxLength)
{
    const QJsonDocument list(QJsonArray::fromStringList(mark));
    return QString::fromUtf8(list.toJson(QJsonDocument::Compact)) + u' ' + words.left(maxLength);
}

struct Marked {
    QStringList mark;
    QString words;
};

// The mark at the start of a stored failure's words and the words after it;
// nothing for words without one.
std::optional<Marked> readMark(const QString& text)
{
    // A cheap test that lets ordinary text through without a parse.
    if (!text.startsWith(QLatin1String("[\"")))
        return std::nullopt;
    bool inString = false;
    bool escaped = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // Brackets and quotes inside a string must not end the list. In ["message","k","a]b"]
        // Text, the first ] lies within an argument and is skipped; the scan stops at the second,
        // and the words are "Text".
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == u'\\')
                escaped = true;
            else if (c == u'"')
                inString = false;
            continue;
        }
        if (c == u'"') {
            inString = true;
        } else if (c == u']') {
            QJsonParseError error;
            const QJsonDocument list = QJsonDocument::fromJson(text.left(i + 1).toUtf8(), &error);
            if (error.error != QJsonParseError::NoError || !list.isArray() || list.array().isEmpty())
                return std::nullopt;
            Marked out;
            for (const QJsonValue& item : list.array()) {
                if (!item.isString())
                    return std::nullopt;
                out.mark << item.toString();
            }
            out.words = text.mid(i + 1);
            // Removes just the separator that marked() put in; further spaces belong to the words.
            if (out.words.startsWith(u' '))
                out.words.remove(0, 1);
            return out;
        }
    }
    return std::nullopt;
}

// The words of a stored failure after the queue's prefix, as a screen shows them.
QString detailText(const S& s, const QString& detail)
{
    const std::optional<Marked> read = readMark(detail);
    if (!read)
        return detail;
    const QString& kind = read->mark.first();
    if (kind == kServerMark)
        return read->words;
    if (kind == kProgramMark)
        return s.queuedOperations_reason_programFault(read->words);
    // The rest of the list is the key and its arguments, joined again with the separator that
    // storedMessageDetail() split them by. If no text is found for them, the stored English words
    // are shown.
    if (kind == kMessageMark && read->mark.size() > 1) {
        const std::optional<QString> text = s.textOfKeyForm(read->mark.mid(1).join(QChar(0x1F)));
        return text.value_or(read->words);
    }
    return detail;
}

// A failure whose English words are this program's own diagnostic.
bool isProgramFault(const std::exception& error)
{
    return dynamic_cast<const LocalSyncFault*>(&error) || dynamic_cast<const DataFormatError*>(&error)
           || dynamic_cast<const DataTypeError*>(&error) || dynamic_cast<const JsonReadError*>(&error)
           || dynamic_cast<const DatabaseException*>(&error);
}

} // namespace

QString storedMessageDetail(const QString& keyForm, const QString& englishText, int maxLength)
{
    QStringList mark{kMessageMark};
    // An argument of a message is at most as long as its words may be.
    for (const QString& part : keyForm.split(QChar(0x1F)))
        mark << part.left(maxLength);
    return marked(mark, englishText, maxLength);
}

// The first source that has something to say wins: a translatable message, then the server's own
// message, then the bare status, then a fault of the program. What remains is stored without a
// mark and is later shown as it stands.
QString storedFailureDetail(const std::exception& error, int maxLength)
{
    const auto* app = dynamic_cast<const AppException*>(&error);
    if (app && !app->keyForm().isEmpty())
        return storedMessageDetail(app->keyForm(), app->englishText(), maxLength);
    if (const auto* api = dynamic_cast<const ApiError*>(&error)) {
        if (api->response() && !api->response()->body.isEmpty()) {
            // Data that is not an object yields an empty one here, so the lookup finds no string
            // and the next source is tried.
            const QJsonValue message = api->response()->data.toObject().value(QStringLiteral("message"));
            if (message.isString() && !message.toString().isEmpty())
                return marked({kServerMark}, message.toString(), maxLength);
        }
        // A refusal that said nothing but its status.
        if (const std::optional<int> status = api->statusCode(); status && api->saysOnlyItsStatus()) {
            const QString code = QString::number(*status);
            return storedMessageDetail(S::keyForm().queuedOperations_reason_serverStatus(code),
                                       S::forLanguage(l10n::Language::En).queuedOperations_reason_serverStatus(code),
                                       maxLength);
        }
    }
    if (isProgramFault(error))
        return marked({kProgramMark}, app->englishText(), maxLength);
    return errorText(error).left(maxLength);
}

QString failureReasonText(const S& s, const QString& stored)
{
    // These patterns mirror the texts syncOperationWithRetries() writes. The dot must match line
    // breaks too, as an error's words can span several lines. "Attempt 2/3 failed: ["server"] Name
    // is taken" gives 2, 3 and, through detailText(), "Name is taken".
    static const QRegularExpression attempt(QStringLiteral("^Attempt (\\d+)/(\\d+) failed: (.*)$"),
                                            QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression maxRetries(QStringLiteral("^Max retries \\((\\d+)\\) exceeded: (.*)$"),
                                               QRegularExpression::DotMatchesEverythingOption);
    using namespace stored_reason;
    if (const QRegularExpressionMatch m = attempt.match(stored); m.hasMatch())
        return s.queuedOperations_reason_attempt(m.captured(1), m.captured(2), detailText(s, m.captured(3)));
    if (const QRegularExpressionMatch m = maxRetries.match(stored); m.hasMatch())
        return s.queuedOperations_reason_maxRetries(m.captured(1), detailText(s, m.captured(2)));
    if (stored.startsWith(kWaiting))
        return s.queuedOperations_reason_waiting(detailText(s, stored.mid(kWaiting.size())));
    if (stored.startsWith(kUnhandled))
        return s.queuedOperations_reason_unhandled(detailText(s, stored.mid(kUnhandled.size())));
    if (stored.startsWith(kAnswerLost))
        return s.queuedOperations_reason_answerLost(detailText(s, stored.mid(kAnswerLost.size())));
    if (stored.startsWith(kAnswerLostUnconfirmed))
        return s.queuedOperations_reason_answerLostUnconfirmed(detailText(s, stored.mid(kAnswerLostUnconfirmed.size())));
    // No prefix of the queue: the whole text is the detail, as with the reason stored by a reset.
    return detailText(s, stored);
}

// Knows the reset reason in two forms, a plain English sentence and a marked message. The marked
// one is compared by its key, not by its words, and the list must hold exactly these two entries.
bool isResetReason(const QString& stored)
{
    if (stored.startsWith(QLatin1String("Reset from stuck processing state")))
        return true;
    const std::optional<Marked> read = readMark(stored);
    return read && read->mark == QStringList{kMessageMark, S::keyForm().queuedOperations_reason_reset()};
}
