#include "features/pos/views/dialogs/held_orders_dialog_desktop.h"

#include "core/logging/logger.h"
#include "core/providers/provider_container.h"
#include "core/widgets/confirm_dialog.h"
#include "core/widgets/dialog_fit.h"
#include "core/widgets/dialog_title.h"
#include "features/pos/providers/pos_providers.h"
#include "features/pos/views/widgets/pos_view_helpers.h"
#include "generated/l10n/s.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

QString HeldOrdersDialogDesktop::ago(const QDateTime& heldAt, const QDateTime& now, const S& s)
{
    const qint64 minutes = heldAt.secsTo(now) / 60;
    if (minutes < 1)
        return s.heldOrders_justNow();
    if (minutes < 60)
        return s.heldOrders_minutesAgo(int(minutes));
    const qint64 hours = minutes / 60;
    if (hours < 24)
        return s.heldOrders_hoursAgo(int(hours));
    return heldAt.toLocalTime().toString(QStringLiteral("dd/MM HH:mm"));
}

QList<HeldOrder> HeldOrdersDialogDesktop::filtered(const QList<HeldOrder>& orders, const QString& search)
{
    const QString needle = search.trimmed();
    if (needle.isEmpty())
        return orders;
    QList<HeldOrder> out;
    for (const HeldOrder& o : orders)
        if (o.label.contains(needle, Qt::CaseInsensitive) || o.customer.contains(needle, Qt::CaseInsensitive))
            out.append(o);
    return out;
}

HeldOrdersDialogDesktop::HeldOrdersDialogDesktop(ProviderContainer& container, MoneyFormat money, QWidget* parent)
    : QDialog(parent), container_(container), money_(std::move(money))
{
    const S& s = S::of(this);
    setObjectName(QStringLiteral("heldOrdersDialog"));
    setWindowTitle(s.pos_heldOrdersTitle());
    setMaximumSize(720, 640);
    resize(640, 480);
    auto* column = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    auto* title = dialogTitleLabel(windowTitle(), this);
    top->addWidget(title);
    top->addStretch(1);
    search_ = new QLineEdit(this);
    search_->setObjectName(QStringLiteral("heldOrdersSearch"));
    search_->setFixedWidth(220);
    search_->setClearButtonEnabled(true);
    search_->setPlaceholderText(s.heldOrders_searchPlaceholder());
    top->addWidget(search_);
    column->addLayout(top);
    error_ = new QLabel(this);
    error_->setObjectName(QStringLiteral("heldOrdersError"));
    error_->setWordWrap(true);
    error_->setStyleSheet(QStringLiteral("color: #c42b1c;"));
    error_->hide();
    column->addWidget(error_);

    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    list_ = new QWidget(scroll);
    listLayout_ = new QVBoxLayout(list_);
    listLayout_->setSpacing(8);
    scroll->setWidget(list_);
    column->addWidget(scroll, 1);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* close = buttons->addButton(s.common_close(), QDialogButtonBox::RejectRole);
    close->setObjectName(QStringLiteral("closeButton"));
    close->setAutoDefault(false);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    column->addWidget(buttons);

    connect(search_, &QLineEdit::textChanged, this, [this] { redraw(); });
    connect(&container_.read(heldOrdersProvider), &NotifierBase::changed, this, [this] { redraw(); });

    askLabel = [this](const HeldOrder& order) -> std::optional<QString> {
        auto* box = new QLineEdit(order.label);
        box->setObjectName(QStringLiteral("orderNameBox"));
        const S& s = S::of(this);
        ConfirmDialog dialog(s.heldOrders_renameTitle(), box, s.common_save(), s.common_cancel(), this);
        dialog.setDestructive(false);
        box->setFocus();
        if (dialog.exec() != QDialog::Accepted)
            return std::nullopt;
        return box->text();
    };
    askDelete = [this](const HeldOrder& order) {
        const S& s = S::of(this);
        auto* text = new QLabel(s.heldOrders_deleteText(order.items));
        text->setWordWrap(true);
        ConfirmDialog dialog(s.heldOrders_deleteTitle(), text, s.common_delete(), s.common_cancel(), this);
        dialog.setDestructive(true);
        return dialog.exec() == QDialog::Accepted;
    };
    search_->setFocus();
    redraw();
    fitToScreen(this);
}

void HeldOrdersDialogDesktop::redraw()
{
    while (QLayoutItem* item = listLayout_->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    const S& s = S::of(this);
    const QList<HeldOrder> shown = filtered(container_.read(heldOrdersProvider).state(), search_->text());
    if (shown.isEmpty()) {
        auto* empty = new QLabel(s.heldOrders_empty(), list_);
        empty->setObjectName(QStringLiteral("heldOrdersEmpty"));
        empty->setAlignment(Qt::AlignCenter);
        empty->setContentsMargins(0, 40, 0, 40);
        listLayout_->addWidget(empty);
        listLayout_->addStretch(1);
        return;
    }
    const QDateTime now = QDateTime::currentDateTime();
    int number = int(shown.size());
    QWidget* previous = search_;
    for (const HeldOrder& order : shown) {
        auto* card = new QFrame(list_);
        card->setObjectName(QStringLiteral("heldOrderCard"));
        card->setProperty("orderId", order.id);
        card->setFrameShape(QFrame::StyledPanel);
        auto* row = new QHBoxLayout(card);
        auto* badge = new QLabel(QString::number(number--), card);
        badge->setFixedSize(34, 34);
        badge->setAlignment(Qt::AlignCenter);
        badge->setStyleSheet(QStringLiteral("background:rgba(0,120,212,0.12);border-radius:17px;color:palette(highlight);font-weight:bold;"));
        row->addWidget(badge);
        auto* texts = new QVBoxLayout;
        const bool byLabel = !order.label.isEmpty();
        const QString title = byLabel ? order.label : (!order.customer.isEmpty() ? order.customer : s.heldOrders_untitled());
        auto* name = new QLabel(title, card);
        name->setObjectName(QStringLiteral("heldOrderTitle"));
        QFont bold = name->font();
        bold.setBold(true);
        name->setFont(bold);
        QStringList parts;
        if (byLabel && !order.customer.isEmpty())
            parts << order.customer;
        parts << s.heldOrders_items(order.items);
        parts << ago(order.heldAt, now, s);
        auto* detail = new QLabel(parts.join(QStringLiteral("  \u00b7  ")), card);
        detail->setObjectName(QStringLiteral("heldOrderDetail"));
        texts->addWidget(name);
        texts->addWidget(detail);
        row->addLayout(texts, 1);
        auto* total = new QLabel(money_.format(order.total), card);
        total->setFont(bold);
        row->addWidget(total);
        auto* resumeButton = new QPushButton(s.heldOrders_resume(), card);
        resumeButton->setObjectName(QStringLiteral("resumeButton"));
        resumeButton->setProperty("accent", true);
        auto* renameButton = new QToolButton(card);
        renameButton->setObjectName(QStringLiteral("renameButton"));
        renameButton->setText(QStringLiteral("\u270E"));
        auto* deleteButton = new QToolButton(card);
        deleteButton->setObjectName(QStringLiteral("deleteButton"));
        deleteButton->setText(QStringLiteral("\u2715"));
        deleteButton->setStyleSheet(QStringLiteral("color:#c42b1c;"));
        row->addWidget(resumeButton);
        row->addWidget(renameButton);
        row->addWidget(deleteButton);
        const QString id = order.id;
        connect(resumeButton, &QPushButton::clicked, this, [this, id] { calls_.start(resume(id)); });
        connect(renameButton, &QToolButton::clicked, this, [this, id] { calls_.start(rename(id)); });
        connect(deleteButton, &QToolButton::clicked, this, [this, id] { calls_.start(remove(id)); });
        setTabOrder(previous, resumeButton);
        setTabOrder(resumeButton, renameButton);
        setTabOrder(renameButton, deleteButton);
        previous = deleteButton;
        listLayout_->addWidget(card);
    }
    listLayout_->addStretch(1);
}

QCoro::Task<void> HeldOrdersDialogDesktop::resume(QString id)
{
    if (resuming_)
        co_return; // a second press while the first one runs
    QPointer<HeldOrdersDialogDesktop> self(this);
    ProviderContainer* c = &container_;
    const QString label = S::of(this).heldOrders_inProgressLabel();
    resuming_ = true;
    error_->hide();
    // One step: the cart on screen is put aside and the held one taken back
    // together, or neither happens, so no cart is lost or kept twice.
    std::optional<CartState> taken;
    std::optional<QString> failure;
    try {
        const CartState current = c->read(cartProvider).state();
        taken = co_await c->read(heldOrdersProvider).resume(id, current, label);
    } catch (const std::exception& e) {
        failure = posview::withoutExceptionPrefix(QString::fromUtf8(e.what()));
        logger().warning(QStringLiteral("[HeldOrders] Order %1 not resumed: %2").arg(id, *failure));
    }
    if (self)
        self->resuming_ = false;
    if (failure) {
        if (self) {
            self->error_->setText(S::of(self).pos_heldOrderResumeFailed(*failure));
            self->error_->show();
        }
        co_return;
    }
    if (!taken)
        co_return;
    CartNotifier& now = c->read(cartProvider);
    now.updateCartState(*taken);
    now.setCustomer(taken->customer);
    if (self)
        self->accept();
}

QCoro::Task<void> HeldOrdersDialogDesktop::rename(QString id)
{
    const QList<HeldOrder> orders = container_.read(heldOrdersProvider).state();
    auto found = std::find_if(orders.begin(), orders.end(), [&](const HeldOrder& o) { return o.id == id; });
    if (found == orders.end())
        co_return;
    const std::optional<QString> label = askLabel(*found);
    if (label)
        co_await container_.read(heldOrdersProvider).rename(id, *label);
}

QCoro::Task<void> HeldOrdersDialogDesktop::remove(QString id)
{
    const QList<HeldOrder> orders = container_.read(heldOrdersProvider).state();
    auto found = std::find_if(orders.begin(), orders.end(), [&](const HeldOrder& o) { return o.id == id; });
    if (found == orders.end())
        co_return;
    if (askDelete(*found))
        co_await container_.read(heldOrdersProvider).remove(id);
}

#include "moc_held_orders_dialog_desktop.cpp"
