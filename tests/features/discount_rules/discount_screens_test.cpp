// The discount list and form against the sandbox server, driven through
// their widgets; and their pictures in both themes and in Arabic.

#include "discount_fixture.h"

#include "core/l10n/interface_locale.h"

#include "core/theme/app_fonts.h"
#include "core/theme/app_theme.h"
#include "core/widgets/confirm_dialog.h"
#include "core/widgets/custom_date_picker.h"
#include "core/widgets/custom_text_form_box.h"
#include "core/widgets/info_bar.h"
#include "core/widgets/searchable_multi_select_chips.h"
#include "features/discount_rules/views/discount_form_screen_desktop.h"
#include "features/discount_rules/views/discount_list_screen_desktop.h"
#include "test_support/ui_texts.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableView>
#include <QPointer>
#include <QTest>
#include <QWheelEvent>

namespace {

// Keeps the list and form of the running test, with helpers that read their widgets and the
// requests the sandbox recorded. openList must come before names, row and buttons, since they use
// screen_ without checking it; openForm needs no list.
class DiscountScreensTest : public DiscountSandboxTest
{
protected:
    // The form goes first because it may have the list as its parent: deleting the list would
    // delete the form too, and form_ would then delete it a second time. Both go before the base
    // tears down, as they were built on its container.
    void TearDown() override
    {
        form_.reset();
        screen_.reset();
        DiscountSandboxTest::TearDown();
    }

    // Replaces any earlier list, so a reference from a previous call is dead afterwards. The wait
    // only ends the "loading" state, which may lead to "table" or "denied", so a test that needs
    // rows waits for them itself. A timeout is recorded as a failure but still returns the screen.
    DiscountListScreenDesktop& openList()
    {
        screen_ = std::make_unique<DiscountListScreenDesktop>(container());
        screen_->resize(1500, 700);
        screen_->show();
        EXPECT_TRUE(waitUntil([&] { return screen_->screenState() != "loading"; }, 10000));
        return *screen_;
    }

    // Keeps the order of the rows, so comparing with it checks the sorting as well as the content.
    QStringList names() const
    {
        QStringList out;
        for (const DiscountProducts& d : screen_->rows())
            out << d.name;
        return out;
    }

    // Throws when the name is absent, because a reference cannot say "none". Inside a waitUntil
    // condition this would end the test instead of polling on, so check the row count first.
    const DiscountProducts& row(const QString& name) const
    {
        for (const DiscountProducts& d : screen_->rows())
            if (d.name == name)
                return d;
        throw std::runtime_error("no such row");
    }

    // Counts over all rows, so seven rules with one button each give 7. isVisibleTo asks whether
    // the button would show if the screen did, which leaves out buttons hidden in their row.
    int buttons(const char* objectName) const
    {
        int n = 0;
        for (QPushButton* b : screen_->findChildren<QPushButton*>(QString::fromLatin1(objectName)))
            n += b->isVisibleTo(screen_.get()) ? 1 : 0;
        return n;
    }

    // Searches the whole window, as a bar need not be a child of the given widget. Gives an empty
    // text when there is no bar; a bar still in the tree is found again, so an unchanged text also
    // tells that no newer message came.
    QString lastInfoBar(QWidget* where) const
    {
        const QList<InfoBar*> bars = where->window()->findChildren<InfoBar*>();
        return bars.isEmpty() ? QString() : bars.last()->message();
    }

    DiscountFormData formData()
    {
        return DiscountFormData::fromJson(awaitTask(rules().getDiscountFormData()));
    }

    // std::nullopt opens the form for a new rule, a value opens it for editing that rule. The form
    // data is fetched first, because the constructor takes it. show() returns at once, so the test
    // can drive the form and read result() later.
    DiscountFormScreenDesktop& openForm(std::optional<DiscountProducts> d, QWidget* over = nullptr)
    {
        form_ = std::make_unique<DiscountFormScreenDesktop>(container(), std::move(d), formData(), over);
        form_->show();
        return *form_;
    }

    // Uses the record unchecked: a request to this path must already have reached the sandbox.
    QJsonObject lastBody(const std::string& path)
    {
        return QJsonDocument::fromJson(QByteArray::fromStdString(lastRecord(path)->body)).object();
    }

    std::unique_ptr<DiscountListScreenDesktop> screen_;
    std::unique_ptr<DiscountFormScreenDesktop> form_;
};

TEST_F(DiscountScreensTest, RightsTable)
{
    struct Case {
        QStringList roles, permissions;
        const char* state;
    };
    // The Admin role passes without any permission, while a Cashier needs discount.access:
    // sell.view with discount.view is still denied, and so is a profile with neither role nor
    // permission.
    for (const Case& c : {Case{{"Admin"}, {}, "table"}, Case{{"Cashier"}, {"discount.access"}, "table"},
                          Case{{"Cashier"}, {"sell.view", "discount.view"}, "denied"}, Case{{}, {}, "denied"}}) {
        profile_ = profileOf(c.roles, c.permissions);
        // Has the provider read the profile anew, so that the list opened next is judged by this
        // case's roles and not by the previous one's.
        container().invalidate(userAuthProfileProvider);
        DiscountListScreenDesktop& screen = openList();
        ASSERT_TRUE(waitUntil([&] { return screen.screenState() == c.state; })) << c.roles.join(",").toStdString() << " "
                                                                                  << screen.screenState().toStdString();
        if (QLatin1String(c.state) == QLatin1String("denied")) {
            EXPECT_EQ(screen.noticeLabel()->text(), "You do not have access to discounts.");
            EXPECT_FALSE(screen.addButton()->isVisible());
        } else {
            EXPECT_TRUE(screen.addButton()->isVisible());
        }
    }
}

TEST_F(DiscountScreensTest, ListShowsTheRulesAndFiltersThem)
{
    DiscountListScreenDesktop& screen = openList();
    ASSERT_TRUE(waitUntil([&] { return screen.rows().size() == 7u; }));
    EXPECT_EQ(screen.table()->columns().size(), 10u); // the actions and nine columns
    const DiscountProducts& shirts = row("T-Shirt Sizes");
    // Asks the column for its text by key instead of reading painted cells. An unknown key gives
    // "?", so a missing column fails the comparison.
    const auto text = [&](const char* key, const DiscountProducts& d) {
        for (const ListColumn<DiscountProducts>& c : screen.allColumns())
            if (c.key == QLatin1String(key))
                return c.text(d);
        return QStringLiteral("?");
    };
    EXPECT_EQ(text("name", shirts), "T-Shirt Sizes (Inactive)");
    // Amounts show two decimals; a rule in percent adds a space and the sign, so 2.00 here and
    // 12.50 % for the travel deal below.
    EXPECT_EQ(text("discount_amount", shirts), "2.00");
    EXPECT_EQ(text("products", shirts), "Harbour T-Shirt - S, Harbour T-Shirt - M, Harbour T-Shirt - L");
    EXPECT_EQ(text("discount_amount", row("Airport Travel Deal")), "12.50 %");
    EXPECT_EQ(text("brand", row("Harbour Roasters 5%")), "Harbour Roasters");
    EXPECT_EQ(text("location", row("Bakery Morning")), "Airport Kiosk");
    // A copy, so the start can be changed without touching the list's own row. Midnight UTC must
    // appear in local time, 01/03/2026 03:00 at UTC+3 for instance; the expected text is computed
    // the same way, so the check holds in any time zone.
    DiscountProducts utc = row("Weekend Offer");
    utc.startsAt = QDateTime(QDate(2026, 3, 1), QTime(0, 0), Qt::UTC);
    EXPECT_EQ(text("starts_at", utc), utc.startsAt->toLocalTime().toString("dd/MM/yyyy HH:mm"));
    EXPECT_EQ(buttons("toggleAction"), 7);
    EXPECT_EQ(text("name", row("Weekend Offer")), "Weekend Offer");

    QComboBox* status = screen.statusBox();
    status->setCurrentIndex(2);
    // setCurrentIndex does not emit activated, which Qt keeps for a choice made by the user, so
    // the signal is sent by hand.
    Q_EMIT status->activated(2);
    ASSERT_TRUE(waitUntil([&] { return names() == QStringList({"T-Shirt Sizes", "Kiosk Coffee"}); }));
    // The status filter is part of the request, so the server does the filtering and not the list.
    EXPECT_EQ(lastRecord("/discounts")->query, "per_page=1000&is_active=0");
    EXPECT_EQ(screen.filterCountLabel()->text(), "1");
    EXPECT_FALSE(screen.filterCountLabel()->isHidden());
    // The filters add up: of the two inactive rules only Kiosk Coffee is at location 2. The label
    // counts the filters in force and not the rows, hence "2" beside a single row.
    screen.setLocationFilter(2);
    ASSERT_TRUE(waitUntil([&] { return names() == QStringList({"Kiosk Coffee"}); }));
    EXPECT_EQ(screen.filterCountLabel()->text(), "2");
    // One click must drop both filters: all seven rules return, the count hides and the status box
    // goes back to its first entry.
    QTest::mouseClick(screen.clearFiltersButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return screen.rows().size() == 7u; }));
    EXPECT_TRUE(screen.filterCountLabel()->isHidden());
    EXPECT_EQ(screen.statusBox()->currentIndex(), 0);
}

TEST_F(DiscountScreensTest, SwitchingAndDeletingGoToTheServer)
{
    DiscountListScreenDesktop& screen = openList();
    ASSERT_TRUE(waitUntil([&] { return screen.rows().size() == 7u; }));
    screen.toggleActive(row("T-Shirt Sizes"));
    // The size is tested first because row() throws if the name is missing, as it could be while
    // the list reloads.
    ASSERT_TRUE(waitUntil([&] { return screen.rows().size() == 7u && row("T-Shirt Sizes").isActive; }));
    EXPECT_EQ(lastInfoBar(&screen), "Discount activated successfully.");
    // Read from the sandbox's database, so the change is proved to be stored and not just drawn.
    EXPECT_EQ(serverRow("SELECT is_active FROM discounts WHERE id = 4")->value("is_active").toInt(), 1);

    // A rule used by sales: the confirmation, then the server's refusal; the rule stays.
    screen.deleteDiscount(row("Airport Travel Deal"));
    ConfirmDialog* dialog = nullptr;
    // The condition looks the dialog up on each poll and stores it, so dialog points to the open
    // one once the wait succeeds.
    ASSERT_TRUE(waitUntil([&] { return (dialog = screen.findChild<ConfirmDialog*>()) && dialog->isVisible(); }));
    // That dialog goes once answered, and the next one may be made at its
    // address: it is told apart by a guarded pointer, never by address.
    const QPointer<ConfirmDialog> refused(dialog);
    EXPECT_EQ(dialog->findChild<QLabel*>("dialogMessage")->text(),
              "Are you sure you want to delete the discount \"Airport Travel Deal\"?");
    QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
    // Waits for the prefix alone, so that if the server's reason differs, the next line fails at
    // once and prints the whole text.
    ASSERT_TRUE(waitUntil([&] { return lastInfoBar(&screen).startsWith("Failed to delete discount: "); }));
    EXPECT_EQ(lastInfoBar(&screen), "Failed to delete discount: This discount has been applied to sales and cannot be deleted.");
    EXPECT_TRUE(serverRow("SELECT 1 FROM discounts WHERE id = 5"));

    screen.deleteDiscount(row("Kiosk Coffee"));
    ASSERT_TRUE(waitUntil([&] {
        // Passes over hidden dialogs and the answered one while it still exists. The return stores
        // the match and yields true in one step, since d is never null here.
        for (ConfirmDialog* d : screen.findChildren<ConfirmDialog*>())
            if (d->isVisible() && d != refused.data())
                return (dialog = d) != nullptr;
        return false;
    }));
    QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return screen.rows().size() == 6u; }));
    EXPECT_EQ(lastInfoBar(&screen), "Discount \"Kiosk Coffee\" deleted successfully.");
}

TEST_F(DiscountScreensTest, OfflineTheListIsTheSavedCopyWithoutActions)
{
    DiscountListScreenDesktop& screen = openList();
    // Waits for the buttons as well as the rows, so the zero counted after going offline is a real
    // change from seven.
    ASSERT_TRUE(waitUntil([&] { return screen.rows().size() == 7u && buttons("editAction") == 7; }));
    setConnected(false);
    ASSERT_TRUE(waitUntil([&] { return !screen.isOnline(); }));
    EXPECT_FALSE(screen.addButton()->isVisible());
    EXPECT_TRUE(screen.refreshButton()->isVisible());
    // Counts cannot be negative, so a sum of 0 means that each of the three actions is gone.
    EXPECT_EQ(buttons("toggleAction") + buttons("editAction") + buttons("deleteAction"), 0);

    // Refreshing offline must show the seven saved rules again without sending anything, so the
    // number of requests is compared before and after.
    const int before = requests("/discounts");
    QTest::mouseClick(screen.refreshButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return screen.screenState() == "table" && screen.rows().size() == 7u; }));
    EXPECT_EQ(requests("/discounts"), before);
    EXPECT_TRUE(screen.isOffline());
    QTableView* view = screen.table()->view();
    const QPoint at = view->visualRect(view->model()->index(0, 1)).center();
    // A click and a double click on the first rule must not start the form: no waiting card may
    // exist afterwards.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
    EXPECT_TRUE(screen.findChildren<LoadingDialog*>().isEmpty());
}

TEST_F(DiscountScreensTest, ARuleWithoutAnIdOffersNoAction)
{
    // Answers the list request with two rules, the first without an id. The list must still show
    // it, although nothing on the server can be addressed through it.
    script("GET", "/discounts", 200,
           R"({"data": [{"name": "No id", "locationId": 1, "discountType": "fixed", "discountAmount": 1, "isActive": true},
                        {"id": 1, "name": "With id", "locationId": 1, "discountType": "fixed", "discountAmount": 1, "isActive": false}]})");
    DiscountListScreenDesktop& screen = openList();
    ASSERT_TRUE(waitUntil([&] { return screen.rows().size() == 2u; }));
    EXPECT_FALSE(screen.offersActions(row("No id")));
    EXPECT_TRUE(screen.offersActions(row("With id")));
    // One and not two: only the rule with an id gets buttons.
    ASSERT_TRUE(waitUntil([&] { return buttons("toggleAction") == 1; }));
    EXPECT_EQ(buttons("editAction"), 1);
    const int puts = requests("/discounts", "PUT");
    // Called directly, past the missing buttons: both methods must refuse the rule themselves, so
    // neither a waiting card nor a PUT follows.
    screen.toggleActive(row("No id"));
    screen.openForm(row("No id"));
    EXPECT_TRUE(screen.findChildren<LoadingDialog*>().isEmpty());
    EXPECT_EQ(requests("/discounts", "PUT"), puts);
}

TEST_F(DiscountScreensTest, TheFormOpensOverTheListAfterItsData)
{
    DiscountListScreenDesktop& screen = openList();
    ASSERT_TRUE(waitUntil([&] { return screen.rows().size() == 7u; }));
    // Form data has its own path and does not add to this count, so an equal number at the end
    // means the list was not loaded again.
    const int lists = requests("/discounts");

    // A failing form-data request: the waiting card goes, the list stays as it was.
    script("GET", "/discounts/form-data", 500, R"({"message": "Form data unavailable."})");
    screen.openForm(row("Weekend Offer"));
    ASSERT_TRUE(waitUntil([&] { return lastInfoBar(&screen) == "Form data unavailable."; }));
    // Looks for visible cards only, because a closed one may stay in the object tree for a while
    // before it is deleted.
    ASSERT_TRUE(waitUntil([&] {
        for (LoadingDialog* d : screen.findChildren<LoadingDialog*>())
            if (d->isVisible())
                return false;
        return true;
    }));
    EXPECT_TRUE(screen.findChildren<DiscountFormScreenDesktop*>().isEmpty());
    EXPECT_EQ(screen.rows().size(), 7u);

    // Then the form for the rule; cancelling it changes nothing.
    QTest::mouseClick(screen.addButton(), Qt::LeftButton);
    DiscountFormScreenDesktop* form = nullptr;
    // The form appears only once its data has arrived, so it is searched for on each poll and must
    // also be visible before it is used.
    ASSERT_TRUE(waitUntil([&] {
        const auto forms = screen.findChildren<DiscountFormScreenDesktop*>();
        return (form = forms.isEmpty() ? nullptr : forms.first()) && form->isVisible();
    }));
    EXPECT_EQ(form->windowTitle(), "Add New Discount");
    QTest::mouseClick(form->cancelButton(), Qt::LeftButton);
    // The condition is never true, so this is a pause of 200 ms in which a reload would have time
    // to show up. Something that must not happen offers no condition to wait for.
    waitUntil([] { return false; }, 200);
    EXPECT_EQ(requests("/discounts"), lists);
    // The newest message is still the earlier failure, so cancelling added none.
    EXPECT_EQ(lastInfoBar(&screen), "Form data unavailable.");
}

TEST_F(DiscountScreensTest, FormRefusesWhatWouldBeSentWrongly)
{
    DiscountFormScreenDesktop& form = openForm(std::nullopt);
    EXPECT_EQ(form.windowTitle(), "Add New Discount");
    EXPECT_EQ(form.locationBox()->currentText(), "Main Store");
    // No date until one is picked: the pickers say so, and nothing is sent.
    EXPECT_EQ(form.startPicker()->button()->accessibleName(), "Not set");
    EXPECT_EQ(form.endPicker()->button()->accessibleName(), "Not set");
    // There is nothing to clear yet; the button appears once a start is set, as checked further
    // down.
    EXPECT_FALSE(form.clearStartButton()->isVisibleTo(&form));

    QTest::keyClicks(form.nameBox()->lineEdit(), "Brand week");
    // Too much only for a percentage, which is the type a new form starts with. The box takes the
    // text as typed and the form objects on saving, as with the 1.5 for the priority.
    QTest::keyClicks(form.amountBox()->lineEdit(), "150");
    QTest::keyClicks(form.priorityBox()->lineEdit(), "1.5");
    form.modeButton(DiscountAppliesTo::brand)->click();
    ASSERT_EQ(form.appliesTo(), DiscountAppliesTo::brand);
    EXPECT_TRUE(form.brandBox()->isVisibleTo(&form));
    // Compared after two refused saves, so it shows that neither of them reached the server.
    const int posts = requests("/discounts", "POST");
    // A single save must report every fault at once: the amount, the priority, the missing brand
    // and the general line above them.
    QTest::mouseClick(form.saveButton(), Qt::LeftButton);
    EXPECT_EQ(form.formErrorLabel()->text(), "Please correct the errors in the form.");
    EXPECT_EQ(form.amountBox()->errorText(), "A percentage cannot be more than 100.");
    EXPECT_EQ(form.priorityBox()->errorText(), "Priority must be a whole number.");
    EXPECT_EQ(form.targetErrorLabel()->text(), "Choose a brand, or apply the discount to all products.");

    form.amountBox()->setText("15");
    form.priorityBox()->setText("3");
    // Start on the 20th and end on the 10th: each date is valid alone, so only the comparison of
    // the two can refuse them. The setters stand in for the pickers' pop-ups.
    form.setStartsAt(QDateTime(QDate(2026, 12, 20), QTime(0, 0)));
    form.setEndsAt(QDateTime(QDate(2026, 12, 10), QTime(0, 0)));
    EXPECT_EQ(form.startPicker()->button()->accessibleName(), "2026-12-20 00:00");
    EXPECT_TRUE(form.clearStartButton()->isVisibleTo(&form));
    form.brandBox()->setCurrentIndex(form.brandBox()->findText("Northwind"));
    QTest::mouseClick(form.saveButton(), Qt::LeftButton);
    EXPECT_EQ(form.datesErrorLabel()->text(), "The end cannot be before the start.");
    EXPECT_EQ(requests("/discounts", "POST"), posts);

    // With no end the start of 20 December has nothing to conflict with, so the next save may go
    // through.
    QTest::mouseClick(form.clearEndButton(), Qt::LeftButton);
    EXPECT_FALSE(form.endsAt());
    // A price group chosen, then set back to None, goes as null.
    form.priceGroupBox()->setCurrentIndex(form.priceGroupBox()->findText("Wholesale"));
    form.priceGroupBox()->setCurrentIndex(0);
    QTest::mouseClick(form.saveButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return form.result() == QDialog::Accepted; }, 5000)) << form.formErrorLabel()->text().toStdString();
    // isNull is true only for a key that is present with null; a missing key reads as undefined.
    // So spg_id and ends_at must be sent as null, while the targets of the other modes must not be
    // sent at all.
    const QJsonObject sent = lastBody("/discounts");
    EXPECT_EQ(sent.value("brand_id"), 2);
    EXPECT_TRUE(sent.value("spg_id").isNull());
    EXPECT_EQ(sent.value("starts_at"), "2026-12-20 00:00:00");
    EXPECT_TRUE(sent.value("ends_at").isNull());
    EXPECT_EQ(sent.value("priority"), 3);
    EXPECT_FALSE(sent.contains("category_id") || sent.contains("variation_ids"));
    // The request says spg_id but the table's column is spg, so this also proves that the null
    // arrived in the right place.
    EXPECT_TRUE(serverRow("SELECT 1 FROM discounts WHERE name = 'Brand week' AND brand_id = 2 AND spg IS NULL"));
}

TEST_F(DiscountScreensTest, FormKeepsEachModesChoiceAndSendsTheChosenOne)
{
    const DiscountProducts shirts = awaitTask(rules().getDiscountDetails(4));
    DiscountProducts both = shirts;
    // With both a brand and variations set, the form must open in the variations mode: the
    // variations take precedence.
    both.brandId = 2;
    DiscountFormScreenDesktop& form = openForm(both);
    EXPECT_EQ(form.windowTitle(), "Edit Discount");
    EXPECT_EQ(form.appliesTo(), DiscountAppliesTo::specificVariations);
    // The field shows 2.0 for the amount that the list writes as 2.00; the two have separate
    // formats.
    EXPECT_EQ(form.amountBox()->text(), "2.0");
    EXPECT_EQ(form.priceGroupBox()->currentText(), "Wholesale");
    ASSERT_EQ(form.selectedVariations().size(), 3u);

    // The same variation twice stays one chip; removed and picked again, it goes last.
    form.addVariation(SimpleProductVariation{2, QString("MH0002-1"), QString("Harbour T-Shirt - S")});
    EXPECT_EQ(form.selectedVariations().size(), 3u);
    form.removeVariation(2);
    form.addVariation(SimpleProductVariation{2, QString("MH0002-1"), QString("Harbour T-Shirt - S")});
    ASSERT_EQ(form.selectedVariations().size(), 3u);
    EXPECT_EQ(form.selectedVariations().back().id, 2);

    // The search answers from the server for the chosen location.
    QTest::keyClicks(form.variationChips()->searchBox(), "Croiss");
    ASSERT_TRUE(waitUntil([&] { return form.variationChips()->resultState() == "results"; }));
    // Takes the first hit. Picking it adds a fourth variation and empties the search box, ready
    // for the next search.
    form.variationChips()->pressResult(0);
    ASSERT_TRUE(waitUntil([&] { return form.selectedVariations().size() == 4u; }));
    EXPECT_EQ(form.variationChips()->searchBox()->text(), "");

    // Over to the category mode and back: the variations are still there.
    form.setAppliesTo(DiscountAppliesTo::category);
    // Chosen so that the form holds a category as well when it is saved; it must not turn up in
    // the request, because the mode is switched back first.
    form.categoryBox()->setCurrentIndex(form.categoryBox()->findText("Clothing"));
    form.setAppliesTo(DiscountAppliesTo::specificVariations);
    EXPECT_EQ(form.selectedVariations().size(), 4u);
    QTest::mouseClick(form.saveButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return form.result() == QDialog::Accepted; }, 5000)) << form.formErrorLabel()->text().toStdString();
    // An edit goes to the rule's own path, with its id 4, and not to the path for new rules.
    const QJsonObject sent = lastBody("/discounts/4");
    // Traced in order: 2, 3, 4 at first; removing 2 and adding it again gives 3, 4, 2; the search
    // result, 5, goes to the end.
    EXPECT_EQ(sent.value("variation_ids").toArray(), (QJsonArray{3, 4, 2, 5}));
    EXPECT_FALSE(sent.contains("brand_id") || sent.contains("category_id"));
    EXPECT_EQ(sent.value("spg_id"), 2);
}

// The wheel over a choice the user scrolls past moves the form, not the
// choice: the location, the type and the price group stay as they were.
TEST_F(DiscountScreensTest, TheWheelScrollsTheFormAndLeavesItsChoicesAlone)
{
    DiscountFormScreenDesktop& form = openForm(std::nullopt);
    // Small enough that the form must scroll. The check on maximum() guards this, since without a
    // range the wheel could move nothing and the test would prove nothing.
    form.resize(640, 420);
    // Lets the layout run, so the scroll bar has its range before it is read.
    QApplication::processEvents();
    QScrollBar* bar = form.findChild<QScrollArea*>()->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    for (QComboBox* box : {form.locationBox(), form.typeBox(), form.priceGroupBox()}) {
        const int chosen = box->currentIndex();
        const int scrolled = bar->value();
        // One notch downwards, sent straight to the box. A plain QComboBox would step to its next
        // entry on this event.
        QWheelEvent down(QPointF(5, 5), box->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -120), Qt::NoButton,
                         Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(box, &down);
        EXPECT_EQ(box->currentIndex(), chosen) << box->currentText().toStdString();
        // Not strictly greater, because the bar may already be at its end after an earlier box;
        // the check after the loop shows that it moved at all.
        EXPECT_GE(bar->value(), scrolled);
    }
    EXPECT_GT(bar->value(), 0);
    EXPECT_EQ(form.input().locationId, form.locationBox()->itemData(0).toInt());
}

TEST_F(DiscountScreensTest, FormShowsTheServersRefusalAndStaysOpen)
{
    DiscountFormScreenDesktop& form = openForm(std::nullopt);
    form.nameBox()->setText("Refused");
    form.amountBox()->setText("5");
    // The answer carries a general message and one for the name. The form must show the field's
    // text, not "Invalid.".
    script("POST", "/discounts", 422, R"({"message": "Invalid.", "errors": {"name": ["The name is taken."]}})");
    QTest::mouseClick(form.saveButton(), Qt::LeftButton);
    // isSubmitting is also false before a submission starts, so the visible error is needed to
    // tell that the answer has come.
    ASSERT_TRUE(waitUntil([&] { return !form.isSubmitting() && form.formErrorLabel()->isVisibleTo(&form); }));
    EXPECT_EQ(form.formErrorLabel()->text(), "Error submitting discount form: The name is taken.");
    EXPECT_NE(form.result(), QDialog::Accepted);
    // What was typed stays and saving is possible again, so the user can correct the name and
    // retry.
    EXPECT_EQ(form.nameBox()->text(), "Refused");
    EXPECT_TRUE(form.saveButton()->isEnabled());
}

// MORQUENT_SCREENSHOT_DIR=/tmp/shots build/tests/features/discounts/test_feature_discount_rules --gtest_filter=*Screenshots*
TEST_F(DiscountScreensTest, Screenshots)
{
    const QString out = qEnvironmentVariable("MORQUENT_SCREENSHOT_DIR");
    if (out.isEmpty())
        GTEST_SKIP() << "set MORQUENT_SCREENSHOT_DIR to render the screens";
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    AppFonts::load(); // the theme's style sheet and fonts
    const DiscountProducts shirts = awaitTask(rules().getDiscountDetails(4));
    for (const bool dark : {false, true}) {
        AppTheme::apply(*app, dark);
        for (const char* lang : {"en", "ar"}) {
            const QLocale locale = l10n::interfaceLocale(QString::fromLatin1(lang));
            // Set before the screens are built, since a new default does not change QLocale
            // objects that already exist.
            QLocale::setDefault(locale);
            QApplication::setLayoutDirection(locale.textDirection());
            // Gives names such as discounts_dark_ar.png, so the four rounds do not overwrite each
            // other.
            const QString suffix = QStringLiteral("%1_%2").arg(dark ? "dark" : "light", lang);
            DiscountListScreenDesktop& screen = openList();
            screen.resize(1366, 768);
            waitUntil([&] { return screen.rows().size() == 7u; });
            // A plain pause that keeps events running, so pending layout and painting can finish
            // before the picture is taken.
            waitUntil([] { return false; }, 300);
            screen.grab().save(QStringLiteral("%1/discounts_%2.png").arg(out, suffix));
            // Only the Arabic round can show texts that were left untranslated; the list of them
            // must be empty.
            if (QLatin1String(lang) == QLatin1String("ar")) {
                EXPECT_EQ(englishLeftIn(&screen), QStringList()) << suffix.toStdString();
            }
            DiscountFormScreenDesktop& add = openForm(std::nullopt, &screen);
            // Relies on the form setting a maximum width of its own: the default of a QWidget is
            // 16777215 pixels.
            add.resize(add.maximumWidth(), 740);
            add.setAppliesTo(DiscountAppliesTo::brand);
            // Saving without a name or a brand is refused, so the picture shows the form with its
            // error texts.
            QTest::mouseClick(add.saveButton(), Qt::LeftButton);
            waitUntil([] { return false; }, 300);
            add.grab().save(QStringLiteral("%1/discount_form_add_%2.png").arg(out, suffix));
            form_.reset();
            DiscountFormScreenDesktop& edit = openForm(shirts, &screen);
            edit.resize(edit.maximumWidth(), 740);
            waitUntil([] { return false; }, 300);
            edit.grab().save(QStringLiteral("%1/discount_form_edit_%2.png").arg(out, suffix));
            form_.reset(); // before its parent, the list, goes
        }
    }
    // Theme, default locale and layout direction belong to the whole process, so they are put back
    // for the tests that run after this one.
    AppTheme::apply(*app, false);
    QLocale::setDefault(QLocale(QLocale::English));
    QApplication::setLayoutDirection(Qt::LeftToRight);
}

} // namespace
