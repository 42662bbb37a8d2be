#pragma once

#include "core/printing/models/invoice_template.h"
#include "features/receipts/views/designer_model.h"

#include <QFrame>

#include <functional>

class QLabel;

namespace invoice_designer {

class StyleControls;

// An inline card that edits one text style and hands every new style to its
// owner 200 ms after the last change. It stores nothing itself.
class TextStyleEditorCard : public QFrame
{
    Q_OBJECT
public:
    static constexpr int kDebounceMs = 200;

    TextStyleEditorCard(QString title, TextStyleSetting style, std::function<void(const TextStyleSetting&)> changed,
                        QWidget* parent = nullptr);

    void setTitle(const QString& title);
    // Redraw with a new input: an equal style keeps the working copy.
    void setStyle(const TextStyleSetting& style);
    const TextStyleSetting& localStyle() const { return localStyle_; }
    // Whether a change still waits to be handed on.
    bool hasPendingWrite() const { return pending_.pending(); }
    StyleControls* controls() const { return controls_; }
    void retranslate();

private:
    void update(const TextStyleSetting& next);

    QLabel* title_ = nullptr;
    StyleControls* controls_ = nullptr;
    TextStyleSetting input_;
    TextStyleSetting localStyle_;
    std::function<void(const TextStyleSetting&)> changed_;
    PendingWrite pending_;
};

} // namespace invoice_designer
