#pragma once

#include "core/printing/models/invoice_template.h"
#include "features/receipts/views/designer_model.h"

#include <QFrame>

#include <functional>
#include <optional>

class QComboBox;
class QLabel;

namespace invoice_designer {

class LabeledSlider;
class StyleControls;

// The settings popup of one block card: the block's width, height (logo, QR
// code and empty space) and alignment, and for text blocks the template's
// text style of that kind of text, shared by every block printing with it.
// It writes nothing itself: block changes go to `blockChanged`, style changes
// as a whole new template to `templateChanged`, each 200 ms after its last
// change. Each kind waits on its own, so a width change never swallows a
// colour picked just before; what waits is handed on when the popup closes.
class BlockSettingsFlyout : public QFrame
{
    Q_OBJECT
public:
    static constexpr int kDebounceMs = 200;
    static constexpr int kWidth = 300;

    BlockSettingsFlyout(InvoiceBlock block, SingleInvoiceTemplate invoiceTemplate,
                        std::function<void(const InvoiceBlock&)> blockChanged,
                        std::function<void(const SingleInvoiceTemplate&)> templateChanged, QWidget* parent);
    ~BlockSettingsFlyout() override;

    // The card's current block and template, each time the card is redrawn.
    void setInputs(const InvoiceBlock& block, const SingleInvoiceTemplate& invoiceTemplate);

    const InvoiceBlock& localBlock() const { return localBlock_; }
    const std::optional<TextStyleSetting>& localStyle() const { return localStyle_; }
    // Whether a change still waits to be handed on.
    bool hasPendingWrite() const { return pendingBlock_.pending() || pendingStyle_.pending(); }

    LabeledSlider* widthSlider() const { return width_; }
    LabeledSlider* heightSlider() const { return height_; } // nullptr unless the type has a height
    QComboBox* alignmentBox() const { return alignment_; }
    StyleControls* styleControls() const { return style_; } // nullptr without a style section

protected:
    void hideEvent(QHideEvent* event) override;

private:
    void build();
    void showBlock();
    void updateBlock(InvoiceBlock next);
    void updateStyle(TextStyleSetting next);

    InvoiceBlock block_;
    SingleInvoiceTemplate template_;
    std::function<void(const InvoiceBlock&)> blockChanged_;
    std::function<void(const SingleInvoiceTemplate&)> templateChanged_;
    InvoiceBlock localBlock_;
    std::optional<TextStyleSetting> localStyle_;
    PendingWrite pendingBlock_;
    PendingWrite pendingStyle_;

    LabeledSlider* width_ = nullptr;
    LabeledSlider* height_ = nullptr;
    QComboBox* alignment_ = nullptr;
    StyleControls* style_ = nullptr;
};

} // namespace invoice_designer
