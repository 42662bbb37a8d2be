/*
 * Edits one payment as a row of boxes without owning the result. setPayment brings a payment in
 * and fills the boxes; a user edit goes through commit, which copies the held payment, changes
 * amount, method and note, and passes the copy to the update action. The held payment changes only
 * when setPayment is called again, so the caller must hand each accepted edit back. Filling the
 * boxes from code does not commit, because the handlers listen to signals that Qt sends for user
 * actions alone.
 */
#include "features/purchases/views/payment_line_item_widget_desktop.h"

#include "core/providers/provider_container.h"
#include "core/widgets/widget_icons.h"
#include "features/purchases/views/purchase_glyphs.h"
#include "features/payment_methods/providers/payment_methods_providers.h"
#include "generated/l10n/s.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>

PaymentLineItemWidget::PaymentLineItemWidget(ProviderContainer& container, int index, UpdateAction update,
                                             std::function<void()> remove, QWidget* parent)
    : QWidget(parent), container_(container), index_(index), update_(std::move(update)), removeAction_(std::move(remove))
{
    const S& s = S::of(this);
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 4, 0, 4);
    grid->setHorizontalSpacing(10);
    grid->addWidget(new QLabel(s.purchaseScreens_method(), this), 0, 0);
    // Over the figures it heads, which stand at the right of their box: kept
    // apart from "Method" however narrow the method box is.
    auto* amountHead = new QLabel(s.purchaseScreens_amount(), this);
    amountHead->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    grid->addWidget(amountHead, 0, 1);
    grid->addWidget(new QLabel(s.paymentLine_noteLabel(), this), 0, 2);
    method_ = new QComboBox(this);
    method_->setObjectName(QStringLiteral("paymentMethod"));
    amount_ = new QLineEdit(this);
    amount_->setObjectName(QStringLiteral("paymentAmount"));
    amount_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    amount_->setPlaceholderText(QStringLiteral("0.00"));
    note_ = new QLineEdit(this);
    note_->setObjectName(QStringLiteral("paymentNote"));
    note_->setPlaceholderText(s.paymentLine_notePlaceholder());
    remove_ = new QPushButton(this);
    remove_->setIcon(WidgetIcons::glyph(purchase_glyphs::kDelete, QColor(0xDC, 0x26, 0x26)));
    remove_->setFixedWidth(36);
    grid->addWidget(method_, 1, 0);
    grid->addWidget(amount_, 1, 1);
    grid->addWidget(note_, 1, 2);
    grid->addWidget(remove_, 1, 3);
    grid->setColumnMinimumWidth(0, 140);
    grid->setColumnStretch(0, 2);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(2, 3);

    connect(method_, &QComboBox::activated, this, [this](int i) {
        const QString key = method_->itemData(i).toString();
        if (!key.isEmpty())
            commit(key);
    });
    connect(amount_, &QLineEdit::textEdited, this, [this](const QString& text) {
        // Cutting at the first character that does not fit keeps the text readable for commit:
        // "12,5" becomes "12" and "abc" becomes empty.
        const QString kept = leadingNumber(text);
        if (kept != text) {
            const QSignalBlocker block(amount_);
            amount_->setText(kept);
        }
        // The method comes from the payment, not from the box, which shows nothing when the
        // payment's method is not among those offered; reading the box would lose it.
        commit(payment_.method);
    });
    connect(note_, &QLineEdit::textEdited, this, [this](const QString&) { commit(payment_.method); });
    connect(remove_, &QPushButton::clicked, this, [this] {
        if (removeAction_)
            removeAction_();
    });
    container_.listen<PaymentMethodsNotifier>(paymentMethodsProvider, this, [this](PaymentMethodsNotifier&) { fillMethods(); });
}

QString PaymentLineItemWidget::leadingNumber(const QString& text)
{
    static const QRegularExpression lead(QStringLiteral("^\\d*\\.?\\d*"));
    return lead.match(text).captured(0);
}

QString PaymentLineItemWidget::amountText(double value)
{
    QString t = QString::number(value, 'g', 17);
    // The shortest text that reads back exactly.
    for (int precision = 1; precision <= 17; ++precision) {
        // For 12.5, one and two digits give other numbers, so the third try, "12.5", is kept.
        const QString candidate = QString::number(value, 'g', precision);
        if (candidate.toDouble() == value) {
            t = candidate;
            break;
        }
    }
    // A round value can match in exponent form: 100 reads back from "1e+02" at one digit and comes
    // out here as "100.00".
    if (t.contains(QLatin1Char('e')))
        t = QString::number(value, 'f', 2);
    // A whole number such as 12 leaves the loop as "12" and ends as "12.0".
    if (!t.contains(QLatin1Char('.')))
        t += QStringLiteral(".0");
    return t;
}

QList<std::pair<QString, QString>> PaymentLineItemWidget::methods() const
{
    const S& s = S::of(this);
    QList<std::pair<QString, QString>> out;
    if (const PaymentMethodMap* map = container_.read(paymentMethodsProvider).state().valueOrNull())
        for (const auto& [key, label] : *map)
            out.append({key, label});
    // A map that is not there yet and an empty one both lead to the fixed list, so the box has
    // something to offer.
    if (!out.isEmpty())
        return out;
    return {{QStringLiteral("cash"), s.purchaseScreens_cash()},
            {QStringLiteral("card"), s.purchaseScreens_card()},
            {QStringLiteral("cheque"), s.paymentMethod_cheque()},
            {QStringLiteral("bank_transfer"), s.paymentMethod_bankTransfer()},
            {QStringLiteral("other"), s.paymentMethod_other()},
            {QStringLiteral("custom_pay_1"), s.paymentMethod_CustomPay1()}};
}

void PaymentLineItemWidget::fillMethods()
{
    const QSignalBlocker block(method_);
    method_->clear();
    const QList<std::pair<QString, QString>> offered = methods();
    int chosen = -1;
    for (const auto& [key, label] : offered) {
        // count() before the insertion is the index the new item will get.
        if (key == payment_.method)
            chosen = method_->count();
        method_->addItem(label, key);
    }
    if (chosen < 0) {
        method_->setPlaceholderText(S::of(this).purchaseScreens_method());
        // A combo box can select its first item by itself; without -1 the row could show a method
        // the payment does not have.
        method_->setCurrentIndex(-1);
    } else {
        method_->setCurrentIndex(chosen);
    }
}

void PaymentLineItemWidget::fillBoxes()
{
    bool ok = false;
    // The amount may be a JSON number or text; `ok` is set only by the text branch, hence the
    // second isDouble() check below. "12.5" gives "12.50", unreadable text "0.00".
    const double amount = payment_.amount.isDouble() ? payment_.amount.toDouble()
                                                     : payment_.amount.toString().trimmed().toDouble(&ok);
    amount_->setText(QString::number(payment_.amount.isDouble() || ok ? amount : 0.0, 'f', 2));
    note_->setText(payment_.note.value_or(QString()));
}

void PaymentLineItemWidget::setPayment(const PaymentLine& payment, int index, bool enabled)
{
    index_ = index;
    const bool first = !hasPayment_;
    // Compared before payment_ is replaced. Focus counts because a keystroke can come back through
    // the caller: typing "12." commits "12.0", and refilling then would write "12.00" under the
    // cursor.
    const bool amountChanged = hasPayment_ && payment.amount != payment_.amount && !amount_->hasFocus();
    const bool noteChanged = hasPayment_ && payment.note != payment_.note && !note_->hasFocus();
    payment_ = payment;
    hasPayment_ = true;
    if (first || amountChanged || noteChanged)
        fillBoxes();
    fillMethods();
    for (QWidget* w : std::initializer_list<QWidget*>{method_, amount_, note_, remove_})
        w->setEnabled(enabled);
}

void PaymentLineItemWidget::commit(const QString& method)
{
    bool ok = false;
    // An empty box or a lone "." does not read as a number and is sent as "0.0"; the amount leaves
    // as text either way.
    const double amount = amount_->text().toDouble(&ok);
    const QString note = note_->text().trimmed();
    const PaymentLine next = payment_.copyWith([&](PaymentLine& p) {
        p.amount = amountText(ok ? amount : 0.0);
        p.method = method;
        p.note = note.isEmpty() ? std::nullopt : std::optional<QString>(note);
    });
    if (update_)
        update_(index_, next);
}

#include "moc_payment_line_item_widget_desktop.cpp"
