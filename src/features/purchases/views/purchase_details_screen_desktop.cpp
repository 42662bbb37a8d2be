#include "features/purchases/views/purchase_details_screen_desktop.h"

#include "core/l10n/interface_locale.h"

#include "features/products/models/variation_names.h"

#include "core/widgets/font_scale.h"
#include "generated/phrases.h"
#include "core/logging/logger.h"
#include "core/navigation/app_navigator.h"
#include "core/utils/formatters.h"
#include "core/widgets/bidi_text.h"
#include "core/widgets/app_utils.h"
#include "core/plugins/print_backend.h"
#include "core/widgets/dialog_fit.h"
#include "core/widgets/dialog_run.h"
#include "core/widgets/progress_ring.h"
#include "core/widgets/widget_icons.h"
#include "features/purchases/views/purchase_glyphs.h"
#include "features/business_details/providers/business_details_provider.h"
#include "features/receipts/mappers/receipt_mapper.h"
#include "core/printing/pdf/pdf_receipt_service.h"
#include "core/printing/providers/printing_providers.h"
#include "core/printing/service/pdf_printing.h"
#include "features/purchases/providers/purchase_labels_opener.h"
#include "features/permissions_profile/providers/user_auth_profile_provider.h"
#include "features/purchases/providers/purchase_providers.h"
#include "features/purchases/views/purchase_return_add_screen_desktop.h"
#include "generated/l10n/s.h"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// One invoice print job at a time, whatever screen started it.
const Provider<ValueNotifier<bool>> isPrintingProvider{
    QStringLiteral("purchaseInvoicePrinting"), [](Ref&) { return std::make_unique<ValueNotifier<bool>>(false); }};

QFrame* card(QWidget* parent, QVBoxLayout*& column, const QString& title = {})
{
    auto* c = new QFrame(parent);
    c->setProperty("card", true);
    c->setFrameShape(QFrame::StyledPanel);
    column = new QVBoxLayout(c);
    column->setContentsMargins(16, 14, 16, 14);
    if (!title.isEmpty()) {
        auto* t = new QLabel(title, c);
        QFont f = t->font();
        f.setBold(true);
        f = scaledFont(f, 1.15);
        t->setFont(f);
        column->addWidget(t);
    }
    return c;
}

QLabel* badge(const QString& text, const QColor& color, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setStyleSheet(QStringLiteral("QLabel { background: %1; color: white; font-weight: bold; border-radius: 4px; padding: 2px 8px; }")
                         .arg(color.name()));
    return l;
}

QDateTime parsed(const QString& text)
{
    QDateTime d = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!d.isValid())
        d = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    return d;
}

QPageLayout pageLayoutOf(PdfPageType type)
{
    switch (type) {
    case PdfPageType::roll80:
        return QPageLayout(QPageSize(QSizeF(80, 297), QPageSize::Millimeter), QPageLayout::Portrait, QMarginsF(5, 5, 5, 5),
                           QPageLayout::Millimeter);
    case PdfPageType::a5:
        return QPageLayout(QPageSize(QPageSize::A5), QPageLayout::Portrait, QMarginsF(20, 20, 20, 20), QPageLayout::Millimeter);
    case PdfPageType::letter:
        return QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF(72, 72, 72, 72), QPageLayout::Point);
    case PdfPageType::a4:
        break;
    }
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(20, 20, 20, 20), QPageLayout::Millimeter);
}

} // namespace

double PurchaseDetailsScreenDesktop::toDouble(const QJsonValue& v)
{
    if (v.isDouble())
        return v.toDouble();
    bool ok = false;
    const double d = v.toVariant().toString().trimmed().toDouble(&ok);
    return ok ? d : 0.0;
}

double PurchaseDetailsScreenDesktop::paidAmount(const PurchaseData& p)
{
    double paid = 0.0;
    for (const purchase_details::PaymentLine& l : p.paymentLines)
        paid += toDouble(l.amount);
    return paid;
}

double PurchaseDetailsScreenDesktop::paidPercent(const PurchaseData& p)
{
    if (!(p.finalTotal > 0.0))
        return 0.0;
    return std::clamp(paidAmount(p) / p.finalTotal * 100.0, 0.0, 100.0);
}

bool PurchaseDetailsScreenDesktop::canReturn(const PurchaseData& p)
{
    return p.status.toLower() == QStringLiteral("received") && p.type.toLower() == QStringLiteral("purchase");
}

PurchaseDetailsScreenDesktop::PurchaseDetailsScreenDesktop(ProviderContainer& container, qint64 purchaseId, QWidget* parent)
    : QWidget(parent), container_(container), purchaseId_(purchaseId)
{
    setObjectName(QStringLiteral("purchaseDetailsScreen"));
    const S& s = S::of(this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 16, 24, 16);
    auto* header = new QHBoxLayout();
    back_ = new QPushButton(this);
    back_->setIcon(WidgetIcons::glyph(purchase_glyphs::kBack));
    back_->setFixedWidth(36);
    header->addWidget(back_);
    title_ = new QLabel(s.purchaseDetails_title(QStringLiteral("...")), this);
    title_->setProperty("role", "title");
    QFont tf = title_->font();
    tf.setBold(true);
    tf = scaledFont(tf, 1.3);
    title_->setFont(tf);
    header->addWidget(title_, 1);
    return_ = new QPushButton(s.sellDetails_returnButton(), this);
    return_->setObjectName(QStringLiteral("purchaseDetailsReturn"));
    labels_ = new QPushButton(s.purchaseDetails_labelsButton(), this);
    labels_->setObjectName(QStringLiteral("purchaseDetailsLabels"));
    print_ = new QPushButton(s.purchaseDetails_printButton(), this);
    print_->setObjectName(QStringLiteral("purchaseDetailsPrint"));
    print_->setIcon(WidgetIcons::glyph(purchase_glyphs::kPrint));
    refresh_ = new QPushButton(s.purchaseDetails_refreshButton(), this);
    refresh_->setObjectName(QStringLiteral("purchaseDetailsRefresh"));
    refresh_->setIcon(WidgetIcons::glyph(purchase_glyphs::kRefresh));
    for (QPushButton* b : {return_, labels_, print_, refresh_})
        header->addWidget(b);
    column->addLayout(header);

    stack_ = new QStackedWidget(this);
    auto* messagePage = new QWidget(stack_);
    auto* mc = new QVBoxLayout(messagePage);
    message_ = new QLabel(messagePage);
    message_->setAlignment(Qt::AlignCenter);
    message_->setWordWrap(true);
    retry_ = new QPushButton(s.unsyncedSells_tooltip_retry(), messagePage);
    ring_ = new ProgressRing(messagePage, 32);
    mc->addStretch();
    mc->addWidget(ring_, 0, Qt::AlignCenter);
    mc->addWidget(message_);
    mc->addWidget(retry_, 0, Qt::AlignCenter);
    mc->addStretch();
    auto* scroll = new QScrollArea(stack_);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    content_ = new QWidget(scroll);
    contentLayout_ = new QVBoxLayout(content_);
    contentLayout_->setSpacing(16);
    scroll->setWidget(content_);
    stack_->addWidget(messagePage);
    stack_->addWidget(scroll);
    column->addWidget(stack_, 1);

    connect(back_, &QPushButton::clicked, this, [this] { finish(); });
    connect(refresh_, &QPushButton::clicked, this, [this] { refresh(); });
    connect(retry_, &QPushButton::clicked, this, [this] { refresh(); });
    connect(return_, &QPushButton::clicked, this, [this] { openReturn(); });
    connect(labels_, &QPushButton::clicked, this, [this] {
        const PurchaseLabelsOpener& opener = container_.read(purchaseLabelsOpenerProvider);
        if (opener.open && purchase_)
            calls_.start(opener.open(this, container_, *purchase_));
    });
    connect(print_, &QPushButton::clicked, this, [this] {
        calls_.start([](QPointer<PurchaseDetailsScreenDesktop> self) -> QCoro::Task<void> {
            const std::optional<PdfPageType> type = co_await self->choosePageType(self);
            if (self && type)
                co_await self->printInvoice(*type);
        }(this));
    });

    choosePageType = [](QWidget* parent) -> QCoro::Task<std::optional<PdfPageType>> {
        const S& s = S::of(parent);
        auto* dialog = new QDialog(parent);
        dialog->setWindowTitle(s.selectPaperSize());
        auto* c = new QVBoxLayout(dialog);
        auto* t = new QLabel(s.selectPaperSize(), dialog);
        t->setProperty("role", "subtitle");
        c->addWidget(t);
        auto* box = new QComboBox(dialog);
        box->setObjectName(QStringLiteral("paperSize"));
        box->addItem(s.printFormat_roll80(), int(PdfPageType::roll80));
        box->addItem(QStringLiteral("A4"), int(PdfPageType::a4));
        box->addItem(QStringLiteral("A5"), int(PdfPageType::a5));
        box->addItem(s.printFormat_letter(), int(PdfPageType::letter));
        box->setCurrentIndex(1);
        c->addWidget(box);
        auto* buttons = new QDialogButtonBox(dialog);
        buttons->addButton(s.purchaseForm_cancelButton(), QDialogButtonBox::RejectRole);
        buttons->addButton(s.purchaseDetails_printButton(), QDialogButtonBox::AcceptRole)->setDefault(true);
        QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
        QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
        c->addWidget(buttons);
        // Wide enough for its title and both buttons.
        dialog->setMinimumWidth(360);
        fitToScreen(dialog);
        auto run = co_await runDialog(dialog);
        if (QDialog* d = run.answered())
            co_return PdfPageType(d->findChild<QComboBox*>(QStringLiteral("paperSize"))->currentData().toInt());
        co_return std::nullopt;
    };
    printPdf = [](QWidget* parent, QByteArray pdf, QString job, PdfPageType type) -> QCoro::Task<void> {
        const std::unique_ptr<QPrinter> printer = plugins::choosePrinter(
            parent, job,
            [&job](QDialog& dialog) {
                fitToScreen(&dialog);
                dialog.setWindowTitle(job);
            },
            pageLayoutOf(type));
        if (!printer)
            co_return;
        printPdfOnPrinter(*printer, pdf, job);
    };

    container_.listen<BusinessDetailsNotifier>(businessDetailsProvider, this, [this](BusinessDetailsNotifier&) { render(); });
    container_.listen<ValueNotifier<bool>>(isPrintingProvider, this, [this](ValueNotifier<bool>&) { updateCommands(); });
    // The rights arrive with the profile: Return shows once they allow it.
    container_.listen<UserAuthProfileNotifier>(userAuthProfileProvider, this, [this](UserAuthProfileNotifier&) { updateCommands(); });
    container_.listen<PurchaseDetailsNotifier>(purchaseDetailsProvider(purchaseId_), this,
                                               [this](PurchaseDetailsNotifier&) { onPurchase(); }, true);
}

bool PurchaseDetailsScreenDesktop::isPrinting() const { return container_.read(isPrintingProvider).state(); }

void PurchaseDetailsScreenDesktop::refresh() { calls_.start(container_.read(purchaseDetailsProvider(purchaseId_)).reload()); }

void PurchaseDetailsScreenDesktop::onPurchase()
{
    const AsyncValue<PurchaseDetails>& state = container_.read(purchaseDetailsProvider(purchaseId_)).state();
    if (state.hasError()) {
        error_ = state.error();
        purchase_.reset();
    } else if (state.hasValue() && !state.isLoading()) {
        purchase_ = state.value();
        error_.reset();
    } else if (!state.hasValue() && !error_) {
        purchase_.reset();
    }
    render();
}

void PurchaseDetailsScreenDesktop::updateCommands()
{
    const S& s = S::of(this);
    const bool business = container_.read(businessDetailsProvider).current() != nullptr;
    const QString ref = purchase_ && purchase_->data.refNo && !purchase_->data.refNo->isEmpty() ? *purchase_->data.refNo : QStringLiteral("...");
    title_->setText(s.purchaseDetails_title(ref));
    // A return changes the purchase: offered to those who may edit purchases.
    return_->setVisible(purchaseRightGranted(container_, QStringLiteral("purchase.update")));
    return_->setEnabled(purchase_ && canReturn(purchase_->data));
    labels_->setVisible(bool(container_.read(purchaseLabelsOpenerProvider).open));
    labels_->setEnabled(purchase_ && business);
    print_->setEnabled(purchase_ && business && !isPrinting());
}

QString PurchaseDetailsScreenDesktop::money(double amount) const
{
    return MoneyFormat::of(container_.read(businessDetailsProvider).current(), locale()).format(amount);
}

QString PurchaseDetailsScreenDesktop::methodLabel(const QString& method) const
{
    const S& s = S::of(this);
    if (const BusinessDetails* b = container_.read(businessDetailsProvider).current())
        if (b->customLabels) {
            const QJsonValue payments = b->customLabels->value(QStringLiteral("payments"));
            if (payments.isObject()) {
                const QString label = payments.toObject().value(method).toVariant().toString().trimmed();
                if (!label.isEmpty())
                    return label;
            }
        }
    const QString m = method.toLower();
    if (m == QStringLiteral("cash"))
        return s.purchaseScreens_cash();
    if (m == QStringLiteral("card"))
        return s.purchaseScreens_card();
    if (m == QStringLiteral("cheque"))
        return s.paymentMethod_cheque();
    if (m == QStringLiteral("bank_transfer"))
        return s.paymentMethod_bankTransfer();
    if (m == QStringLiteral("other"))
        return s.paymentMethod_other();
    if (m == QStringLiteral("custom_pay_1"))
        return s.paymentMethod_CustomPay1();
    return method;
}

void PurchaseDetailsScreenDesktop::render()
{
    updateCommands();
    const S& s = S::of(this);
    const BusinessDetailsNotifier& business = container_.read(businessDetailsProvider);
    retry_->hide();
    // The ring turns while something is read, never beside an error.
    ring_->show();
    if (!business.current()) {
        message_->setText(business.state().hasError() ? S::of(this).sellReturn_businessLoadError(business.state().error())
                                                      : QString());
        ring_->setVisible(!business.state().hasError());
        stack_->setCurrentIndex(0);
        return;
    }
    if (error_ && !purchase_) {
        message_->setText(s.purchaseDetails_error(*error_));
        retry_->show();
        ring_->hide();
        stack_->setCurrentIndex(0);
        return;
    }
    if (!purchase_) {
        message_->setText(s.purchaseDetails_loading());
        stack_->setCurrentIndex(0);
        return;
    }
    stack_->setCurrentIndex(1);
    while (QLayoutItem* item = contentLayout_->takeAt(0)) {
        if (item->widget())
            item->widget()->deleteLater();
        delete item;
    }
    const PurchaseData& p = purchase_->data;
    const QString supplier = p.contact.supplierBusinessName && !p.contact.supplierBusinessName->isEmpty()
                                 ? *p.contact.supplierBusinessName
                                 : p.contact.name.value_or(QString());
    const QDateTime when = parsed(p.transactionDate);
    const QString date = p.transactionDate.isEmpty() ? QStringLiteral("--")
                         : when.isValid() ? l10n::interfaceLocale(locale()).toString(when.toLocalTime(), QStringLiteral("dd/MM/yyyy hh:mm AP"))
                                          : p.transactionDate;
    const QString status = p.status.toLower();
    const QString orderText = status == QStringLiteral("received") ? s.purchaseStatus_received()
                              : status == QStringLiteral("pending") ? s.purchaseStatus_pending()
                              : status == QStringLiteral("ordered") ? l10n::tr(this, QStringLiteral("Ordered"))
                                                                    : p.status;
    const QColor orderColor = status == QStringLiteral("received") ? QColor(0x16, 0xA3, 0x4A)
                              : status == QStringLiteral("pending") ? QColor(0xF9, 0x73, 0x16)
                              : status == QStringLiteral("ordered") ? QColor(0x25, 0x63, 0xEB)
                                                                    : QColor(0x94, 0xA3, 0xB8);
    const QString pay = p.paymentStatus.toLower();
    const QString payText = pay == QStringLiteral("paid")      ? s.sellDetails_paymentStatus_paid()
                            : pay == QStringLiteral("partial") ? s.sellDetails_paymentStatus_partial()
                            : pay == QStringLiteral("due") || pay == QStringLiteral("overdue") ? s.paymentStatus_due()
                                                                                              : p.paymentStatus;
    const QColor payColor = pay == QStringLiteral("paid")      ? QColor(0x16, 0xA3, 0x4A)
                            : pay == QStringLiteral("partial") ? QColor(0xF9, 0x73, 0x16)
                            : pay == QStringLiteral("due") || pay == QStringLiteral("overdue") ? QColor(0xDC, 0x26, 0x26)
                                                                                              : palette().mid().color();
    const double paid = paidAmount(p);
    const double remaining = p.finalTotal - paid;

    // 1. Summary.
    QVBoxLayout* c = nullptr;
    QFrame* summary = card(content_, c);
    auto* top = new QHBoxLayout();
    auto* left = new QVBoxLayout();
    auto* invoice = new QLabel(s.purchaseDetails_summaryCard_title(p.refNo && !p.refNo->isEmpty() ? *p.refNo : QStringLiteral("--")), summary);
    QFont bold = invoice->font();
    bold.setBold(true);
    invoice->setFont(bold);
    left->addWidget(invoice);
    left->addWidget(new QLabel(supplier, summary));
    top->addLayout(left, 1);
    auto* right = new QVBoxLayout();
    right->addWidget(badge(payText, payColor, summary), 0, Qt::AlignRight);
    right->addWidget(new QLabel(date.section(QLatin1Char(' '), 0, 0), summary), 0, Qt::AlignRight);
    top->addLayout(right);
    c->addLayout(top);
    auto* line = new QFrame(summary);
    line->setFrameShape(QFrame::HLine);
    c->addWidget(line);
    auto* items = new QHBoxLayout();
    for (const auto& [caption, value] : {std::pair{s.purchaseDetails_summaryCard_total(), money(p.finalTotal)},
                                         std::pair{s.purchaseDetails_summaryCard_status(), orderText},
                                         std::pair{s.purchaseDetails_summaryCard_paid(), money(paid)}}) {
        auto* box = new QVBoxLayout();
        box->addWidget(new QLabel(caption, summary));
        auto* v = new QLabel(value, summary);
        v->setFont(bold);
        box->addWidget(v);
        items->addLayout(box, 1);
    }
    c->addLayout(items);
    contentLayout_->addWidget(summary);

    // 2. Basic information.
    QFrame* basic = card(content_, c, s.invoices_layouts_sectionBasicInfo());
    auto* grid = new QGridLayout();
    int row = 0;
    auto keyValue = [&](const QString& label, QWidget* value, Qt::Alignment align = {}) {
        auto* l = new QLabel(label, basic);
        QFont f = l->font();
        f.setWeight(QFont::DemiBold);
        l->setFont(f);
        grid->addWidget(l, row, 0);
        grid->addWidget(value, row, 1, align);
        ++row;
    };
    keyValue(s.purchaseDetails_refNoLabel(), new QLabel(p.refNo && !p.refNo->isEmpty() ? *p.refNo : QStringLiteral("--"), basic));
    keyValue(s.purchaseDetails_supplierLabel(), new QLabel(supplier, basic));
    keyValue(s.payrollDetails_locationLabel(), new QLabel(p.location.name.value_or(QStringLiteral("--")), basic));
    keyValue(s.purchaseDetails_dateLabel(), new QLabel(date, basic));
    keyValue(s.purchaseDetails_orderStatusLabel(), badge(orderText, orderColor, basic), Qt::AlignLeading);
    keyValue(s.purchaseDetails_paymentStatusLabel(), badge(payText, payColor, basic), Qt::AlignLeading);
    if (p.additionalNotes && !p.additionalNotes->trimmed().isEmpty())
        keyValue(s.purchaseDetails_additionalNotesLabel(), new QLabel(p.additionalNotes->trimmed(), basic));
    if (p.staffNote && !p.staffNote->trimmed().isEmpty())
        keyValue(s.purchaseDetails_staffNoteLabel(), new QLabel(p.staffNote->trimmed(), basic));
    grid->setColumnStretch(1, 1);
    c->addLayout(grid);
    contentLayout_->addWidget(basic);

    // 3. Lines.
    auto table = [&](QFrame* owner, QVBoxLayout* col, const QStringList& heads, const QList<int>& flex,
                     const QList<QStringList>& rows, const QString& empty, const QList<Qt::Alignment>& align) {
        // The tint on the band and the shaded rows themselves, not on each cell label.
        auto* band = new QFrame(owner);
        band->setObjectName(QStringLiteral("tableBand"));
        band->setStyleSheet(QStringLiteral("QFrame#tableBand { background: rgba(37, 99, 235, 0.12); border-radius: 4px; }"));
        auto* br = new QHBoxLayout(band);
        for (int i = 0; i < heads.size(); ++i) {
            auto* h = new QLabel(heads[i], band);
            h->setFont(bold);
            h->setAlignment(align[i] | Qt::AlignVCenter);
            br->addWidget(h, flex[i]);
        }
        col->addWidget(band);
        if (rows.isEmpty()) {
            auto* e = new QLabel(empty, owner);
            e->setAlignment(Qt::AlignCenter);
            e->setMinimumHeight(48);
            col->addWidget(e);
            return;
        }
        for (int r = 0; r < rows.size(); ++r) {
            auto* rowFrame = new QFrame(owner);
            rowFrame->setObjectName(QStringLiteral("tableRow"));
            if (r % 2 == 0)
                rowFrame->setStyleSheet(QStringLiteral("QFrame#tableRow { background: rgba(127, 127, 127, 0.07); }"));
            auto* rr = new QHBoxLayout(rowFrame);
            for (int i = 0; i < rows[r].size(); ++i) {
                auto* cell = new QLabel(rows[r][i], rowFrame);
                cell->setAlignment(align[i] | Qt::AlignVCenter);
                cell->setTextInteractionFlags(Qt::TextSelectableByMouse);
                rr->addWidget(cell, flex[i]);
            }
            col->addWidget(rowFrame);
        }
    };
    QFrame* lines = card(content_, c, s.purchaseDetails_itemsCardTitle());
    QList<QStringList> lineRows;
    for (const PurchaseLine& l : p.purchaseLines) {
        const double price = toDouble(QJsonValue(l.purchasePrice));
        // Weighed goods have fractional quantities: 2.5 kg shows as 2.5 and counts as 2.5.
        // A single product's one variation has no name of its own to show.
        const QString variation =
            isPlaceholderVariationName(std::optional<QString>(l.variations.name)) ? QString() : l.variations.name;
        lineRows << QStringList{l.product.name, variation, Formatters::formatQuantityText(l.quantity, locale()),
                                money(price), money(price * l.quantity)};
    }
    table(lines, c,
          {s.purchaseDetails_itemsTable_product(), s.purchaseDetails_itemsTable_variation(), s.purchaseScreens_quantity(),
           s.sellDetails_tableHeader_price(), s.purchaseDetails_summaryCard_total()},
          {4, 2, 2, 2, 3}, lineRows, s.purchaseDetails_noItems(),
          {Qt::AlignLeading, Qt::AlignLeading, Qt::AlignHCenter, Qt::AlignTrailing, Qt::AlignTrailing});
    contentLayout_->addWidget(lines);

    // 4. Financial summary.
    QFrame* finance = card(content_, c, s.purchaseDetails_summaryCardTitle());
    auto* fg = new QGridLayout();
    int fr = 0;
    auto amountRow = [&](const QString& label, const QString& value, const QString& color = {}, bool big = false) {
        auto* l = new QLabel(label, finance);
        auto* v = new QLabel(value, finance);
        v->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
        if (!color.isEmpty())
            v->setStyleSheet(QStringLiteral("color: %1;").arg(color));
        if (big) {
            QFont f = bold;
            f.setPointSize(16);
            l->setFont(f);
            v->setFont(f);
        }
        fg->addWidget(l, fr, 0);
        fg->addWidget(v, fr, 1);
        ++fr;
    };
    amountRow(s.purchaseDetails_totalBeforeTax(), money(p.totalBeforeTax));
    // A percentage discount shows what it took off, not its percent as money.
    if (const double discount = p.discountMoney(); discount != 0.0)
        amountRow(s.purchaseDetails_discountAmount(), money(discount), QStringLiteral("#DC2626"));
    amountRow(s.purchaseDetails_taxAmount(), money(p.taxAmount));
    const double shipping = p.shippingCharges ? toDouble(QJsonValue(*p.shippingCharges)) : 0.0;
    if (shipping != 0.0)
        amountRow(s.purchaseDetails_shippingCharges(), money(shipping));
    const double rounding = p.roundOffAmount ? toDouble(QJsonValue(*p.roundOffAmount)) : 0.0;
    if (rounding != 0.0)
        amountRow(s.purchaseDetails_rounding(), money(rounding));
    auto* divider = new QFrame(finance);
    divider->setFrameShape(QFrame::HLine);
    fg->addWidget(divider, fr++, 0, 1, 2);
    amountRow(s.sellDetails_header_finalTotal(), money(p.finalTotal), QStringLiteral("#16A34A"), true);
    fg->setColumnStretch(0, 1);
    c->addLayout(fg);
    contentLayout_->addWidget(finance);

    // 5. Payments.
    QFrame* payments = card(content_, c, s.purchaseDetails_paymentsCardTitle());
    QList<QStringList> payRows;
    for (const purchase_details::PaymentLine& l : p.paymentLines) {
        const QDateTime on = parsed(l.paidOn);
        const QString day = l.paidOn.isEmpty() ? QStringLiteral("--")
                            : on.isValid()     ? l10n::interfaceLocale(locale()).toString(on.toLocalTime(), QStringLiteral("yyyy/MM/dd"))
                                               : l.paidOn;
        payRows << QStringList{day, l.paymentRefNo, money(toDouble(QJsonValue(l.amount))), methodLabel(l.method)};
    }
    table(payments, c,
          {s.purchaseDetails_paymentsTable_date(), s.purchaseDetails_paymentsTable_refNo(), s.purchaseDetails_paymentsTable_amount(),
           s.purchaseDetails_paymentsTable_method()},
          {3, 2, 3, 2}, payRows, s.purchaseDetails_noPayments(),
          {Qt::AlignLeading, Qt::AlignLeading, Qt::AlignTrailing, Qt::AlignLeading});
    auto* summaryTitle = new QLabel(s.purchaseDetails_paymentSummaryTitle(), payments);
    summaryTitle->setFont(bold);
    c->addWidget(summaryTitle);
    auto* bar = new QProgressBar(payments);
    bar->setObjectName(QStringLiteral("purchasePaidBar"));
    bar->setRange(0, 100);
    bar->setValue(int(paidPercent(p)));
    bar->setTextVisible(false);
    bar->setFixedHeight(6);
    bar->setStyleSheet(QStringLiteral("QProgressBar::chunk { background: %1; }")
                           .arg(paidPercent(p) >= 100.0 ? QStringLiteral("#16A34A") : QStringLiteral("#2563EB")));
    c->addWidget(bar);
    auto* sums = new QHBoxLayout();
    for (const auto& [caption, value, color] :
         {std::tuple{s.purchaseDetails_paidAmount(), money(paid), QStringLiteral("#16A34A")},
          std::tuple{s.purchaseDetails_remainingAmount(), money(remaining), remaining > 0 ? QStringLiteral("#DC2626") : QStringLiteral("#16A34A")}}) {
        auto* box = new QVBoxLayout();
        box->addWidget(new QLabel(caption, payments));
        auto* v = new QLabel(value, payments);
        v->setFont(bold);
        v->setStyleSheet(QStringLiteral("color: %1;").arg(color));
        box->addWidget(v);
        sums->addLayout(box, 1);
    }
    c->addLayout(sums);
    contentLayout_->addWidget(payments);
    contentLayout_->addStretch();
    // In a right-to-left language a Latin name, a reference or an amount
    // starts at the right as the Arabic around it does, not at the far left.
    for (QLabel* l : content_->findChildren<QLabel*>())
        if (l->textFormat() != Qt::RichText)
            l->setText(bidi::forLayout(l->text(), this));
}

QString PurchaseDetailsScreenDesktop::contentText() const
{
    QStringList out;
    for (const QLabel* l : content_->findChildren<QLabel*>())
        out << bidi::plain(l->text());
    return out.join(QLatin1Char('\n'));
}

QCoro::Task<void> PurchaseDetailsScreenDesktop::printInvoice(PdfPageType type)
{
    if (!purchase_ || isPrinting())
        co_return;
    const BusinessDetails* current = container_.read(businessDetailsProvider).current();
    if (!current)
        co_return;
    QPointer<PurchaseDetailsScreenDesktop> self(this);
    ProviderContainer* c = &container_;
    const BusinessDetails business = *current;
    const PurchaseData p = purchase_->data;
    c->read(isPrintingProvider).set(true);
    try {
        ReceiptPurchase r;
        r.refNo = p.refNo;
        r.transactionDate = p.transactionDate;
        r.totalBeforeTax = p.totalBeforeTax;
        r.taxAmount = p.taxAmount;
        r.discountAmount = p.discountMoney();
        r.shippingCharges = p.shippingCharges ? toDouble(QJsonValue(*p.shippingCharges)) : 0.0;
        r.finalTotal = p.finalTotal;
        r.supplierName = p.contact.name;
        r.supplierBusinessName = p.contact.supplierBusinessName;
        r.locationName = p.location.name.value_or(QString());
        for (const PurchaseLine& l : p.purchaseLines)
            r.purchaseLines.append({l.quantity, l.purchasePrice, l.product.name, l.variations.subSku,
                                    l.product.unit.shortName.isEmpty() ? std::nullopt : std::optional<QString>(l.product.unit.shortName),
                                    l.variations.name});
        for (const purchase_details::PaymentLine& l : p.paymentLines)
            r.paymentLines.append({l.amount, l.method, l.paidOn});
        const S& s = S::of(this);
        const ReceiptData data = mapPurchaseToReceiptData(business, r, s);
        const InvoiceTemplateSettings settings = c->read(invoiceTemplateProvider).state();
        PdfReceiptService service;
        const QString language = locale().name().left(2);
        const QByteArray pdf = co_await service.generateReceiptPdf(settings, data, language, type, s);
        if (!self)
            throw std::runtime_error("The purchase details were closed.");
        const QString job = QStringLiteral("Purchase_Invoice_") + p.refNo.value_or(QString::number(p.id)) + QStringLiteral(".pdf");
        const auto print = printPdf;
        co_await print(this, pdf, job, type);
    } catch (const std::exception& e) {
        logger().debug(QStringLiteral("Error printing purchase invoice: ") + QString::fromUtf8(e.what()));
        if (self)
            AppUtils::showInfoBar(this, S::of(this).sellDetails_error_print(QString::fromUtf8(e.what())), InfoBarSeverity::error,
                                  S::of(this).sync_label_failed());
    }
    c->read(isPrintingProvider).set(false);
}

void PurchaseDetailsScreenDesktop::openReturn()
{
    if (!purchase_ || !purchaseRightGranted(container_, QStringLiteral("purchase.update")))
        return;
    auto* page = new PurchaseReturnAddScreenDesktop(container_, purchase_->data.id);
    QPointer<PurchaseDetailsScreenDesktop> self(this);
    connect(page, &PurchaseReturnAddScreenDesktop::closedWith, this, [self](bool done) {
        if (self && done) {
            self->changed_ = true;
            self->refresh();
        }
    });
    container_.read(appNavigatorProvider).pushWidget(page);
}

void PurchaseDetailsScreenDesktop::finish()
{
    Q_EMIT closedWith(changed_);
    AppNavigator& nav = container_.read(appNavigatorProvider);
    if (nav.depth() > 1 && nav.current() == this)
        nav.pop();
}

#include "moc_purchase_details_screen_desktop.cpp"
