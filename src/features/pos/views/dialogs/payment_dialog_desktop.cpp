#include "features/pos/views/dialogs/payment_dialog_desktop.h"

#include "core/l10n/retranslate.h"
#include "core/logging/logger.h"
#include "core/widgets/dialog_fit.h"
#include "core/widgets/dialog_title.h"
#include "core/widgets/progress_ring.h"
#include "features/pos/views/widgets/pos_view_helpers.h"
#include "generated/l10n/s.h"

#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace {
constexpr double kTolerance = 0.001;

double amountOf(const QString& text)
{
    return posview::parseNumber(text).value_or(0.0);
}

QString boxText(double amount)
{
    return amount > kTolerance ? QString::number(amount, 'f', 2) : QString();
}

// Shortest decimal form for the log ("100", "99.99").
QString shortNumber(double value)
{
    return QString::number(value, 'g', 15);
}
} // namespace

QString PaymentDialogDesktop::defaultMethod(const PaymentMethodMap& methods)
{
    for (const auto& [key, label] : methods)
        if (key == QLatin1String("cash"))
            return key;
    return methods.isEmpty() ? QStringLiteral("cash") : methods.first().first;
}

PaymentDialogDesktop::PaymentDialogDesktop(double totalAmount, double originallyPaid, MoneyFormat money, QWidget* parent)
    : QDialog(parent), totalAmount_(totalAmount), originallyPaid_(originallyPaid), money_(std::move(money))
{
    setObjectName(QStringLiteral("paymentDialog"));
    setModal(true);
    setMaximumWidth(600);
    setMinimumWidth(520);
    auto* column = new QVBoxLayout(this);

    title_ = dialogTitleLabel(QString(), this);
    column->addWidget(title_);

    originallyPaidBar_ = new QFrame(this);
    originallyPaidBar_->setObjectName(QStringLiteral("originallyPaidBar"));
    originallyPaidBar_->setStyleSheet(QStringLiteral("#originallyPaidBar{background:rgba(0,120,212,0.12);border-radius:4px;}"));
    auto* barRow = new QHBoxLayout(originallyPaidBar_);
    originallyPaidText_ = new QLabel(originallyPaidBar_);
    originallyPaidText_->setObjectName(QStringLiteral("originallyPaidText"));
    barRow->addWidget(originallyPaidText_);
    originallyPaidBar_->setVisible(originallyPaid_ > 0);
    column->addWidget(originallyPaidBar_);

    auto* header = new QHBoxLayout;
    totalLabel_ = new QLabel(this);
    totalLabel_->setObjectName(QStringLiteral("totalAmountLabel"));
    dueLabel_ = new QLabel(this);
    dueLabel_->setObjectName(QStringLiteral("dueLabel"));
    QFont bold = totalLabel_->font();
    bold.setBold(true);
    totalLabel_->setFont(bold);
    dueLabel_->setFont(bold);
    header->addWidget(totalLabel_);
    header->addStretch(1);
    header->addWidget(dueLabel_);
    column->addLayout(header);

    auto* divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    column->addWidget(divider);

    loadingRing_ = new ProgressRing(this, 28);
    loadingRing_->setObjectName(QStringLiteral("methodsLoading"));
    column->addWidget(loadingRing_, 0, Qt::AlignCenter);

    // The payment lines scroll when there are more than the screen holds.
    auto* body = new QWidget(this);
    auto* bodyColumn = new QVBoxLayout(body);
    bodyColumn->setContentsMargins(0, 0, 0, 0);
    rowsArea_ = new QWidget(body);
    rowsLayout_ = new QVBoxLayout(rowsArea_);
    rowsLayout_->setContentsMargins(0, 0, 0, 0);
    bodyColumn->addWidget(rowsArea_);

    addButton_ = new QPushButton(body);
    addButton_->setObjectName(QStringLiteral("addPaymentLineButton"));
    addButton_->setAutoDefault(false);
    connect(addButton_, &QPushButton::clicked, this, [this] { addPaymentLine(); });
    bodyColumn->addWidget(addButton_, 0, Qt::AlignLeading);
    bodyColumn->addStretch(1);
    body_ = new DialogScrollBody(body, this);
    column->addWidget(body_, 1);

    auto* actions = new QHBoxLayout;
    actions->addStretch(1);
    cancelButton_ = new QPushButton(this);
    cancelButton_->setObjectName(QStringLiteral("cancelButton"));
    cancelButton_->setAutoDefault(false);
    confirmButton_ = new QPushButton(this);
    confirmButton_->setObjectName(QStringLiteral("confirmPaymentButton"));
    confirmButton_->setProperty("accent", true);
    confirmButton_->setDefault(true);
    actions->addWidget(cancelButton_);
    actions->addWidget(confirmButton_);
    column->addLayout(actions);
    connect(cancelButton_, &QPushButton::clicked, this, &QDialog::reject);
    connect(confirmButton_, &QPushButton::clicked, this, [this] { confirmPayment(); });

    lines_.append(PaymentLine{QString::number(nextId_++), QStringLiteral("cash"), totalAmount_ > 0 ? totalAmount_ : 0.0});
    setLoading(false);
    rebuildRows();
    rows_.first().amount->setFocus();
    rows_.first().amount->selectAll();
    retranslate();
    l10n::onLanguageChange(this, [this] { retranslate(); });
    fitToScreen(this);
}

PaymentDialogDesktop::~PaymentDialogDesktop()
{
    // Hiding the dialog on the way out takes the focus from a box, whose
    // commit must not reach the members already gone.
    for (const Row& row : rows_)
        row.amount->disconnect(this);
}

void PaymentDialogDesktop::retranslate()
{
    const S& s = S::of(this);
    setWindowTitle(s.paymentDialog_title());
    title_->setText(s.paymentDialog_title());
    originallyPaidText_->setText(s.payment_originallyPaidLabel() + QStringLiteral(": ") + money_.format(originallyPaid_));
    addButton_->setText(QStringLiteral("+ ") + s.payment_addAnotherPaymentButton());
    cancelButton_->setText(s.common_cancel());
    confirmButton_->setText(s.payment_confirmButton());
    for (const Row& row : rows_) {
        row.amount->setPlaceholderText(s.payment_amountPlaceholder());
        row.method->setPlaceholderText(s.payment_methodPlaceholder());
    }
    updateFigures();
}

void PaymentDialogDesktop::setLoading(bool loading)
{
    loading_ = loading;
    loadingRing_->setVisible(loading);
    rowsArea_->setVisible(!loading);
    addButton_->setVisible(!loading);
}

void PaymentDialogDesktop::setMethods(const PaymentMethodMap& methods)
{
    commitAmounts();
    methods_ = methods;
    const QString fallback = defaultMethod(methods_);
    for (PaymentLine& line : lines_) {
        const bool known = std::any_of(methods_.begin(), methods_.end(),
                                       [&](const auto& m) { return m.first == line.selectedMethod; });
        if (!known)
            line.selectedMethod = fallback;
    }
    setLoading(false);
    rebuildRows();
}

void PaymentDialogDesktop::setMethodsFailed(const QString& error)
{
    logger().info(QStringLiteral("Error loading payment methods: ") + error);
    setLoading(false);
    if (!lines_.isEmpty())
        setError(lines_.first().id, S::of(this).payment_error_loadingMethods());
}

void PaymentDialogDesktop::fillMethodBox(QComboBox* box, const QString& selected) const
{
    const QSignalBlocker block(box);
    box->clear();
    for (const auto& [key, label] : methods_)
        box->addItem(label, key);
    box->setCurrentIndex(box->findData(selected));
}

void PaymentDialogDesktop::rebuildRows()
{
    // Rows follow the lines by id: gone lines lose their row (later, as the
    // row's own box may be the sender), new lines get one, and every box is
    // rewritten from its stored amount.
    for (qsizetype i = rows_.size() - 1; i >= 0; --i) {
        const QString id = rows_[i].id;
        if (std::none_of(lines_.begin(), lines_.end(), [&](const PaymentLine& l) { return l.id == id; })) {
            rows_[i].frame->hide();
            rows_[i].frame->deleteLater();
            rows_.removeAt(i);
            errors_.remove(id);
        }
    }
    const S& s = S::of(this);
    QList<Row> ordered;
    for (const PaymentLine& line : lines_) {
        auto found = std::find_if(rows_.begin(), rows_.end(), [&](const Row& r) { return r.id == line.id; });
        if (found != rows_.end()) {
            ordered.append(*found);
            continue;
        }
        Row row;
        row.id = line.id;
        row.frame = new QWidget(rowsArea_);
        row.frame->setObjectName(QStringLiteral("paymentLine"));
        auto* grid = new QVBoxLayout(row.frame);
        grid->setContentsMargins(0, 2, 0, 2);
        auto* line1 = new QHBoxLayout;
        row.amount = new QLineEdit(row.frame);
        row.amount->setObjectName(QStringLiteral("amountBox"));
        row.amount->setPlaceholderText(s.payment_amountPlaceholder());
        row.amount->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
        row.method = new QComboBox(row.frame);
        row.method->setObjectName(QStringLiteral("methodBox"));
        row.method->setPlaceholderText(s.payment_methodPlaceholder());
        row.remove = new QToolButton(row.frame);
        row.remove->setObjectName(QStringLiteral("removeLineButton"));
        row.remove->setText(QStringLiteral("\u2715"));
        row.remove->setStyleSheet(QStringLiteral("color:#c42b1c;"));
        row.remove->setFixedWidth(32);
        row.remove->setFocusPolicy(Qt::ClickFocus);
        line1->addWidget(row.amount, 2);
        line1->addWidget(row.method, 3);
        line1->addWidget(row.remove);
        grid->addLayout(line1);
        row.error = new QLabel(row.frame);
        row.error->setObjectName(QStringLiteral("lineError"));
        row.error->setStyleSheet(QStringLiteral("color:#c42b1c;font-size:11px;"));
        row.error->setVisible(false);
        grid->addWidget(row.error);
        rowsLayout_->addWidget(row.frame);

        const QString id = line.id;
        QLineEdit* box = row.amount;
        connect(box, &QLineEdit::textEdited, this, [this, box](const QString& text) {
            const QString kept = posview::keepMoneyPrefix(text, 2);
            if (kept != text)
                box->setText(kept);
            updateFigures();
        });
        connect(box, &QLineEdit::editingFinished, this, [this] {
            // Commit when the focus leaves the amount boxes, not between them.
            QWidget* now = QApplication::focusWidget();
            for (const Row& r : rows_)
                if (r.amount == now)
                    return;
            commitAmounts();
            rebuildRows();
        });
        QComboBox* methodBox = row.method;
        connect(methodBox, &QComboBox::activated, this, [this, id, methodBox](int index) {
            for (PaymentLine& l : lines_)
                if (l.id == id)
                    l.selectedMethod = methodBox->itemData(index).toString();
        });
        connect(row.remove, &QToolButton::clicked, this, [this, id] { removePaymentLine(id); });
        ordered.append(row);
    }
    rows_ = ordered;
    QWidget* previous = nullptr;
    for (qsizetype i = 0; i < rows_.size(); ++i) {
        const Row& row = rows_[i];
        const PaymentLine& line = lines_[i];
        const QString text = boxText(line.amount);
        if (row.amount->text() != text)
            row.amount->setText(text);
        fillMethodBox(row.method, line.selectedMethod);
        row.remove->setVisible(lines_.size() >= 2);
        row.remove->setEnabled(lines_.size() >= 2);
        // The empty place of the missing delete button keeps the boxes aligned.
        QSizePolicy keep = row.remove->sizePolicy();
        keep.setRetainSizeWhenHidden(true);
        row.remove->setSizePolicy(keep);
        if (previous)
            setTabOrder(previous, row.amount);
        setTabOrder(row.amount, row.method);
        previous = row.method;
        setError(row.id, errors_.value(row.id));
    }
    if (previous) {
        setTabOrder(previous, addButton_);
        setTabOrder(addButton_, cancelButton_);
        setTabOrder(cancelButton_, confirmButton_);
    }
    updateFigures();
}

void PaymentDialogDesktop::commitAmounts()
{
    for (const Row& row : rows_)
        for (PaymentLine& line : lines_)
            if (line.id == row.id)
                line.amount = amountOf(row.amount->text());
}

double PaymentDialogDesktop::remainingAmount() const
{
    double paid = 0;
    for (const Row& row : rows_)
        paid += amountOf(row.amount->text());
    return totalAmount_ - paid;
}

void PaymentDialogDesktop::updateFigures()
{
    const S& s = S::of(this);
    const double r = remainingAmount();
    totalLabel_->setText(s.payment_totalAmountLabel(money_.format(totalAmount_)));
    QString colour;
    if (r < -kTolerance) {
        dueLabel_->setText(s.payment_changeDueLabel(money_.format(std::abs(r))));
        colour = QStringLiteral("#0078d4");
        dueLabel_->setProperty("state", QStringLiteral("change"));
    } else {
        dueLabel_->setText(s.payment_amountDueLabel(money_.format(std::max(0.0, r))));
        const bool due = r >= kTolerance;
        colour = due ? QStringLiteral("#d83b01") : QStringLiteral("#107c10");
        dueLabel_->setProperty("state", due ? QStringLiteral("due") : QStringLiteral("settled"));
    }
    dueLabel_->setStyleSheet(QStringLiteral("color:%1;").arg(colour));
}

void PaymentDialogDesktop::setError(const QString& id, const QString& error)
{
    errors_[id] = error;
    for (const Row& row : rows_) {
        if (row.id != id)
            continue;
        row.error->setText(error);
        row.error->setVisible(!error.isEmpty());
        row.amount->setStyleSheet(error.isEmpty() ? QString() : QStringLiteral("QLineEdit{border:1px solid #c42b1c;}"));
    }
}

void PaymentDialogDesktop::addPaymentLine()
{
    commitAmounts();
    double paid = 0;
    for (const PaymentLine& line : lines_)
        paid += line.amount;
    QString method;
    for (const auto& [key, label] : methods_) {
        const bool used = std::any_of(lines_.begin(), lines_.end(), [&](const PaymentLine& l) { return l.selectedMethod == key; });
        if (!used) {
            method = key;
            break;
        }
    }
    if (method.isEmpty())
        method = methods_.isEmpty() ? QStringLiteral("cash") : methods_.first().first;
    lines_.append(PaymentLine{QString::number(nextId_++), method, std::max(0.0, totalAmount_ - paid)});
    rebuildRows();
    rows_.last().amount->setFocus();
    // The new line may be below the part of the list in view.
    QTimer::singleShot(0, body_, [this] { body_->ensureWidgetVisible(addButton_); });
}

void PaymentDialogDesktop::removePaymentLine(const QString& id)
{
    if (lines_.size() <= 1)
        return;
    commitAmounts();
    lines_.removeIf([&](const PaymentLine& l) { return l.id == id; });
    errors_.remove(id);
    rebuildRows();
}

bool PaymentDialogDesktop::validateAllLines()
{
    commitAmounts();
    errors_.clear();
    bool ok = true;
    if (lines_.size() == 1) {
        const PaymentLine& line = lines_.first();
        if (line.amount < 0 || (line.amount < kTolerance && totalAmount_ > kTolerance)) {
            errors_[line.id] = S::of(this).payment_validation_mustBePositive();
            ok = false;
        }
    }
    for (const Row& row : rows_)
        setError(row.id, errors_.value(row.id));
    return ok;
}

void PaymentDialogDesktop::confirmPayment()
{
    commitAmounts();
    if (!validateAllLines())
        return;
    const QString paidOn = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    QList<QJsonObject> result;
    double sum = 0;
    for (const PaymentLine& line : lines_) {
        if (std::abs(line.amount) < kTolerance)
            continue;
        QJsonObject o;
        o.insert(QStringLiteral("amount"), line.amount);
        o.insert(QStringLiteral("method"), line.selectedMethod);
        o.insert(QStringLiteral("paid_on"), paidOn);
        result.append(o);
        sum += line.amount;
    }
    if (totalAmount_ > kTolerance && sum < totalAmount_ - kTolerance) {
        setError(lines_.first().id, S::of(this).payment_validation_amountLessThanTotal(QString::number(sum, 'f', 2),
                                                                                      QString::number(totalAmount_, 'f', 2)));
        logger().info(QStringLiteral("Payment Validation Failed: Total entered (%1) is less than required (%2)")
                          .arg(shortNumber(sum), shortNumber(totalAmount_)));
        return;
    }
    result_ = result;
    accept();
}

#include "moc_payment_dialog_desktop.cpp"
