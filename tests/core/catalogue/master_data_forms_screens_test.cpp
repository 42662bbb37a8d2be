// The catalogue forms and what the lists show of them: the base-unit cell and
// the unit form's checks, Refresh without a connection, the brand and
// warranty forms saving offline first, Arabic, and screenshots on request.

#include "master_data_screens_fixture.h"

namespace {

// Leaving out baseShort gives the base the short name "pc", while passing std::nullopt leaves it
// without one. The two cases are not the same.
Unit unitWithBase(std::optional<double> multiplier, std::optional<QString> baseShort = QStringLiteral("pc"))
{
    Unit base;
    base.id = 1;
    base.actualName = QStringLiteral("Pieces");
    base.shortName = baseShort;
    Unit u;
    u.actualName = QStringLiteral("Dozen");
    u.baseUnitId = 1;
    u.baseUnitMultiplier = multiplier;
    u.baseUnit = std::make_shared<const Unit>(base);
    return u;
}

TEST(UnitListTexts, TheBaseUnitCell)
{
    struct Case {
        Unit unit;
        QString expected;
    };
    Unit plain;
    plain.actualName = QStringLiteral("Pieces");
    // A missing multiplier reads as 1.0, a missing short name falls back to the base's full name,
    // and a unit without a base gives an empty cell. Whole numbers keep one decimal, so 12 shows
    // as 12.0.
    const Case cases[] = {
        {unitWithBase(12), "1 Dozen = 12.0 pc"},
        {unitWithBase(std::nullopt), "1 Dozen = 1.0 pc"},
        {unitWithBase(0.5), "1 Dozen = 0.5 pc"},
        {unitWithBase(12, std::nullopt), "1 Dozen = 12.0 Pieces"},
        {plain, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(unit_list::baseUnitText(c.unit), c.expected);
}

TEST_F(MasterDataScreensTest, TheUnitListAndFormWithABaseUnit)
{
    auto screen = open<UnitListScreen>();
    QStringList cells;
    for (const Unit& u : screen->table()->rows())
        cells << unit_list::baseUnitText(u);
    EXPECT_TRUE(cells.contains("1 Dozen = 12.0 Pc(s)")) << cells.join('|').toStdString();

    screen->navigateToForm(std::nullopt);
    // The dialog frees itself after a successful save, and QPointer then turns null, which the end
    // of this test relies on.
    QPointer<CatalogueFormDialog> form = screen->findChild<CatalogueFormDialog*>();
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(waitUntil([&] { return form->isVisible(); }));
    QTest::keyClicks(form->box(0)->lineEdit(), "Half");
    QTest::keyClicks(form->box(1)->lineEdit(), "hf");
    auto* define = qobject_cast<QCheckBox*>(form->fields()->input("define_base_unit"));
    auto* base = qobject_cast<QComboBox*>(form->fields()->input("base_unit_id"));
    CustomTextFormBox* multiplier = form->fields()->textBox("base_unit_multiplier");
    ASSERT_TRUE(define && base && multiplier);
    QLabel* help = nullptr;
    // The help text has no accessor here, so it is found by its "caption" role among the labels of
    // the multiplier's cell.
    for (QLabel* label : form->fields()->cell("base_unit_multiplier")->findChildren<QLabel*>())
        if (label->property("role").toString() == "caption")
            help = label;
    ASSERT_NE(help, nullptr);
    // isVisibleTo() leaves out whether the window itself is on screen, so this tells that the
    // field is hidden within the form until the box is ticked.
    EXPECT_FALSE(multiplier->isVisibleTo(form));
    define->setChecked(true);
    // The base units are filled in after the tick, so the list must have entries before findText()
    // can look one up.
    ASSERT_TRUE(waitUntil([&] { return base->count() > 0; }));
    EXPECT_EQ(help->text(), "Enter the multiplier to see the relationship.");
    // Typing keeps to a number: signs and letters do not land.
    QTest::keyClicks(multiplier->lineEdit(), "-1.5x");
    EXPECT_EQ(multiplier->text(), "1.5");
    // Without a base unit the form says what it lacks and sends nothing.
    QTest::mouseClick(form->submitButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !form->errorText().isEmpty(); }));
    // The multiplier holds a valid 1.5 here, so the missing base unit is what stops the form. The
    // message belongs to the form, not to a field.
    EXPECT_EQ(form->errorText(), "Please select a base unit and enter a conversion factor.");
    EXPECT_NE(form->result(), QDialog::Accepted);
    // findText() matches the whole entry, full name and short name together, and gives -1 when
    // there is none.
    const int pieces = base->findText("Pieces (Pc(s))");
    ASSERT_GE(pieces, 0);
    base->setCurrentIndex(pieces);
    // Typing cannot produce "-2" or "x", as shown above, but setText() goes past the key filter.
    // The check on submit has to catch them itself, and it tells an empty field from a bad number.
    const std::pair<const char*, const char*> refused[] = {{"", "Conversion factor is required."},
                                                           {"0", "Please enter a valid number greater than zero."},
                                                           {"-2", "Please enter a valid number greater than zero."},
                                                           {"x", "Please enter a valid number greater than zero."}};
    for (const auto& [text, message] : refused) {
        multiplier->setText(QString::fromLatin1(text));
        QTest::mouseClick(form->submitButton(), Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return form->errorText() == "Please correct the errors in the form."; })) << text;
        // The form shows one general message for all four texts, so the reason has to be read from
        // the field.
        EXPECT_EQ(multiplier->errorText(), message) << text;
        EXPECT_NE(form->result(), QDialog::Accepted);
    }
    multiplier->setText("0.5");
    // The sentence is built from what the form holds now: "hf" typed as the short name, 0.5 as the
    // factor and the short name of the chosen base.
    EXPECT_EQ(help->text(), "Meaning: 1 hf = 0.5 Pc(s)");
    QTest::mouseClick(form->submitButton(), Qt::LeftButton);
    // The new row must appear in the open list without a refresh, with its base unit already
    // joined to it, or the cell would not read "1 Half = 0.5 Pc(s)".
    ASSERT_TRUE(waitUntil([&] {
        for (const Unit& u : screen->table()->rows())
            if (u.actualName == "Half")
                return unit_list::baseUnitText(u) == "1 Half = 0.5 Pc(s)";
        return false;
    }, 5000));
    EXPECT_EQ(form, nullptr); // closed with true, then freed
    EXPECT_EQ(replayQueue(QStringLiteral("Unit")), 1);
    // The base and the factor are part of the query, so a unit that reached the server without its
    // link to the base does not count.
    EXPECT_TRUE(serverRow("SELECT id FROM units WHERE actual_name = 'Half' AND base_unit_id = 1 AND base_unit_multiplier = 0.5"));
}

TEST_F(MasterDataScreensTest, RefreshWithoutAConnectionKeepsTheRows)
{
    auto screen = open<BrandListScreen>();
    // Counted before the fault is added, so this is what the list held while the server still
    // answered.
    const size_t rows = screen->table()->rows().size();
    server_->addFault(sandbox::FaultRule::drop(-1));
    QTest::mouseClick(screen->refreshButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] {
        // Any error bar ends the wait, whatever its text. The long limit leaves room for the
        // request to give up.
        for (InfoBar* bar : screen->findChildren<InfoBar*>())
            if (bar->severity() == InfoBarSeverity::error)
                return true;
        return false;
    }, 20000));
    EXPECT_EQ(screen->table()->rows().size(), rows);
    server_->clearFaults();
}

TEST_F(MasterDataScreensTest, BrandAndWarrantyFormsSaveOfflineFirst)
{
    auto brands = open<BrandListScreen>();
    brands->navigateToForm(std::nullopt);
    auto* brand = brands->findChild<CatalogueFormDialog*>();
    ASSERT_NE(brand, nullptr);
    QTest::mouseClick(brand->submitButton(), Qt::LeftButton);
    // A field's error is an optional, empty while the field is fine, whereas the form's own error
    // is a plain string. That is why the two are tested differently.
    ASSERT_TRUE(waitUntil([&] { return brand->box(0)->errorText().has_value(); }));
    EXPECT_EQ(brand->errorText(), ""); // the brand form shows no error of its own
    QTest::keyClicks(brand->box(0)->lineEdit(), "Acme");
    QTest::mouseClick(brand->submitButton(), Qt::LeftButton);
    // The row has to show in the list before the queue is replayed further down, so it comes from
    // the local save and not from that replay.
    ASSERT_TRUE(waitUntil([&] {
        for (const Brand& b : brands->table()->rows())
            if (b.name == "Acme")
                return true;
        return false;
    }, 5000));

    auto warranties = open<WarrantyListScreen>();
    warranties->navigateToForm(std::nullopt);
    auto* warranty = warranties->findChild<CatalogueFormDialog*>();
    ASSERT_NE(warranty, nullptr);
    auto* durationType = qobject_cast<QComboBox*>(warranty->fields()->input("duration_type"));
    CustomTextFormBox* duration = warranty->fields()->textBox("duration");
    ASSERT_TRUE(durationType && duration);
    EXPECT_EQ(durationType->currentText(), "Days");
    QTest::keyClicks(warranty->box(0)->lineEdit(), "Care");
    // The point does land in this field: were it dropped, the text would be 15 and pass. Whole
    // numbers are enforced on submit instead.
    QTest::keyClicks(duration->lineEdit(), "1.5");
    QTest::mouseClick(warranty->submitButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !warranty->errorText().isEmpty(); }));
    EXPECT_EQ(duration->errorText(), "Please enter a valid whole number for duration.");
    // The spaces around the number must not count as an error: " 2 " is saved as 2.
    duration->setText(" 2 ");
    // Entry 0 is Days, the choice a new form starts on, and entry 1 is Months. The list then shows
    // "2 Months" while the server stores 'months'.
    durationType->setCurrentIndex(1);
    QTest::mouseClick(warranty->submitButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] {
        for (const Warranty& w : warranties->table()->rows())
            if (w.name == "Care")
                return w.calculatedDurationDisplay() == "2 Months";
        return false;
    }, 5000));
    // Queued and sent by the sync the save asked for (or replayed here).
    replayQueue(QStringLiteral("Brand"));
    replayQueue(QStringLiteral("Warranty"));
    // The sync may still be sending when the replay returns, so the server is polled rather than
    // asked once.
    EXPECT_TRUE(waitUntil([&] { return serverRow("SELECT id FROM brands WHERE name = 'Acme'").has_value(); }, 5000));
    EXPECT_TRUE(waitUntil([&] {
        return serverRow("SELECT id FROM warranties WHERE name = 'Care' AND duration = 2 AND duration_type = 'months'").has_value();
    }, 5000));
}

// In Arabic the lists' column titles and the forms' choices read Arabic; and
// right to left a sub-category's dashes stay at the start of its name.
TEST_F(MasterDataScreensTest, ListsAndFormsInArabicLeaveNoEnglish)
{
    // Both settings hold for the whole process. They are set before the screens open, so the texts
    // are built in Arabic, and put back at the end for the tests that follow.
    QLocale::setDefault(l10n::interfaceLocale(u"ar"));
    QApplication::setLayoutDirection(Qt::RightToLeft);
    auto expectArabic = [](QWidget* w, const char* what) {
        const QStringList left = englishLeftIn(w);
        EXPECT_TRUE(left.isEmpty()) << what << "\n" << left.join(QLatin1Char('\n')).toStdString();
    };
    auto categories = open<CategoryListScreen>();
    expectArabic(categories.get(), "categories");
    for (const CategoryListRow& r : categories->table()->rows())
        if (r.depth > 0) {
            // Dashes have no direction of their own. The right-to-left mark U+200F in front of
            // them makes them follow the Arabic layout, so they stay on the side where the name
            // starts.
            EXPECT_TRUE(category_list::nameText(r, Qt::RightToLeft).startsWith(QStringLiteral("\u200F-- ")));
        }
    auto units = open<UnitListScreen>();
    expectArabic(units.get(), "units");
    auto warranties = open<WarrantyListScreen>();
    expectArabic(warranties.get(), "warranties");
    warranties->navigateToForm(std::nullopt);
    QPointer<CatalogueFormDialog> warranty = warranties->findChild<CatalogueFormDialog*>();
    ASSERT_TRUE(warranty);
    auto* durationType = qobject_cast<QComboBox*>(warranty->fields()->input("duration_type"));
    ASSERT_TRUE(durationType);
    // Each choice is checked, not just the one now showing in the closed box.
    for (int i = 0; i < durationType->count(); ++i)
        EXPECT_FALSE(durationType->itemText(i).contains(QRegularExpression("[A-Za-z]"))) << durationType->itemText(i).toStdString();
    warranty->reject();
    delete warranty;
    QApplication::setLayoutDirection(Qt::LeftToRight);
    QLocale::setDefault(QLocale(QLocale::English));
}

} // namespace

namespace {

// Renders each list and form to PNG for a look by eye (light, dark, Arabic):
// MORQUENT_SCREENSHOT_DIR=/tmp/shots ./test_core_catalogue --gtest_filter=*Screenshots*
TEST_F(MasterDataScreensTest, Screenshots)
{
    // An ordinary run does not set this variable, so the test is skipped and writes no pictures.
    const QString out = qEnvironmentVariable("MORQUENT_SCREENSHOT_DIR");
    if (out.isEmpty())
        GTEST_SKIP() << "set MORQUENT_SCREENSHOT_DIR to render the pages";
    auto shoot = [&](QWidget* w, const QString& name, const QString& theme, const char* lang) {
        saveScreenshot(w, out, name, theme, lang);
    };
    // The form of `list` opened on `row`, once the choice `key` (if any)
    // shows its value; `submitFirst`: after a press of its button.
    const auto shootForm = [&](auto& list, auto row, const char* key, bool submitFirst, const QString& name,
                               const QString& theme, const char* lang) {
        list.navigateToForm(row);
        // The type of `list` depends on the auto parameter, so the word template is needed for the
        // call to parse.
        QPointer<CatalogueFormDialog> form = list.template findChild<CatalogueFormDialog*>();
        // A failed assertion leaves this lambda, not the test, so the remaining pictures are still
        // taken. It also means the lambda has to return void.
        ASSERT_TRUE(form && waitUntil([&] { return form->isVisible(); }));
        // A combo box has index -1 until an entry is chosen. A null key skips the wait, and if the
        // wait runs out the picture is taken all the same.
        if (auto* choice = key ? qobject_cast<QComboBox*>(form->fields()->input(key)) : nullptr)
            waitUntil([&] { return choice->currentIndex() >= 0; });
        if (submitFirst)
            QTest::mouseClick(form->submitButton(), Qt::LeftButton);
        shoot(form, name, theme, lang);
        // The form goes before the next one is looked up, so findChild() cannot return the old
        // one. If reject() has already freed it, the QPointer is null and the delete does nothing.
        form->reject();
        delete form;
    };
    // The screens are opened anew for each look, so they are built under its theme and language
    // rather than restyled.
    forEachLook([&](const QString& theme, const char* lang) {
        auto categories = open<CategoryListScreen>();
        shoot(categories.get(), "categories", theme, lang);
        // Picked by position, so the list must hold at least five rows, and the picture depends on
        // their order.
        shootForm(*categories, categories->table()->rows()[4], "parent_id", false, "category_form", theme, lang);

        auto units = open<UnitListScreen>();
        shoot(units.get(), "units", theme, lang);
        // Looked up by name because this unit has a base, so its form also shows the base unit and
        // the multiplier.
        Unit dozen;
        for (const Unit& u : units->table()->rows())
            if (u.actualName == "Dozen")
                dozen = u;
        shootForm(*units, dozen, "base_unit_id", false, "unit_form", theme, lang);

        auto brands = open<BrandListScreen>();
        shoot(brands.get(), "brands", theme, lang);
        // The empty optional opens the form for a new brand. Pressing the button on the blank form
        // brings up the error at the name, which the picture is to show.
        shootForm(*brands, std::optional<Brand>(), nullptr, true, "brand_form", theme, lang);

        auto warranties = open<WarrantyListScreen>();
        shoot(warranties.get(), "warranties", theme, lang);
        // No choice is waited for and nothing is pressed: the form is shown as it opens on the
        // first warranty, so the list must not be empty.
        shootForm(*warranties, warranties->table()->rows().front(), nullptr, false, "warranty_form", theme, lang);
    });
}

} // namespace
