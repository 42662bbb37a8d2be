#pragma once

// What the suites of the holidays, leave requests, attendance and shifts
// share: the module's client answered by a stand-in server, the signed-in
// user's rights as each case sets them, and a look at what a screen said.

#include "essentials_screen_fixture.h"

#include "core/online_resource/online_form.h"
#include "core/widgets/info_bar.h"
#include "features/permissions_profile/profile_override.h"
#include "test_support/sandbox_fixture.h"

#include <QJsonArray>
#include <QPointer>
#include <QPushButton>
#include <QWidget>
#include <gtest/gtest.h>

// One page of `rows` as the server answers a paged list.
inline FakeAnswer hrPage(const QJsonArray& rows, int page = 1, int lastPage = 1, int total = -1)
{
    return FakeAnswer::json(QJsonObject{{"data", rows},
                                        {"links", QJsonObject{}},
                                        {"meta", QJsonObject{{"current_page", page},
                                                             {"last_page", lastPage},
                                                             {"total", total < 0 ? int(rows.size()) : total}}}});
}

class HrTimeTest : public EssentialsScreenTest
{
protected:
    // The messages of the info bars shown over `page`, newest last.
    static QStringList barMessages(QWidget* page)
    {
        QStringList out;
        for (InfoBar* bar : page->window()->findChildren<InfoBar*>())
            out << bar->message();
        return out;
    }
    // Puts `values` in the form and presses its primary button. Refused, the
    // form shows `refusal`, sends nothing and is closed; else it closes and
    // the one write it sent is returned.
    std::optional<FakeResourceServer::Sent> submitForm(QPointer<OnlineFormDialog> dialog, const QJsonObject& values,
                                                       const char* refusal)
    {
        for (auto it = values.begin(); it != values.end(); ++it)
            dialog->setValue(it.key(), it.value());
        const qsizetype before = writes().size();
        dialog->saveButton()->click();
        if (refusal) {
            EXPECT_EQ(dialog->errorText(), QString::fromLatin1(refusal));
            EXPECT_EQ(writes().size(), before) << "nothing is sent";
            dialog->reject();
            waitUntil([&] { return !dialog; }, 2000);
            return std::nullopt;
        }
        EXPECT_TRUE(waitUntil([&] { return !dialog; })) << (dialog ? dialog->errorText().toStdString() : std::string());
        EXPECT_EQ(writes().size(), before + 1);
        if (writes().size() != before + 1)
            return std::nullopt;
        return writes().last();
    }
    template <class Screen>
    static bool settled(Screen& screen)
    {
        return !screen.isLoading() && screen.hasLoaded();
    }
};
