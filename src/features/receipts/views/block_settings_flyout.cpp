/*
 * Runs the settings popup of a block card on local copies of the block and its text style. An edit
 * copies the local value, changes one field and goes through updateBlock or updateStyle, which
 * store it, redraw the controls and schedule a delayed call of the owner's callback. The owner
 * answers through setInputs, which refreshes a local copy only when no write of that kind is
 * waiting. Hiding the popup hands waiting writes on at once, while destroying it drops them.
 */
#include "features/receipts/views/block_settings_flyout.h"

#include "core/widgets/font_scale.h"
#include "core/widgets/widget_icons.h"
#include "features/receipts/views/style_controls.h"
#include "generated/l10n/s.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <cmath>

namespace invoice_designer {

namespace {
constexpr char16_t kGearGlyph = 0xe8b8; // settings
}

// localBlock_ is copied from the member block_, because the parameter has already been moved from.
// This relies on block_ being declared before localBlock_ in the class, since members are
// initialised in declaration order.
BlockSettingsFlyout::BlockSettingsFlyout(InvoiceBlock block, SingleInvoiceTemplate invoiceTemplate,
                                         std::function<void(const InvoiceBlock&)> blockChanged,
                                         std::function<void(const SingleInvoiceTemplate&)> templateChanged,
                                         QWidget* parent)
    : QFrame(parent, Qt::Popup), block_(std::move(block)), template_(std::move(invoiceTemplate)),
      blockChanged_(std::move(blockChanged)), templateChanged_(std::move(templateChanged)), localBlock_(block_)
{
    setObjectName(QStringLiteral("blockSettingsFlyout"));
    setFrameShape(QFrame::StyledPanel);
    setFixedWidth(kWidth);
    // Must run before build(), which adds the style section only when localStyle_ holds a value.
    // It stays empty when the type has no style key or the template has no style under that key.
    if (const std::optional<QString> key = styleKeyFor(block_.type))
        if (const TextStyleSetting* style = template_.textStyle(*key))
            localStyle_ = *style;
    build();
}

BlockSettingsFlyout::~BlockSettingsFlyout()
{
    // Going away with the card: nothing is handed to a card being destroyed.
    pendingBlock_.cancel();
    pendingStyle_.cancel();
}

void BlockSettingsFlyout::build()
{
    const S& s = S::of(parentWidget() ? parentWidget() : this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(12);

    auto* header = new QHBoxLayout;
    auto* icon = new QLabel(this);
    icon->setPixmap(WidgetIcons::glyph(kGearGlyph, palette().color(QPalette::Highlight)).pixmap(20, 20));
    auto* title = new QLabel(s.invoiceTemplate_blockSettings(), this);
    QFont f = title->font();
    f.setWeight(QFont::DemiBold);
    f = scaledFont(f, 1.1);
    title->setFont(f);
    header->addWidget(icon);
    header->addWidget(title, 1);
    layout->addLayout(header);

    width_ = new LabeledSlider(1, 10, 1, this);
    width_->setObjectName(QStringLiteral("blockFlex"));
    width_->setName(s.invoiceTemplate_relativeWidthFlex());
    layout->addWidget(width_);
    // Starts from localBlock_ rather than block_, so a height or alignment changed a moment ago
    // and not yet handed on is kept.
    connect(width_, &LabeledSlider::moved, this, [this](double v) {
        InvoiceBlock next = localBlock_;
        next.flex = int(v);
        updateBlock(next);
    });
    if (usesHeight(block_.type)) {
        height_ = new LabeledSlider(20, 200, 10, this);
        height_->setObjectName(QStringLiteral("blockHeight"));
        height_->setName(s.common_height());
        layout->addWidget(height_);
        connect(height_, &LabeledSlider::moved, this, [this](double v) {
            InvoiceBlock next = localBlock_;
            next.height = v;
            updateBlock(next);
        });
    }
    layout->addWidget(new QLabel(s.common_alignment(), this));
    alignment_ = new QComboBox(this);
    alignment_->setObjectName(QStringLiteral("blockAlignment"));
    // The list shows the translated name, while the item data carries the stored word that goes
    // into the block.
    for (const QString& word : kAlignments)
        alignment_->addItem(alignmentName(word, s), word);
    layout->addWidget(alignment_);
    // activated comes only from a choice by the user, so the index set in showBlock does not count
    // as an edit.
    connect(alignment_, &QComboBox::activated, this, [this](int index) {
        if (index < 0)
            return;
        InvoiceBlock next = localBlock_;
        next.alignment = alignment_->itemData(index).toString();
        updateBlock(next);
    });

    if (localStyle_) {
        auto* divider = new QFrame(this);
        divider->setFrameShape(QFrame::HLine);
        divider->setFrameShadow(QFrame::Plain);
        layout->addWidget(divider);
        auto* styleTitle = new QLabel(s.invoiceTemplate_style_title(), this);
        QFont sf = styleTitle->font();
        sf.setWeight(QFont::DemiBold);
        styleTitle->setFont(sf);
        layout->addWidget(styleTitle);
        style_ = new StyleControls(this);
        layout->addWidget(style_);
        connect(style_, &StyleControls::styleEdited, this, [this](const TextStyleSetting& st) { updateStyle(st); });
    }
    showBlock();
}

void BlockSettingsFlyout::showBlock()
{
    width_->setValue(localBlock_.flex);
    if (height_)
        height_->setValue(localBlock_.height);
    const QSignalBlocker block(alignment_);
    // An alignment word missing from kAlignments gives index -1, which leaves the box with no
    // selection.
    alignment_->setCurrentIndex(kAlignments.indexOf(localBlock_.alignment));
    if (style_ && localStyle_)
        style_->setStyle(*localStyle_);
}

void BlockSettingsFlyout::setInputs(const InvoiceBlock& block, const SingleInvoiceTemplate& invoiceTemplate)
{
    if (block == block_ && invoiceTemplate == template_)
        return;
    block_ = block;
    template_ = invoiceTemplate;
    const std::optional<QString> key = styleKeyFor(block_.type);
    if (!key)
        return;
    // What still waits to be handed on is newer than what came back.
    if (!pendingBlock_.pending())
        localBlock_ = block_;
    // Block and style are judged separately: with only a colour waiting, the block is taken from
    // the card and the colour stays as picked.
    if (!pendingStyle_.pending()) {
        const TextStyleSetting* style = template_.textStyle(*key);
        localStyle_ = style ? std::optional(*style) : std::nullopt;
    }
    showBlock();
}

void BlockSettingsFlyout::updateBlock(InvoiceBlock next)
{
    localBlock_ = std::move(next);
    showBlock();
    pendingBlock_.schedule(kDebounceMs, [this] {
        // localBlock_ is read when the delay ends, so the latest of several quick edits is sent.
        // The copy keeps the argument unchanged if the callback leads back into setInputs, which
        // may assign localBlock_.
        const InvoiceBlock block = localBlock_;
        blockChanged_(block);
    });
}

void BlockSettingsFlyout::updateStyle(TextStyleSetting next)
{
    localStyle_ = std::move(next);
    showBlock();
    const std::optional<QString> key = styleKeyFor(block_.type);
    if (!key)
        return;
    pendingStyle_.schedule(kDebounceMs, [this, key = *key] {
        // The template as the card holds it now: earlier writes included.
        const SingleInvoiceTemplate next = withTextStyle(template_, key, *localStyle_);
        templateChanged_(next);
    });
}

void BlockSettingsFlyout::hideEvent(QHideEvent* event)
{
    // The block goes first because the style write sends a whole template built from template_. If
    // the card has answered the block write through setInputs by then, that template already
    // contains the block change.
    pendingBlock_.flush();
    pendingStyle_.flush();
    QFrame::hideEvent(event);
}

} // namespace invoice_designer

#include "moc_block_settings_flyout.cpp"
