// The invoice settings against the sandbox server: the repository's pages, the
// layout form's multipart saves, the scheme dialog and the screen's tabs,
// paging, scheme actions and offline state, driven through their widgets.

#include "test_support/sandbox_fixture.h"

#include "core/l10n/interface_locale.h"

#include "core/list_table/local_list_table.h"
#include "core/theme/app_fonts.h"
#include "core/theme/app_theme.h"
#include "core/widgets/custom_text_form_box.h"
#include "features/invoice_layouts/providers/invoice_layout_providers.h"
#include "features/invoice_layouts/views/invoice_layout_form_screen.h"
#include "features/invoice_layouts/views/invoice_layouts_screen.h"
#include "features/invoice_layouts/views/invoice_scheme_dialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>

namespace {

// Fixture shared by the tests below. It owns at most one form and one screen, which the open
// helpers replace, and gives the screen scripted answers in place of its dialogs, noting what was
// asked in the two string lists. A test drives the widgets and then compares three things: what
// the widgets show, how many requests the sandbox server counted, and what its database rows hold.
class InvoiceSettingsTest : public SandboxTest
{
protected:
    // GoogleTest builds the fixture before it calls SetUp(), so the flags are in place by the time
    // the base class starts up.
    InvoiceSettingsTest()
    {
        setup_.signIn = true;
        setup_.testOwnsSession = true; // the offline read cache keeps copies for user "1"
    }

    void SetUp() override
    {
        SandboxTest::SetUp();
        // Tests begin connected. The offline test takes the connection away itself and waits for
        // the screen to notice.
        setConnected(true);
    }
    // The form and the screen were built on container(), so they are destroyed before the base
    // class is torn down.
    void TearDown() override
    {
        form_.reset();
        screen_.reset();
        SandboxTest::TearDown();
    }

    InvoiceLayoutRepository& repository() { return container().read(invoiceLayoutRepositoryProvider); }

    // Fetches the full list and returns the first match. A missing name throws, which GoogleTest
    // reports as a failure of the test that asked for it.
    InvoiceLayout layoutNamed(const QString& name)
    {
        for (const InvoiceLayout& l : awaitTask(repository().getAllLayouts()))
            if (l.name == name)
                return l;
        throw std::runtime_error("no such layout");
    }

    // The fields the server keeps for a layout, as they were sent.
    QJsonObject storedFields(int id)
    {
        // An id without a row and text that is not a JSON object both give an empty object, so a
        // later value() is undefined and the comparison fails instead of crashing.
        const auto row = serverRow("SELECT fields_json FROM invoice_layouts WHERE id = ?", {static_cast<long long>(id)});
        return row ? QJsonDocument::fromJson(row->value("fields_json").toString().toUtf8()).object() : QJsonObject();
    }

    // Writes straight into the server's database, so the request counts stay untouched. Numbers
    // are padded to two digits: 7 becomes "Extra 07", which sorts before "Extra 10" as text. That
    // holds up to 99.
    void addLayouts(int count)
    {
        for (int i = 1; i <= count; ++i)
            server().database().exec("INSERT INTO invoice_layouts (business_id, fields_json) VALUES (1, ?)",
                                     {QStringLiteral(R"({"name": "Extra %1", "design": "classic"})")
                                          .arg(i, 2, 10, QLatin1Char('0'))
                                          .toStdString()});
    }

    // Opens a form for `layout`, or an empty one for nullopt, and waits until the designs are
    // loaded. A second call destroys the first form, so an earlier reference must not be used
    // after it. The check is an EXPECT because ASSERT cannot be used in a function that returns a
    // value.
    InvoiceLayoutFormScreen& openForm(std::optional<InvoiceLayout> layout)
    {
        form_ = std::make_unique<InvoiceLayoutFormScreen>(container(), std::move(layout));
        form_->show();
        EXPECT_TRUE(waitUntil([&] { return form_->designStateText() == "ready"; }));
        return *form_;
    }

    // Relies on the click having started the save before it returns, since the wait ends as soon
    // as isSubmitting() is false. A failed save ends it too, so the caller has to check result().
    // A timeout leaves this helper only, not the test.
    void saveAndWait(InvoiceLayoutFormScreen& form)
    {
        QTest::mouseClick(form.saveButton(), Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return !form.isSubmitting(); }));
    }

    // Shows the screen with its scheme dialog, layout form and confirmation replaced by functions
    // that note the request and answer at once. They are set before show(), so no click can reach
    // the real ones.
    InvoiceLayoutsScreen& openScreen()
    {
        screen_ = std::make_unique<InvoiceLayoutsScreen>(container());
        screen_->resize(1500, 800);
        screen_->setOpenSchemeDialog([this](QWidget*, std::optional<QJsonObject> scheme) -> QCoro::Task<std::optional<QJsonObject>> {
            dialogOpenedFor_ << (scheme ? invoice_scheme::cellText(*scheme, "name") : QStringLiteral("<new>"));
            // Read when the dialog is asked for, not when the screen is opened, so a test can
            // change schemeAnswer_ in between. An empty answer plays a dialog closed without
            // saving.
            std::optional<QJsonObject> answer = schemeAnswer_;
            co_return answer;
        });
        screen_->setOpenLayoutForm([this](QWidget*, std::optional<InvoiceLayout> layout) -> QCoro::Task<bool> {
            dialogOpenedFor_ << (layout ? layout->name : QStringLiteral("<new layout>"));
            // The answer is false whichever layout was asked for; the tests look at the recorded
            // name alone.
            co_return false;
        });
        screen_->setConfirm([this](QWidget*, QString title, QString content) -> QCoro::Task<bool> {
            // Title and text are joined so that one comparison covers both.
            confirmations_ << title + " | " + content;
            co_return confirmAnswer_;
        });
        screen_->show();
        // Both lists are waited for, although one tab is on show, so that a test can switch tabs
        // or read either table without waiting again.
        EXPECT_TRUE(waitUntil([&] { return screen_->tabState(0) == "table" && screen_->tabState(1) == "table"; }));
        return *screen_;
    }

    // Reads the model behind the view, which holds the page on show and not the whole list: with
    // 33 layouts at 25 a page it returns 25 texts, then 8. The number of all rows comes from
    // rows() on the table.
    template <class Row>
    static QStringList column(LocalListTable<Row>* table, int c)
    {
        QStringList out;
        QAbstractItemModel* model = table->table()->view()->model();
        for (int r = 0; r < model->rowCount(); ++r)
            out << model->index(r, c).data().toString();
        return out;
    }

    // The widgets of that name on show; cells of replaced rows are gone first.
    template <class W>
    static int count(QWidget* in, const char* name)
    {
        // A widget given to deleteLater() stays among its parent's children until this event is
        // delivered. Without the flush the buttons of a rebuilt table could be counted along with
        // those they replaced.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return int(in->findChildren<W*>(QString::fromLatin1(name)).size());
    }
    // First in the order of findChildren(), or null if there is none. Callers that click the
    // result directly depend on the button being there.
    template <class W>
    static W* first(QWidget* in, const char* name)
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const QList<W*> all = in->findChildren<W*>(QString::fromLatin1(name));
        return all.isEmpty() ? nullptr : all.first();
    }

    // A double click on a row, as a user opens it.
    static void openRow(QTableView* view, int row)
    {
        // Lets pending layout work finish, so that the rectangle asked for next is where the row
        // really lies.
        QApplication::processEvents();
        // visualRect() is in the coordinates of the viewport, which is also the widget that takes
        // an item view's mouse events, so both clicks go there and not to the view.
        const QPoint at = view->visualRect(view->model()->index(row, 0)).center();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at); // QTest needs the press first
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
    }

    // A running total since the server started counting. Tests keep an earlier value and compare
    // it, to show that a step sent nothing.
    int schemeActions() { return server().stats().requestCount("/invoice-schemes-action", "POST"); }

    std::unique_ptr<InvoiceLayoutFormScreen> form_;
    std::unique_ptr<InvoiceLayoutsScreen> screen_;
    // Names in the order they were asked for, from the scheme dialog and the layout form alike.
    // "<new>" and "<new layout>" mark a request without a record.
    QStringList dialogOpenedFor_;
    QStringList confirmations_;
    std::optional<QJsonObject> schemeAnswer_;
    bool confirmAnswer_ = true;
};

TEST_F(InvoiceSettingsTest, EveryPageOfLayoutsIsReadInOrder)
{
    addLayouts(21); // 3 seeded + 21 = 24 layouts: pages of 10
    const QList<InvoiceLayout> all = awaitTask(repository().getAllLayouts());
    // Ten, ten and four layouts: the third page is the last, and the count of three requests below
    // shows that no fourth one is made to find the end.
    ASSERT_EQ(all.size(), 24);
    EXPECT_EQ(all.first().name, "Default");
    // Index 3 follows the three seeded layouts: the repository keeps the server's order, while the
    // screen sorts by name.
    EXPECT_EQ(all.at(3).name, "Extra 01");
    EXPECT_EQ(all.last().name, "Extra 21");
    EXPECT_EQ(server().stats().requestCount("/invoice-layouts", "GET"), 3);
    EXPECT_EQ(lastRecord("/invoice-layouts")->query, "page=3");

    // A failed page fails the whole list.
    server().faults().add(sandbox::FaultRule::fail(500, 1, "/invoice-layouts").onlyFor("GET"));
    EXPECT_THROW(awaitTask(repository().getAllLayouts()), AppException);
}

// Editing one field through the form keeps every other field the server had:
// the colour, the flags and the labels the layout model does not carry included.
TEST_F(InvoiceSettingsTest, EditingOneFieldKeepsEveryOtherFieldOnTheServer)
{
    const InvoiceLayout layout = layoutNamed("Detailed A4");
    const QJsonObject before = storedFields(layout.id);
    // Checks the test data first. Without a colour and a ticked flag in the stored fields, the
    // comparison after the save would say little about keeping them.
    ASSERT_EQ(before.value("highlight_color"), "#7a1f5c");
    ASSERT_EQ(before.value("show_reward_point"), "true");
    InvoiceLayoutFormScreen& form = openForm(layout);
    EXPECT_EQ(form.designBox()->currentText(), "Detailed");
    EXPECT_TRUE(form.flagBox("show_tax_1")->isChecked());

    QLineEdit* name = form.nameBox()->lineEdit();
    // The whole name is selected, so the typing replaces it instead of adding to it.
    name->selectAll();
    QTest::keyClicks(name, "Detailed A4 (new)");
    saveAndWait(form);
    ASSERT_EQ(form.result(), QDialog::Accepted) << form.lastError().toStdString();

    const QJsonObject after = storedFields(layout.id);
    EXPECT_EQ(after.value("name"), "Detailed A4 (new)");
    // Goes through the fields as they were before the save, so a field that was lost or altered
    // fails by name. Fields that the save added are not looked at here.
    for (auto it = before.begin(); it != before.end(); ++it) {
        if (it.key() != "name") {
            EXPECT_EQ(after.value(it.key()), it.value()) << it.key().toStdString();
        }
    }
    EXPECT_EQ(after.value("show_landmark"), "false"); // a flag the server never had goes as false
    // The logo address has a column of its own outside fields_json, so the loop above does not
    // cover it. The form sent no new picture and the old address must still be there.
    const auto row = serverRow("SELECT logo_url FROM invoice_layouts WHERE id = ?", {static_cast<long long>(layout.id)});
    EXPECT_EQ(row->value("logo_url"), "/uploads/invoice_logos/logo.png");
    ASSERT_TRUE(form.savedLayout());
    // The layout the form hands back has to carry the same colour and labels as the server, since
    // a caller reads it instead of fetching again.
    EXPECT_EQ(form.savedLayout()->highlightColor, "#7a1f5c");
    EXPECT_EQ(form.savedLayout()->moreLabels.value("cnHeading"), "Credit Note");
}

TEST_F(InvoiceSettingsTest, ANameOfBlanksIsRefusedWithTheFieldsMessage)
{
    InvoiceLayoutFormScreen& form = openForm(std::nullopt);
    EXPECT_EQ(form.designBox()->currentText(), "Classic"); // a new layout takes the first design
    QTest::keyClicks(form.nameBox()->lineEdit(), "   ");
    // A plain click instead of saveAndWait(): the check of the fields refuses the form at once,
    // and the count of zero POSTs below shows that nothing was sent.
    QTest::mouseClick(form.saveButton(), Qt::LeftButton);
    EXPECT_EQ(form.nameBox()->errorText(), "This field is required");
    EXPECT_EQ(form.lastError(), "Please correct the errors in the form.");
    EXPECT_NE(form.result(), QDialog::Accepted);
    EXPECT_EQ(server().stats().requestCount("/invoice-layouts", "POST"), 0);

    // The test does not clear the three blanks first. The stored name is "Counter" all the same,
    // so the ends are trimmed before the name is sent.
    QTest::keyClicks(form.nameBox()->lineEdit(), "Counter");
    saveAndWait(form);
    ASSERT_EQ(form.result(), QDialog::Accepted);
    const QJsonObject stored = storedFields(form.savedLayout()->id);
    EXPECT_EQ(stored.value("name"), "Counter");
    EXPECT_EQ(stored.value("design"), "classic");
    // The test never touched the colour: this is the one a new layout starts with, and it is sent
    // like a chosen one.
    EXPECT_EQ(stored.value("highlight_color"), "#0078d4");
}

TEST_F(InvoiceSettingsTest, ImagesAreRemovedAndUploaded)
{
    // Removes its folder when it goes out of scope, so it has to outlive the save that reads
    // head.png.
    QTemporaryDir files;
    const QString head = files.filePath("head.png");
    QFile file(head);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Three bytes of text and no real picture. The test checks names and addresses, not how the
    // image looks.
    file.write("PNG");
    file.close();

    InvoiceLayoutFormScreen& form = openForm(layoutNamed("Default"));
    // Opens the folded sections. A checked header is one already open and a click would fold it
    // again, so those are passed over. Fields in a folded section would not count as visible in
    // the checks below.
    for (QToolButton* header : form.sectionHeaders())
        if (!header->isChecked())
            QTest::mouseClick(header, Qt::LeftButton);
    InvoiceLayoutImageField* logo = form.logoField();
    EXPECT_EQ(logo->shownName(), "logo.png");
    // isVisibleTo(&form) asks whether the button would show within the form, whatever the state of
    // the window itself.
    ASSERT_TRUE(logo->deleteButton()->isVisibleTo(&form));
    QTest::mouseClick(logo->deleteButton(), Qt::LeftButton);
    EXPECT_EQ(logo->shownName(), "No file selected");
    EXPECT_FALSE(logo->deleteButton()->isVisibleTo(&form));

    // Unticking "Show Logo" hides the field; the letterhead field stays.
    form.flagBox("show_logo")->click();
    // Hiding the field does not undo the removal: the save below still empties the logo's column.
    EXPECT_FALSE(logo->isVisibleTo(&form));
    EXPECT_TRUE(form.letterHeadField()->isVisibleTo(&form));

    form.setPickImage([&](QWidget*) { return QString(); }); // cancelled: nothing changes
    QTest::mouseClick(form.letterHeadField()->browseButton(), Qt::LeftButton);
    EXPECT_EQ(form.letterHeadField()->shownName(), "No file selected");
    form.setPickImage([&](QWidget*) { return head; });
    QTest::mouseClick(form.letterHeadField()->browseButton(), Qt::LeftButton);
    EXPECT_EQ(form.letterHeadField()->shownName(), "head.png");
    saveAndWait(form);
    ASSERT_EQ(form.result(), QDialog::Accepted) << form.lastError().toStdString();

    const auto row = serverRow("SELECT logo_url, letter_head_url FROM invoice_layouts WHERE id = ?",
                               {static_cast<long long>(form.savedLayout()->id)});
    // The removed logo is stored as empty text, and the saved layout below reports it as having no
    // logo address at all.
    EXPECT_EQ(row->value("logo_url"), "");
    EXPECT_EQ(row->value("letter_head_url"), "/uploads/invoice_letter_heads/head.png");
    EXPECT_FALSE(form.savedLayout()->logoUrl);
    EXPECT_FALSE(form.savedLayout()->showLogo);
}

TEST_F(InvoiceSettingsTest, AFailedSaveKeepsTheFormAsTheUserLeftIt)
{
    InvoiceLayoutFormScreen& form = openForm(layoutNamed("Receipt 80 mm"));
    for (QToolButton* header : form.sectionHeaders())
        if (!header->isChecked())
            QTest::mouseClick(header, Qt::LeftButton);
    QLineEdit* heading = form.labelBox("cn_heading")->lineEdit();
    heading->setFocus();
    // Puts the cursor at the end with nothing selected, so that "Credit Note" becomes "Credit Note
    // Refund".
    heading->end(false);
    QTest::keyClicks(heading, " Refund");
    server().faults().add(sandbox::FaultRule::fail(500, 1, "/invoice-layouts").onlyFor("POST"));
    // The fault is limited to POST because the list is read with GET under the same path. This
    // save therefore reaches the server and fails there, not in the form's own checks.
    saveAndWait(form);
    EXPECT_NE(form.result(), QDialog::Accepted);
    EXPECT_FALSE(form.lastError().isEmpty());
    EXPECT_TRUE(form.saveButton()->isEnabled());
    EXPECT_EQ(form.labelBox("cn_heading")->text(), "Credit Note Refund");

    // Saved again without typing anything: the kept text alone has to be enough for the second
    // attempt, which the fault no longer touches.
    saveAndWait(form);
    ASSERT_EQ(form.result(), QDialog::Accepted) << form.lastError().toStdString();
    EXPECT_EQ(storedFields(form.savedLayout()->id).value("cn_heading"), "Credit Note Refund");
}

TEST_F(InvoiceSettingsTest, ADesignTheServerNoLongerOffersStaysSelected)
{
    // Read for its id alone. The form below gets a fresh copy, since this one still carries the
    // design from before the update.
    const InvoiceLayout layout = layoutNamed("Receipt 80 mm");
    server().database().exec("UPDATE invoice_layouts SET fields_json = json_set(fields_json, '$.design', 'retro') WHERE id = ?",
                             {static_cast<long long>(layout.id)});
    InvoiceLayoutFormScreen& form = openForm(layoutNamed("Receipt 80 mm"));
    // The label grid has to be on show for the width checks below: Qt holds back the resize event
    // of a hidden widget until it appears.
    for (QToolButton* header : form.sectionHeaders())
        if (!header->isChecked())
            QTest::mouseClick(header, Qt::LeftButton);
    QComboBox* designs = form.designBox();
    // The five designs the server offers and, behind them, the one this layout has. Were it not
    // added, the box would have no entry for "retro" and a save could change the design unasked.
    EXPECT_EQ(designs->count(), 6);
    EXPECT_EQ(designs->itemText(designs->count() - 1), "retro");
    EXPECT_EQ(designs->currentIndex(), designs->count() - 1);

    // The label grid has three columns when wide, two when narrow.
    form.labelGrid()->resize(820, 400);
    // 820 gives three columns and 800 gives two, so the change lies between these widths.
    EXPECT_EQ(form.labelGrid()->columnCount(), 3);
    form.labelGrid()->resize(800, 400);
    EXPECT_EQ(form.labelGrid()->columnCount(), 2);
}

TEST_F(InvoiceSettingsTest, WithoutTheDesignsTheRestOfTheFormStillSaves)
{
    server().faults().add(sandbox::FaultRule::fail(500, 1, "/invoice-layouts/designs"));
    // openForm() is of no use here, as it waits for "ready" and the designs request fails.
    form_ = std::make_unique<InvoiceLayoutFormScreen>(container(), std::nullopt);
    form_->show();
    ASSERT_TRUE(waitUntil([&] { return form_->designStateText().startsWith("error: "); }));
    // The first "error: " belongs to the state text, the second "Error: " to the message inside
    // it.
    EXPECT_TRUE(form_->designStateText().startsWith("error: Error: ")) << form_->designStateText().toStdString();
    QTest::keyClicks(form_->nameBox()->lineEdit(), "No design");
    saveAndWait(*form_);
    ASSERT_EQ(form_->result(), QDialog::Accepted) << form_->lastError().toStdString();
    // The design is sent as empty text and not left out: a missing key would be undefined and
    // would not equal "".
    EXPECT_EQ(storedFields(form_->savedLayout()->id).value("design"), "");
}

TEST_F(InvoiceSettingsTest, SchemeDialogPreviewsAndSavesWhatWasTyped)
{
    InvoiceSchemeDialog dialog(std::nullopt);
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), "Add invoice scheme");
    // An untouched dialog starts at number 1 with four digits and no prefix.
    EXPECT_EQ(dialog.previewLabel()->text(), "Preview: 0001");
    QTest::keyClicks(dialog.prefixEdit(), "SHOP");
    QTest::keyClick(dialog.formatBox(), Qt::Key_Down); // "YEAR/XXXX"
    // Clears the way for 42: without the selection the digits would be added to the number already
    // there.
    dialog.startEdit()->selectAll();
    QTest::keyClicks(dialog.startEdit(), "42");
    QTest::keyClick(dialog.digitsBox(), Qt::Key_Down); // 4 -> 5
    const QString year = QString::number(QDate::currentDate().year());
    // Prefix, current year, a dash, then 42 filled up with zeros to five digits: "00042".
    EXPECT_EQ(dialog.previewLabel()->text(), "Preview: SHOP" + year + "-00042");

    QTest::keyClicks(dialog.nameEdit(), "   ");
    QTest::mouseClick(dialog.saveButton(), Qt::LeftButton);
    // A name of blanks gives no result and leaves the dialog open, so the same dialog can be put
    // right and saved below.
    EXPECT_FALSE(dialog.schemeResult());
    EXPECT_TRUE(dialog.isVisible());

    QTest::keyClicks(dialog.nameEdit(), "Shop ");
    QTest::mouseClick(dialog.saveButton(), Qt::LeftButton);
    ASSERT_TRUE(dialog.schemeResult());
    // The whole object is compared, so it also shows what is absent: no is_default while the box
    // is unticked, and no id for a new scheme. The name was typed as three blanks and "Shop " and
    // arrives trimmed.
    EXPECT_EQ(*dialog.schemeResult(),
              (QJsonObject{{"name", "Shop"}, {"scheme_type", "year"}, {"prefix", "SHOP"}, {"start_number", 42}, {"total_digits", 5}}));

    // An unknown type is kept and sent back; a ticked default is sent as 1.
    InvoiceSchemeDialog edit(QJsonObject{{"id", 4}, {"name", "Odd"}, {"scheme_type", "custom"}, {"prefix", "O"},
                                         {"start_number", 123456}, {"total_digits", 3}});
    edit.show();
    EXPECT_EQ(edit.windowTitle(), "Edit invoice scheme");
    // "custom" is not among the formats, so no entry is selected. The dialog must keep the type
    // itself, as the box has nothing to give back.
    EXPECT_EQ(edit.formatBox()->currentIndex(), -1);
    // 123456 is longer than the three digits asked for. Digits are a minimum: the number is filled
    // up when short and never cut.
    EXPECT_EQ(edit.previewLabel()->text(), "Preview: O123456");
    // Clicks near the left edge, where the tick mark is. A check box reacts on its mark and text,
    // so the middle of a wide box could miss both.
    QTest::mouseClick(edit.defaultBox(), Qt::LeftButton, {}, QPoint(4, edit.defaultBox()->height() / 2));
    QTest::mouseClick(edit.saveButton(), Qt::LeftButton);
    ASSERT_TRUE(edit.schemeResult());
    EXPECT_EQ(edit.schemeResult()->value("scheme_type"), "custom");
    EXPECT_EQ(edit.schemeResult()->value("is_default"), 1);
}

TEST_F(InvoiceSettingsTest, ScreenOpensOnSchemesAndSwitchesTabs)
{
    InvoiceLayoutsScreen& screen = openScreen();
    EXPECT_EQ(screen.currentTab(), 0);
    EXPECT_EQ(screen.addButton()->text(), "Add invoice scheme");
    const QString year = QString::number(QDate::currentDate().year());
    // Sorted by name, as every local list starts.
    EXPECT_EQ(column(screen.schemesTable(), 0), (QStringList{"Default (Default)", "Wholesale", "Yearly"}));
    // A scheme of the year type shows its prefix with the current year behind it, "Y" and the year
    // here, so the expected text is built from today's date.
    EXPECT_EQ(column(screen.schemesTable(), 1), (QStringList{"INV", "WS-", "Y" + year}));
    EXPECT_EQ(column(screen.schemesTable(), 2), (QStringList{"sequential", "sequential", "sequential"}));
    EXPECT_EQ(column(screen.schemesTable(), 6), (QStringList{"INV0013", "WS-000001", "Y" + year + "-00103"}));
    // The default scheme can be edited but neither made default nor deleted.
    EXPECT_EQ(count<QPushButton>(screen.schemesTable(), "setDefaultAction"), 2);
    EXPECT_EQ(count<QPushButton>(screen.schemesTable(), "deleteAction"), 2);
    EXPECT_EQ(count<QPushButton>(screen.schemesTable(), "editAction"), 3);

    // Clicking the selected tab must leave the screen as it is, which the unchanged index shows.
    QTest::mouseClick(screen.schemesTabButton(), Qt::LeftButton); // the selected tab's button does nothing
    EXPECT_EQ(screen.currentTab(), 0);
    QTest::mouseClick(screen.layoutsTabButton(), Qt::LeftButton);
    EXPECT_EQ(screen.currentTab(), 1);
    EXPECT_EQ(screen.addButton()->text(), "Add New Layout");
    EXPECT_EQ(column(screen.layoutsTable(), 0), (QStringList{"Default (Default)", "Detailed A4", "Receipt 80 mm"}));
    EXPECT_EQ(column(screen.layoutsTable(), 1), (QStringList{"classic", "detailed", "slim"}));
    EXPECT_EQ(column(screen.layoutsTable(), 2), (QStringList{"Invoice", "Tax Invoice", "Receipt"}));
    EXPECT_EQ(count<QPushButton>(screen.layoutsTable(), "editAction"), 3);
    EXPECT_EQ(count<QPushButton>(screen.layoutsTable(), "deleteAction"), 0);
    QTest::mouseClick(screen.addButton(), Qt::LeftButton);
    first<QPushButton>(screen.layoutsTable(), "editAction")->click();
    // The requests in the order of the two clicks. The name is the layout's own, without the
    // "(Default)" that the table adds for display.
    EXPECT_EQ(dialogOpenedFor_, (QStringList{"<new layout>", "Default"}));
}

TEST_F(InvoiceSettingsTest, ScreenPagesThroughEveryLayout)
{
    addLayouts(30);
    InvoiceLayoutsScreen& screen = openScreen();
    QTest::mouseClick(screen.layoutsTabButton(), Qt::LeftButton);
    LocalListTable<InvoiceLayout>* table = screen.layoutsTable();
    table->setPerPage(25);
    // 30 added and 3 seeded layouts. rows() covers all pages, while column() below sees one.
    EXPECT_EQ(table->rows().size(), 33u);
    EXPECT_EQ(table->pageCount(), 2);
    EXPECT_EQ(column(table, 0).size(), 25);
    QTest::mouseClick(table->nextButton(), Qt::LeftButton);
    EXPECT_EQ(table->currentPage(), 2);
    // By name the first page holds Default, Detailed A4 and Extra 01 to 23, which makes 25. Extra
    // 24 to 30 and the receipt are the eight left for page two.
    EXPECT_EQ(column(table, 0), (QStringList{"Extra 24", "Extra 25", "Extra 26", "Extra 27", "Extra 28", "Extra 29",
                                             "Extra 30", "Receipt 80 mm"}));
    // Typed while page two is open. One match leaves a single page, so the table has to leave page
    // two for the row to be seen.
    QTest::keyClicks(table->searchBox(), "Receipt");
    EXPECT_EQ(column(table, 0), QStringList{"Receipt 80 mm"});
}

TEST_F(InvoiceSettingsTest, OfflineTheScreenOnlyShowsAndRefreshes)
{
    InvoiceLayoutsScreen& screen = openScreen();
    // Makes sure there are edit buttons to lose; otherwise the zero counted offline would prove
    // nothing.
    ASSERT_EQ(count<QPushButton>(screen.schemesTable(), "editAction"), 3);
    setConnected(false);
    ASSERT_TRUE(waitUntil([&] { return !screen.isOnline(); }));
    EXPECT_FALSE(screen.addButton()->isVisible());
    EXPECT_TRUE(screen.refreshButton()->isVisible());
    // Counted over the whole screen, so the layouts tab is covered along with the schemes.
    EXPECT_EQ(count<QPushButton>(&screen, "editAction"), 0);
    EXPECT_EQ(count<QPushButton>(&screen, "setDefaultAction"), 0);
    QTableView* view = screen.schemesTable()->table()->view();
    // The buttons are gone, but a row can still be double-clicked: that way must be closed as
    // well.
    openRow(view, 0);
    EXPECT_TRUE(dialogOpenedFor_.isEmpty());

    // A refresh while offline shows the copies saved at the last successful calls.
    const int before = server().stats().requestCount("/invoice-schemes-list", "GET");
    QTest::mouseClick(screen.refreshButton(), Qt::LeftButton);
    // The tab states alone could still be those from before the click, so the providers are also
    // asked whether they hold data.
    ASSERT_TRUE(waitUntil([&] {
        return screen.tabState(0) == "table" && screen.tabState(1) == "table"
               && container().read(invoiceSchemesProvider).state().isData()
               && container().read(invoiceLayoutsProvider).state().isData();
    }));
    EXPECT_EQ(column(screen.schemesTable(), 0).size(), 3);
    // The rows came from the saved copies: no list request reached the server.
    EXPECT_EQ(server().stats().requestCount("/invoice-schemes-list", "GET"), before);

    setConnected(true);
    ASSERT_TRUE(waitUntil([&] { return screen.isOnline(); }));
    EXPECT_TRUE(screen.addButton()->isVisible());
    EXPECT_EQ(count<QPushButton>(screen.schemesTable(), "editAction"), 3);
    // The same view as before the connection was lost. Row 1 in name order is "Wholesale", and a
    // list with just that name also shows that the double click made offline was not carried out
    // late.
    openRow(view, 1);
    EXPECT_EQ(dialogOpenedFor_, QStringList{"Wholesale"});
}

TEST_F(InvoiceSettingsTest, SchemeActionsGoToTheServerAndReportItsAnswer)
{
    InvoiceLayoutsScreen& screen = openScreen();
    schemeAnswer_ = QJsonObject{{"name", "Retail"}, {"scheme_type", "blank"}, {"prefix", "R"}, {"start_number", 1}, {"total_digits", 4}};
    QTest::mouseClick(screen.addButton(), Qt::LeftButton);
    // The click only starts the action, so the wait is for the fourth row, which appears once the
    // server has answered and the list is read again.
    ASSERT_TRUE(waitUntil([&] { return column(screen.schemesTable(), 0).size() == 4; }));
    EXPECT_EQ(screen.lastNotice(), "Done: Invoice scheme added");
    EXPECT_NE(lastRecord("/invoice-schemes-action")->body.find("\"action\":\"create\""), std::string::npos);
    EXPECT_EQ(column(screen.schemesTable(), 0), (QStringList{"Default (Default)", "Retail", "Wholesale", "Yearly"}));

    // Closing the dialog without saving sends nothing; cancelling a delete neither.
    schemeAnswer_.reset();
    // Taken after the create, so the comparison further down covers just the abandoned edit and
    // the cancelled delete.
    const int sent = schemeActions();
    awaitTask(screen.editScheme(QJsonObject{{"id", 2}, {"name", "Yearly"}}));
    confirmAnswer_ = false;
    // The default scheme has no delete button, so the first one belongs to "Retail", as the
    // confirmation text below shows.
    first<QPushButton>(screen.schemesTable(), "deleteAction")->click();
    ASSERT_TRUE(waitUntil([&] { return confirmations_.size() == 1; }));
    EXPECT_EQ(confirmations_.first(), "Delete invoice scheme | Delete the invoice scheme \"Retail\"?");
    EXPECT_EQ(schemeActions(), sent);

    // A refusal on the merits is "Not saved" with the server's reason.
    confirmAnswer_ = true;
    // Calls the action directly, because the row of the default scheme offers no button for it.
    // The refusal then comes from the server.
    awaitTask(screen.deleteScheme(QJsonObject{{"id", 1}, {"name", "Default"}}));
    EXPECT_EQ(screen.lastNotice(), "Not saved: The default invoice scheme cannot be deleted");

    first<QPushButton>(screen.schemesTable(), "setDefaultAction")->click();
    // Position 1 in name order. The mark moves with the default while the row stays in its place.
    ASSERT_TRUE(waitUntil([&] { return column(screen.schemesTable(), 0).value(1) == "Retail (Default)"; }));
    EXPECT_EQ(screen.lastNotice(), "Done: Default invoice scheme changed");

    // An unreadable answer is not "Done"; the server did change it, and the lists show what it holds.
    server().faults().add(sandbox::FaultRule::malformed(1, "/invoice-schemes-action"));
    // Scheme 1 is "Default", so the change can be told from the "Retail (Default)" state before
    // it.
    awaitTask(screen.setDefaultScheme(QJsonObject{{"id", 1}}));
    EXPECT_EQ(screen.lastNotice(), "Not saved: The server's answer could not be read.");
    ASSERT_TRUE(waitUntil([&] { return column(screen.schemesTable(), 0).value(0) == "Default (Default)"; }));

    // A failed request says why.
    server().faults().add(sandbox::FaultRule::fail(500, 1, "/invoice-schemes-action"));
    awaitTask(screen.setDefaultScheme(QJsonObject{{"id", 2}}));
    EXPECT_TRUE(screen.lastNotice().startsWith("Not saved: ")) << screen.lastNotice().toStdString();
    // The line above accepts the bare prefix; this one asks for a reason behind it.
    EXPECT_NE(screen.lastNotice(), "Not saved: ");
    // Scheme 2 did not become the default: after the failed request the mark is still on
    // "Default".
    EXPECT_EQ(column(screen.schemesTable(), 0).value(0), "Default (Default)");
}

TEST_F(InvoiceSettingsTest, AFailedLoadShowsTheErrorPanelWithRetry)
{
    server().faults().add(sandbox::FaultRule::fail(500, 1, "/invoice-schemes-list"));
    // Built by hand because openScreen() waits for two tables. The two tabs load separately, so
    // one shows its error while the other has its list.
    screen_ = std::make_unique<InvoiceLayoutsScreen>(container());
    screen_->show();
    ASSERT_TRUE(waitUntil([&] { return screen_->tabState(0) == "error" && screen_->tabState(1) == "table"; }));
    EXPECT_FALSE(screen_->tabErrorText(0).isEmpty());
    QPushButton* retry = nullptr;
    // findChildren() also returns buttons that are not on show, hence the check for visibility.
    for (QPushButton* b : screen_->findChildren<QPushButton*>())
        if (b->text() == "Retry" && b->isVisible())
            retry = b;
    ASSERT_TRUE(retry);
    QTest::mouseClick(retry, Qt::LeftButton);
    // The fault is used up by the first load, so Retry brings the table.
    ASSERT_TRUE(waitUntil([&] { return screen_->tabState(0) == "table"; }));
}

// Renders the screen, the form and the scheme dialog to PNG for a look by eye:
// MORQUENT_SCREENSHOT_DIR=/tmp/shots-layouts ./test_feature_invoice_layouts --gtest_filter=*Screenshots*
TEST_F(InvoiceSettingsTest, Screenshots)
{
    const QString out = qEnvironmentVariable("MORQUENT_SCREENSHOT_DIR");
    // Without the folder the test is skipped, so an ordinary run writes no pictures.
    if (out.isEmpty())
        GTEST_SKIP() << "set MORQUENT_SCREENSHOT_DIR to render the screens";
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    AppFonts::load();
    const InvoiceLayout detailed = layoutNamed("Detailed A4");
    for (const bool dark : {false, true}) {
        AppTheme::apply(*app, dark);
        for (const char* lang : {"en", "ar"}) {
            const QLocale locale = l10n::interfaceLocale(QString::fromLatin1(lang));
            const QString tag = QStringLiteral("%1_%2").arg(dark ? "dark" : "light", lang);
            // The default locale is process-wide and is set before the widgets are built, so texts
            // made during construction can follow it too.
            QLocale::setDefault(locale);
            openScreen();
            screen_->setLocale(locale);
            screen_->setLayoutDirection(locale.textDirection());
            // The condition is never true: this simply runs the event loop for 200 ms, so that
            // layout and painting are done before the picture is taken.
            waitUntil([] { return false; }, 200);
            screen_->grab().save(QStringLiteral("%1/invoice_settings_schemes_%2.png").arg(out, tag));
            screen_->selectTab(1);
            waitUntil([] { return false; }, 200);
            screen_->grab().save(QStringLiteral("%1/invoice_settings_layouts_%2.png").arg(out, tag));

            form_ = std::make_unique<InvoiceLayoutFormScreen>(container(), detailed);
            form_->setLocale(locale);
            form_->setLayoutDirection(locale.textDirection());
            form_->show();
            waitUntil([&] { return form_->designStateText() == "ready"; });
            waitUntil([] { return false; }, 200);
            form_->grab().save(QStringLiteral("%1/invoice_layout_form_%2.png").arg(out, tag));
            for (QToolButton* header : form_->sectionHeaders())
                if (!header->isChecked())
                    header->click();
            waitUntil([] { return false; }, 200);
            form_->grab().save(QStringLiteral("%1/invoice_layout_form_open_%2.png").arg(out, tag));
            // Freed before the next round, which starts with another theme or language.
            form_.reset();

            InvoiceSchemeDialog dialog(QJsonObject{{"id", 2}, {"name", "Yearly"}, {"scheme_type", "year"}, {"prefix", "Y"},
                                                   {"start_number", 100}, {"total_digits", 5}});
            dialog.setLocale(locale);
            dialog.setLayoutDirection(locale.textDirection());
            dialog.show();
            waitUntil([] { return false; }, 150);
            dialog.grab().save(QStringLiteral("%1/invoice_scheme_dialog_%2.png").arg(out, tag));
        }
    }
    // Locale and theme belong to the whole process. Left as they are, they would change the texts
    // and looks seen by tests that run afterwards.
    QLocale::setDefault(QLocale(QLocale::English));
    AppTheme::apply(*app, false);
}

} // namespace
