/*
 * Drives the customer group list, its form and its CSV export as a user would, through clicks and
 * keystrokes on real widgets, against the fixture's sandbox server. A test builds a list screen
 * from the container, waits until its state is "table", then acts and compares what the widgets
 * show with the texts, the saved file or the server's rows. Loading and saving finish later than
 * the call that starts them, so each such step is followed by a wait before the result is read.
 * Forms are opened through openForm, which does the first wait itself.
 */
#include "features/contacts/contacts_fixture.h"

#include "core/theme/app_theme.h"
#include "core/widgets/custom_text_form_box.h"
#include "core/catalogue/views/catalogue_form_dialog.h"
#include "features/permissions_profile/providers/profile_user_rights.h"
#include "features/customer_groups/views/customer_groups.h"

#include "core/widgets/info_bar.h"
#include "core/export/widgets/table_export.h"
#include "core/export/widgets/export_buttons.h"
#include "core/l10n/interface_locale.h"
#include "generated/l10n/s.h"
#include "test_support/list_screens.h"
#include "test_support/ui_texts.h"

#include <QTest>

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

namespace {

// Builds a group in memory with no id. A missing amount stays nullopt, which is different from 0,
// and a null priceGroup leaves the price group name unset.
CustomerGroup group(const char* name, std::optional<double> amount, const char* type = "percentage",
                    const char* priceGroup = nullptr)
{
    CustomerGroup g;
    g.name = QString::fromUtf8(name);
    g.amount = amount;
    g.priceCalculationType = QString::fromLatin1(type);
    if (priceGroup)
        g.sellingPriceGroupName = QString::fromLatin1(priceGroup);
    return g;
}

TEST(CustomerGroupTexts, APercentageGroupShowsItsPercentAndAnotherItsPriceGroup)
{
    const QList<CustomerGroup> groups{group("beta", 12.5), group("Alpha", 100), group("Gamma", std::nullopt, "selling_price_group", "Retail")};
    // The percent is written with two decimals, so 12.5 becomes "12.50". A group priced by a
    // selling price group has no amount and gives an empty text, not "0.00".
    EXPECT_EQ(customer_group_text::percent(groups.at(0)), "12.50");
    EXPECT_EQ(customer_group_text::percent(groups.at(2)), "");
    EXPECT_EQ(customer_group_text::priceGroup(groups.at(2)), "Retail");
}

class CustomerGroupScreensTest : public ContactsTest
{
protected:
    void configure(ProviderContainer& container) override
    {
        ContactsTest::configure(container);
        // The list reads the rights through the container: those of the signed-in profile.
        container.overrideWith(userRightsProvider, std::make_unique<UserRights>(profileUserRights()));
    }
    // The form the list opened for `group` (none: a new one).
    static CatalogueFormDialog* openForm(CustomerGroupListScreen& screen, std::optional<CustomerGroup> group = std::nullopt)
    {
        // The rights come with the profile: a form opens once the list is on show.
        waitUntil([&] { return screen.stateName() == "table"; }, 5000);
        // With nullopt the screen opens an empty form for a new group; with a value it opens that
        // group for editing.
        screen.navigateToForm(std::move(group));
        // This can be null when no form came up, so callers assert the result before using it.
        return shownChild<CatalogueFormDialog>(screen);
    }
    // Gives the message of the last bar found under the page's top-level window, or an empty
    // string when there is none, so a caller can poll it until a message appears.
    static QString lastBar(QWidget* page)
    {
        const QList<InfoBar*> bars = page->window()->findChildren<InfoBar*>();
        return bars.isEmpty() ? QString() : bars.last()->message();
    }
};

TEST_F(CustomerGroupScreensTest, ListShowsTheGroupsAndTheFormChecksAndSaves)
{
    CustomerGroupListScreen screen(container(), customerGroupList());
    screen.resize(1100, 600);
    screen.show();
    ASSERT_TRUE(waitUntil([&] { return screen.stateName() == "table" && screen.table()->rows().size() == 2; }, 5000));
    EXPECT_EQ(screen.pagerLabel()->text(), "Showing 1 to 2 of 2 entries");
    QTest::keyClicks(screen.searchBox(), "whole");
    // One of the two groups matches "whole", so the table drops from 2 rows to 1.
    ASSERT_TRUE(waitUntil([&] { return screen.table()->rows().size() == 1u; }));
    screen.searchBox()->clear();

    // The dialog is deleted once it has saved. QPointer turns null at that moment, which lets the
    // test wait for the end of the save without touching a dead object.
    QPointer<CatalogueFormDialog> form = openForm(screen);
    ASSERT_TRUE(form);
    QTest::mouseClick(form->submitButton(), Qt::LeftButton);
    EXPECT_EQ(form->box(1)->errorText(), "Amount is required for percentage type.");
    QTest::keyClicks(form->box(1)->lineEdit(), "abc");
    QTest::mouseClick(form->submitButton(), Qt::LeftButton);
    // This round the name is checked as well as the amount, and both errors stand at the same
    // time: each box keeps its own message.
    ASSERT_TRUE(waitUntil([&] { return form->box(0)->errorText().has_value(); }));
    EXPECT_EQ(form->box(0)->errorText(), "Group name is required.");
    EXPECT_EQ(form->box(1)->errorText(), "Please enter a valid number for amount.");
    EXPECT_TRUE(form->isVisible());
    // The spaces around the name are deliberate: the server row looked up below is plain 'Staff',
    // so the name has to be trimmed on its way there.
    QTest::keyClicks(form->box(0)->lineEdit(), "  Staff ");
    // Selecting everything makes the typed 15 replace "abc". Without it the box would hold both
    // texts and the amount would be refused again.
    form->box(1)->lineEdit()->selectAll();
    QTest::keyClicks(form->box(1)->lineEdit(), "15");
    QTest::mouseClick(form->submitButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !form; }));
    EXPECT_TRUE(serverRow("SELECT * FROM customer_groups WHERE name = 'Staff' AND amount = 15"
                          " AND price_calculation_type = 'percentage' AND selling_price_group_id IS NULL"));
    // The two groups from the start and the new one make 3, without the test asking for a reload.
    ASSERT_TRUE(waitUntil([&] { return screen.rows().size() == 3u; }));

    // An edit opens with the group's values, the amount in its shortest form.
    CustomerGroup staff;
    // The group is looked up by name because the test does not know the id it was given.
    for (const CustomerGroup& g : screen.rows())
        if (g.name == "Staff")
            staff = g;
    QPointer<CatalogueFormDialog> edit = openForm(screen, staff);
    ASSERT_TRUE(edit);
    EXPECT_EQ(edit->box(0)->text(), "Staff");
    // Typed as 15, the amount returns as "15.0", with one decimal where
    // customer_group_text::percent writes two.
    EXPECT_EQ(edit->box(1)->text(), "15.0");
    EXPECT_EQ(edit->submitButton()->text(), "Save Changes");
}

// The list relabels itself when the language changes: nothing of its own
// stays in English, the pager included.
TEST_F(CustomerGroupScreensTest, ListInArabicLeavesNoEnglish)
{
    CustomerGroupListScreen screen(container(), customerGroupList());
    screen.resize(1100, 600);
    screen.show();
    ASSERT_TRUE(waitUntil([&] { return screen.stateName() == "table" && screen.table()->rows().size() == 2; }, 5000));
    // The locale changes after the rows are on show, so this exercises the relabelling of existing
    // widgets, not their first construction.
    screen.setLocale(l10n::interfaceLocale(u"ar"));
    const QStringList left = englishLeftIn(&screen);
    EXPECT_TRUE(left.isEmpty()) << left.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(screen.pagerLabel()->text(), QStringLiteral("عرض السجلات 1 إلى 2 من أصل 2"));
}

TEST_F(CustomerGroupScreensTest, ExportHoldsTheKeptGroupsOfAllPagesInTableOrder)
{
    const QString path = dir_.filePath("groups.csv");
    // Stands in for the save dialog, which would otherwise wait for a user. It checks the
    // suggested name and extension, then answers with a path in the test's own directory.
    TableExport::setSaveChooser([&](const QString& suggested, const QString& ext) -> std::optional<QString> {
        EXPECT_TRUE(suggested.startsWith("Customer Groups 20"));
        EXPECT_EQ(ext, "csv");
        return path;
    });
    CustomerGroupListScreen screen(container(), customerGroupList());
    screen.resize(1100, 600);
    screen.show();
    ASSERT_TRUE(waitUntil([&] { return screen.stateName() == "table" && screen.table()->rows().size() == 2; }, 5000));
    EXPECT_EQ(screen.pageCountLabel()->text(), "1 / 1");
    // Taken before the search, this holds both groups; the CSV written after the search holds only
    // the one that matched.
    const TableExportData all = screen.heldRowsExport();
    EXPECT_EQ(all.title, "Customer Groups");
    EXPECT_EQ(all.headers, QStringList({"Customer Group Name", "Calculation Percentage (%)", "Selling Price Group"}));
    ASSERT_EQ(all.rows.size(), 2);

    QTest::keyClicks(screen.searchBox(), "whole");
    ASSERT_TRUE(waitUntil([&] { return screen.table()->rows().size() == 1u; }));
    auto* buttons = qobject_cast<ExportButtons*>(screen.exportButtons());
    ASSERT_NE(buttons, nullptr);
    EXPECT_NE(buttons->densityToggle(), nullptr);
    QTest::mouseClick(buttons->csvButton(), Qt::LeftButton);
    // The file is opened only after the message has appeared, since that is the sign that the
    // export has ended.
    ASSERT_TRUE(waitUntil([&] { return !screen.findChildren<InfoBar*>().isEmpty(); }));
    EXPECT_EQ(screen.findChildren<InfoBar*>().first()->message(), QStringLiteral("Saved 1 row to ") + path);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    ASSERT_EQ(lines.size(), 3); // header, one group, the final line feed
    // The file starts with the UTF-8 byte order mark. The literal is split after \xBF because a
    // hex escape takes in every hex digit that follows, and the C of "Customer" is one.
    EXPECT_EQ(lines[0], "\xEF\xBB\xBF" "Customer Group Name,Calculation Percentage (%),Selling Price Group");
    EXPECT_TRUE(lines[1].contains(screen.table()->rows().front().name.toUtf8()));
    // The chooser is set without an instance and refers to the local path, so it is removed before
    // path goes out of scope.
    TableExport::setSaveChooser({});
}

TEST_F(CustomerGroupScreensTest, FormRelabelsInPlaceAndKeepsWhatWasTyped)
{
    CustomerGroupListScreen screen(container(), customerGroupList());
    screen.show();
    CatalogueFormDialog* found = openForm(screen);
    ASSERT_TRUE(found);
    CatalogueFormDialog& form = *found;
    QTest::keyClicks(form.box(0)->lineEdit(), "Staff");
    QTest::keyClicks(form.box(1)->lineEdit(), "x");
    // The refused "x" puts an error on the form, so that the language change has a message to
    // translate as well as labels.
    QTest::mouseClick(form.submitButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return form.box(1)->errorText().has_value(); }));
    const QString englishTitle = form.windowTitle();
    form.setLocale(QLocale(QLocale::Portuguese, QLocale::Portugal));
    // Read after setLocale, so these are the texts of the form's new language.
    const S& pt = S::of(&form);
    EXPECT_EQ(form.windowTitle(), pt.customerGroupForm_addTitle());
    // Guards against a title that merely stayed as it was.
    EXPECT_NE(form.windowTitle(), englishTitle);
    EXPECT_EQ(form.box(0)->findChild<QLabel*>("fieldLabel")->text(), pt.customerGroupForm_nameLabel());
    EXPECT_EQ(form.box(1)->errorText(), pt.customerGroupForm_validation_amountInvalid());
    EXPECT_EQ(form.submitButton()->text(), pt.common_add());
    EXPECT_EQ(form.box(0)->text(), "Staff");
    EXPECT_EQ(form.box(1)->text(), "x");
}

// What the form says once a new group is saved: added only when the server
// answered; kept for later offline; and, when the server may have booked it
// with its answer lost (a 201 whose body cannot be read, a cut answer), that
// it may have been saved.
TEST_F(CustomerGroupScreensTest, TheFormSaysWhatBecameOfTheGroup)
{
    struct Case {
        const char* name;
        bool connected;
        std::optional<sandbox::FaultRule> fault;
        // A pointer to the text's method rather than the text itself, so the expected message is
        // taken in the language of the page it is compared with.
        QString (S::*text)() const;
    };
    // The faults are limited to POST because the list is downloaded from the same path, and that
    // request must not be the one they hit.
    const Case cases[] = {
        {"answered", true, std::nullopt, &S::customerGroupForm_success_added},
        {"offline", false, std::nullopt, &S::common_savedForLater},
        {"a 201 whose body cannot be read", true, sandbox::FaultRule::malformed(1, "/customer-groups").onlyFor("POST"),
         &S::common_savedAnswerLost},
        {"an answer cut after booking", true, sandbox::FaultRule::dropAfterRead(1, "/customer-groups").onlyFor("POST"),
         &S::common_savedAnswerLost},
    };
    // Numbers the groups "Group 1" to "Group 4", so no case saves a name used by an earlier one.
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setConnected(c.connected);
        if (c.fault)
            server_->addFault(*c.fault);
        // A new page for each case, so lastBar does not find the message of the case before.
        CustomerGroupListScreen page(container(), customerGroupList());
        page.resize(900, 600);
        page.show();
        QPointer<CatalogueFormDialog> form = openForm(page);
        ASSERT_TRUE(form);
        QTest::keyClicks(form->box(0)->lineEdit(), QStringLiteral("Group %1").arg(++n));
        QTest::keyClicks(form->box(1)->lineEdit(), "5");
        QTest::mouseClick(form->submitButton(), Qt::LeftButton);
        // The form closes in all four cases, also offline and when the answer is lost; only the
        // message tells them apart.
        ASSERT_TRUE(waitUntil([&] { return !form; }, 10000));
        ASSERT_TRUE(waitUntil([&] { return !lastBar(&page).isEmpty(); }));
        EXPECT_EQ(lastBar(&page), (S::of(&page).*c.text)());
        server_->clearFaults();
    }
}

// MORQUENT_SCREENSHOT_DIR=/tmp/shots ./test_feature_customer_groups --gtest_filter=*Screenshots*
TEST_F(CustomerGroupScreensTest, Screenshots)
{
    const QString out = qEnvironmentVariable("MORQUENT_SCREENSHOT_DIR");
    if (out.isEmpty())
        GTEST_SKIP() << "set MORQUENT_SCREENSHOT_DIR to render the screens";
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    // Two themes in two languages make four rounds of two images each, with names ending in, for
    // example, "dark_ar".
    for (const bool dark : {false, true}) {
        AppTheme::apply(*app, dark);
        for (const char* lang : {"en", "ar"}) {
            const QLocale locale = l10n::interfaceLocale(QString::fromLatin1(lang));
            QLocale::setDefault(locale);
            const QString suffix = QStringLiteral("%1_%2").arg(dark ? "dark" : "light", lang);
            CustomerGroupListScreen screen(container(), customerGroupList());
            screen.setLayoutDirection(locale.textDirection());
            screen.resize(1100, 520);
            screen.show();
            waitUntil([&] { return screen.stateName() == "table"; });
            // The condition is never true, so this simply lets 200 ms pass for the screen to
            // settle before it is grabbed.
            waitUntil([] { return false; }, 200);
            screen.grab().save(QStringLiteral("%1/customer_groups_%2.png").arg(out, suffix));
            CatalogueFormDialog* form = openForm(screen);
            ASSERT_TRUE(form);
            // Submitting the empty form makes its validation errors part of the picture.
            QTest::mouseClick(form->submitButton(), Qt::LeftButton);
            waitUntil([] { return false; }, 200);
            form->grab().save(QStringLiteral("%1/customer_group_form_%2.png").arg(out, suffix));
            form->reject();
        }
    }
    // Theme and default locale belong to the whole process, so they are set back to light and
    // English for the tests that run after this one.
    AppTheme::apply(*app, false);
    QLocale::setDefault(QLocale(QLocale::English));
}

} // namespace
