#pragma once
// What the suites of the add-on modules' routes share: signed calls as one of
// the demo users with JSON bodies, and the reading of the framework's pages.

#include "test_support/sandbox_fixture.h"
#include "test_support/sandbox_client.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <string>

namespace sandbox::testing {

class SandboxModuleTest : public SandboxTest
{
protected:
    void SetUp() override
    {
        SandboxTest::SetUp();
        rawSignIn();
    }

    // A call as the signed-in raw client, the body sent as JSON (none with GET and DELETE).
    Answer call(const std::string& method, const std::string& path, const QJsonObject& body = {})
    {
        const bool bodiless = method == "GET" || method == "DELETE" || body.isEmpty();
        return rawClient().api(method, path, bodiless ? std::string() : QJsonDocument(body).toJson().toStdString());
    }

    // A call as another demo user, who stays signed in for later calls.
    Answer callAs(const char* user, const char* password, const std::string& method, const std::string& path,
                  const QJsonObject& body = {})
    {
        rawSignIn(user, password);
        return call(method, path, body);
    }

    // Every record of a paged list, page after page, as the client reads them.
    QJsonArray allPages(const std::string& path, int perPage)
    {
        QJsonArray all;
        const char joiner = path.find('?') == std::string::npos ? '?' : '&';
        for (int page = 1; page < 100; ++page) {
            const Answer a = call("GET", path + joiner + "per_page=" + std::to_string(perPage) + "&page=" + std::to_string(page));
            EXPECT_EQ(a.status, 200) << path << " " << a.body;
            if (a.status != 200)
                break;
            for (const QJsonValue& v : a.data().toArray())
                all.append(v);
            if (page >= a.object().value(QStringLiteral("meta")).toObject().value(QStringLiteral("last_page")).toInt())
                break;
        }
        return all;
    }
};

// The first message of a 422's field, or empty when the answer names no such field.
inline QString fieldError(const Answer& answer, const char* field)
{
    return answer.object()
        .value(QStringLiteral("errors"))
        .toObject()
        .value(QLatin1String(field))
        .toArray()
        .first()
        .toString();
}

} // namespace sandbox::testing
