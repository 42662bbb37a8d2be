/*
 * Builds the editor for one section of an invoice template: a header over a reorderable list of
 * block cards. Data comes down through setInputs, from the section to its cards and on to an open
 * settings flyout. Edits go up through callbacks: a card sends a changed copy of its block, and
 * the section puts it into a copy of itself and passes that to its owner. The members holding the
 * current block, section and template change only when setInputs brings new values, so the owner
 * must answer an edit with setInputs for it to show. Cards are updated in place while the block
 * ids and their order match, and rebuilt otherwise.
 */
#include "features/receipts/views/section_editor.h"

#include "core/forms/form_footer.h"

#include "core/widgets/dialog_fit.h"
#include "core/widgets/elided_label.h"
#include "core/widgets/font_scale.h"
#include "core/widgets/widget_icons.h"
#include "features/receipts/views/block_settings_flyout.h"
#include "features/receipts/views/designer_model.h"
#include "features/receipts/views/reorder_list.h"
#include "generated/l10n/s.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace invoice_designer {

namespace {

constexpr char16_t kAddGlyph = 0xe145;
constexpr char16_t kDeleteGlyph = 0xe872;
constexpr char16_t kEditGlyph = 0xe3c9;
constexpr char16_t kVisible = 0xe8f4;
constexpr char16_t kHidden = 0xe8f5;
constexpr char16_t kGear = 0xe8b8;
constexpr char16_t kGrip = 0xe945;
constexpr char16_t kGeneric = 0xe1bd;
const QColor kDanger(0xC4, 0x2B, 0x1C);

// There is no default label, so a compiler can warn when a new block type has no icon here. A
// value outside the listed types falls through to kGeneric.
char16_t blockIcon(InvoiceBlockType type)
{
    using T = InvoiceBlockType;
    switch (type) {
    case T::logo: return 0xe3f4;
    case T::businessName: return 0xe8d1;
    case T::businessAddress: return 0xe0c8;
    case T::businessContact: return 0xe0cd;
    case T::businessWebsite: return 0xe894;
    case T::businessTaxInfo: return 0xe84f;
    case T::invoiceHeading: return 0xe264;
    case T::invoiceNumber: return 0xe638;
    case T::invoiceDate: return 0xe878;
    case T::customerInfo: return 0xe7fd;
    case T::shippingAddress: return 0xe558;
    case T::salesPerson: return 0xe91f;
    case T::customerMobile: return 0xe32c;
    case T::customerTaxNumber: return 0xe8b0;
    case T::itemsTable: return 0xe265;
    case T::totals: return 0xea5f;
    case T::payments: return 0xe870;
    case T::notes: return 0xe26c;
    case T::footerText: return 0xe261;
    case T::barcode: return 0xe8ec;
    case T::qrCode: return 0xef6b;
    case T::emptySpace: return 0xe256;
    case T::customText: return 0xe262;
    }
    return kGeneric;
}

// Lightness runs from 0 to 255, so a window colour of lightness 50 counts as dark and one of 240
// as light.
bool isDark(const QWidget* w) { return w->palette().color(QPalette::Window).lightness() < 128; }

QPushButton* iconButton(QWidget* parent, const QString& name)
{
    auto* b = new QPushButton(parent);
    b->setObjectName(name);
    b->setProperty("subtle", true);
    b->setFixedSize(30, 30);
    b->setIconSize(QSize(18, 18));
    // The button can be reached with the Tab key, but a click does not take the focus from where
    // it was.
    b->setFocusPolicy(Qt::TabFocus);
    return b;
}

QFont weighted(QFont f, QFont::Weight w)
{
    f.setWeight(w);
    return f;
}

} // namespace

// ---------------------------------------------------------------------------

AddBlockButton::AddBlockButton(std::function<void(InvoiceBlockType)> chosen, QWidget* parent)
    : QToolButton(parent), chosen_(std::move(chosen))
{
    setObjectName(QStringLiteral("addBlock"));
    setIcon(WidgetIcons::glyph(kAddGlyph));
    setIconSize(QSize(18, 18));
    setAutoRaise(true);
    connect(this, &QToolButton::clicked, this, &AddBlockButton::openMenu);
}

// The menu is built anew on each opening, so its names follow the current language. It deletes
// itself on closing, and menu_, a QPointer, then turns null by itself.
void AddBlockButton::openMenu()
{
    if (menu_)
        menu_->close();
    const S& s = S::of(this);
    menu_ = new QMenu(this);
    menu_->setObjectName(QStringLiteral("addBlockMenu"));
    menu_->setAttribute(Qt::WA_DeleteOnClose);
    menu_->setMinimumWidth(250);
    for (InvoiceBlockType type : kAllBlockTypes) {
        QAction* action = menu_->addAction(blockTypeName(type, s));
        // `type` is captured by value because the loop variable is gone by the time an entry is
        // picked.
        connect(action, &QAction::triggered, this, [this, type] { chosen_(type); });
    }
    // popup returns at once, so the choice arrives later through the action's signal.
    menu_->popup(mapToGlobal(QPoint(0, height())));
}

// ---------------------------------------------------------------------------

CustomTextDialog::CustomTextDialog(const QString& text, QWidget* parent) : QDialog(parent)
{
    const S& s = S::of(parent);
    setObjectName(QStringLiteral("customTextDialog"));
    setWindowTitle(s.invoiceTemplate_editCustomText());
    setModal(true);
    // The dialog frees itself once closed, so whoever opened it must hold it in a guarded pointer
    // and read the text when accepted is emitted.
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel(s.invoiceTemplate_editCustomText(), this);
    QFont f = weighted(title->font(), QFont::DemiBold);
    f = scaledFont(f, 1.2);
    title->setFont(f);
    layout->addWidget(title);
    box_ = new QPlainTextEdit(this);
    box_->setObjectName(QStringLiteral("customTextBox"));
    box_->setPlainText(text);
    const int line = box_->fontMetrics().lineSpacing();
    // Room for five lines of text plus 16 pixels: a line spacing of 18 gives 5 * 18 + 16 = 106.
    box_->setFixedHeight(line * 5 + 16);
    box_->setMinimumWidth(360);
    layout->addWidget(box_);
    auto* footer = new FormFooter(this, layout, {.ring = 20, .submitMinWidth = 0});
    footer->setTexts(s.common_cancel(), s.common_save());
    cancel_ = footer->cancelButton();
    save_ = footer->submitButton();
    connect(footer, &FormFooter::submitPressed, this, &QDialog::accept);
    fitToScreen(this);
}

// ---------------------------------------------------------------------------

BlockCard::BlockCard(InvoiceBlock block, SingleInvoiceTemplate invoiceTemplate,
                     std::function<void(const SingleInvoiceTemplate&)> templateChanged,
                     std::function<void(const InvoiceBlock&)> blockChanged, std::function<void()> removeBlock,
                     QWidget* parent)
    : QFrame(parent), block_(std::move(block)), template_(std::move(invoiceTemplate)),
      templateChanged_(std::move(templateChanged)), blockChanged_(std::move(blockChanged)),
      removeBlock_(std::move(removeBlock))
{
    setAttribute(Qt::WA_StyledBackground, false);
    setObjectName(QStringLiteral("blockCard"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 8, 6, 16); // 8 of the bottom lie between the cards
    row->setSpacing(8);
    icon_ = new QLabel(this);
    icon_->setFixedSize(32, 32);
    icon_->setAlignment(Qt::AlignCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    title_ = new ElidedLabel(QString(), this);
    title_->setMaxLines(1);
    title_->setFont(weighted(title_->font(), QFont::DemiBold));
    detail_ = new QLabel(this);
    QFont small = detail_->font();
    small = scaledFont(small, 0.85);
    detail_->setFont(small);
    texts->addWidget(title_);
    texts->addWidget(detail_);
    row->addWidget(icon_);
    row->addLayout(texts, 1);
    // The edit button depends on the block's type at construction and is not created later. For
    // other types edit_ stays null.
    if (block_.type == InvoiceBlockType::customText) {
        edit_ = iconButton(this, QStringLiteral("blockEdit"));
        edit_->setIcon(WidgetIcons::glyph(kEditGlyph));
        row->addWidget(edit_);
        connect(edit_, &QPushButton::clicked, this, &BlockCard::openCustomText);
    }
    delete_ = iconButton(this, QStringLiteral("blockDelete"));
    delete_->setIcon(WidgetIcons::glyph(kDeleteGlyph, kDanger));
    visibility_ = iconButton(this, QStringLiteral("blockVisibility"));
    settings_ = iconButton(this, QStringLiteral("blockSettings"));
    settings_->setIcon(WidgetIcons::glyph(kGear));
    grip_ = new QLabel(this);
    grip_->setPixmap(WidgetIcons::glyph(kGrip, QColor(Qt::gray)).pixmap(18, 18));
    row->addWidget(delete_);
    row->addWidget(visibility_);
    row->addWidget(settings_);
    row->addWidget(grip_);

    connect(delete_, &QPushButton::clicked, this, [this] { removeBlock_(); });
    // Sends a flipped copy and leaves block_ alone. The card changes its look when the new block
    // comes back through setInputs.
    connect(visibility_, &QPushButton::clicked, this, [this] {
        InvoiceBlock next = block_;
        next.visible = !next.visible;
        blockChanged_(next);
    });
    connect(settings_, &QPushButton::clicked, this, &BlockCard::openSettings);
    render();
}

// Lets the section hand over callbacks that know the card's row after the card is in the list.
// Until then a card built with empty functions must not be used: calling an empty std::function
// throws.
void BlockCard::setCallbacks(std::function<void(const InvoiceBlock&)> blockChanged, std::function<void()> removeBlock)
{
    blockChanged_ = std::move(blockChanged);
    removeBlock_ = std::move(removeBlock);
}

void BlockCard::setInputs(const InvoiceBlock& block, const SingleInvoiceTemplate& invoiceTemplate)
{
    // Compared before the members are overwritten, as afterwards the two sides would always be
    // equal.
    const bool same = block == block_ && invoiceTemplate == template_;
    block_ = block;
    template_ = invoiceTemplate;
    // An open flyout gets the values even when they are unchanged for the card; only the card's
    // own redraw is skipped.
    if (flyout_)
        flyout_->setInputs(block_, template_);
    if (!same)
        render();
}

// A custom text shows its first line: "Thanks\nCome again" gives "Thanks". Missing content shows
// "...", while content that is present but empty gives an empty title.
QString BlockCard::titleText() const
{
    if (block_.type == InvoiceBlockType::customText)
        return block_.content ? block_.content->section(QLatin1Char('\n'), 0, 0) : QStringLiteral("...");
    return blockTypeName(block_.type, S::of(this));
}

QString BlockCard::detailText() const
{
    return S::of(this).invoiceTemplate_blockSummary(QString::number(block_.flex), alignmentName(block_.alignment, S::of(this)));
}

void BlockCard::render()
{
    const QColor accent = palette().color(QPalette::Highlight);
    const QColor grey(Qt::gray);
    const bool shown = block_.visible;
    icon_->setPixmap(WidgetIcons::glyph(blockIcon(block_.type), shown ? accent : grey).pixmap(18, 18));
    QColor tint = shown ? accent : grey;
    tint.setAlphaF(0.12);
    // HexArgb keeps the alpha in the colour name; the default form would drop it and paint a solid
    // square.
    icon_->setStyleSheet(QStringLiteral("background: %1; border-radius: 6px;").arg(tint.name(QColor::HexArgb)));
    title_->setText(titleText());
    detail_->setText(detailText());
    // Starts from the card's palette on each pass, so the grey of a hidden block disappears when
    // the block is shown again.
    QPalette textPalette = palette();
    if (!shown) {
        textPalette.setColor(QPalette::WindowText, grey);
        textPalette.setColor(QPalette::Text, grey);
    }
    // Set on the title alone. On the card itself a new palette would raise PaletteChange and lead
    // back into render through changeEvent.
    title_->setPalette(textPalette);
    QColor detailColor = shown ? palette().color(QPalette::WindowText) : grey;
    detailColor.setAlphaF(0.65);
    detail_->setStyleSheet(QStringLiteral("color: %1;").arg(detailColor.name(QColor::HexArgb)));
    visibility_->setIcon(WidgetIcons::glyph(shown ? kVisible : kHidden));
    // paintEvent also depends on the block's visibility, so the card's background has to be
    // repainted too.
    update();
}

void BlockCard::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool dark = isDark(this);
    QColor fill = dark ? QColor(0x35, 0x35, 0x35) : QColor(0xF7, 0xF7, 0xF9);
    if (!block_.visible)
        fill.setAlphaF(0.5);
    QColor border(Qt::gray);
    border.setAlphaF(dark ? 0.3 : 0.2);
    p.setPen(border);
    p.setBrush(fill);
    // The half pixels centre the one-pixel border on the pixel grid, and the other 8 at the bottom
    // stay unpainted as the space between cards. A card 68 pixels high is drawn from 0.5 to 59.5.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -8.5), 6, 6);
}

// The texts and colours are stored in the child widgets, so a change of language or palette needs
// a new render to reach them.
void BlockCard::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LocaleChange || event->type() == QEvent::LanguageChange
        || event->type() == QEvent::PaletteChange)
        render();
    QFrame::changeEvent(event);
}

void BlockCard::openSettings()
{
    if (flyout_)
        flyout_->close();
    // The lambdas go through the card's members and do not copy the callbacks, so a later
    // setCallbacks also reaches a flyout that is already open.
    flyout_ = new BlockSettingsFlyout(
        block_, template_, [this](const InvoiceBlock& b) { blockChanged_(b); },
        [this](const SingleInvoiceTemplate& t) { templateChanged_(t); }, this);
    flyout_->setAttribute(Qt::WA_DeleteOnClose);
    // The size must be settled first, as the position below is worked out from the flyout's width
    // and height.
    flyout_->adjustSize();
    // At the gear's left-bottom, kept on the screen.
    QPoint at = settings_->mapToGlobal(QPoint(0, settings_->height()));
    if (layoutDirection() == Qt::RightToLeft)
        at.rx() += settings_->width() - flyout_->width();
    else
        at.rx() -= flyout_->width() - settings_->width();
    if (const QScreen* screen = this->screen()) {
        const QRect area = screen->availableGeometry();
        // The inner max keeps the upper bound from falling below the lower one, which std::clamp
        // does not allow. On an area from 0 to 1919 a flyout 280 wide asked for x = 1700 lands at
        // 1639; one wider than the area starts at its left edge.
        at.setX(std::clamp(at.x(), area.left(), std::max(area.left(), area.right() - flyout_->width())));
        at.setY(std::clamp(at.y(), area.top(), std::max(area.top(), area.bottom() - flyout_->height())));
    }
    flyout_->move(at);
    flyout_->show();
}

// One dialog at a time: a call while it is visible does nothing. Missing content opens as an empty
// box, and saving that stores an empty string, no longer a missing value.
void BlockCard::openCustomText()
{
    if (dialog_ && dialog_->isVisible())
        return;
    dialog_ = new CustomTextDialog(block_.content.value_or(QString()), this);
    connect(dialog_, &QDialog::accepted, this, [this] {
        if (!dialog_)
            return;
        // Copied from block_ at the time of saving, so changes that setInputs brought while the
        // dialog was open are kept and only the text is replaced.
        InvoiceBlock next = block_;
        next.content = dialog_->textBox()->toPlainText();
        blockChanged_(next);
    });
    // open returns at once, which is why the result is handled in the accepted connection above.
    dialog_->open();
}

// ---------------------------------------------------------------------------

SectionEditor::SectionEditor(InvoiceSection section, SingleInvoiceTemplate invoiceTemplate, int index,
                             std::function<void(const SingleInvoiceTemplate&)> templateChanged,
                             std::function<void(const InvoiceSection&)> sectionChanged,
                             std::function<void()> removeSection, QWidget* parent)
    : QFrame(parent), section_(std::move(section)), template_(std::move(invoiceTemplate)), index_(index),
      templateChanged_(std::move(templateChanged)), sectionChanged_(std::move(sectionChanged)),
      removeSection_(std::move(removeSection))
{
    setObjectName(QStringLiteral("designerCard"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(0);

    auto* header = new QHBoxLayout;
    header->setSpacing(8);
    auto* grip = new QLabel(this);
    grip->setPixmap(WidgetIcons::glyph(kGrip, QColor(Qt::gray)).pixmap(18, 18));
    title_ = new QLabel(this);
    title_->setFont(weighted(title_->font(), QFont::DemiBold));
    direction_ = new QComboBox(this);
    direction_->setObjectName(QStringLiteral("sectionDirection"));
    direction_->setFixedWidth(120);
    // The untranslated word is kept as item data, and that is what goes into the section.
    // retranslate replaces the visible text only.
    for (const QString& word : kDirections)
        direction_->addItem(word, word);
    add_ = new AddBlockButton(
        [this](InvoiceBlockType type) {
            InvoiceSection next = section_;
            next.blocks.append(newBlock(type));
            sectionChanged_(next);
        },
        this);
    delete_ = iconButton(this, QStringLiteral("sectionDelete"));
    delete_->setIcon(WidgetIcons::glyph(kDeleteGlyph, kDanger));
    header->addWidget(grip);
    header->addWidget(title_, 1);
    header->addWidget(direction_);
    header->addWidget(add_);
    header->addWidget(delete_);
    layout->addLayout(header);
    layout->addSpacing(16);

    list_ = new ReorderList(this);
    list_->setObjectName(QStringLiteral("blockList"));
    list_->setFitContents(true);
    list_->setSpacing(0);
    layout->addWidget(list_);
    empty_ = new QLabel(this);
    empty_->setObjectName(QStringLiteral("sectionEmpty"));
    empty_->setAlignment(Qt::AlignCenter);
    empty_->setWordWrap(true);
    empty_->setContentsMargins(0, 24, 0, 24);
    layout->addWidget(empty_);

    // activated fires on a choice by the user, not when setInputs sets the index.
    connect(direction_, &QComboBox::activated, this, [this](int i) {
        if (i < 0)
            return;
        InvoiceSection next = section_;
        next.direction = direction_->itemData(i).toString();
        sectionChanged_(next);
    });
    connect(delete_, &QPushButton::clicked, this, [this] { removeSection_(); });
    connect(list_, &ReorderList::moveRequested, this, &SectionEditor::moveBlock);

    // The order matters: the cards are built first, so setInputs finds them matching and only
    // refreshes them, then settles the empty message and the row heights.
    retranslate();
    rebuildCards();
    setInputs(section_, template_, index_);
}

// `from` and `gap` both refer to the order before the move. A stale `from` is ignored, and a move
// that leaves the blocks as they were reports no edit.
void SectionEditor::moveBlock(int from, int gap)
{
    if (from < 0 || from >= section_.blocks.size())
        return;
    InvoiceSection next = section_;
    next.blocks = moved(section_.blocks, from, gap);
    if (next.blocks != section_.blocks)
        sectionChanged_(next);
}

void SectionEditor::setInputs(const InvoiceSection& section, const SingleInvoiceTemplate& invoiceTemplate, int index)
{
    // Compared with the cards on show, by id and place. Cards a, b stay for new blocks a, b even
    // if a width changed, but b, a or a, b, c force a rebuild.
    const bool sameOrder = [&] {
        if (section.blocks.size() != list_->count())
            return false;
        for (int i = 0; i < section.blocks.size(); ++i)
            if (!card(i) || card(i)->block().id != section.blocks[i].id)
                return false;
        return true;
    }();
    // Must be set before rebuildCards, which reads section_ and template_.
    section_ = section;
    template_ = invoiceTemplate;
    index_ = index;
    title_->setText(S::of(this).invoiceTemplate_section() + QLatin1Char(' ') + QString::number(index_ + 1));
    {
        // Keeps the programmatic change from sending signals. A direction missing from kDirections
        // gives index -1 and leaves the box without a selection.
        const QSignalBlocker block(direction_);
        direction_->setCurrentIndex(kDirections.indexOf(section_.direction));
    }
    if (sameOrder)
        for (int i = 0; i < section_.blocks.size(); ++i)
            card(i)->setInputs(section_.blocks[i], template_);
    else
        rebuildCards();
    empty_->setVisible(section_.blocks.isEmpty());
    list_->setVisible(!section_.blocks.isEmpty());
    // Comes after the cards have their new contents, since the list's fixed height is the sum of
    // their heights.
    list_->updateRowSizes();
    Q_EMIT resized();
}

void SectionEditor::rebuildCards()
{
    // Deletes the old cards, and with them any settings flyout or text dialog they own.
    list_->clear();
    for (const InvoiceBlock& block : section_.blocks) {
        // Created without a parent and with empty callbacks: addRow hands the card to the list,
        // and the loop below supplies the callbacks.
        auto* c = new BlockCard(block, template_, templateChanged_, {}, {});
        list_->addRow(c);
    }
    // A card acts on its place as the section was last drawn.
    for (int row = 0; row < list_->count(); ++row) {
        BlockCard* c = card(row);
        c->setCallbacks(
            [this, row](const InvoiceBlock& b) {
                // The row was fixed when the card was built, so it is checked against the current
                // section in case that has become shorter.
                if (row >= section_.blocks.size())
                    return;
                InvoiceSection next = section_;
                next.blocks[row] = b;
                sectionChanged_(next);
            },
            [this, row] {
                if (row >= section_.blocks.size())
                    return;
                InvoiceSection next = section_;
                next.blocks.removeAt(row);
                sectionChanged_(next);
            });
    }
}

int SectionEditor::cardCount() const { return list_->count(); }

// Null for a row outside the list, so callers that are unsure of the row must check the result.
BlockCard* SectionEditor::card(int row) const { return qobject_cast<BlockCard*>(list_->rowWidget(row)); }

// isHidden reflects what setVisible asked for, so the answer is right even before the section
// itself is on screen.
bool SectionEditor::showsEmptyMessage() const { return !empty_->isHidden(); }

QString SectionEditor::titleText() const { return title_->text(); }

// Changing the item texts leaves the item data and the selected index alone, so no edit is
// reported.
void SectionEditor::retranslate()
{
    const S& s = S::of(this);
    empty_->setText(s.invoiceTemplate_emptySection());
    title_->setText(s.invoiceTemplate_section() + QLatin1Char(' ') + QString::number(index_ + 1));
    add_->setToolTip(s.common_add());
    for (int i = 0; i < direction_->count(); ++i)
        direction_->setItemText(i, directionName(direction_->itemData(i).toString(), s));
}

void SectionEditor::changeEvent(QEvent* event)
{
    // Palette changes need no handling here, because each card listens for its own.
    if (event->type() == QEvent::LocaleChange || event->type() == QEvent::LanguageChange)
        retranslate();
    QFrame::changeEvent(event);
}

} // namespace invoice_designer

#include "moc_section_editor.cpp"
