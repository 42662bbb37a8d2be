// The users' five-step form on the application's local database filled from the
// sandbox server: a failed save, the login switch, each step's height and the
// wheel over its boxes, two forms open at once, driven through its widgets.

#include "user_screens_fixture.h"

#include "core/l10n/interface_locale.h"

namespace {

TEST_F(UserScreensTest, AFailedSaveLeadsToTheFirstStepWithAnErrorAndAFilledFormCreatesTheUser)
{
    auto screen = open();
    UserFormDialogContentDesktop dialog(container(), std::nullopt, screen.get());
    dialog.show();
    EXPECT_FALSE(dialog.saveButton()->isEnabled()) << "nothing changed yet";
    QTest::mouseClick(dialog.stepButton(4), Qt::LeftButton);
    EXPECT_EQ(dialog.currentStep(), 4);
    EXPECT_FALSE(dialog.nextButton(4)->isEnabled());
    QTest::keyClicks(dialog.textBox("customField1"), QStringLiteral("Night shift"));
    ASSERT_TRUE(dialog.saveButton()->isEnabled());
    QTest::mouseClick(dialog.saveButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return dialog.currentStep() == 0; }, 3000));
    EXPECT_TRUE(dialog.stepErrors().value(0));
    EXPECT_TRUE(dialog.stepErrors().value(1)) << "no role chosen";
    EXPECT_EQ(dialog.errorLabel("firstName")->text(), QStringLiteral("First name is required."));
    EXPECT_TRUE(dialog.errorLabel("firstName")->isVisible());

    QTest::keyClicks(dialog.textBox("firstName"), QStringLiteral("Nia"));
    QTest::keyClicks(dialog.textBox("email"), QStringLiteral(" nia@harbour-store.test "));
    QTest::keyClicks(dialog.textBox("username"), QStringLiteral("nia.okafor"));
    QTest::keyClicks(dialog.textBox("password"), QStringLiteral("nia-secret-1"));
    QTest::keyClicks(dialog.textBox("confirmPassword"), QStringLiteral("nia-secret-1"));
    QTest::mouseClick(dialog.nextButton(0), Qt::LeftButton);
    EXPECT_EQ(dialog.currentStep(), 1);
    QComboBox* role = dialog.comboBox("roleId");
    ASSERT_TRUE(waitUntil([&] { return role->count() > 0; }, 3000));
    role->setCurrentIndex(0);
    Q_EMIT role->activated(0);
    // Limited to one location, ticked on its tile.
    QTest::mouseClick(dialog.optionBox("accessAllLocations"), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return dialog.locationBoxes().size() == 2; }, 3000));
    QTest::mouseClick(dialog.locationBoxes().at(1), Qt::LeftButton);
    EXPECT_EQ(dialog.notifier().state().locationPermissions, QStringList{"2"});
    // A second tap anywhere on the tile withdraws it, a third grants it again.
    QTest::mouseClick(dialog.locationBoxes().at(1), Qt::LeftButton, {}, QPoint(dialog.locationBoxes().at(1)->width() - 4, 6));
    EXPECT_TRUE(dialog.notifier().state().locationPermissions.isEmpty());
    QTest::mouseClick(dialog.locationBoxes().at(1), Qt::LeftButton);
    EXPECT_EQ(dialog.notifier().state().locationPermissions, QStringList{"2"});
    QTest::keyClicks(dialog.textBox("commissionPercent"), QStringLiteral("12.5"));
    QTest::mouseClick(dialog.saveButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return dialog.errorLabel("commissionPercent")->isVisible(); }, 3000));
    EXPECT_EQ(dialog.currentStep(), 1) << "a fraction is refused with a message, not dropped";
    dialog.textBox("commissionPercent")->clear();
    QTest::keyClicks(dialog.textBox("commissionPercent"), QStringLiteral("12"));
    QTest::mouseClick(dialog.saveButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return dialog.result() == QDialog::Accepted; }, 5000));

    EXPECT_TRUE(waitUntil([&] { return usernames(*screen).contains("nia.okafor"); }, 3000));
    const QJsonObject payload = QJsonDocument::fromJson(queued().at(0).payload->toUtf8()).object();
    EXPECT_EQ(payload.value("email"), "nia@harbour-store.test");
    EXPECT_EQ(payload.value("cmmsn_percent"), 12);
    EXPECT_EQ(payload.value("location_permissions"), QJsonArray{2});
    EXPECT_EQ(payload.value("custom_field_1"), "Night shift");
}

TEST_F(UserScreensTest, SwitchingLoginOffEmptiesThePasswordsAndAnEditShowsWhatItSends)
{
    const std::optional<UserDbEntity> priya = rowOfServer(5);
    UserDbEntity row = *priya;
    // Its contact number is kept as contactNo: the box shows the number sent.
    UserFormDialogContentDesktop dialog(container(), UserRepository::toModel(row));
    dialog.show();
    EXPECT_EQ(dialog.titleLabel()->text(), QStringLiteral("Edit User: Priya Shah"));
    EXPECT_EQ(dialog.textBox("contactNumber")->text(), QStringLiteral("+1 555 0105"));
    QTest::keyClicks(dialog.textBox("password"), QStringLiteral("abc"));
    QTest::mouseClick(dialog.optionBox("allowLogin"), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return dialog.textBox("password")->text().isEmpty(); }, 3000));
    EXPECT_FALSE(dialog.notifier().state().password.has_value());
    EXPECT_FALSE(dialog.notifier().state().confirmPassword.has_value());
    EXPECT_TRUE(dialog.saveButton()->isEnabled());
}

// Each step opens at its top, in a scroll area as tall as that step: no
// empty space below a short step, and nothing squeezed in a long one (the
// address boxes keep their three lines, the step buttons their height).

// Each dialog holds its own form: what is typed in one is not in another open
// for the same user, and a dialog opened later starts from the user again.
TEST_F(UserScreensTest, EachOpenFormHoldsItsOwnValues)
{
    auto screen = open();
    auto first = std::make_unique<UserFormDialogContentDesktop>(container(), std::nullopt, screen.get());
    UserFormDialogContentDesktop second(container(), std::nullopt, screen.get());
    QTest::keyClicks(first->textBox("firstName"), QStringLiteral("Nia"));
    EXPECT_EQ(first->notifier().state().firstName, std::optional<QString>(QStringLiteral("Nia")));
    EXPECT_EQ(second.notifier().state().firstName, std::nullopt);
    EXPECT_EQ(second.textBox("firstName")->text(), QString());
    EXPECT_FALSE(second.saveButton()->isEnabled()) << "nothing changed in the second";
    first.reset();
    UserFormDialogContentDesktop third(container(), std::nullopt, screen.get());
    EXPECT_EQ(third.textBox("firstName")->text(), QString());
}

TEST_F(UserScreensTest, EachStepTakesItsOwnHeightAndOpensAtItsTop)
{
    UserFormDialogContentDesktop dialog(container(), std::nullopt);
    dialog.resize(1300, 740);
    dialog.show();
    auto* scroll = dialog.findChild<QScrollArea*>();
    ASSERT_TRUE(scroll);
    // The password marks: one star, not the catalogue's and the form's.
    QString passwordLabel;
    for (const QLabel* l : dialog.findChild<QWidget*>("field_password")->findChildren<QLabel*>())
        if (l->text().contains("Password"))
            passwordLabel = l->text();
    EXPECT_EQ(passwordLabel.count(QLatin1Char('*')), 1) << passwordLabel.toStdString();
    for (const int step : {1, 2, 3, 4, 0, 3}) {
        scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
        dialog.setCurrentStep(step);
        waitUntil([] { return false; }, 100);
        QWidget* page = dialog.page(step);
        EXPECT_EQ(scroll->verticalScrollBar()->value(), 0) << "step " << step;
        EXPECT_LE(scroll->widget()->height(), qMax(scroll->viewport()->height(), page->sizeHint().height() + 200)) << "step " << step;
        EXPECT_GE(dialog.nextButton(step)->height(), dialog.nextButton(step)->minimumSizeHint().height()) << "step " << step;
        if (step == 3) {
            for (const char* key : {"permanentAddress", "currentAddress"})
                EXPECT_EQ(dialog.areaBox(key)->height(), dialog.areaBox(key)->minimumHeight()) << key;
        }
    }
    // The step rail shows every subtitle whole, also where it takes two lines
    // (a large font makes each of them wrap here).
    QFont large = dialog.font();
    large.setPixelSize(15);
    for (const char* lang : {"en", "ar"}) {
        dialog.setLocale(l10n::interfaceLocale(QString::fromLatin1(lang)));
        for (QLabel* label : dialog.findChildren<QLabel*>())
            label->setFont(large);
        dialog.setLocale(QLocale(QString::fromLatin1(lang == std::string("en") ? "ar" : "en")));
        dialog.setLocale(l10n::interfaceLocale(QString::fromLatin1(lang)));
        waitUntil([] { return false; }, 100);
        for (int step = 0; step < UserFormDialogContentDesktop::kSteps; ++step) {
            const QList<QLabel*> texts = dialog.stepButton(step)->findChildren<QLabel*>();
            const QLabel* subtitle = texts.last();
            EXPECT_GE(subtitle->height(), subtitle->heightForWidth(subtitle->width())) << lang << " step " << step;
            EXPECT_LE(subtitle->geometry().bottom(), dialog.stepButton(step)->height()) << lang << " step " << step;
        }
    }
}

// Scrolling the form passes over its choice boxes without changing them; the
// address boxes keep their three lines under the theme's style sheet, also
// after a theme switch (the sheet's minimum height is set again then).

TEST_F(UserScreensTest, TheWheelKeepsEveryChoiceAndTheAddressBoxesKeepTheirLines)
{
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    AppTheme::apply(*app, false);
    UserFormDialogContentDesktop dialog(container(), UserRepository::toModel(*rowOfServer(6)));
    dialog.resize(1300, 740);
    dialog.show();
    EXPECT_GE(expectWheelKeepsEveryChoice(&dialog), 4);
    dialog.setCurrentStep(3);
    for (const bool dark : {false, true}) {
        AppTheme::apply(*app, dark);
        runDueEvents();
        for (const char* key : {"permanentAddress", "currentAddress"}) {
            QPlainTextEdit* box = dialog.areaBox(key);
            EXPECT_GE(box->height(), box->fontMetrics().lineSpacing() * 3) << key << (dark ? " dark" : " light");
        }
    }
    AppTheme::apply(*app, false);
}

// What the row keeps shows: in the list the role of a user not sent yet
// (a role not sent yet either) and a translated kind where no role is known;
// in the edit form the linked contact, the ticked locations, and a note
// where the locations are not known here.

} // namespace
