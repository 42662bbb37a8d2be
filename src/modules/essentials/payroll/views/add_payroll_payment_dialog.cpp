/*
 * Pays the payrolls of one group: it takes a date, a method, a note and one amount per payroll and
 * sends them as one or more requests. Construction builds the rows and then starts two reads, the
 * payment methods and what partly paid payrolls still owe; settled() is emitted once both have
 * ended. submit() sends the batches one after another and notes each success in `paid_`, which
 * locks those rows and keeps them out of the next attempt. The coroutines hold a copy of `alive_`
 * and check it after an await, since the dialog may be gone by then.
 */
#include "modules/essentials/payroll/views/add_payroll_payment_dialog.h"

#include "core/forms/form_footer.h"
#include "core/keyboard/force_virtual_keyboard_provider.h"
#include "core/keyboard/virtual_keyboard_util.h"
#include "core/connectivity/connectivity_service.h"
#include "core/l10n/retranslate.h"
#include "core/logging/logger.h"
#include "core/online_resource/online_service.h"
#include "core/online_resource/online_write.h"
#include "core/widgets/font_scale.h"
#include "core/widgets/progress_ring.h"
#include "core/widgets/virtual_keyboard_focus.h"
#include "core/widgets/widget_icons.h"
#include "core/widgets/text_lines.h"
#include "features/payment_methods/providers/payment_methods_providers.h"
#include "features/payment_methods/repositories/payment_methods_repository.h"
#include "generated/l10n/s.h"
#include "modules/essentials/payroll/payroll_calc.h"
#include "modules/essentials/payroll/payroll_records.h"
#include "modules/essentials/providers/essentials_providers.h"
#include "core/online_resource/online_repository.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// An amount the server may send as a number or as its text.
double paidAmountOf(const QJsonValue& v) { return v.isDouble() ? v.toDouble() : v.toString().toDouble(); }
} // namespace

// Binds the dialog's three outside calls to the container's repositories. The functions keep a
// pointer to the container, so it has to outlive them. The other constructor takes ready sources
// instead, which lets a caller replace the calls.
PayrollPaymentSources PayrollPaymentSources::of(ProviderContainer& container)
{
    ProviderContainer* c = &container;
    PayrollPaymentSources s;
    s.methods = [c]() -> QCoro::Task<QList<std::pair<QString, QString>>> {
        co_return co_await c->read(paymentMethodsRepositoryProvider).getPaymentMethods();
    };
    s.payroll = [c](int id) -> QCoro::Task<Payroll> {
        co_return co_await c->read(essentialsRepositoryProvider).whole<Payroll>(payroll_endpoints::show(id));
    };
    s.send = [c](int groupId, QJsonObject body) -> QCoro::Task<void> {
        co_await c->read(essentialsRepositoryProvider).write(payroll_endpoints::addPayment(groupId), std::move(body));
    };
    return s;
}

AddPayrollPaymentDialog::AddPayrollPaymentDialog(ProviderContainer& container, PayrollGroup group, QWidget* parent)
    : AddPayrollPaymentDialog(container, std::move(group), PayrollPaymentSources::of(container), parent)
{
}

// The order matters: build() creates the widgets that retranslate() fills and the loads update,
// and it counts the remainders still to be read. `paidOn_` is set in the initializer list because
// build() shows its date.
AddPayrollPaymentDialog::AddPayrollPaymentDialog(ProviderContainer& container, PayrollGroup group,
                                                 PayrollPaymentSources sources, QWidget* parent)
    : QDialog(parent), container_(container), group_(std::move(group)), sources_(std::move(sources)),
      paidOn_(QDateTime::currentDateTime())
{
    setObjectName(QStringLiteral("AddPayrollPaymentDialog"));
    // A group without a list is handled as an empty one. Row i of `transactions_` belongs to entry
    // i of `amounts_`, `amountNotes_` and `edited_`, so this list must not be reordered later.
    transactions_ = group_.transactions.value_or(QList<PayrollTransactionSummary>{});
    build();
    l10n::onLanguageChange(this, [this] { retranslate(); });
    retranslate();
    ProviderContainer* c = &container_;
    new VirtualKeyboardFocus(this, [c] {
        return keyboardWanted(c->read(isTouchModeProvider).state(), c->read(forceVirtualKeyboardProvider).state());
    });
    // A QCoro task runs at once up to its first suspension. loadMethods() goes first so that
    // `loadingMethods_` has been set before loadRemainders(), which may have nothing to read,
    // reaches checkSettled().
    calls_.start(loadMethods());
    calls_.start(loadRemainders());
}

// The coroutines share ownership of the flag, so it can still be read after the dialog is gone and
// tells them to stop.
AddPayrollPaymentDialog::~AddPayrollPaymentDialog() { *alive_ = false; }

// Creates the widgets mostly without texts, which retranslate() sets, and one row per payroll in
// the order of `transactions_`.
void AddPayrollPaymentDialog::build()
{
    setMaximumWidth(600);
    setMinimumWidth(520);
    auto* column = new QVBoxLayout(this);
    title_ = new QLabel(this);
    QFont tf = title_->font();
    tf.setBold(true);
    tf = scaledFont(tf, 1.2);
    title_->setFont(tf);
    title_->setWordWrap(true);
    column->addWidget(title_);

    errorBar_ = new QFrame(this);
    errorBar_->setObjectName(QStringLiteral("paymentError"));
    // The selector names the frame because a QLabel is a QFrame too: a plain QFrame rule would
    // draw the border around the message label as well.
    errorBar_->setStyleSheet(QStringLiteral("QFrame#paymentError { background: rgba(196, 43, 28, 0.12); border: 1px solid #c42b1c; border-radius: 4px; }"));
    auto* bar = new QHBoxLayout(errorBar_);
    error_ = new QLabel(errorBar_);
    error_->setWordWrap(true);
    bar->addWidget(error_, 1);
    errorClose_ = new QToolButton(errorBar_);
    errorClose_->setIcon(WidgetIcons::glyph(glyphs::kClose));
    errorClose_->setAutoRaise(true);
    bar->addWidget(errorClose_, 0, Qt::AlignTop);
    errorBar_->hide();
    column->addWidget(errorBar_);
    connect(errorClose_, &QToolButton::clicked, this, [this] { setError(QString()); });

    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* content = new QWidget(scroll);
    auto* body = new QVBoxLayout(content);
    body->setContentsMargins(0, 0, 4, 0);
    auto* grid = new QGridLayout;
    dateLabel_ = new QLabel(content);
    date_ = new QDateEdit(paidOn_.date(), content);
    date_->setCalendarPopup(true);
    date_->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    methodLabel_ = new QLabel(content);
    method_ = new QComboBox(content);
    method_->setObjectName(QStringLiteral("paymentMethod"));
    methodRing_ = new ProgressRing(content, 20);
    methodProblem_ = new QLabel(content);
    methodProblem_->setWordWrap(true);
    methodProblem_->setStyleSheet(QStringLiteral("QLabel { color: #c42b1c; }"));
    methodProblem_->hide();
    // Combo box, ring and problem text share one cell; loadMethods() shows the ring while it
    // reads, then either the box or the problem.
    auto* methodCell = new QVBoxLayout;
    methodCell->addWidget(method_);
    methodCell->addWidget(methodRing_, 0, Qt::AlignLeading);
    methodCell->addWidget(methodProblem_);
    grid->addWidget(dateLabel_, 0, 0);
    grid->addWidget(methodLabel_, 0, 1);
    grid->addWidget(date_, 1, 0, Qt::AlignTop);
    grid->addLayout(methodCell, 1, 1);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    body->addLayout(grid);
    noteLabel_ = new QLabel(content);
    note_ = new QPlainTextEdit(content);
    setTextLines(note_, 2);
    body->addWidget(noteLabel_);
    body->addWidget(note_);
    auto* divider = new QFrame(content);
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Sunken);
    body->addWidget(divider);
    amountsHeader_ = new QLabel(content);
    QFont hf = amountsHeader_->font();
    hf.setBold(true);
    amountsHeader_->setFont(hf);
    body->addWidget(amountsHeader_);
    noEmployees_ = new QLabel(content);
    noEmployees_->setVisible(transactions_.isEmpty());
    body->addWidget(noEmployees_);
    for (const PayrollTransactionSummary& t : transactions_) {
        auto* row = new QHBoxLayout;
        auto* texts = new QVBoxLayout;
        auto* name = new QLabel(t.employeeName && !t.employeeName->isEmpty() ? *t.employeeName
                                                                             : S::of(this).payrollDetails_employeeName(QString::number(t.employeeId)),
                                content);
        name->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
        texts->addWidget(name);
        auto* note = new QLabel(content);
        note->setProperty("role", "caption");
        note->setWordWrap(true);
        note->hide();
        texts->addWidget(note);
        row->addLayout(texts, 1);
        // Without the payments made, a "partial" payroll starts at "0.00" until loadRemainders()
        // fills in the rest; a "due" one of 1175 starts at "1175.00".
        auto* box = new QLineEdit(payroll::proposalText(payroll::proposal(t)), content);
        box->setFixedWidth(120);
        box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        box->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
        // Taken before the box is appended, so it is this row's own position.
        const int index = int(amounts_.size());
        // textEdited is emitted for the user's typing and not for setText(). So `edited_` marks
        // just what the user did, and the setText() below does not call this handler again.
        connect(box, &QLineEdit::textEdited, this, [this, box, index](const QString& text) {
            edited_[index] = true;
            const QString kept = payroll::amountPrefix(text);
            if (kept != text) {
                // setText() moves the cursor to the end, so its place is put back, limited to the
                // shorter text: "12,345" with the cursor at 6 becomes "12,34" with the cursor at
                // 5.
                const int cursor = std::min<int>(box->cursorPosition(), kept.size());
                box->setText(kept);
                box->setCursorPosition(cursor);
            }
        });
        row->addWidget(box, 0, Qt::AlignTop);
        body->addLayout(row);
        amounts_.append(box);
        amountNotes_.append(note);
        edited_.append(false);
        // The same test selects the rows in loadRemainders(), which takes one off per row; if the
        // two tests differed, the count would not come back to 0 and settled() would not be
        // emitted.
        if (payroll::proposal(t).remainderUnknown)
            ++remaindersPending_;
    }
    body->addStretch(1);
    scroll->setWidget(content);
    column->addWidget(scroll, 1);

    footer_ = new FormFooter(this, column, {.ring = 16, .submitMinWidth = 0});
    cancel_ = footer_->cancelButton();
    save_ = footer_->submitButton();
    connect(footer_, &FormFooter::submitPressed, this, [this] { calls_.start(submit()); });
    // `activated` reports the user's choice alone, so filling the box in loadMethods() does not
    // overwrite `methodKey_`. The key is kept, not the label shown.
    connect(method_, &QComboBox::activated, this, [this](int index) { methodKey_ = method_->itemData(index).toString(); });
    connect(date_, &QDateEdit::dateChanged, this, [this](const QDate& day) {
        // The picked day at the time of day the dialog opened.
        paidOn_ = QDateTime(day, paidOn_.time());
    });
    // 44 pixels per row up to a height of 640: three rows give 462, seven give 638, and from eight
    // rows on the scroll area takes the rest.
    resize(560, std::min(640, 330 + int(transactions_.size()) * 44));
}

// Runs once at construction and again on a language change, so it sets texts alone and leaves
// amounts, method and visibility as they are.
void AddPayrollPaymentDialog::retranslate()
{
    const S& s = S::of(this);
    // A group without a name is titled by its id.
    const QString group = group_.name && !group_.name->isEmpty() ? *group_.name : QString::number(group_.id);
    title_->setText(s.addPayrollPayment_title(group));
    setWindowTitle(title_->text());
    dateLabel_->setText(s.hrScreens_paymentDateRequired());
    methodLabel_->setText(s.hrScreens_paymentMethodRequired());
    noteLabel_->setText(s.addPayrollPayment_notesLabel());
    amountsHeader_->setText(s.addPayrollPayment_amountsHeader());
    noEmployees_->setText(s.addPayrollPayment_noEmployees());
    for (QLineEdit* box : amounts_)
        box->setPlaceholderText(s.hrScreens_amount());
    footer_->setTexts(s.common_cancel(), s.addPayrollPayment_saveButton());
    methodProblem_->setText(s.addPayrollPayment_methodsLoadError());
}

QString AddPayrollPaymentDialog::errorText() const { return error_->text(); }
// Empty for an index out of range and for a hidden note. isVisibleTo(this) asks whether the note
// would show together with the dialog, so the answer is right even before the dialog itself is on
// screen.
QString AddPayrollPaymentDialog::amountNote(int index) const
{
    return index >= 0 && index < amountNotes_.size() && amountNotes_.at(index)->isVisibleTo(this) ? amountNotes_.at(index)->text() : QString();
}
QString AddPayrollPaymentDialog::method() const { return methodKey_; }

// An empty text clears the message and hides the bar; the close button uses the same way.
void AddPayrollPaymentDialog::setError(const QString& text)
{
    error_->setText(text);
    errorBar_->setVisible(!text.isEmpty());
}

// Both loads call this at their end, and the one that finishes last gets through.
void AddPayrollPaymentDialog::checkSettled()
{
    if (!loadingMethods_ && remaindersPending_ == 0)
        Q_EMIT settled();
}

// Fills the method box and settles which key is sent. A failed read and an empty list end alike:
// the problem text replaces the box and submit() refuses to send.
QCoro::Task<void> AddPayrollPaymentDialog::loadMethods()
{
    // Copied before the first await: afterwards `alive_` itself may no longer be read, as it is a
    // member of the dialog.
    const std::shared_ptr<bool> alive = alive_;
    loadingMethods_ = true;
    method_->hide();
    methodRing_->show();
    QList<std::pair<QString, QString>> methods;
    bool failed = false;
    try {
        // The source is a lambda coroutine that reads its captures from the function object, so
        // that object has to live until the call ends. The copy lives in this coroutine's frame
        // and does not depend on `sources_`, which goes with the dialog.
        auto read = sources_.methods;
        methods = co_await read();
    } catch (const std::exception& e) {
        failed = true;
        logger().warning(QStringLiteral("[AddPayrollPayment] Payment methods failed to load: ") + QString::fromUtf8(e.what()));
    }
    // Has to come before any member is touched again; the log line above uses none.
    if (!*alive)
        co_return;
    loadingMethods_ = false;
    methodRing_->hide();
    // Without the methods the user never saw one: nothing is sent under a guessed "cash".
    methodsFailed_ = failed || methods.isEmpty();
    method_->clear();
    for (const auto& [key, label] : methods)
        method_->addItem(label, key);
    // The key held so far is kept when the list has it. With "card" and "bank" in the list and
    // "cash" held, findData() gives -1 and "card", the first entry, takes its place.
    const int cash = method_->findData(methodKey_);
    if (cash < 0 && method_->count() > 0)
        methodKey_ = method_->itemData(0).toString();
    method_->setCurrentIndex(method_->findData(methodKey_));
    method_->setVisible(!methodsFailed_);
    methodProblem_->setVisible(methodsFailed_);
    checkSettled();
}

// Reads the "partial" payrolls one after another, since their summaries do not say what was paid.
// A read that fails costs just its own row a proposal; the loop goes on with the next.
QCoro::Task<void> AddPayrollPaymentDialog::loadRemainders()
{
    const std::shared_ptr<bool> alive = alive_;
    for (int i = 0; i < transactions_.size(); ++i) {
        // A copy, because the id is still needed for the log line after the await, when the list
        // may be gone with the dialog.
        const PayrollTransactionSummary t = transactions_.at(i);
        if (!payroll::proposal(t).remainderUnknown)
            continue;
        std::optional<double> paid;
        try {
            auto read = sources_.payroll;
            const Payroll p = co_await read(t.transactionId);
            // With a total of 1000 and payments of 400 the proposal below becomes "600.00". After
            // a failed read `paid` stays none and the proposal stays unknown.
            paid = payroll::paidSoFar(p);
        } catch (const std::exception& e) {
            logger().warning(QStringLiteral("[AddPayrollPayment] Could not read what payroll %1 still owes: %2")
                                 .arg(t.transactionId)
                                 .arg(QString::fromUtf8(e.what())));
        }
        if (!*alive)
            co_return;
        // Counted down after a failure too, so that settled() does not wait for a row that cannot
        // be read.
        --remaindersPending_;
        const payroll::Proposal proposal = payroll::proposal(t, paid);
        if (proposal.remainderUnknown) {
            // The box keeps its text, and the note tells the user that the amount has to be
            // entered by hand.
            amountNotes_[i]->setText(S::of(this).addPayrollPayment_remainderUnknown());
            amountNotes_[i]->show();
        } else if (!edited_[i]) {
            // Reached just when the user has not typed in this box; an amount entered during the
            // read is kept.
            amounts_[i]->setText(payroll::proposalText(proposal));
        }
    }
    checkSettled();
}

// Locks the inputs while requests run and frees them afterwards, except the boxes of payrolls
// already paid, which stay read-only.
void AddPayrollPaymentDialog::setSaving(bool saving)
{
    saving_ = saving;
    date_->setEnabled(!saving);
    method_->setEnabled(!saving);
    note_->setReadOnly(saving);
    for (int i = 0; i < amounts_.size(); ++i)
        amounts_[i]->setReadOnly(saving || paid_.contains(transactions_.at(i).transactionId));
    footer_->setBusy(saving);
}

// Once a payment went through, closing the dialog reports acceptance, so that the opener does not
// take it for a cancel that changed nothing.
void AddPayrollPaymentDialog::reject()
{
    if (paid_.isEmpty())
        QDialog::reject();
    else
        accept();
}

// Names a payroll by employee and reference, as in "name (PR-12)", because one employee may have
// several in the group. Without a reference the transaction id stands in the brackets; an id not
// in the list gives the bare number.
QString AddPayrollPaymentDialog::payrollName(int transactionId) const
{
    const S& s = S::of(this);
    for (const PayrollTransactionSummary& t : transactions_) {
        if (t.transactionId != transactionId)
            continue;
        const QString name = t.employeeName && !t.employeeName->isEmpty() ? *t.employeeName
                                                                           : s.payrollDetails_employeeName(QString::number(t.employeeId));
        const QString ref = t.refNo && !t.refNo->isEmpty() ? *t.refNo : QString::number(t.transactionId);
        return name + QStringLiteral(" (") + ref + QLatin1Char(')');
    }
    return QString::number(transactionId);
}

// Checks the input, then sends the batches in order and stops at the first that fails. It ends in
// one of three ways: accepted when all were paid, closed with kMaybeSaved when an answer was lost,
// or still open with an error, so that the user can try again with what is left.
QCoro::Task<void> AddPayrollPaymentDialog::submit()
{
    // A second press while requests run does nothing.
    if (saving_)
        co_return;
    // Leaving the focused field ends its editing before the values are read.
    if (QWidget* f = focusWidget())
        f->clearFocus();
    setError(QString());
    const S& s = S::of(this);
    QStringList texts;
    for (QLineEdit* box : amounts_)
        texts << box->text();
    // The dialog offers no choice of an account, so the draft carries none.
    payroll::PaymentDraft draft{paidOn_, methodKey_, note_->toPlainText(), std::nullopt};
    // What this dialog has paid already is never sent again.
    const std::vector<payroll::PaymentBatch> batches = payroll::paymentBatches(transactions_, texts, draft, paid_);
    // Also the case when the boxes above zero all belong to payrolls paid before: "0.00", an empty
    // box and a paid row add nothing to a batch.
    if (batches.empty()) {
        setError(s.addPayrollPayment_validation_noAmount());
        co_return;
    }
    // A failed load is reported as such; while the methods are still loading, the message is that
    // no method is chosen.
    if (loadingMethods_ || methodsFailed_ || methodKey_.isEmpty()) {
        setError(methodsFailed_ ? s.addPayrollPayment_methodsLoadError() : s.addPayrollPayment_validation_noMethod());
        co_return;
    }
    // Set before the first await, so the check at the top catches another press from here on.
    setSaving(true);
    const std::shared_ptr<bool> alive = alive_;
    // `failure` is the text of the first failure and ends the loop; `lost` marks the case in which
    // the server may have recorded the payment although no clear answer came.
    std::optional<QString> failure;
    bool lost = false;
    QStringList unpaid;
    // One request at a time: a later batch holds further payrolls of employees from an earlier one
    // and is sent just after that one succeeded.
    for (std::size_t k = 0; k < batches.size(); ++k) {
        const payroll::PaymentBatch& batch = batches[k];
        ++sends_;
        // The body holds pay amounts, so it is logged through the pay masking.
        logger().info(QStringLiteral("Adding Payroll Payment: ") + OnlineRepository::logText(batch.body, OnlineRepository::Masking::pay));
        try {
            auto send = sources_.send;
            auto payroll = sources_.payroll;
            const int groupId = group_.id;
            const QJsonObject sent = batch.body;
            // This function and `booked` hold copies and no pointer to the dialog, so they stay
            // usable if it is destroyed during the request.
            std::function<QCoro::Task<void>()> sending = [send, groupId, sent] { return send(groupId, sent); };
            // Booked, the batch's first payment is among its payroll's payments.
            OnlineBooked booked = [payroll, sent]() -> QCoro::Task<bool> {
                const QJsonObject payments = sent.value(QStringLiteral("payments")).toObject();
                if (payments.isEmpty() || !payroll)
                    co_return false;
                // QJsonObject orders its keys as texts, so this is the entry with the lowest key,
                // "10" before "9", and not necessarily the first of `transactionIds`.
                const QJsonObject first = payments.begin().value().toObject();
                const Payroll stored = co_await payroll(first.value(QStringLiteral("transaction_id")).toInt());
                for (const PaymentLine& line : stored.paymentLines) {
                    // Method, amount and day all have to agree. qFuzzyCompare is relative and does
                    // not work near 0, hence the 1.0 added on both sides; paidAmountOf() makes 600
                    // and "600.0000" equal.
                    if (line.method == first.value(QStringLiteral("method")).toString()
                        && qFuzzyCompare(1.0 + paidAmountOf(line.amount),
                                         1.0 + paidAmountOf(first.value(QStringLiteral("amount"))))
                        && online_write::sameDay(line.paidOn, first.value(QStringLiteral("paid_on"))))
                        co_return true;
                }
                co_return false;
            };
            // For group 12 and a batch that begins with payroll 31 this reads
            // "addPayrollPayment:12:31". Batches of one submit hold different payrolls, so their
            // keys differ.
            const QString key = QStringLiteral("addPayrollPayment:%1:%2")
                                    .arg(groupId)
                                    .arg(batch.transactionIds.empty() ? 0 : batch.transactionIds.front());
            QCoro::Task<OnlineWriteOutcome> running = online_write::run(container_, key, sent, std::move(sending), std::move(booked));
            const OnlineWriteOutcome outcome = co_await running;
            if (!outcome.done()) {
                lost = true;
                failure = outcome.detail;
            }
        } catch (const OnlineLookUpError& e) {
            failure = s.online_lookUpFailed(e.message());
        } catch (const NoAnswerError& e) {
            // Building this text needs the dialog, so the flag is checked here already; the empty
            // text is not shown, as the coroutine returns just below.
            failure = *alive ? onlineFailureText(e, this) : QString();
        } catch (const std::exception& e) {
            failure = QString::fromUtf8(e.what());
        }
        // With the dialog gone, the remaining batches are not sent.
        if (!*alive)
            co_return;
        if (failure) {
            // Starts at the failed batch itself: if the second of three fails, the payrolls of the
            // second and the third are listed as unpaid.
            for (std::size_t rest = k; rest < batches.size(); ++rest)
                for (const int id : batches[rest].transactionIds)
                    unpaid << payrollName(id);
            break;
        }
        for (const int id : batch.transactionIds) {
            // Entered after each batch, not at the end, so a later failure does not lose what was
            // already paid.
            paid_.insert(id);
            for (int i = 0; i < transactions_.size(); ++i) {
                if (transactions_.at(i).transactionId != id)
                    continue;
                amountNotes_[i]->setText(s.addPayrollPayment_rowPaid());
                amountNotes_[i]->show();
            }
        }
    }
    // Comes after `paid_` is filled, so that the paid rows remain read-only.
    setSaving(false);
    if (lost) {
        // It may have been recorded: the group is read again instead of paying twice.
        logger().warning(QStringLiteral("[AddPayrollPayment] The answer was lost: ") + *failure);
        // Tested before `failure`, which is set here as well: otherwise the dialog would stay open
        // and offer the same payment again.
        done(kMaybeSaved);
    } else if (failure) {
        if (paid_.isEmpty()) {
            setError(*failure);
        } else {
            // Collected from `transactions_` because `paid_` is a set without an order; the names
            // then follow the rows on screen. It also covers payrolls paid in an earlier attempt.
            QStringList paidNames;
            for (const PayrollTransactionSummary& t : transactions_)
                if (paid_.contains(t.transactionId))
                    paidNames << payrollName(t.transactionId);
            logger().warning(QStringLiteral("[AddPayrollPayment] Paid %1 payroll(s); the next request failed: %2")
                                 .arg(paid_.size())
                                 .arg(*failure));
            // The dialog stays open with the message; another press of the save button sends just
            // the payrolls not in `paid_`.
            setError(*failure + QLatin1Char('\n')
                     + s.addPayrollPayment_partlyPaid(paidNames.join(QStringLiteral(", ")), unpaid.join(QStringLiteral(", "))));
        }
    } else {
        accept();
    }
}

#include "moc_add_payroll_payment_dialog.cpp"
