/*
 * Edits the shipping fields of one sale and sends them to the server without blocking the window.
 * showEditShippingDialog() waits for the list options, then builds and opens the dialog; pressing
 * the submit button starts submit(), which sends body() through the gateway. Cancel hides the
 * dialog but does not stop a running update, so the finished handler and submit() share the task
 * of deleting it. They coordinate through the update button's enabled state, saved() and the
 * shippingSaved signal.
 */
#include "features/sells_workflow/views/edit_shipping_dialog.h"

#include "core/widgets/bidi_text.h"

#include "generated/l10n/s.h"

#include "core/forms/form_footer.h"

#include "core/export/widgets/workflow_notices.h"
#include "core/widgets/dialog_fit.h"
#include "features/sells_workflow/providers/sales_workflow_providers.h"
#include "features/sells_workflow/repositories/workflow_gateway.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

// statusKey_ is initialised from the member row_, not from the parameter, which has been moved
// from by then. This needs row_ to be declared before statusKey_ in the class.
EditShippingDialog::EditShippingDialog(ProviderContainer& container, SaleListRow row, const SalesListOptions& options,
                                       QWidget* parent)
    : QDialog(parent), container_(container), row_(std::move(row)), statusKey_(row_.shippingStatus())
{
    const S& s = S::of(this);
    setWindowTitle(s.phrase_editShipping() + QStringLiteral(" - ") + bidi::embed(row_.invoiceNo(), this));
    setMaximumWidth(520);
    setMinimumWidth(460);
    auto* column = new QVBoxLayout(this);
    auto* title = new QLabel(windowTitle(), this);
    title->setProperty("role", "title");
    column->addWidget(title);
    auto* fields = new QVBoxLayout();
    fields->setSpacing(10);
    auto labelled = [&](const QString& label, QWidget* field) {
        fields->addWidget(new QLabel(label, this));
        fields->addWidget(field);
    };
    details_ = new QPlainTextEdit(row_.shippingDetails().value_or(QString()), this);
    details_->setFixedHeight(52);
    labelled(s.phrase_shippingDetails(), details_);
    address_ = new QPlainTextEdit(row_.shippingAddress().value_or(QString()), this);
    address_->setFixedHeight(52);
    labelled(s.phrase_shippingAddress(), address_);
    status_ = new QComboBox(this);
    status_->setPlaceholderText(s.common_pleaseSelect());
    for (const SalesListOptions::KeyLabel& s : options.shippingStatuses())
        status_->addItem(s.label, s.key);
    // findData() gives -1 for a key that is not among the options, which selects nothing, just as
    // for a row without a status. statusKey_ keeps such a key, and body() sends it until the user
    // picks another.
    status_->setCurrentIndex(statusKey_ ? status_->findData(*statusKey_) : -1);
    // activated is emitted for a choice by the user, not for setCurrentIndex(), so selecting an
    // entry from code leaves statusKey_ as it was.
    connect(status_, &QComboBox::activated, this, [this](int i) { statusKey_ = status_->itemData(i).toString(); });
    labelled(s.phrase_shippingStatus(), status_);
    deliveredTo_ = new QLineEdit(this);
    labelled(s.shippingDialog_deliveredToLabel(), deliveredTo_);
    note_ = new QLineEdit(this);
    labelled(s.shippingDialog_noteLabel(), note_);
    column->addLayout(fields);
    footer_ = new FormFooter(this, column, {.ring = 20, .submitMinWidth = 0});
    footer_->setTexts(s.common_cancel(), s.phrase_update());
    cancel_ = footer_->cancelButton();
    update_ = footer_->submitButton();
    connect(footer_, &FormFooter::submitPressed, this, [this] { calls_.start(submit()); });
    fitToScreen(this);
}

QJsonObject EditShippingDialog::body() const
{
    QJsonObject body;
    body.insert(QStringLiteral("shipping_details"), details_->toPlainText());
    body.insert(QStringLiteral("shipping_address"), address_->toPlainText());
    // With no status known or chosen the key is left out, whereas the text fields are sent even
    // when empty.
    if (statusKey_)
        body.insert(QStringLiteral("shipping_status"), *statusKey_);
    body.insert(QStringLiteral("delivered_to"), deliveredTo_->text());
    body.insert(QStringLiteral("shipping_note"), note_->text());
    return body;
}

QCoro::Task<void> EditShippingDialog::submit()
{
    if (busy_)
        co_return;
    busy_ = true;
    footer_->setBusy(true);
    // The dialog may be gone when the await resumes, so self is tested before any member is
    // touched. The id and the fields are taken beforehand and live in the coroutine, unaffected by
    // later edits.
    QPointer<EditShippingDialog> self(this);
    WorkflowGateway& api = container_.read(workflowGatewayProvider);
    const qint64 id = row_.id();
    const QJsonObject fields = body();
    QString failure;
    bool ok = false;
    try {
        co_await api.updateShipping(id, fields);
        ok = true;
    } catch (const std::exception& e) {
        // The text is only stored here; showing it has to wait for the test of self below.
        failure = QString::fromUtf8(e.what());
    }
    if (!self)
        co_return;
    if (ok) {
        // Must be set before accept(): the finished handler reads saved() to delete the dialog.
        // With the button still disabled and saved_ false, it would wait for a signal that has
        // already been sent.
        saved_ = true;
        Q_EMIT shippingSaved();
        // A dialog cancelled during the update has already finished and is hidden, so it is not
        // accepted a second time.
        if (isVisible())
            accept();
        co_return;
    }
    // Lets the user try again with the entered values still in place.
    busy_ = false;
    footer_->setBusy(false);
    if (isVisible())
        showWorkflowError(this, failure);
    else
        deleteLater(); // cancelled meanwhile: nothing more to wait for
}

QCoro::Task<void> showEditShippingDialog(QWidget* context, ProviderContainer& container, SaleListRow row,
                                         std::function<void()> onSaved)
{
    QPointer<QWidget> guard(context);
    const SalesListOptions options = co_await salesListOptionsFuture(container);
    // The context may have been destroyed or hidden while the options were loading; then no dialog
    // is opened.
    if (!guard || !guard->isVisible())
        co_return;
    auto* dialog = new EditShippingDialog(container, std::move(row), options, guard);
    // A cancelled dialog stays alive (hidden) until its update ends, so that a
    // change the server took still reloads the list.
    dialog->setAttribute(Qt::WA_DeleteOnClose, false);
    QObject::connect(dialog, &EditShippingDialog::shippingSaved, guard, [onSaved] { if (onSaved) onSaved(); });
    // A cancel with no update running finds the button enabled and deletes at once. A cancel
    // during an update leaves deletion to shippingSaved on success and to the end of submit() on
    // failure.
    QObject::connect(dialog, &QDialog::finished, dialog, [dialog] {
        // Deleted once no update runs; a running one deletes it when it ends.
        if (dialog->updateButton()->isEnabled() || dialog->saved())
            dialog->deleteLater();
        else
            QObject::connect(dialog, &EditShippingDialog::shippingSaved, dialog, &QObject::deleteLater);
    });
    // open() does not block, so this task completes once the dialog is shown, not when it is
    // closed. The handlers above therefore hold their own copies of onSaved and the dialog
    // pointer.
    dialog->open();
}

#include "moc_edit_shipping_dialog.cpp"
