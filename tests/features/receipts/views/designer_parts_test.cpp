// The designer's parts on their own: the block settings popup, the text
// style card, the section editor and the controls panel, each given a
// template and watched through what it hands upward.
#include "features/receipts/views/block_settings_flyout.h"
#include "features/receipts/views/color_setting.h"
#include "features/receipts/views/controls_panel.h"
#include "features/receipts/views/designer_model.h"
#include "features/receipts/views/reorder_list.h"
#include "features/receipts/views/section_editor.h"
#include "features/receipts/views/style_controls.h"
#include "features/receipts/views/text_style_editor_card.h"
#include "test_support/wait.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace invoice_designer;

namespace {

SingleInvoiceTemplate a4() { return *InvoiceTemplateSettings::initial().templateById(QStringLiteral("a4_default")); }

InvoiceBlock blockOf(InvoiceBlockType type, const QString& id = QStringLiteral("b1"))
{
    InvoiceBlock b = newBlock(type);
    b.id = id;
    return b;
}

// Sends a drag of row `from` and its drop at the top of row `atRow` (or
// below the last row) to the list, as Qt delivers them during a drag.
void dropRow(ReorderList* list, int from, int atRow)
{
    std::unique_ptr<QMimeData> data(list->dragData(from));
    QPoint at;
    if (atRow < list->count())
        at = list->visualItemRect(list->item(atRow)).topLeft() + QPoint(10, 2);
    else
        at = list->visualItemRect(list->item(list->count() - 1)).bottomLeft() + QPoint(10, -2);
    QDragEnterEvent enter(at, Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(list->viewport(), &enter);
    QDragMoveEvent move(at, Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(list->viewport(), &move);
    QDropEvent drop(QPointF(at), Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(list->viewport(), &drop);
}

// A press on the switch itself (a stretched box's middle may lie beside it).
void toggle(QCheckBox* box) { QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2)); }

QStringList ids(const QList<InvoiceBlock>& blocks)
{
    QStringList out;
    for (const InvoiceBlock& b : blocks)
        out << b.id;
    return out;
}

QStringList ids(const QList<InvoiceSection>& sections)
{
    QStringList out;
    for (const InvoiceSection& s : sections)
        out << s.id;
    return out;
}

} // namespace

// --------------------------------------------------------------------------- model

TEST(DesignerModel, ColourTextsReadAndWriteAsStored)
{
    struct Case {
        const char* text;
        std::optional<QColor> color;
    } cases[] = {
        {"#ff0000", QColor(255, 0, 0)},   {"00FF00", QColor(0, 255, 0)},  {"#abc", QColor(0xaa, 0xbb, 0xcc)},
        {"#80112233", QColor(0x11, 0x22, 0x33, 0x80)}, {"#12345", std::nullopt}, {"red", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(parseColorHex(QString::fromLatin1(c.text)), c.color) << c.text;
    EXPECT_EQ(colorHex(QColor(255, 0, 0)), QStringLiteral("#ff0000"));
    EXPECT_EQ(colorHex(QColor(0x0A, 0xBC, 0x01, 0x20)), QStringLiteral("#0abc01")) << "always opaque, lower case";
}

TEST(DesignerModel, AMoveDownLandsBeforeTheGapAndAMoveUpAtIt)
{
    const QList<QString> four = {"a", "b", "c", "d"};
    EXPECT_EQ(moved(four, 0, 3), (QList<QString>{"b", "c", "a", "d"})) << "gap 3 of four: index 2";
    EXPECT_EQ(moved(four, 3, 0), (QList<QString>{"d", "a", "b", "c"}));
    EXPECT_EQ(moved(four, 0, 4), (QList<QString>{"b", "c", "d", "a"}));
    EXPECT_EQ(moved(four, 1, 1), four);
    EXPECT_EQ(moved(four, 1, 2), four) << "the gap right below is its own place";
    EXPECT_EQ(moved(four, 7, 0), four);
}

TEST(DesignerModel, NewBlocksAndSectionsHaveTheirDefaultsAndFreshIds)
{
    const InvoiceBlock a = newBlock(InvoiceBlockType::customText);
    const InvoiceBlock b = newBlock(InvoiceBlockType::customText);
    EXPECT_NE(a.id, b.id);
    EXPECT_FALSE(QUuid::fromString(a.id).isNull());
    EXPECT_EQ(QUuid::fromString(a.id).version(), QUuid::Random);
    EXPECT_EQ(a.flex, 1);
    EXPECT_EQ(a.height, 80);
    EXPECT_EQ(a.alignment, QStringLiteral("start"));
    EXPECT_TRUE(a.visible);
    EXPECT_FALSE(a.content.has_value());
    const InvoiceSection s = newSection();
    EXPECT_EQ(s.name, QStringLiteral("New Section"));
    EXPECT_EQ(s.direction, QStringLiteral("vertical"));
    EXPECT_TRUE(s.blocks.isEmpty());
}

// --------------------------------------------------------------------------- block settings

struct FlyoutHarness {
    QWidget host;
    std::vector<InvoiceBlock> blocks;
    std::vector<SingleInvoiceTemplate> templates;
    BlockSettingsFlyout* flyout = nullptr;

    FlyoutHarness(InvoiceBlock block, SingleInvoiceTemplate t = a4())
    {
        flyout = new BlockSettingsFlyout(
            std::move(block), std::move(t), [this](const InvoiceBlock& b) { blocks.push_back(b); },
            [this](const SingleInvoiceTemplate& t) { templates.push_back(t); }, &host);
    }
};

TEST(BlockSettingsFlyout, OffersHeightAndStyleOnlyWhereTheBlockUsesThem)
{
    SingleInvoiceTemplate noCustom = a4();
    noCustom.textStyles.removeIf([](const auto& e) { return e.first == QLatin1String("customText"); });
    struct Case {
        InvoiceBlockType type;
        SingleInvoiceTemplate t;
        bool height, style;
    } cases[] = {
        {InvoiceBlockType::logo, a4(), true, false},        {InvoiceBlockType::qrCode, a4(), true, false},
        {InvoiceBlockType::emptySpace, a4(), true, false},  {InvoiceBlockType::itemsTable, a4(), false, false},
        {InvoiceBlockType::barcode, a4(), false, false},    {InvoiceBlockType::invoiceDate, a4(), false, true},
        {InvoiceBlockType::customText, a4(), false, true},  {InvoiceBlockType::customText, noCustom, false, false},
    };
    for (const Case& c : cases) {
        FlyoutHarness h(blockOf(c.type), c.t);
        EXPECT_EQ(h.flyout->heightSlider() != nullptr, c.height) << invoiceBlockTypeName(c.type).toStdString();
        EXPECT_EQ(h.flyout->styleControls() != nullptr, c.style) << invoiceBlockTypeName(c.type).toStdString();
    }
}

TEST(BlockSettingsFlyout, QuickChangesGiveOneWriteOfTheLastValue)
{
    FlyoutHarness h(blockOf(InvoiceBlockType::logo));
    h.flyout->show();
    QSlider* width = h.flyout->widthSlider()->slider();
    EXPECT_EQ(h.flyout->widthSlider()->labelText(), QStringLiteral("Relative Width (Flex): 1.0"));
    width->setFocus();
    QTest::keyClick(width, Qt::Key_Right);
    QTest::keyClick(width, Qt::Key_Right);
    QTest::keyClick(width, Qt::Key_End);
    EXPECT_EQ(h.flyout->widthSlider()->labelText(), QStringLiteral("Relative Width (Flex): 10.0"));
    h.flyout->heightSlider()->slider()->setValue(1234); // 123.4, continuous
    EXPECT_TRUE(h.blocks.empty()) << "nothing before 200 ms";
    ASSERT_TRUE(waitUntil([&] { return !h.blocks.empty(); }));
    EXPECT_FALSE(h.flyout->hasPendingWrite()) << "no second write waits";
    ASSERT_EQ(h.blocks.size(), 1u);
    EXPECT_EQ(h.blocks[0].flex, 10);
    EXPECT_DOUBLE_EQ(h.blocks[0].height, 123.4);
    EXPECT_EQ(h.blocks[0].id, QStringLiteral("b1"));
    EXPECT_TRUE(h.templates.empty());
}

TEST(BlockSettingsFlyout, AStyleChangeRewritesTheSharedEntryOfTheBlockType)
{
    struct Case {
        InvoiceBlockType type;
        const char* key;
    } cases[] = {{InvoiceBlockType::invoiceDate, "customerInfoValue"},
                 {InvoiceBlockType::customerMobile, "customerInfoValue"},
                 {InvoiceBlockType::businessTaxInfo, "customerInfoLabel"},
                 {InvoiceBlockType::invoiceHeading, "invoiceTitle"}};
    for (const Case& c : cases) {
        FlyoutHarness h(blockOf(c.type));
        h.flyout->styleControls()->fontSize()->slider()->setValue(155);
        ASSERT_TRUE(waitUntil([&] { return !h.templates.empty(); })) << c.key;
        SingleInvoiceTemplate expected = a4();
        TextStyleSetting style = *expected.textStyle(QString::fromLatin1(c.key));
        style.fontSize = 15.5;
        expected = withTextStyle(expected, QString::fromLatin1(c.key), style);
        EXPECT_EQ(h.templates.back(), expected) << "only that entry changes, in its place";
        EXPECT_TRUE(h.blocks.empty());
    }
}

TEST(BlockSettingsFlyout, APickedColourIsStoredAsSixLowerCaseDigits)
{
    SingleInvoiceTemplate t = withTextStyle(a4(), QStringLiteral("customText"),
                                            TextStyleSetting{QStringLiteral("cairo"), 10, PdfFontWeight::regular,
                                                             QStringLiteral("#0F0")});
    FlyoutHarness h(blockOf(InvoiceBlockType::customText), t);
    ColorSetting* color = h.flyout->styleControls()->color();
    EXPECT_EQ(color->swatchColor(), QColor(0, 255, 0));
    QTest::mouseClick(color->swatchButton(), Qt::LeftButton);
    ASSERT_TRUE(color->flyout());
    EXPECT_EQ(color->flyout()->picker()->currentColor(), QColor(0, 255, 0)) << "starts at the swatch's colour";
    color->flyout()->picker()->setCurrentColor(QColor(255, 0, 0));
    ASSERT_TRUE(waitUntil([&] { return !h.templates.empty(); }));
    EXPECT_EQ(h.templates.back().textStyle(QStringLiteral("customText"))->colorHex, QStringLiteral("#ff0000"));

    // Unreadable text: a black swatch and the raw text; typing changes nothing.
    t = withTextStyle(a4(), QStringLiteral("customText"),
                      TextStyleSetting{QStringLiteral("cairo"), 10, PdfFontWeight::regular, QStringLiteral("blue-ish")});
    FlyoutHarness raw(blockOf(InvoiceBlockType::customText), t);
    ColorSetting* rawColor = raw.flyout->styleControls()->color();
    EXPECT_EQ(rawColor->swatchColor(), QColor(Qt::black));
    EXPECT_EQ(rawColor->hexBox()->text(), QStringLiteral("blue-ish"));
    QTest::keyClicks(rawColor->hexBox(), "#123456");
    EXPECT_FALSE(raw.flyout->hasPendingWrite());
    EXPECT_TRUE(raw.templates.empty());
}

TEST(BlockSettingsFlyout, ABlockChangeAndAStyleChangeMadeTogetherBothArrive)
{
    FlyoutHarness h(blockOf(InvoiceBlockType::invoiceNumber));
    h.flyout->styleControls()->fontSize()->slider()->setValue(200);
    h.flyout->alignmentBox()->setCurrentIndex(2);
    Q_EMIT h.flyout->alignmentBox()->activated(2);
    ASSERT_TRUE(waitUntil([&] { return !h.blocks.empty() && !h.templates.empty(); }));
    EXPECT_EQ(h.blocks.back().alignment, QStringLiteral("end"));
    EXPECT_EQ(h.templates.back().textStyle(QStringLiteral("customerInfoValue"))->fontSize, 20);
}

TEST(BlockSettingsFlyout, ClosingHandsOnWhatWaitsAndAnUnknownAlignmentSelectsNothing)
{
    InvoiceBlock b = blockOf(InvoiceBlockType::totals);
    b.alignment = QStringLiteral("justify");
    FlyoutHarness h(b);
    EXPECT_EQ(h.flyout->alignmentBox()->currentIndex(), -1);
    h.flyout->show();
    Q_EMIT h.flyout->alignmentBox()->activated(1);
    h.flyout->close();
    ASSERT_EQ(h.blocks.size(), 1u) << "a change made just before closing is kept";
    EXPECT_EQ(h.blocks[0].alignment, QStringLiteral("center"));
}

// --------------------------------------------------------------------------- text style card

TEST(TextStyleEditorCard, SliderMovesGiveOneWriteAndAnEqualInputKeepsTheWorkingCopy)
{
    std::vector<TextStyleSetting> written;
    const TextStyleSetting start{QStringLiteral("cairo"), 9.5, PdfFontWeight::semiBold, QStringLiteral("#000000")};
    TextStyleEditorCard card(QStringLiteral("Table Header"), start,
                             [&](const TextStyleSetting& s) { written.push_back(s); });
    QElapsedTimer clock;
    clock.start();
    for (int v : {100, 120, 140})
        card.controls()->fontSize()->slider()->setValue(v);
    card.controls()->fontWeight()->setCurrentIndex(5);
    Q_EMIT card.controls()->fontWeight()->activated(5);
    card.setStyle(start); // the same input again: the working copy stays
    EXPECT_EQ(card.localStyle().fontSize, 14);
    ASSERT_TRUE(waitUntil([&] { return !written.empty(); }));
    EXPECT_GE(clock.elapsed(), TextStyleEditorCard::kDebounceMs - 20);
    EXPECT_FALSE(card.hasPendingWrite()) << "no second write waits";
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(written[0], (TextStyleSetting{QStringLiteral("cairo"), 14, PdfFontWeight::black, QStringLiteral("#000000")}));
    // A new input (the write coming back, changed elsewhere) replaces it.
    const TextStyleSetting other{QStringLiteral("cairo"), 8, PdfFontWeight::light, QStringLiteral("#123456")};
    card.setStyle(other);
    EXPECT_EQ(card.localStyle(), other);
    EXPECT_EQ(card.controls()->fontSize()->labelText(), QStringLiteral("Font Size: 8.0"));
}

// --------------------------------------------------------------------------- section editor

struct SectionHarness {
    QWidget host;
    std::vector<InvoiceSection> sections;
    int removed = 0;
    SectionEditor* editor = nullptr;

    explicit SectionHarness(InvoiceSection section, int index = 0)
    {
        host.resize(420, 600);
        editor = new SectionEditor(
            std::move(section), a4(), index, [](const SingleInvoiceTemplate&) {},
            [this](const InvoiceSection& s) {
                sections.push_back(s);
                editor->setInputs(s, a4(), editor->index()); // as the panel redraws
            },
            [this] { ++removed; }, &host);
        editor->resize(420, 500);
        host.show();
    }
    InvoiceSection last() const { return sections.back(); }
};

InvoiceSection fourBlocks()
{
    InvoiceSection s = newSection();
    s.id = QStringLiteral("s1");
    s.name = QStringLiteral("Stored name");
    for (const char* id : {"a", "b", "c", "d"})
        s.blocks.append(blockOf(InvoiceBlockType::businessName, QString::fromLatin1(id)));
    return s;
}

TEST(SectionEditor, AddingFromTheMenuAppendsADefaultBlockOfEveryOfferedType)
{
    InvoiceSection empty = newSection();
    SectionHarness h(empty, 2);
    EXPECT_EQ(h.editor->titleText(), QStringLiteral("Section 3"));
    EXPECT_TRUE(h.editor->showsEmptyMessage());
    h.editor->addBlockButton()->click();
    QMenu* menu = h.editor->addBlockButton()->menu();
    ASSERT_TRUE(menu);
    ASSERT_EQ(menu->actions().size(), 23);
    EXPECT_EQ(menu->actions()[0]->text(), QStringLiteral("Logo"));
    EXPECT_EQ(menu->actions()[15]->text(), QStringLiteral("Totals Section"));
    EXPECT_EQ(menu->actions()[22]->text(), QStringLiteral("Custom Text"));
    menu->actions()[22]->trigger();
    ASSERT_EQ(h.sections.size(), 1u);
    ASSERT_EQ(h.last().blocks.size(), 1);
    EXPECT_EQ(h.last().blocks[0].type, InvoiceBlockType::customText);
    EXPECT_FALSE(h.editor->showsEmptyMessage());
    ASSERT_EQ(h.editor->cardCount(), 1);
    EXPECT_EQ(h.editor->card(0)->titleText(), QStringLiteral("..."));
    EXPECT_EQ(h.editor->card(0)->detailText(), QStringLiteral("Flex: 1 • start"));

    h.editor->addBlockButton()->click();
    h.editor->addBlockButton()->menu()->actions()[0]->trigger();
    EXPECT_EQ(h.last().blocks.size(), 2);
    EXPECT_EQ(h.last().blocks[1].type, InvoiceBlockType::logo) << "always at the end";
}

TEST(SectionEditor, DraggingACardMovesItsBlockDownAndUp)
{
    SectionHarness h(fourBlocks());
    ASSERT_EQ(h.editor->cardCount(), 4);
    dropRow(h.editor->blockList(), 0, 3);
    ASSERT_TRUE(waitUntil([&] { return !h.sections.empty(); }));
    EXPECT_EQ(ids(h.last().blocks), (QStringList{"b", "c", "a", "d"}));
    EXPECT_EQ(h.editor->card(2)->block().id, QStringLiteral("a")) << "the cards follow";
    dropRow(h.editor->blockList(), 3, 0);
    ASSERT_TRUE(waitUntil([&] { return h.sections.size() == 2; }));
    EXPECT_EQ(ids(h.last().blocks), (QStringList{"d", "b", "c", "a"}));
    // A drop from another list is refused.
    SectionHarness other(fourBlocks());
    std::unique_ptr<QMimeData> foreign(other.editor->blockList()->dragData(0));
    QDragEnterEvent enter(QPoint(5, 5), Qt::MoveAction, foreign.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(h.editor->blockList()->viewport(), &enter);
    EXPECT_FALSE(enter.isAccepted());
}

TEST(SectionEditor, CardActionsHandUpTheChangedBlock)
{
    InvoiceSection s = fourBlocks();
    s.blocks[1] = blockOf(InvoiceBlockType::customText, QStringLiteral("t"));
    SectionHarness h(s);
    BlockCard* text = h.editor->card(1);
    ASSERT_TRUE(text->editButton());
    EXPECT_FALSE(h.editor->card(0)->editButton());

    // Hide: stays in its place, drawn faded.
    QTest::mouseClick(text->visibilityButton(), Qt::LeftButton);
    EXPECT_FALSE(h.last().blocks[1].visible);
    EXPECT_TRUE(h.editor->card(1)->isFaded());
    EXPECT_EQ(ids(h.last().blocks), (QStringList{"a", "t", "c", "d"}));

    // Custom text: cancel keeps, save stores as typed (two lines: the first is the title).
    QTest::mouseClick(h.editor->card(1)->editButton(), Qt::LeftButton);
    CustomTextDialog* dialog = h.editor->card(1)->customTextDialog();
    ASSERT_TRUE(dialog);
    QTest::keyClicks(dialog->textBox(), "typed");
    QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
    const size_t before = h.sections.size();
    QTest::mouseClick(h.editor->card(1)->editButton(), Qt::LeftButton);
    dialog = h.editor->card(1)->customTextDialog();
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(dialog->textBox()->toPlainText().isEmpty());
    EXPECT_EQ(h.sections.size(), before) << "cancel wrote nothing";
    dialog->textBox()->setPlainText(QStringLiteral("Open daily\nuntil ten"));
    QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
    EXPECT_EQ(h.last().blocks[1].content, QStringLiteral("Open daily\nuntil ten"));
    EXPECT_EQ(h.editor->card(1)->titleText(), QStringLiteral("Open daily"));
    // Saved empty: an empty text, and an empty title.
    QTest::mouseClick(h.editor->card(1)->editButton(), Qt::LeftButton);
    h.editor->card(1)->customTextDialog()->textBox()->clear();
    QTest::mouseClick(h.editor->card(1)->customTextDialog()->saveButton(), Qt::LeftButton);
    EXPECT_EQ(h.last().blocks[1].content, QString(""));
    EXPECT_TRUE(h.last().blocks[1].content.has_value());
    EXPECT_EQ(h.editor->card(1)->titleText(), QString());

    // Delete, without asking; the last block leaves an empty section.
    QTest::mouseClick(h.editor->card(0)->deleteButton(), Qt::LeftButton);
    EXPECT_EQ(ids(h.last().blocks), (QStringList{"t", "c", "d"}));
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(waitUntil([&] { return h.editor->card(0) != nullptr; }));
        QTest::mouseClick(h.editor->card(0)->deleteButton(), Qt::LeftButton);
    }
    EXPECT_TRUE(h.last().blocks.isEmpty());
    EXPECT_TRUE(h.editor->showsEmptyMessage());
    EXPECT_EQ(h.removed, 0);
    QTest::mouseClick(h.editor->deleteButton(), Qt::LeftButton);
    EXPECT_EQ(h.removed, 1);
}

TEST(SectionEditor, TheSettingsPopupStaysOpenWhileItsEditsComeBack)
{
    InvoiceSection s = fourBlocks();
    SectionHarness h(s);
    QTest::mouseClick(h.editor->card(2)->settingsButton(), Qt::LeftButton);
    BlockSettingsFlyout* flyout = h.editor->card(2)->flyout();
    ASSERT_TRUE(flyout);
    QTest::keyClick(flyout->widthSlider()->slider(), Qt::Key_End);
    ASSERT_TRUE(waitUntil([&] { return !h.sections.empty(); }));
    EXPECT_EQ(h.last().blocks[2].flex, 10);
    EXPECT_EQ(h.editor->card(2)->flyout(), flyout) << "the card and its popup survive the redraw";
    EXPECT_EQ(h.editor->card(2)->detailText(), QStringLiteral("Flex: 10 • start"));
    QTest::keyClick(flyout->widthSlider()->slider(), Qt::Key_Home);
    ASSERT_TRUE(waitUntil([&] { return h.sections.size() == 2; }));
    EXPECT_EQ(h.last().blocks[2].flex, 1);
}

// --------------------------------------------------------------------------- controls panel

struct PanelHarness {
    std::vector<SingleInvoiceTemplate> written;
    std::unique_ptr<ControlsPanel> panel;
    explicit PanelHarness(SingleInvoiceTemplate t = a4())
    {
        panel = std::make_unique<ControlsPanel>(std::move(t), [this](const SingleInvoiceTemplate& t) { written.push_back(t); });
        panel->resize(450, 900);
        panel->show();
    }
};

TEST(ControlsPanel, ABurstOfSwitchChangesIsOneWriteHoldingAllOfThem)
{
    PanelHarness h;
    h.panel->selectTab(ControlsPanel::Table);
    QElapsedTimer clock;
    clock.start();
    toggle(h.panel->showSkuSwitch());
    toggle(h.panel->showBrandSwitch());
    toggle(h.panel->showSkuSwitch());
    EXPECT_TRUE(h.written.empty());
    ASSERT_TRUE(waitUntil([&] { return !h.written.empty(); }));
    EXPECT_GE(clock.elapsed(), ControlsPanel::kWriteDelayMs - 20);
    EXPECT_FALSE(h.panel->hasPendingWrite()) << "no second write waits";
    ASSERT_EQ(h.written.size(), 1u);
    SingleInvoiceTemplate expected = a4();
    expected.showBrand = true; // showSku went off and on again
    EXPECT_EQ(h.written[0], expected);
    // Switching tabs writes nothing.
    h.panel->selectTab(ControlsPanel::Layout);
    QTest::mouseClick(h.panel->tabButton(ControlsPanel::General), Qt::LeftButton);
    EXPECT_EQ(h.panel->currentTab(), int(ControlsPanel::General));
    EXPECT_FALSE(h.panel->hasPendingWrite());
    EXPECT_EQ(h.written.size(), 1u);
}

TEST(ControlsPanel, TypedTextWaitsForThePauseAndIsStoredAsTyped)
{
    PanelHarness h;
    QPlainTextEdit* footer = h.panel->footerBox();
    footer->setFocus();
    footer->moveCursor(QTextCursor::End);
    QElapsedTimer clock;
    clock.start();
    QTest::keyClicks(footer, " Come");
    QTest::keyClick(footer, Qt::Key_Return);
    QTest::keyClicks(footer, "again");
    EXPECT_TRUE(h.panel->hasPendingWrite());
    EXPECT_EQ(h.panel->localTemplate().footerText, QStringLiteral("Thank you for your business!"))
        << "the working copy waits for the pause";
    ASSERT_TRUE(waitUntil([&] { return !h.written.empty(); }));
    EXPECT_GE(clock.elapsed(), ControlsPanel::kTextDelayMs + ControlsPanel::kWriteDelayMs - 30);
    EXPECT_EQ(h.written[0].footerText, QStringLiteral("Thank you for your business! Come\nagain"));

    h.panel->selectTab(ControlsPanel::Table);
    QLineEdit* product = h.panel->labelBox(ControlsPanel::ProductLabel);
    QTest::keyClicks(product, "Item");
    product->selectAll();
    QTest::keyClick(product, Qt::Key_Delete);
    ASSERT_TRUE(waitUntil([&] { return h.written.size() == 2; }));
    EXPECT_EQ(h.written[1].productLabel, QString("")) << "an emptied box stores the empty text";
    EXPECT_TRUE(h.written[1].productLabel.has_value());
}

TEST(ControlsPanel, TextTypedJustBeforeAnotherChangeIsKept)
{
    PanelHarness h;
    h.panel->selectTab(ControlsPanel::Table);
    QTest::keyClicks(h.panel->labelBox(ControlsPanel::QuantityLabel), "Pieces");
    toggle(h.panel->showBrandSwitch()); // within the text box's pause
    EXPECT_EQ(h.panel->labelBox(ControlsPanel::QuantityLabel)->text(), QStringLiteral("Pieces"))
        << "the redraw does not wipe what was typed";
    ASSERT_TRUE(waitUntil([&] { return !h.written.empty(); }));
    EXPECT_EQ(h.written.back().quantityLabel, QStringLiteral("Pieces"));
    EXPECT_TRUE(h.written.back().showBrand);
}

TEST(ControlsPanel, GoingAwayHandsOnTheLastChangeAndAResetDropsIt)
{
    PanelHarness h;
    h.panel->selectTab(ControlsPanel::Table);
    toggle(h.panel->showBrandSwitch());
    QTest::keyClicks(h.panel->labelBox(ControlsPanel::PriceLabel), "Rate");
    h.panel.reset();
    ASSERT_EQ(h.written.size(), 1u);
    EXPECT_TRUE(h.written[0].showBrand);
    EXPECT_EQ(h.written[0].unitPriceLabel, QStringLiteral("Rate"));

    PanelHarness r;
    r.panel->selectTab(ControlsPanel::Table);
    toggle(r.panel->showBrandSwitch());
    r.panel->resetTo(a4());
    EXPECT_FALSE(r.panel->showBrandSwitch()->isChecked());
    EXPECT_FALSE(r.panel->hasPendingWrite()) << "the reset dropped what waited";
    EXPECT_TRUE(r.written.empty());
    // The store's copy of its own write does not replace newer edits.
    toggle(r.panel->showSkuSwitch());
    r.panel->setTemplate(a4());
    EXPECT_FALSE(r.panel->localTemplate().showSku);
}

TEST(ControlsPanel, TheLogoIsChosenShownAndRemoved)
{
    QTemporaryDir dir;
    const QString png = dir.filePath(QStringLiteral("logo.png"));
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    ASSERT_TRUE(image.save(png));

    PanelHarness h;
    EXPECT_FALSE(h.panel->removeLogoButton()->isVisible());
    ControlsPanel::setImagePickerForTests([] { return QString(); });
    QTest::mouseClick(h.panel->chooseImageButton(), Qt::LeftButton);
    EXPECT_FALSE(h.panel->hasPendingWrite());
    EXPECT_TRUE(h.written.empty()) << "a cancelled dialog changes nothing";

    ControlsPanel::setImagePickerForTests([png] { return png; });
    QTest::mouseClick(h.panel->chooseImageButton(), Qt::LeftButton);
    ControlsPanel::setImagePickerForTests({});
    EXPECT_TRUE(h.panel->logoShown());
    EXPECT_TRUE(h.panel->logoNotice().isEmpty());
    EXPECT_TRUE(h.panel->removeLogoButton()->isVisible());
    ASSERT_TRUE(waitUntil([&] { return !h.written.empty(); }));
    EXPECT_EQ(h.written.back().logoPath, png);

    QTest::mouseClick(h.panel->removeLogoButton(), Qt::LeftButton);
    EXPECT_FALSE(h.panel->logoShown());
    EXPECT_FALSE(h.panel->removeLogoButton()->isVisible());
    ASSERT_TRUE(waitUntil([&] { return h.written.size() == 2; }));
    EXPECT_FALSE(h.written.back().logoPath.has_value());
}

TEST(ControlsPanel, ALogoFileThatIsGoneIsNamedInTheDesigner)
{
    SingleInvoiceTemplate t = a4();
    t.logoPath = QStringLiteral("/nowhere/moved-logo.png");
    PanelHarness h(t);
    EXPECT_FALSE(h.panel->logoShown());
    EXPECT_EQ(h.panel->logoNotice(),
              QStringLiteral("The logo file \"/nowhere/moved-logo.png\" cannot be found or read. Receipts print "
                             "without a logo until another image is chosen."));
    EXPECT_TRUE(h.panel->removeLogoButton()->isVisible()) << "the stale path can be removed";
}

TEST(ControlsPanel, SectionsAreAddedDraggedChangedAndRemoved)
{
    SingleInvoiceTemplate t = a4();
    t.layout = t.layout.mid(0, 3);
    PanelHarness h(t);
    h.panel->selectTab(ControlsPanel::Layout);
    ASSERT_EQ(h.panel->sectionCount(), 3);
    const QStringList start = ids(t.layout);

    dropRow(h.panel->sectionList(), 0, 3);
    ASSERT_TRUE(waitUntil([&] { return ids(h.panel->localTemplate().layout) != start; }));
    EXPECT_EQ(ids(h.panel->localTemplate().layout), (QStringList{start[1], start[2], start[0]}));
    dropRow(h.panel->sectionList(), 2, 0);
    ASSERT_TRUE(waitUntil([&] { return ids(h.panel->localTemplate().layout) == start; }));
    EXPECT_EQ(h.panel->sectionEditor(0)->titleText(), QStringLiteral("Section 1"));

    // A change inside a section editor lands in that section.
    SectionEditor* second = h.panel->sectionEditor(1);
    second->directionBox()->setCurrentIndex(1);
    Q_EMIT second->directionBox()->activated(1);
    EXPECT_EQ(h.panel->localTemplate().layout[1].direction, QStringLiteral("horizontal"));
    QTest::mouseClick(h.panel->sectionEditor(0)->deleteButton(), Qt::LeftButton);
    ASSERT_EQ(h.panel->localTemplate().layout.size(), 2);
    EXPECT_EQ(h.panel->localTemplate().layout[0].id, start[1]);

    SingleInvoiceTemplate bare = a4();
    bare.layout.clear();
    PanelHarness e(bare);
    e.panel->selectTab(ControlsPanel::Layout);
    QTest::mouseClick(e.panel->addSectionButton(), Qt::LeftButton);
    ASSERT_EQ(e.panel->localTemplate().layout.size(), 1);
    EXPECT_EQ(e.panel->localTemplate().layout[0].name, QStringLiteral("New Section"));
    ASSERT_TRUE(waitUntil([&] { return !e.written.empty(); }));
    EXPECT_EQ(e.written[0].layout.size(), 1);
}

TEST(ControlsPanel, TableColoursComeFromTheSelectColorDialogAndTheStyleCard)
{
    PanelHarness h;
    h.panel->selectTab(ControlsPanel::Table);
    QTest::mouseClick(h.panel->headerBackgroundButton(), Qt::LeftButton);
    ASSERT_TRUE(h.panel->colorDialog());
    EXPECT_EQ(h.panel->colorDialog()->picker()->currentColor(), SelectColorDialog::kStartColor);
    h.panel->colorDialog()->picker()->setCurrentColor(QColor(250, 0, 0));
    h.panel->colorDialog()->picker()->setCurrentColor(QColor(255, 0, 0));
    QTest::mouseClick(h.panel->colorDialog()->doneButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !h.written.empty(); }));
    EXPECT_FALSE(h.panel->hasPendingWrite());
    ASSERT_EQ(h.written.size(), 1u) << "a drag in the picker is one write";
    EXPECT_EQ(h.written[0].tableHeaderColorHex, QStringLiteral("#ff0000"));
    EXPECT_EQ(h.written[0].tableHeaderTextColorHex, a4().tableHeaderTextColorHex);
    ASSERT_TRUE(waitUntil([&] { return !h.panel->colorDialog(); }));
    QTest::mouseClick(h.panel->headerTextButton(), Qt::LeftButton);
    EXPECT_EQ(h.panel->colorDialog()->picker()->currentColor(), SelectColorDialog::kStartColor)
        << "opens at the same blue whatever the field holds";
    h.panel->colorDialog()->close();

    h.panel->tableHeaderStyleCard()->controls()->fontSize()->slider()->setValue(120);
    ASSERT_TRUE(waitUntil([&] { return h.written.size() == 2; }));
    SingleInvoiceTemplate expected = h.written[0];
    TextStyleSetting header = *expected.textStyle(QStringLiteral("tableHeader"));
    header.fontSize = 12;
    EXPECT_EQ(h.written[1], withTextStyle(expected, QStringLiteral("tableHeader"), header));
}
