/*
 * Shows one payroll group: a summary card, then a table of its transactions in which a click on a
 * row opens that payroll. Data comes in through reload(), which reads the group together with the
 * money format, stores both and calls render() to rebuild the body from them. addPayment() runs
 * the payment dialog and then reloads, so the page follows the server and not the dialog. Changes
 * of connection or rights touch the header only, while a change of language rebuilds the whole
 * page. Code that resumes after a co_await checks alive_ before it touches a member.
 */
#include "modules/essentials/payroll/views/payroll_group_details_screen.h"

#include "core/connectivity/connectivity_service.h"
#include "core/l10n/retranslate.h"
#include "core/logging/logger.h"
#include "core/navigation/app_navigator.h"
#include "core/widgets/dialog_run.h"
#include "core/widgets/empty_state_widget.h"
#include "core/widgets/error_display_widget.h"
#include "core/widgets/font_scale.h"
#include "core/widgets/info_bar.h"
#include "core/widgets/progress_ring.h"
#include "core/widgets/widget_icons.h"
#include "features/business_details/providers/business_details_provider.h"
#include "generated/l10n/s.h"
#include "modules/essentials/payroll/views/add_payroll_payment_dialog.h"
#include "modules/essentials/payroll/views/payroll_details_widgets.h"
#include "modules/essentials/payroll/views/payroll_list.h"
#include "modules/essentials/providers/essentials_providers.h"
#include "core/online_resource/online_repository.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {
const QString kPayRight = QStringLiteral("essentials.create_payroll");

// A row of the transactions table: lit under the pointer, opens on a click.
class TransactionRow : public QFrame
{
public:
    TransactionRow(std::function<void()> open, QWidget* parent) : QFrame(parent), open_(std::move(open))
    {
        setObjectName(QStringLiteral("transactionRow"));
        setCursor(Qt::PointingHandCursor);
        // Has Qt repaint the row when the pointer enters or leaves, which the :hover rule below
        // relies on.
        setAttribute(Qt::WA_Hover);
        // The rule names the object because QLabel is a QFrame too: a bare QFrame:hover would also
        // tint the labels inside the row.
        setStyleSheet(QStringLiteral("QFrame#transactionRow:hover { background: rgba(127, 127, 127, 0.12); }"));
    }

protected:
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        // Only a left button let go inside the row counts, so a press can be called off by
        // dragging out of it. The event position and rect() are both in the row's own coordinates.
        if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
            open_();
        QFrame::mouseReleaseEvent(e);
    }

private:
    std::function<void()> open_;
};
} // namespace

PayrollGroupDetailsScreen::PayrollGroupDetailsScreen(ProviderContainer& container, int groupId, QWidget* parent)
    : QWidget(parent), container_(container), groupId_(groupId)
{
    setObjectName(QStringLiteral("PayrollGroupDetailsScreen"));
    const payroll_view::DetailsFrame frame = payroll_view::detailsFrame(this, container_);
    back_ = frame.back;
    title_ = frame.title;
    refresh_ = frame.refresh;
    stack_ = frame.body;
    addPayment_ = new QPushButton(this);
    addPayment_->setObjectName(QStringLiteral("addPayment"));
    addPayment_->setIcon(WidgetIcons::glyph(u'\uEF63')); // payments
    frame.commands->addWidget(addPayment_);
    // A click handler cannot await, so the task is handed to calls_, which holds it while it runs.
    connect(refresh_, &QPushButton::clicked, this, [this] { calls_.start(reload()); });
    connect(addPayment_, &QPushButton::clicked, this, [this] { calls_.start(addPayment()); });
    container_.listen<IsConnectedNotifier>(isConnectedProvider, this, [this](IsConnectedNotifier&) { renderHeader(); }, false);
    essentialsAccess().onChange(container_, this, [this] { renderHeader(); });
    // The body's labels get their texts once, when they are built, so a new language needs
    // render() and not just renderHeader().
    l10n::onLanguageChange(this, [this] { render(); });
    calls_.start(reload());
}

// Coroutines still suspended hold their own copy of this shared flag and read false from it when
// they resume.
PayrollGroupDetailsScreen::~PayrollGroupDetailsScreen() { *alive_ = false; }


// Reads the connection and the right at the moment of the call. Nothing is cached, so
// renderHeader() and addPayment() each get the current answer.
bool PayrollGroupDetailsScreen::mayPay() const
{
    return container_.read(isConnectedProvider).value() && essentialsAccess().holds(container_, {kPayRight});
}

// Safe to call before a group is there: the title then falls back to "..." and the payment button
// stays disabled.
void PayrollGroupDetailsScreen::renderHeader()
{
    const S& s = S::of(this);
    title_->setText(s.payrollGroupDetails_title(group_ && group_->name && !group_->name->isEmpty() ? *group_->name
                                                                                                  : QStringLiteral("...")));
    addPayment_->setText(s.hrScreens_addPayment());
    refresh_->setText(s.common_refresh());
    // Payments go to a final group only, and only from who may record them.
    addPayment_->setEnabled(group_ && group_->status == QLatin1String("final") && mayPay());
}

// The ring appears only while no group is held, on the first read or on a retry after a failure. A
// refresh keeps the present page up until the answer comes.
QCoro::Task<void> PayrollGroupDetailsScreen::reload()
{
    const std::shared_ptr<bool> alive = alive_;
    if (!group_) {
        loading_ = true;
        error_.clear();
        render();
    }
    logger().info(QStringLiteral("[payrollGroupDetailsProvider] Fetching details for group ID: %1").arg(groupId_));
    // The read captures the container and the id, not this, so it needs nothing from the screen
    // while it runs.
    ProviderContainer* c = &container_;
    const int id = groupId_;
    payroll_view::DetailsRead<PayrollGroup> read = co_await payroll_view::readWithProfile<PayrollGroup>(
        container_, [c, id] { return payroll_endpoints::readGroup(c->read(essentialsRepositoryProvider), id); });
    if (!*alive)
        co_return;
    loading_ = false;
    money_ = read.money;
    // A failed read empties group_ as well, so a refresh that fails replaces the page with the
    // error and its retry.
    group_ = std::move(read.value);
    error_ = group_ ? QString() : read.failure;
    render();
    Q_EMIT loaded();
}

QCoro::Task<void> PayrollGroupDetailsScreen::addPayment()
{
    // Checked again here because the button's state dates from the last header update.
    if (!group_ || group_->status != QLatin1String("final") || !mayPay())
        co_return;
    const std::shared_ptr<bool> alive = alive_;
    auto* dialog = new AddPayrollPaymentDialog(container_, *group_, this);
    const int result = co_await awaitDialog(dialog);
    dialog->deleteLater();
    // Every result but Rejected goes on, so a payment that was only maybe saved is read again too.
    if (!*alive || result == QDialog::Rejected)
        co_return;
    // Saved (or maybe saved): the group and the list show what the server holds now.
    Q_EMIT paymentsRecorded();
    // Awaited, not started through calls_, because the message below depends on the error_ this
    // read leaves.
    co_await reload();
    // The page says whether the group it shows was read after the lost answer.
    if (*alive && result == AddPayrollPaymentDialog::kMaybeSaved) {
        const S& s = S::of(this);
        // An empty error_ means the group on screen was read after the lost answer. Otherwise the
        // text says that it could not be read again.
        showInfoBar(this, s.infoBar_warning(), error_.isEmpty() ? s.online_lostAnswer() : s.online_lostAnswerNotReadAgain(),
                    InfoBarSeverity::warning);
    }
}

void PayrollGroupDetailsScreen::render()
{
    renderHeader();
    // Emptied before any early return, so rows_ keeps no pointers to rows of the body being
    // replaced.
    rows_.clear();
    const S& s = S::of(this);
    if (loading_) {
        payroll_view::showRing(stack_);
        return;
    }
    payroll_view::clearBody(stack_);
    if (!group_) {
        // Retry calls reload() with no group held, so the ring takes the place of the error.
        stack_->addWidget(new ErrorDisplayWidget(error_, [this] { calls_.start(reload()); }, std::nullopt, stack_));
        return;
    }
    const PayrollGroup& g = *group_;
    auto* scroll = new QScrollArea(stack_);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* content = new QWidget(scroll);
    auto* column = new QVBoxLayout(content);
    column->setSpacing(12);

    QVBoxLayout* summary = nullptr;
    QLabel* summaryTitle = nullptr;
    column->addWidget(payroll_view::card(content, summary, &summaryTitle));
    summaryTitle->setText(g.name && !g.name->isEmpty() ? *g.name : s.payrollGroupDetails_groupLabel(QString::number(g.id)));
    const auto line = [&](const QString& start, const QString& end) {
        auto* h = new QHBoxLayout;
        h->addWidget(new QLabel(start, content));
        h->addStretch(1);
        h->addWidget(new QLabel(end, content));
        summary->addLayout(h);
    };
    line(s.payrollDetails_locationLabel() + QLatin1Char(' ') + g.locationName.value_or(QStringLiteral("-")),
         s.payrollGroupDetails_totalLabel() + QLatin1Char(' ') + payroll_view::money(money_, g.grossTotal));
    line(s.payrollGroupDetails_monthYearLabel(g.payrollMonth.value_or(QStringLiteral("-")), g.payrollYear.value_or(QStringLiteral("-"))),
         s.payrollGroupDetails_createdByLabel(g.addedBy.value_or(QStringLiteral("-"))));
    auto* badges = new QHBoxLayout;
    badges->addWidget(payroll_view::badge(payroll_view::groupStatus(s, g.status), content));
    badges->addWidget(payroll_view::badge(payroll_view::paymentStatus(s, g.paymentStatus), content));
    badges->addStretch(1);
    summary->addLayout(badges);

    auto* heading = new QLabel(s.payrollGroupDetails_transactionsTitle(), content);
    QFont hf = heading->font();
    hf.setBold(true);
    hf = scaledFont(hf, 1.1);
    heading->setFont(hf);
    column->addWidget(heading);

    // A missing list is treated like an empty one: both show the empty state and no table head.
    const QList<PayrollTransactionSummary> transactions = g.transactions.value_or(QList<PayrollTransactionSummary>{});
    if (transactions.isEmpty()) {
        column->addWidget(new EmptyStateWidget(s.payrollGroupDetails_noTransactions(), WidgetIcons::glyph(glyphs::kInbox), nullptr, content));
    } else {
        QVBoxLayout* table = nullptr;
        column->addWidget(payroll_view::card(content, table));
        // The head and each row have a grid of their own, and equal margins and stretches line the
        // columns up. Of 900 px to share, 3:2:2:2 gives about 300, 200, 200 and 200.
        const auto grid = [](QWidget* parent) {
            auto* g = new QGridLayout(parent);
            g->setContentsMargins(8, 6, 8, 6);
            g->setColumnStretch(0, 3);
            g->setColumnStretch(1, 2);
            g->setColumnStretch(2, 2);
            g->setColumnStretch(3, 2);
            return g;
        };
        auto* head = new QWidget(content);
        QGridLayout* hg = grid(head);
        const auto headCell = [&](const QString& text, int col, Qt::Alignment a) {
            auto* l = new QLabel(text, head);
            QFont f = l->font();
            f.setBold(true);
            l->setFont(f);
            hg->addWidget(l, 0, col, a);
        };
        headCell(s.payrollGroupDetails_headerEmployee(), 0, Qt::AlignLeading);
        headCell(s.payrollGroupDetails_headerRefNo(), 1, Qt::AlignLeading);
        headCell(s.payrollGroupDetails_headerPaymentStatus(), 2, Qt::AlignCenter);
        headCell(s.payrollGroupDetails_headerNetAmount(), 3, Qt::AlignTrailing | Qt::AlignVCenter);
        table->addWidget(head);
        auto* divider = new QFrame(content);
        divider->setFrameShape(QFrame::HLine);
        divider->setFrameShadow(QFrame::Sunken);
        table->addWidget(divider);
        for (const PayrollTransactionSummary& t : transactions) {
            // The click handler outlives this loop, so it takes the container's address and the id
            // by value. A captured t would refer to a list that is gone once render() returns.
            ProviderContainer* c = &container_;
            const int id = t.transactionId;
            auto* row = new TransactionRow([c, id] { openPayrollDetails(*c, id); }, content);
            QGridLayout* rg = grid(row);
            // Without a name the row shows a text made from the employee's id, so it can still be
            // told apart.
            rg->addWidget(new QLabel(t.employeeName && !t.employeeName->isEmpty() ? *t.employeeName
                                                                                  : s.payrollDetails_employeeName(QString::number(t.employeeId)),
                                     row),
                          0, 0, Qt::AlignLeading | Qt::AlignVCenter);
            rg->addWidget(new QLabel(t.refNo.value_or(QStringLiteral("-")), row), 0, 1, Qt::AlignLeading | Qt::AlignVCenter);
            rg->addWidget(payroll_view::badge(payroll_view::paymentStatus(s, t.paymentStatus), row), 0, 2, Qt::AlignCenter);
            rg->addWidget(new QLabel(payroll_view::money(money_, t.finalTotal), row), 0, 3, Qt::AlignTrailing | Qt::AlignVCenter);
            table->addWidget(row);
            rows_.append(row);
        }
    }
    // Takes up the spare height, so a short group stays at the top of the page.
    column->addStretch(1);
    scroll->setWidget(content);
    stack_->addWidget(scroll);
}

#include "moc_payroll_group_details_screen.cpp"
