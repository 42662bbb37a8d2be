#pragma once

// What the suites of the holidays, leave requests, attendance and shifts
// share: the module's client answered by a stand-in server, the signed-in
// user's rights as each case sets them, and a look at what a screen said.

#include "../../core/online_resource/fake_resource_server.h"

#include "core/widgets/info_bar.h"
#include "features/permissions_profile/profile_override.h"
#include "test_support/sandbox_fixture.h"

#include <QJsonArray>
#include <QWidget>
#include <gtest/gtest.h>

inline QJsonObject hrProfile(QStringList roles, QStringList permissions)
{
    return {{"roles", QJsonArray::fromStringList(roles)}, {"permissions", QJsonArray::fromStringList(permissions)}};
}

// One page of `rows` as the server answers a paged list.
inline FakeAnswer hrPage(const QJsonArray& rows, int page = 1, int lastPage = 1, int total = -1)
{
    return FakeAnswer::json(QJsonObject{{"data", rows},
                                        {"links", QJsonObject{}},
                                        {"meta", QJsonObject{{"current_page", page},
                                                             {"last_page", lastPage},
                                                             {"total", total < 0 ? int(rows.size()) : total}}}});
}

class HrTimeTest : public SandboxTest
{
protected:
    void configure(ProviderContainer& container) override
    {
        container.overrideWith(dioProvider, fakeResourceClient(server_));
        overrideUserAuthProfile(container, [this] { return std::optional<QJsonObject>(profile_); });
    }
    void SetUp() override
    {
        SandboxTest::SetUp();
        setConnected(true);
        client();
    }
    QList<FakeResourceServer::Sent> sentWith(const QByteArray& method) const
    {
        QList<FakeResourceServer::Sent> out;
        for (const auto& s : server_->sent())
            if (s.method == method)
                out.append(s);
        return out;
    }
    QList<FakeResourceServer::Sent> writes() const
    {
        QList<FakeResourceServer::Sent> out;
        for (const auto& s : server_->sent())
            if (s.method != "GET")
                out.append(s);
        return out;
    }
    // The messages of the info bars shown over `page`, newest last.
    static QStringList barMessages(QWidget* page)
    {
        QStringList out;
        for (InfoBar* bar : page->window()->findChildren<InfoBar*>())
            out << bar->message();
        return out;
    }
    template <class Screen>
    static bool settled(Screen& screen)
    {
        return !screen.isLoading() && screen.hasLoaded();
    }

    FakeResourceServer* server_ = nullptr;
    QJsonObject profile_ = hrProfile({"Admin"}, {});
};
