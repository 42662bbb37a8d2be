// A change of language with screens open: the till, a list, a report the
// server describes and the dashboard's date-range dialog, all open at once in
// English, then the user picks Arabic. No text of the catalogue's English may
// be left on any of them.
#include "app_desktop.h"
#include "app_registrations.h"

#include "core/navigation/app_navigator.h"
#include "core/secrets/secret_providers.h"
#include "core/secrets/secure_store_backend.h"
#include "core/theme/locale_provider.h"
#include "core/widgets/bidi_text.h"
#include "features/auth/views/login_screen_desktop.h"
#include "features/dashboard/views/date_range_dialog.h"
#include "features/home/views/app_bar_actions_widget_desktop.h"
#include "features/home/views/home_screen_desktop.h"
#include "features/schema/app_schema.h"
#include "generated/l10n/s.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <gtest/gtest.h>

#include "test_support/sandbox_fixture.h"

namespace {

// The fixed English texts of the catalogue that read otherwise in Arabic.
QSet<QString> englishOnlyInEnglish()
{
    auto read = [](const char* language) {
        QFile file(QStringLiteral(L10N_DATA_DIR "/%1.json").arg(QString::fromLatin1(language)));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << language;
        QHash<QString, QJsonObject> out;
        for (const QJsonValue& m : QJsonDocument::fromJson(file.readAll()).object().value(QStringLiteral("messages")).toArray())
            out.insert(m.toObject().value(QStringLiteral("key")).toString(), m.toObject());
        return out;
    };
    const QHash<QString, QJsonObject> en = read("en");
    const QHash<QString, QJsonObject> ar = read("ar");
    static const QRegularExpression word(QStringLiteral("[A-Za-z]{3,}"));
    QSet<QString> texts;
    for (auto it = en.begin(); it != en.end(); ++it) {
        if (it->contains(QStringLiteral("params")))
            continue;
        const QString text = it->value(QStringLiteral("text")).toString().trimmed();
        if (text.contains(word) && ar.value(it.key()).value(QStringLiteral("text")).toString().trimmed() != text)
            texts.insert(text);
    }
    return texts;
}

// `shown` is, or begins or ends with, one of `english` as a whole.
std::optional<QString> oldLanguageIn(const QString& shown, const QSet<QString>& english)
{
    const QString text = bidi::plain(shown).trimmed();
    if (text.isEmpty())
        return std::nullopt;
    if (english.contains(text))
        return text;
    for (const QString& e : english) {
        if (e.size() < 4 || e.size() >= text.size())
            continue;
        if (text.startsWith(e) && !text.at(e.size()).isLetter())
            return e;
        if (text.endsWith(e) && !text.at(text.size() - e.size() - 1).isLetter())
            return e;
    }
    return std::nullopt;
}

// Every text `root` and its children show: label, button and box texts,
// placeholders, tool tips, combo items and table captions.
QStringList textsOf(QWidget* root, bool labels = true)
{
    QStringList out;
    QList<QWidget*> all = root->findChildren<QWidget*>();
    all.prepend(root);
    for (QWidget* w : all) {
        if (!w->isVisibleTo(root->window()))
            continue;
        auto add = [&](const QString& t, const char* what) {
            if (!t.isEmpty())
                out << QStringLiteral("%1 [%2 %3]").arg(t, QString::fromLatin1(what), w->objectName());
        };
        add(w->toolTip(), "tooltip");
        if (w->isWindow())
            add(w->windowTitle(), "title");
        if (auto* l = qobject_cast<QLabel*>(w)) {
            if (labels)
                add(l->text(), "label");
        }
        else if (auto* b = qobject_cast<QAbstractButton*>(w))
            add(b->text(), "button");
        else if (auto* e = qobject_cast<QLineEdit*>(w))
            add(e->placeholderText(), "placeholder");
        else if (auto* c = qobject_cast<QComboBox*>(w)) {
            add(c->placeholderText(), "placeholder");
            for (int i = 0; i < c->count(); ++i)
                add(c->itemText(i), "item");
        } else if (auto* h = qobject_cast<QHeaderView*>(w)) {
            if (h->model())
                for (int i = 0; i < h->count(); ++i)
                    add(h->model()->headerData(i, h->orientation()).toString(), "column");
        }
    }
    return out;
}

class LanguageSwitch : public SandboxTest
{
protected:
    LanguageSwitch()
    {
        setup_.connectivityService = true;
        setup_.config.insert(ConfigService::kAppName, QStringLiteral("Morquent POS"));
    }

    void SetUp() override
    {
        registerFeatures();
        QSettings().setValue(HomeScreenDesktop::kFirstSessionKey, false);
        setup_.schema = app_schema::schema();
        SandboxTest::SetUp();
        root = std::make_unique<MyAppDesktop>(container());
        root->resize(1366, 768);
        root->show();
    }

    void configure(ProviderContainer& container) override
    {
        provideFeatureValues(container);
        container.overrideWith(secureStoreBackendProvider,
                               std::unique_ptr<SecureStoreBackend>(std::make_unique<MemorySecureStoreBackend>()));
    }

    void TearDown() override
    {
        root.reset();
        SandboxTest::TearDown();
        QLocale::setDefault(QLocale(QStringLiteral("en")));
        QApplication::setLayoutDirection(Qt::LeftToRight);
    }

    AppNavigator& navigator() { return container().read(appNavigatorProvider); }
    QWidget* page() { return navigator().current(); }
    HomeScreenDesktop* home() const { return home_; }
    bool select(const QString& key)
    {
        const auto entries = home_->selectableEntries();
        for (int i = 0; i < int(entries.size()); ++i)
            if (entries[i]->key == key) {
                home_->selectIndex(i);
                return true;
            }
        return false;
    }

    std::unique_ptr<MyAppDesktop> root;
    HomeScreenDesktop* home_ = nullptr;
};

TEST_F(LanguageSwitch, OpenScreensAndTheDialogLeaveNoEnglishBehind)
{
    ASSERT_TRUE(waitUntil([&] { return page() && page()->objectName() == QLatin1String("loginScreen"); }, 10000));
    setConnected(true);
    auto* login = qobject_cast<LoginScreenDesktop*>(page());
    ASSERT_NE(login, nullptr);
    login->usernameField()->setText(QStringLiteral("admin"));
    login->passwordField()->setText(QStringLiteral("admin-demo"));
    // The sign-in screen settles its saved session first; a submit before
    // that is not taken, so it is tried again until the main window opens.
    QElapsedTimer sinceSubmit;
    ASSERT_TRUE(waitUntil([&] {
        if (page() == login && (!sinceSubmit.isValid() || sinceSubmit.elapsed() > 3000)) {
            login->submit();
            sinceSubmit.start();
        }
        home_ = qobject_cast<HomeScreenDesktop*>(page());
        return home_ && home_->phase() == HomeScreenDesktop::Phase::Ready;
    }, 30000)) << [&] {
        QStringList shown;
        if (login && login->errorBar())
            for (QLabel* l : login->errorBar()->findChildren<QLabel*>())
                shown << l->text();
        return shown.join(QLatin1Char(' ')).toStdString();
    }();

    // A list and a report the server describes are built; the dashboard is
    // the page on show, with its date-range dialog open.
    ASSERT_TRUE(select(QStringLiteral("customers_list")));
    ASSERT_TRUE(waitUntil([&] { return home_->currentBody() != nullptr; }, 8000));
    QPointer<QWidget> list = home_->currentBody();
    ASSERT_TRUE(select(QStringLiteral("web_report_profit_loss")));
    ASSERT_TRUE(waitUntil([&] { return home_->currentBody() && home_->currentBody() != list; }, 8000));
    QPointer<QWidget> report = home_->currentBody();
    ASSERT_TRUE(waitUntil([&] { return report->findChild<QComboBox*>() != nullptr; }, 8000)) << "the report's filters";
    ASSERT_TRUE(select(QStringLiteral("home_dashboard")));
    ASSERT_TRUE(waitUntil([&] { return home_->currentBody() && home_->currentBody()->findChild<QAbstractButton*>(
                                                                  QStringLiteral("heroDateFilter")); }, 8000));
    QPointer<QWidget> dashboard = home_->currentBody();
    dashboard->findChild<QAbstractButton*>(QStringLiteral("heroDateFilter"))->click();
    QPointer<DashboardDateRangeDialog> dialog;
    ASSERT_TRUE(waitUntil([&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<DashboardDateRangeDialog*>(w); d && d->isVisible())
                dialog = d;
        return dialog != nullptr;
    }, 5000));

    // The till over the main window, past the register's step.
    openPosPage(container());
    QWidget* till = page();
    ASSERT_TRUE(waitUntil([&] {
        if (auto* open = till->findChild<QWidget*>(QStringLiteral("OpenRegisterScreenDesktop")); open && open->isVisible()) {
            auto* amount = open->findChild<QLineEdit*>();
            for (QPushButton* b : open->findChildren<QPushButton*>())
                if (amount && b->isVisible() && b->isEnabled() && b->text() == QStringLiteral("Start Shift")) {
                    amount->setText(QStringLiteral("0"));
                    b->click();
                }
        }
        auto* header = till->findChild<QWidget*>(QStringLiteral("posHeader"));
        return header && header->isVisible();
    }, 20000)) << "the selling screen";

    const QSet<QString> english = englishOnlyInEnglish();
    // The server's own words (a customer's name, the labels of a report the
    // server describes) stay as it sends them.
    auto englishLeft = [&](QWidget* w, bool labels = true) {
        QStringList left;
        for (const QString& t : textsOf(w, labels)) {
            const QString shown = t.left(t.lastIndexOf(QStringLiteral(" [")));
            if (shown == QLatin1String("Walk-In Customer")) // the sandbox's customer of that name
                continue;
            if (const std::optional<QString> e = oldLanguageIn(shown, english))
                left << t;
        }
        return left;
    };
    // The screens do show the catalogue's English before the switch, so the
    // check below has something to find.
    EXPECT_FALSE(englishLeft(till).isEmpty());
    EXPECT_FALSE(englishLeft(dialog).isEmpty());

    awaitTask(container().read(localeProvider).setLocale(QStringLiteral("ar")));
    // The screens that relabel themselves or were built anew; a screen built
    // anew may take a turn of the event loop to come up.
    ASSERT_TRUE(dialog);
    QWidget* tillNow = nullptr;
    waitUntil([&] {
        tillNow = page();
        return tillNow && tillNow->findChild<QWidget*>(QStringLiteral("posHeader")) != nullptr
               && englishLeft(tillNow).isEmpty() && englishLeft(dialog).isEmpty();
    }, 8000);
    ASSERT_TRUE(tillNow && tillNow->findChild<QWidget*>(QStringLiteral("posHeader"))) << "the selling screen";
    EXPECT_EQ(englishLeft(tillNow), QStringList()) << "the till";
    EXPECT_EQ(englishLeft(dialog), QStringList()) << "the date-range dialog";
    EXPECT_EQ(S::of(dialog).localeName(), QStringLiteral("ar"));
    dialog->reject();
    navigator().pop();
    ASSERT_TRUE(waitUntil([&] { return page() == home_; }, 5000));
    for (const char* key : {"customers_list", "web_report_profit_loss", "home_dashboard"}) {
        ASSERT_TRUE(select(QString::fromLatin1(key)));
        const bool labels = QLatin1String(key) != QLatin1String("web_report_profit_loss");
        waitUntil([&] { return home_->currentBody() && englishLeft(home_->currentBody(), labels).isEmpty(); }, 5000);
        ASSERT_NE(home_->currentBody(), nullptr) << key;
        EXPECT_EQ(englishLeft(home_->currentBody(), labels), QStringList()) << key;
    }
    // The report kept its filters' choices open: the same screen relabelled.
    EXPECT_TRUE(report) << "the report was built anew instead of relabelling itself";
}

} // namespace
