#include "features/receipts/views/text_style_editor_card.h"

#include "features/receipts/views/style_controls.h"

#include <QLabel>
#include <QVBoxLayout>

namespace invoice_designer {

TextStyleEditorCard::TextStyleEditorCard(QString title, TextStyleSetting style,
                                         std::function<void(const TextStyleSetting&)> changed, QWidget* parent)
    : QFrame(parent), input_(style), localStyle_(style), changed_(std::move(changed))
{
    setObjectName(QStringLiteral("designerCard"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(12);
    title_ = new QLabel(title, this);
    QFont f = title_->font();
    f.setWeight(QFont::DemiBold);
    title_->setFont(f);
    controls_ = new StyleControls(this);
    layout->addWidget(title_);
    layout->addWidget(controls_);
    controls_->setStyle(localStyle_);
    connect(controls_, &StyleControls::styleEdited, this, [this](const TextStyleSetting& s) { update(s); });
}

void TextStyleEditorCard::setTitle(const QString& title) { title_->setText(title); }

void TextStyleEditorCard::setStyle(const TextStyleSetting& style)
{
    if (style == input_)
        return;
    input_ = style;
    // A write still waiting is newer than what came back.
    if (pending_.pending())
        return;
    localStyle_ = style;
    controls_->setStyle(localStyle_);
}

void TextStyleEditorCard::retranslate() { controls_->retranslate(); }

void TextStyleEditorCard::update(const TextStyleSetting& next)
{
    localStyle_ = next;
    controls_->setStyle(localStyle_);
    pending_.schedule(kDebounceMs, [this] {
        const TextStyleSetting style = localStyle_;
        changed_(style);
    });
}

} // namespace invoice_designer

#include "moc_text_style_editor_card.cpp"
