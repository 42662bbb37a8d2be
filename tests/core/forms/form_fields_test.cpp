// The typed form fields: what each kind reads back of what it was given, a
// number box that takes other scripts' digits as 0-9, the rules shown under
// their fields (and not for a field that is hidden), a parent choice that
// follows its source through loading, failure and its items; and the form
// footer: the first field has the focus whatever was built first, Enter
// saves, Escape cancels, and neither does anything while a save runs.

#include "core/forms/form_field_grid.h"
#include "core/forms/form_footer.h"
#include "core/forms/form_number.h"
#include "core/forms/form_rules.h"
#include "core/providers/provider_container.h"
#include "core/providers/task_scope.h"
#include "core/theme/app_theme.h"
#include "core/widgets/custom_text_form_box.h"
#include "generated/l10n/s.h"
#include "test_support/wait.h"
#include "test_support/wakes_as_it_goes.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QDialog>
#include <QHBoxLayout>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <coroutine>
#include <memory>

namespace {

QJsonObject json(const char* text) { return QJsonDocument::fromJson(QByteArray(text)).object(); }

std::string text(const QJsonObject& o) { return QJsonDocument(o).toJson(QJsonDocument::Compact).toStdString(); }

using Kind = FormField::Kind;

// Types `text` into `box` key by key, as a keyboard of any script would.
void typeInto(QWidget* box, const QString& text)
{
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(box, &press);
    }
}

std::vector<FormField> everyKind()
{
    return {
        {.kind = Kind::text, .key = "name"},
        {.kind = Kind::number, .key = "qty", .pattern = "\\d*"},
        {.kind = Kind::multiline, .key = "note", .lines = 3},
        {.kind = Kind::choice, .key = "kind", .choices = {{"a"}, {"b"}}},
        {.kind = Kind::date, .key = "day"},
        {.kind = Kind::time, .key = "at", .optional = true},
        {.kind = Kind::duration, .key = "span", .pattern = "\\d*", .choices = {{"days"}, {"months"}}, .unitKey = "span_type"},
        {.kind = Kind::toggle, .key = "on"},
    };
}

TEST(FormFieldGridTest, EachKindReadsBackWhatItWasGiven)
{
    ProviderContainer container;
    FormFieldGrid grid(container, everyKind());
    const struct {
        const char* given;
        const char* read;
    } cases[] = {
        {R"({"name": "Acme", "qty": 3, "note": "two\nlines", "kind": "b", "day": "2024-02-29T10:00:00", "at": "09:30",
             "span": "2", "span_type": "months", "on": true})",
         R"({"name": "Acme", "qty": "3", "note": "two\nlines", "kind": "b", "day": "2024-02-29", "at": "09:30",
             "span": "2", "span_type": "months", "on": true})"},
        // Nothing given: blank texts, no choice, no date, an unset time, the switch off.
        {"{}", R"({"name": "", "qty": "", "note": "", "kind": null, "day": null, "at": null, "span": "", "span_type": null,
                   "on": false})"},
        // A value the choices do not hold goes back as it came.
        {R"({"kind": "z", "span_type": "years"})",
         R"({"name": "", "qty": "", "note": "", "kind": "z", "day": null, "at": null, "span": "", "span_type": "years",
             "on": false})"},
    };
    for (const auto& c : cases) {
        grid.setValues(json(c.given));
        EXPECT_EQ(text(grid.values()), text(json(c.read))) << c.given;
    }
    // The unit of a duration is an input of its own.
    auto* unit = qobject_cast<QComboBox*>(grid.input("span_type"));
    ASSERT_TRUE(unit);
    unit->setCurrentIndex(0);
    EXPECT_EQ(grid.value("span_type"), QJsonValue("days"));
}

// A form made while the program is right to left, under the program's
// style, which turns every date and time box left to right: the clock and
// the date still read hours before minutes and the day before the year.
TEST(FormFieldGridTest, TheDateAndTimeReadInTheirOwnOrderInARightToLeftProgram)
{
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    AppTheme::apply(*app, false);
    const Qt::LayoutDirection was = app->layoutDirection();
    app->setLayoutDirection(Qt::RightToLeft);
    {
        ProviderContainer container;
        FormFieldGrid grid(container, {{.kind = Kind::date, .key = "day"}, {.kind = Kind::time, .key = "at"}});
        grid.setValues(json(R"({"day": "2024-03-04", "at": "09:05"})"));
        grid.show();
        const auto shown = [&](const char* key) {
            auto* edit = grid.input(key)->findChild<QLineEdit*>();
            EXPECT_TRUE(edit);
            return edit ? edit->text().remove(QChar(0x200E)) : QString();
        };
        EXPECT_EQ(shown("at"), QStringLiteral("09:05"));
        EXPECT_EQ(shown("day"), QStringLiteral("04/03/2024"));
    }
    app->setLayoutDirection(was);
}

TEST(FormFieldGridTest, ANumberTakesOtherScriptsDigitsAsLatinAndRefusesTheRest)
{
    ProviderContainer container;
    FormFieldGrid grid(container, {{.kind = Kind::number, .key = "price", .pattern = "\\d*[.,]?\\d{0,2}"},
                                   {.kind = Kind::number, .key = "count", .pattern = "\\d*"}});
    const struct {
        const char* key;
        const char* typed;
        const char* read;
    } cases[] = {
        {"price", "١٢٫٥", "12.5"},   // Arabic-Indic digits and decimal mark
        {"price", "۳۴,۵۶۷", "34,56"}, // Persian digits; two decimals at most
        {"price", "7x8", "78"},
        {"count", "٤٫2", "42"},
    };
    for (const auto& c : cases) {
        auto* box = qobject_cast<QLineEdit*>(grid.input(c.key));
        ASSERT_TRUE(box);
        box->clear();
        typeInto(box, QString::fromUtf8(c.typed));
        EXPECT_EQ(grid.value(c.key).toString().toStdString(), c.read) << c.typed;
    }
}

TEST(FormFieldGridTest, RulesShowUnderTheirFieldsAndAHiddenFieldIsNotHeldToThem)
{
    ProviderContainer container;
    FormFieldGrid grid(container,
                       {{.kind = Kind::text, .key = "name", .required = &S::brandForm_validation_nameRequired},
                        {.kind = Kind::number, .key = "qty", .pattern = "\\d*",
                         .check = [](const S& s, const QJsonValue& v, const QJsonObject&) -> std::optional<QString> {
                             if (v.toString().toInt() <= 0)
                                 return s.warrantyForm_validation_durationInvalid();
                             return std::nullopt;
                         }},
                        {.kind = Kind::toggle, .key = "sub", .clearsWhenOff = {"parent"}},
                        {.kind = Kind::choice, .key = "parent", .choices = {{1}, {2}},
                         .shownWhen = [](const QJsonObject& v) { return v.value("sub").toBool(); },
                         .required = &S::brandForm_validation_nameRequired}});
    grid.show();
    const S& s = S::of(&grid);
    EXPECT_EQ(grid.validate(), std::optional<QString>("name"));
    EXPECT_EQ(grid.errorText("name"), s.brandForm_validation_nameRequired());
    EXPECT_EQ(grid.errorText("qty"), s.warrantyForm_validation_durationInvalid());
    EXPECT_EQ(grid.errorText("parent"), "") << "hidden, so not required";

    grid.setValues(json(R"({"name": " Acme ", "qty": "3", "sub": true})"));
    EXPECT_TRUE(grid.cell("parent")->isVisible());
    EXPECT_EQ(grid.validate(), std::optional<QString>("parent"));
    EXPECT_EQ(grid.errorText("name"), "");
    EXPECT_EQ(grid.errorText("parent"), s.brandForm_validation_nameRequired());

    grid.setValue("parent", 2);
    EXPECT_EQ(grid.validate(), std::nullopt);
    // Switched off, the parent is emptied and goes away.
    QSignalSpy shown(&grid, &FormFieldGrid::shownChanged);
    grid.setValue("sub", false);
    EXPECT_FALSE(grid.cell("parent")->isVisible());
    EXPECT_EQ(grid.value("parent"), QJsonValue());
    EXPECT_EQ(shown.count(), 1);
}

// A source a test drives: what it reads now, and its listeners.
struct FakeParents {
    FormChoiceState state{.loading = true};
    std::vector<std::function<void()>> listeners;
    void set(FormChoiceState next)
    {
        state = std::move(next);
        for (const auto& l : listeners)
            l();
    }
    FormLiveChoices live()
    {
        return {[this](ProviderContainer&, const S&) { return state; },
                [this](ProviderContainer&, QObject*, std::function<void()> changed) { listeners.push_back(changed); }};
    }
};

TEST(FormFieldGridTest, AParentChoiceFollowsItsSourceAndKeepsTheRecordsParentUntilItComes)
{
    ProviderContainer container;
    FakeParents parents;
    FormFieldGrid grid(container, {{.kind = Kind::parentChoice, .key = "parent_id", .live = parents.live()}});
    grid.setValue("parent_id", 7);
    grid.loadChoices();
    auto* slot = grid.findChild<QStackedWidget*>();
    ASSERT_TRUE(slot);
    EXPECT_EQ(slot->currentIndex(), 0) << "the ring while the parents load";
    EXPECT_EQ(grid.value("parent_id"), QJsonValue(7));

    parents.set({.items = {{5, "Tools"}, {7, "Garden"}}});
    auto* box = qobject_cast<QComboBox*>(grid.input("parent_id"));
    EXPECT_EQ(slot->currentWidget(), box);
    EXPECT_EQ(box->currentText(), "Garden");

    parents.set({.problem = QString("Could not read the parents")});
    auto* problem = qobject_cast<QLabel*>(slot->currentWidget());
    ASSERT_TRUE(problem);
    EXPECT_EQ(problem->text(), "Could not read the parents");
    EXPECT_EQ(grid.value("parent_id"), QJsonValue(7)) << "a failed read keeps the choice";
}

// A choice whose list its form reads shows that list's state in its own place.
TEST(FormFieldGridTest, AChoiceShowsItsListLoadingOrFailedInItsOwnPlace)
{
    ProviderContainer container;
    FormFieldGrid grid(container, {{.kind = Kind::choice, .key = "unit_id"}, {.kind = Kind::choice, .key = "brand_id"}});
    grid.setChoices("unit_id", {{1, "Pieces"}});
    grid.setValue("unit_id", 1);
    auto* units = qobject_cast<QComboBox*>(grid.input("unit_id"));
    QLayout* cell = grid.cell("unit_id")->layout();
    const int items = cell->count();
    const int at = cell->indexOf(units);
    grid.setChoiceStatus("unit_id", true, QString());
    auto* slot = grid.findChild<QStackedWidget*>("unit_idSlot");
    ASSERT_TRUE(slot);
    EXPECT_EQ(cell->indexOf(slot), at) << "the slot stands where the drop-down stood";
    EXPECT_EQ(cell->count(), items) << "in its place, not beside it";
    EXPECT_TRUE(slot->currentWidget()->inherits("ProgressRing")) << "a ring while the units load";
    EXPECT_FALSE(grid.findChild<QStackedWidget*>("brand_idSlot")) << "the other list keeps its drop-down";

    grid.setChoiceStatus("unit_id", true, "Error loading units: no table");
    auto* problem = qobject_cast<QLabel*>(slot->currentWidget());
    ASSERT_TRUE(problem) << "a failure wins over loading";
    EXPECT_EQ(problem->text(), "Error loading units: no table");

    grid.setChoiceStatus("unit_id", false, QString());
    EXPECT_EQ(slot->currentWidget(), units);
    EXPECT_EQ(grid.input("unit_id"), units);
    EXPECT_EQ(grid.value("unit_id"), QJsonValue(1)) << "the choice outlives the states";
}

// A form closed while its list is still read: the read is held until it ends,
// which it does as the container goes, without touching the closed form (the
// sanitizer build sees a use of the freed form, or the read's frame left behind).
TEST(FormFieldGridTest, AFormClosedWhileItsListIsReadLeavesTheReadToEndWithTheContainer)
{
    const int before = task_scope::unfinished();
    bool answered = false;
    {
        ProviderContainer container;
        QPointer<WakesAsItGoes> source(&container.read(wakesAsItGoesProvider));
        FormField units{.kind = Kind::choice, .key = "unit_id"};
        units.load = [source, answered = &answered](ProviderContainer&) -> QCoro::Task<FormChoiceItems> {
            WakesAsItGoes::Gone gone{source};
            co_await gone;
            *answered = true;
            co_return FormChoiceItems{{1, QStringLiteral("Pieces")}};
        };
        auto grid = std::make_unique<FormFieldGrid>(container, std::vector<FormField>{units});
        grid->loadChoices();
        EXPECT_EQ(task_scope::unfinished(), before + 1) << "the form holds its read";
        grid.reset();
        QCoreApplication::processEvents();
        EXPECT_FALSE(answered);
        EXPECT_EQ(task_scope::unfinished(), before + 1) << "the read outlives the form until its answer";
    }
    EXPECT_TRUE(answered) << "the container's end woke the read";
    EXPECT_EQ(task_scope::unfinished(), before) << "and it ended before that end returned";
}

TEST(FormFooterTest, TheFirstFieldHasTheFocusEnterSavesEscapeCancelsButNotWhileBusy)
{
    QDialog dialog;
    auto* column = new QVBoxLayout(&dialog);
    // The footer first, the fields after: the fields still lead.
    auto* footer = new FormFooter(&dialog, column);
    auto* first = new QLineEdit(&dialog);
    auto* second = new QLineEdit(&dialog);
    column->insertWidget(0, first);
    column->insertWidget(1, second);
    footer->setTexts("Cancel", "Save");
    QSignalSpy submitted(footer, &FormFooter::submitPressed);
    dialog.show();
    ASSERT_TRUE(waitUntil([&] { return dialog.isVisible(); }));
    EXPECT_EQ(dialog.focusWidget(), first);
    EXPECT_EQ(second->nextInFocusChain(), footer->cancelButton());
    EXPECT_EQ(footer->cancelButton()->nextInFocusChain(), footer->submitButton());

    QTest::keyClick(first, Qt::Key_Return);
    EXPECT_EQ(submitted.count(), 1);

    footer->setBusy(true);
    EXPECT_EQ(footer->submitButton()->text(), "");
    QTest::keyClick(first, Qt::Key_Return);
    QTest::keyClick(first, Qt::Key_Escape);
    EXPECT_EQ(submitted.count(), 1);
    EXPECT_TRUE(dialog.isVisible()) << "Escape is Cancel, which is off while saving";

    footer->setBusy(false);
    EXPECT_EQ(footer->submitButton()->text(), "Save");
    QTest::keyClick(first, Qt::Key_Escape);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

// A form that is a widget inside a dialog (or a page): Cancel is said, not a
// rejection of the dialog around it; Escape is still held while busy; a
// button of the form's own stands first in the row and never has the first focus.
TEST(FormFooterTest, AFormInsideADialogSaysCancelAndTakesAButtonOfItsOwn)
{
    QDialog dialog;
    auto* outer = new QVBoxLayout(&dialog);
    auto* form = new QWidget(&dialog);
    outer->addWidget(form);
    auto* column = new QVBoxLayout(form);
    auto* print = new QPushButton("Print", form);
    auto* footer = new FormFooter(form, column);
    auto* field = new QLineEdit(form);
    column->insertWidget(0, field);
    footer->addButton(print);
    QSignalSpy cancelled(footer, &FormFooter::cancelPressed);
    dialog.show();
    ASSERT_TRUE(waitUntil([&] { return dialog.isVisible(); }));
    EXPECT_EQ(dialog.focusWidget(), field) << "the form's own button is no field";
    auto* row = qobject_cast<QHBoxLayout*>(column->itemAt(column->count() - 1)->layout());
    ASSERT_TRUE(row);
    EXPECT_EQ(row->itemAt(0)->widget(), print);
    EXPECT_FALSE(print->autoDefault()) << "Enter stays with the primary button";

    QTest::mouseClick(footer->cancelButton(), Qt::LeftButton);
    EXPECT_EQ(cancelled.count(), 1);
    EXPECT_TRUE(dialog.isVisible()) << "the form's owner decides";

    footer->setBusy(true);
    QTest::keyClick(field, Qt::Key_Escape);
    EXPECT_TRUE(dialog.isVisible());
    footer->setBusy(false);
    QTest::keyClick(field, Qt::Key_Escape);
    EXPECT_FALSE(dialog.isVisible());
}

// A date with a display format is the calendar button: it reads back the day
// given (or null), and a placeholder that is the same in every language stands.
TEST(FormFieldGridTest, ADatePickerReadsBackItsDayAndAFixedPlaceholderStands)
{
    ProviderContainer container;
    FormFieldGrid grid(container, {{.kind = Kind::date, .key = "born", .display = "yyyy-MM-dd"},
                                   {.kind = Kind::text, .key = "balance", .placeholderText = "0.00"}});
    EXPECT_EQ(grid.value("born"), QJsonValue());
    grid.setValue("born", "1990-03-05T00:00:00");
    EXPECT_EQ(grid.value("born"), QJsonValue("1990-03-05"));
    EXPECT_NE(grid.input("born")->findChild<QLabel*>("dateText")->text().indexOf("1990-03-05"), -1);
    grid.setValue("born", QJsonValue());
    EXPECT_EQ(grid.value("born"), QJsonValue());
    EXPECT_EQ(grid.textBox("balance")->lineEdit()->placeholderText(), "0.00");
    grid.retranslate();
    EXPECT_EQ(grid.textBox("balance")->lineEdit()->placeholderText(), "0.00");
}

} // namespace

namespace {

// A stored number as its field first shows it: the shortest form, a whole one with a point.
TEST(FormNumberTest, AStoredNumberStartsInItsShortestFormWithAWholePoint)
{
    const struct {
        double number;
        int precision;
        const char* text;
    } cases[] = {{12.0, QLocale::FloatingPointShortest, "12.0"}, {12.5, QLocale::FloatingPointShortest, "12.5"},
                 {-3.0, QLocale::FloatingPointShortest, "-3.0"}, {0.1, QLocale::FloatingPointShortest, "0.1"},
                 {0.001, QLocale::FloatingPointShortest, "0.001"}, {1e21, QLocale::FloatingPointShortest, "1e+21"},
                 {0.1 + 0.2, QLocale::FloatingPointShortest, "0.30000000000000004"}, {0.1 + 0.2, 15, "0.3"},
                 {5, 15, "5.0"}};
    for (const auto& c : cases)
        EXPECT_EQ(form_fields::decimalText(c.number, c.precision), QString::fromLatin1(c.text)) << c.number;
}

// The number rule the catalogue forms share: a multiplier above 0, a whole
// duration from 0, a commission from 0 to 100 with a decimal comma, an amount
// that may not stay blank.
TEST(FormNumberTest, TheNumberRuleHoldsItsBoundsItsKindAndItsBlank)
{
    using Rule = form_fields::NumberRule;
    const Rule above0{.min = 0, .aboveMin = true};
    const Rule whole{.min = 0, .whole = true};
    const Rule percent{.min = 0, .max = 100, .commaDecimal = true};
    const Rule filled{.blankFails = true};
    const struct {
        const char* text;
        Rule rule;
        bool passes;
    } cases[] = {{"0.5", above0, true},  {"0", above0, false},   {"-1", above0, false},  {" ", above0, true},
                 {"inf", above0, false}, {"nan", above0, false}, {"12", whole, true},    {"0", whole, true},
                 {"1.5", whole, false},  {"-2", whole, false},   {"3,5", percent, true}, {"100", percent, true},
                 {"100,5", percent, false}, {"abc", percent, false}, {"3,5", {}, false}, {"", filled, false},
                 {" 7 ", filled, true}};
    for (const auto& c : cases)
        EXPECT_EQ(form_fields::numberPasses(QString::fromLatin1(c.text), c.rule), c.passes) << c.text;
}

} // namespace
