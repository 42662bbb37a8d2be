/*
 * Copies the cart's shipping values into four inputs when built and hands them back to the cart in
 * one call when saved. The constructor lays the inputs out in a scroll area above the footer,
 * whose submit signal runs saveDetails. The three texts live only in their boxes until then, while
 * the status is held in selectedStatus_ beside its combo box, so a stored key that the list does
 * not offer is not lost. On saving, boxValue compares each text with the cart's current value to
 * tell "never set" from "cleared".
 */
#include "features/pos/views/dialogs/shipping_details_dialog_desktop.h"

#include "core/forms/form_footer.h"
#include "core/widgets/dialog_fit.h"
#include "core/widgets/dialog_title.h"
#include "features/pos/providers/cart_notifier.h"
#include "features/pos/views/widgets/pos_view_helpers.h"
#include "generated/l10n/s.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// A text box of `lines` visible lines in which Tab moves on rather than
// typing a tab, so the form is worked with the keyboard alone.
QPlainTextEdit* linesBox(int lines, const QString& placeholder, QWidget* parent)
{
    auto* box = new QPlainTextEdit(parent);
    box->setTabChangesFocus(true);
    box->setPlaceholderText(placeholder);
    const int line = box->fontMetrics().lineSpacing();
    // The height is the text lines plus the document's margin above and below and 8 spare pixels:
    // with a line spacing of 16 and a margin of 4, two lines give 32 + 8 + 8 = 48. Being fixed, it
    // makes longer text scroll inside the box instead of pushing the form down.
    box->setFixedHeight(line * lines + 2 * int(box->document()->documentMargin()) + 8);
    return box;
}

using posview::fieldLabel;

// The cart's value as the box gives it: trimmed; blank stays none when the
// cart had none, so saving unchanged boxes leaves the cart as it was.
std::optional<QString> boxValue(const QString& text, const std::optional<QString>& before)
{
    const QString trimmed = text.trimmed();
    // Only a blank box over a missing value gives none. A blank box over "Main Street" returns an
    // empty string, which records that the user cleared it.
    if (trimmed.isEmpty() && !before)
        return std::nullopt;
    return trimmed;
}

} // namespace

// The keys are what the cart stores and the combo box searches for, so they must not change with
// the language; only the labels are looked up for the place given.
QList<QPair<QString, QString>> ShippingDetailsDialogDesktop::shippingStatuses(const QWidget* place)
{
    const S& s = S::of(place);
    return {{QStringLiteral("ordered"), s.shippingStatus_ordered()},
            {QStringLiteral("packed"), s.shippingStatus_packed()},
            {QStringLiteral("shipped"), s.shippingStatus_shipped()},
            {QStringLiteral("delivered"), s.shippingStatus_delivered()},
            {QStringLiteral("cancelled"), s.shippingStatus_cancelled()}};
}

ShippingDetailsDialogDesktop::ShippingDetailsDialogDesktop(CartNotifier& cart, QWidget* parent)
    : QDialog(parent), cart_(cart)
{
    setObjectName(QStringLiteral("shippingDetailsDialog"));
    const S& s = S::of(parent ? parent : this);
    setWindowTitle(s.shippingDialog_title());
    setMaximumWidth(500);
    setMinimumWidth(440);
    const CartState& state = cart_.state(); // read once: later cart changes are not shown

    auto* column = new QVBoxLayout(this);
    auto* title = dialogTitleLabel(s.shippingDialog_title(), this);
    column->addWidget(title);

    auto* scroll = new QScrollArea(this);
    // Lets the body follow the width of the scroll area, so the boxes fill it.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* body = new QWidget(scroll);
    auto* form = new QVBoxLayout(body);
    form->setContentsMargins(0, 0, 0, 0);
    form->setSpacing(4);

    details_ = linesBox(2, s.shippingDialog_descriptionPlaceholder(), body);
    details_->setObjectName(QStringLiteral("shippingDetailsBox"));
    details_->setPlainText(state.shippingDetails.value_or(QString()));
    address_ = linesBox(3, s.shippingDialog_addressPlaceholder(), body);
    address_->setObjectName(QStringLiteral("shippingAddressBox"));
    address_->setPlainText(state.shippingAddress.value_or(QString()));
    deliveredTo_ = new QLineEdit(body);
    deliveredTo_->setObjectName(QStringLiteral("shippingRecipientBox"));
    deliveredTo_->setPlaceholderText(s.shippingDialog_recipientNamePlaceholder());
    deliveredTo_->setText(state.deliveredTo.value_or(QString()));
    status_ = new QComboBox(body);
    status_->setObjectName(QStringLiteral("shippingStatusBox"));
    status_->setPlaceholderText(s.shippingDialog_statusPlaceholder());
    for (const auto& [key, label] : shippingStatuses(parent ? parent : this))
        status_->addItem(label, key);
    selectedStatus_ = state.shippingStatus;
    // findData gives -1 for a key that is not in the list, so the box then shows its placeholder.
    // selectedStatus_ still holds that key, and saving without a new choice writes it back
    // unchanged.
    status_->setCurrentIndex(selectedStatus_ ? status_->findData(*selectedStatus_) : -1);
    // activated fires for a choice made by the user, not for setCurrentIndex, so only a real
    // choice replaces the stored key.
    connect(status_, &QComboBox::activated, this, [this](int index) {
        if (index >= 0)
            selectedStatus_ = status_->itemData(index).toString();
    });

    const QList<QPair<QString, QWidget*>> fields{{s.shippingDialog_descriptionLabel(), details_},
                                                 {s.shippingDialog_addressLabel(), address_},
                                                 {s.shippingDialog_recipientNameLabel(), deliveredTo_},
                                                 {s.shippingDialog_statusLabel(), status_}};
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i > 0)
            form->addSpacing(15);
        QLabel* label = fieldLabel(fields[i].first, body);
        // The buddy lets a shortcut letter in the label, if it has one, move the focus to the
        // field, and ties the two together for screen readers.
        label->setBuddy(fields[i].second);
        form->addWidget(label);
        form->addWidget(fields[i].second);
    }
    // Takes up the spare height, so the fields stay together at the top when the dialog is taller
    // than the form.
    form->addStretch();
    scroll->setWidget(body);
    column->addWidget(scroll, 1);

    auto* footer = new FormFooter(this, column, {.submitMinWidth = 0});
    footer->setTexts(s.common_cancel(), s.shippingDialog_saveButton());
    QPushButton* cancel = footer->cancelButton();
    cancel->setObjectName(QStringLiteral("shippingCancel"));
    QPushButton* save = footer->submitButton();
    save->setObjectName(QStringLiteral("shippingSave"));
    connect(footer, &FormFooter::submitPressed, this, &ShippingDetailsDialogDesktop::saveDetails);

    setTabOrder(details_, address_);
    setTabOrder(address_, deliveredTo_);
    setTabOrder(deliveredTo_, status_);
    footer->setFirstFocus(details_);
    details_->setFocus();
    resize(480, 470);
    fitToScreen(this);
}

void ShippingDetailsDialogDesktop::saveDetails()
{
    // Takes the focus off the box being edited before its text is read, so anything that box does
    // on losing focus is done by then.
    if (QWidget* f = focusWidget())
        f->clearFocus();
    const CartState& before = cart_.state();
    // The address comes first here, although the form shows the description first. The three texts
    // have the same type, so swapping them would still compile and store them in the wrong places.
    cart_.updateShippingDetails(boxValue(address_->toPlainText(), before.shippingAddress),
                                boxValue(details_->toPlainText(), before.shippingDetails),
                                boxValue(deliveredTo_->text(), before.deliveredTo), selectedStatus_);
    // The dialog closes only after the cart is updated, so code that goes on once the dialog is
    // accepted finds the new values there.
    accept();
}

#include "moc_shipping_details_dialog_desktop.cpp"
