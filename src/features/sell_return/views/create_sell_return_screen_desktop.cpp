/*
 * Takes a return against one sale: a password check and a read of the sale come first, then a
 * modal dialog collects a quantity per line and a discount, and submit() sends them. The dialog
 * waits for the business profile, because amounts are formatted with it, and then builds its
 * content once. The quantity boxes themselves hold the chosen amounts; refresh() reads them after
 * a change and recomputes totals and button states. While a request runs, loading_ locks the
 * buttons and turns away a second submit. Code that resumes after a wait checks that its widgets
 * still exist.
 */
#include "features/sell_return/views/create_sell_return_screen_desktop.h"

#include "core/l10n/interface_locale.h"

#include "core/connectivity/connectivity_service.h"
#include "core/keyboard/force_virtual_keyboard_provider.h"
#include "core/keyboard/virtual_keyboard_util.h"
#include "core/logging/logger.h"
#include "core/providers/provider_container.h"
#include "core/theme/glyphs.h"
#include "core/utils/app_exception.h"
#include "core/utils/formatters.h"
#include "core/widgets/app_utils.h"
#include "core/widgets/dialog_fit.h"
#include "core/widgets/font_scale.h"
#include "core/widgets/info_bar.h"
#include "core/widgets/progress_ring.h"
#include "core/widgets/virtual_keyboard_focus.h"
#include "features/business_details/providers/business_details_provider.h"
#include "features/sell/providers/sell_providers.h"
#include "features/sell_return/models/sell_return_form.h"
#include "features/sell_return/models/sell_return_request.h"
#include "features/sell_return/providers/sell_return_providers.h"
#include "features/sell_return/repositories/sell_return_repository.h"
#include "features/sell_return/views/sell_return_password_dialog.h"
#include "generated/l10n/s.h"

#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

using namespace sell_return_form;

// The header and the rows use the same widths, which is what keeps the columns in line. The
// product column has no constant because it takes the space that is left.
constexpr int kColNumber = 36;
constexpr int kColPrice = 120;
constexpr int kColSold = 110;
constexpr int kColQty = 190;
constexpr int kColSubtotal = 160;

// A width of 0 means no fixed width, so the layout decides.
QLabel* cell(const QString& text, int width, Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter)
{
    auto* l = new QLabel(text);
    if (width > 0)
        l->setFixedWidth(width);
    l->setAlignment(align);
    return l;
}

// Selects the whole text when the box is tapped or tabbed into.
class SelectAllOnFocus : public QObject
{
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The selection is put off until the event loop runs again, because the mouse press that
        // gave the focus would otherwise set the cursor and clear it. Passing the box as the
        // timer's context cancels the call if the box is destroyed first. The event itself is not
        // consumed, so the box still handles its focus as usual.
        if (event->type() == QEvent::FocusIn)
            if (auto* box = qobject_cast<QLineEdit*>(watched))
                QTimer::singleShot(0, box, [box] { box->selectAll(); });
        return false;
    }
};

} // namespace

CreateSellReturnScreenDesktop::CreateSellReturnScreenDesktop(ProviderContainer& container, SellDetailsModel sale,
                                                             QWidget* parent)
    : QDialog(parent), container_(container), sale_(std::move(sale))
{
    setObjectName(QStringLiteral("createSellReturnScreen"));
    setModal(true);
    setMaximumSize(980, 760);
    resize(980, 720);
    const S& s = S::of(parent ? parent : this);
    setWindowTitle(s.sellReturn_title(sale_.invoiceNo));

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(20, 18, 20, 16);
    root->setSpacing(12);

    auto* titleRow = new QHBoxLayout;
    auto* badge = new QLabel;
    badge->setObjectName(QStringLiteral("returnBadge"));
    badge->setFixedSize(36, 36);
    badge->setAlignment(Qt::AlignCenter);
    badge->setStyleSheet(QStringLiteral("background: #FFE9D6; border-radius: 8px;"));
    badge->setPixmap(glyphs::iconByName(QStringLiteral("assignment_return"), QColor(0xE0, 0x6C, 0x00), 22).pixmap(22, 22));
    auto* title = new QLabel;
    title->setObjectName(QStringLiteral("dialogTitle"));
    QFont tf = title->font();
    tf = scaledFont(tf, 1.35);
    tf.setBold(true);
    title->setFont(tf);
    // The text is shortened to 820 pixels so that a long invoice number cannot stretch the dialog;
    // the window title keeps it whole. The font has to be set before this line, because
    // fontMetrics() measures with the font the label has at that moment.
    title->setText(title->fontMetrics().elidedText(s.sellReturn_title(sale_.invoiceNo), Qt::ElideRight, 820));
    titleRow->addWidget(badge);
    titleRow->addWidget(title, 1);
    root->addLayout(titleRow);

    pages_ = new QStackedWidget;
    auto* loadingPage = new QWidget;
    auto* loadingLayout = new QVBoxLayout(loadingPage);
    loadingLayout->addStretch(1);
    loadingLayout->addWidget(new ProgressRing(loadingPage, 32), 0, Qt::AlignCenter);
    loadingLayout->addStretch(1);
    businessError_ = new QLabel;
    businessError_->setObjectName(QStringLiteral("businessError"));
    businessError_->setProperty("role", QStringLiteral("error"));
    businessError_->setAlignment(Qt::AlignCenter);
    businessError_->setWordWrap(true);
    // showBusinessState() selects these two pages by index, so their order is fixed. The content
    // page is added later, behind them.
    pages_->addWidget(loadingPage);    // 0
    pages_->addWidget(businessError_); // 1
    root->addWidget(pages_, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    cancel_ = new QPushButton(s.common_cancel());
    cancel_->setObjectName(QStringLiteral("cancelButton"));
    // Buttons in a QDialog are auto-default unless told otherwise, and Enter in a text box would
    // then click one of them. Enter in a quantity box already starts submit(), so without this a
    // single key press could act twice.
    cancel_->setAutoDefault(false);
    confirm_ = new QPushButton(s.sellReturn_confirmButton());
    confirm_->setObjectName(QStringLiteral("confirmReturnButton"));
    confirm_->setProperty("accent", true);
    confirm_->setAutoDefault(false);
    // setLoading() removes the button's text while a request runs; the minimum width keeps the
    // button from shrinking around the ring.
    confirm_->setMinimumWidth(150);
    // The ring is a child of the button but sits in no layout, so setLoading() has to place it by
    // hand.
    confirmRing_ = new ProgressRing(confirm_, 16);
    confirmRing_->hide();
    buttons->addWidget(cancel_);
    buttons->addWidget(confirm_);
    root->addLayout(buttons);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    connect(confirm_, &QPushButton::clicked, this, [this] { calls_.start(submit()); });
    // Return and the keypad's Enter are different keys in Qt, hence two shortcuts. They do not
    // pass through the confirm button, so its disabled state does not stop them; submit() has to
    // test loading_ and contentBuilt_ itself.
    for (const QKeySequence& keys : {QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)}) {
        auto* shortcut = new QShortcut(keys, this);
        connect(shortcut, &QShortcut::activated, this, [this] { calls_.start(submit()); });
    }

    ProviderContainer* c = &container_;
    // The function reads both settings when it is called, so it follows a change made while the
    // dialog is open. It holds a plain pointer to the container, which therefore has to outlive
    // the dialog.
    new VirtualKeyboardFocus(this, [c] {
        return keyboardWanted(c->read(isTouchModeProvider).state(), c->read(forceVirtualKeyboardProvider).state());
    });

    BusinessDetailsNotifier& business = container_.read(businessDetailsProvider);
    connect(&business, &NotifierBase::changed, this, [this] { showBusinessState(); });
    // The signal reports later changes, so the state that exists already has to be applied by a
    // direct call. If the profile is loaded by now, the dialog opens with its content and shows no
    // ring.
    showBusinessState();
    fitToScreen(this);
}

void CreateSellReturnScreenDesktop::showBusinessState()
{
    BusinessDetailsNotifier& business = container_.read(businessDetailsProvider);
    const auto& state = business.state();
    // An error blocks the dialog just when there is no profile at all. With an earlier value at
    // hand, a failed reload goes on to the content below; loading is treated the same way.
    if (state.hasError() && !state.hasValue()) {
        businessError_->setText(S::of(this).sellReturn_businessLoadError(state.error()));
        pages_->setCurrentIndex(1);
        confirm_->setEnabled(false);
        return;
    }
    if (state.isLoading() && !state.hasValue()) {
        pages_->setCurrentIndex(0);
        confirm_->setEnabled(false);
        return;
    }
    // Without a profile (signed out) the amounts show in the plain format.
    money_ = MoneyFormat::of(business.current(), QLocale());
    // money_ has to be set before this call, since the price cells are formatted while the table
    // is built. Later changes of the profile skip the building, so what the user has typed stays
    // in the boxes.
    if (!contentBuilt_)
        buildContent();
    refresh();
}

void CreateSellReturnScreenDesktop::buildContent()
{
    // From here on refresh() no longer returns early. Nothing in the building steps may trigger it
    // before the total labels exist, which is why signals are connected after the widgets have
    // their first contents.
    contentBuilt_ = true;
    const S& s = S::of(this);
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);

    errorBar_ = new QFrame;
    errorBar_->setObjectName(QStringLiteral("sellReturnErrorBar"));
    errorBar_->setProperty("severity", QStringLiteral("error"));
    auto* barLayout = new QHBoxLayout(errorBar_);
    barLayout->setContentsMargins(12, 8, 8, 8);
    auto* barTitle = new QLabel(s.common_error());
    QFont bf = barTitle->font();
    bf.setBold(true);
    barTitle->setFont(bf);
    errorLabel_ = new QLabel;
    errorLabel_->setObjectName(QStringLiteral("sellReturnErrorText"));
    errorLabel_->setWordWrap(true);
    auto* closeBar = new QToolButton;
    closeBar->setObjectName(QStringLiteral("closeErrorBar"));
    closeBar->setText(QStringLiteral("✕"));
    // Closing goes through setError() so that errorText_ is emptied together with the bar.
    connect(closeBar, &QToolButton::clicked, this, [this] { setError(QString()); });
    barLayout->addWidget(barTitle);
    barLayout->addWidget(errorLabel_, 1);
    barLayout->addWidget(closeBar, 0, Qt::AlignTop);
    errorBar_->hide();
    layout->addWidget(errorBar_);

    layout->addWidget(buildInfoCard());

    auto* productsRow = new QHBoxLayout;
    auto* productsTitle = new QLabel(s.sellReturn_invoiceProducts());
    QFont pf = productsTitle->font();
    pf.setBold(true);
    productsTitle->setFont(pf);
    returnAll_ = new QPushButton(s.sellReturn_returnAll());
    returnAll_->setObjectName(QStringLiteral("returnAllButton"));
    returnAll_->setAutoDefault(false);
    clear_ = new QPushButton(s.sellReturn_clear());
    clear_->setObjectName(QStringLiteral("clearButton"));
    clear_->setAutoDefault(false);
    productsRow->addWidget(productsTitle, 1);
    productsRow->addWidget(returnAll_);
    productsRow->addWidget(clear_);
    layout->addLayout(productsRow);
    // Lines that are already fully returned have no box, so setQty() changes nothing on them. A
    // pass over the list refreshes the totals once per line, and the last pass leaves the final
    // figures.
    connect(returnAll_, &QPushButton::clicked, this, [this] {
        for (LineUi& ui : lines_)
            setQty(ui, maxOf(ui.line));
    });
    connect(clear_, &QPushButton::clicked, this, [this] {
        for (LineUi& ui : lines_)
            setQty(ui, 0);
    });

    layout->addWidget(buildLinesTable(), 1);
    layout->addWidget(buildBottomRow());
    pages_->addWidget(page);
    pages_->setCurrentWidget(page);
}

QWidget* CreateSellReturnScreenDesktop::buildInfoCard()
{
    const S& s = S::of(this);
    auto* card = new QFrame;
    card->setObjectName(QStringLiteral("sellReturnInfoCard"));
    card->setProperty("card", true);
    auto* layout = new QHBoxLayout(card);
    layout->setContentsMargins(14, 10, 14, 10);
    // A missing, empty or blank text becomes a dash; any other text is shown as it is, without
    // trimming.
    auto dash = [](const std::optional<QString>& v) {
        return v && !v->trimmed().isEmpty() ? *v : QStringLiteral("-");
    };
    const QString date = sale_.transactionDate ? sale_.transactionDate->toString(QStringLiteral("dd/MM/yyyy HH:mm"))
                                               : QStringLiteral("-");
    const struct {
        const char* icon;
        QString label;
        QString value;
    } items[] = {{"receipt", s.sellReturn_infoInvoiceNo(), sale_.invoiceNo},
                 {"person", s.sellReturn_infoCustomer(), dash(sale_.contact ? sale_.contact->name : std::nullopt)},
                 {"place", s.sellReturn_infoLocation(), dash(sale_.location ? std::optional<QString>(sale_.location->name) : std::nullopt)},
                 {"event", s.sellReturn_infoDate(), date}};
    const QColor iconColor = palette().color(QPalette::WindowText);
    for (const auto& item : items) {
        auto* box = new QHBoxLayout;
        auto* icon = new QLabel;
        icon->setPixmap(glyphs::iconByName(QString::fromLatin1(item.icon), iconColor, 18).pixmap(18, 18));
        auto* texts = new QVBoxLayout;
        auto* label = new QLabel(item.label);
        label->setProperty("role", QStringLiteral("caption"));
        auto* value = new QLabel(item.value);
        // The icon name is also part of the object name, so the customer's value is found as
        // "info_person". Changing an icon here changes that name too.
        value->setObjectName(QStringLiteral("info_") + QString::fromLatin1(item.icon));
        texts->addWidget(label);
        texts->addWidget(value);
        box->addWidget(icon, 0, Qt::AlignTop);
        box->addLayout(texts, 1);
        layout->addLayout(box, 1);
    }
    return card;
}

QWidget* CreateSellReturnScreenDesktop::buildLinesTable()
{
    const S& s = S::of(this);
    auto* frame = new QFrame;
    frame->setObjectName(QStringLiteral("sellReturnLines"));
    frame->setFrameShape(QFrame::StyledPanel);
    auto* outer = new QVBoxLayout(frame);
    outer->setContentsMargins(1, 1, 1, 1);
    outer->setSpacing(0);

    auto* header = new QFrame;
    auto* hl = new QHBoxLayout(header);
    hl->setContentsMargins(10, 8, 10, 8);
    QFont hf = font();
    hf.setBold(true);
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    QList<QLabel*> heads{cell(s.sellReturn_header_number(), kColNumber), cell(s.salesReturn_productVariation(), 0),
                         cell(s.sellReturn_header_originalPrice(), kColPrice, right),
                         cell(s.sellReturn_header_soldQty(), kColSold, right),
                         cell(s.sellReturn_header_returnQty(), kColQty, Qt::AlignCenter),
                         cell(s.sellReturn_header_returnSubtotal(), kColSubtotal, right)};
    for (int i = 0; i < heads.size(); ++i) {
        heads[i]->setFont(hf);
        heads[i]->setWordWrap(true);
        // Just the product heading stretches, matching the stretch given to the product layout in
        // the rows.
        hl->addWidget(heads[i], i == 1 ? 1 : 0);
    }
    outer->addWidget(header);

    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* body = new QWidget;
    auto* rows = new QVBoxLayout(body);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    // One filter object serves all the boxes, since it finds the box from the event's target and
    // keeps no state.
    auto* selectAll = new SelectAllOnFocus(this);
    const QColor iconColor = palette().color(QPalette::WindowText);

    for (int i = 0; i < sale_.sellLines.size(); ++i) {
        LineUi ui;
        ui.line = sale_.sellLines[i];
        ui.row = new QFrame;
        ui.row->setObjectName(QStringLiteral("returnLine"));
        // refresh() replaces the row's style sheet and reads this property to restore the striping
        // when the quantity goes back to 0.
        ui.row->setProperty("odd", i % 2 == 1);
        auto* rl = new QHBoxLayout(ui.row);
        rl->setContentsMargins(10, 6, 10, 6);
        rl->addWidget(cell(QString::number(i + 1), kColNumber));

        auto* product = new QVBoxLayout;
        QString name = ui.line.productName.value_or(s.salesReturn_product());
        const auto& variation = ui.line.soldVariationDetails;
        // A variation named "DUMMY" is left out, so such a product is listed by its name alone.
        if (variation && variation->name && !variation->name->isEmpty() && *variation->name != QLatin1String("DUMMY"))
            name += QStringLiteral(" (") + *variation->name + QLatin1Char(')');
        auto* nameLabel = new QLabel(name);
        nameLabel->setWordWrap(true);
        product->addWidget(nameLabel);
        if (variation && variation->subSku && !variation->subSku->isEmpty()) {
            auto* sku = new QLabel(*variation->subSku);
            sku->setProperty("role", QStringLiteral("caption"));
            product->addWidget(sku);
        }
        rl->addLayout(product, 1);
        rl->addWidget(cell(money_.format(priceOf(ui.line)), kColPrice, Qt::AlignRight | Qt::AlignVCenter));

        auto* sold = new QVBoxLayout;
        sold->addWidget(cell(qtyText(ui.line.quantity.value_or(0)), kColSold, Qt::AlignRight | Qt::AlignVCenter));
        if (ui.line.quantityReturned.value_or(0) > 0) {
            auto* returned = cell(s.sellReturn_alreadyReturned(qtyText(*ui.line.quantityReturned)), kColSold,
                                  Qt::AlignRight | Qt::AlignVCenter);
            returned->setStyleSheet(QStringLiteral("color: #D46B08;"));
            sold->addWidget(returned);
        }
        rl->addLayout(sold);

        auto* control = new QWidget;
        control->setFixedWidth(kColQty);
        auto* cl = new QHBoxLayout(control);
        cl->setContentsMargins(0, 0, 0, 0);
        cl->setSpacing(4);
        const double max = maxOf(ui.line);
        // The box and its buttons are made just for lines that still have something to return.
        // Elsewhere a null box marks a line that cannot be changed: qtyOf() reads it as 0,
        // refresh() leaves its buttons alone and submit() omits it from the request.
        if (max > 0) {
            ui.minus = new QToolButton;
            ui.minus->setObjectName(QStringLiteral("minusButton"));
            ui.minus->setIcon(glyphs::iconByName(QStringLiteral("remove"), iconColor, 16));
            ui.box = new QLineEdit(QStringLiteral("0"));
            ui.box->setObjectName(QStringLiteral("quantityBox"));
            ui.box->setAlignment(Qt::AlignCenter);
            ui.box->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
            ui.box->setFixedWidth(64);
            ui.box->installEventFilter(selectAll);
            ui.plus = new QToolButton;
            ui.plus->setObjectName(QStringLiteral("plusButton"));
            ui.plus->setIcon(glyphs::iconByName(QStringLiteral("add"), iconColor, 16));
            ui.max = new QToolButton;
            ui.max->setObjectName(QStringLiteral("maxButton"));
            ui.max->setText(QStringLiteral("/") + qtyText(max));
            ui.max->setToolTip(s.sellReturn_returnAll());
            cl->addWidget(ui.minus);
            cl->addWidget(ui.box);
            cl->addWidget(ui.plus);
            cl->addWidget(ui.max);
        } else {
            auto* done = new QLabel(s.sellReturn_fullyReturned());
            done->setObjectName(QStringLiteral("fullyReturned"));
            done->setStyleSheet(QStringLiteral("color: #D46B08;"));
            done->setAlignment(Qt::AlignCenter);
            cl->addWidget(done, 1);
        }
        rl->addWidget(control);
        ui.subtotal = cell(QString(), kColSubtotal, Qt::AlignRight | Qt::AlignVCenter);
        rl->addWidget(ui.subtotal);
        rows->addWidget(ui.row);
        lines_.append(ui);
    }
    rows->addStretch(1);
    scroll->setWidget(body);
    outer->addWidget(scroll, 1);

    // The signals are connected in a second pass and by index, because lines_ may move its
    // elements while it grows and a reference taken during the first loop could dangle. It follows
    // that lines_ must not be reordered or shortened afterwards.
    for (int i = 0; i < lines_.size(); ++i) {
        LineUi& ui = lines_[i];
        if (!ui.box)
            continue;
        // The buttons may overshoot, as setQty() brings the result back into range. From 0.5,
        // minus asks for -0.5 and gets 0; from 2.5 with a maximum of 3, plus asks for 3.5 and gets
        // 3.
        connect(ui.minus, &QToolButton::clicked, this, [this, i] { setQty(lines_[i], qtyOf(lines_[i]) - 1); });
        connect(ui.plus, &QToolButton::clicked, this, [this, i] { setQty(lines_[i], qtyOf(lines_[i]) + 1); });
        connect(ui.max, &QToolButton::clicked, this, [this, i] { setQty(lines_[i], maxOf(lines_[i].line)); });
        // textEdited is sent for the user's typing and not for setText(), so the handler can
        // correct the box without calling itself again.
        connect(ui.box, &QLineEdit::textEdited, this, [this, i](const QString& text) { quantityEdited(lines_[i], text); });
        connect(ui.box, &QLineEdit::returnPressed, this, [this] { calls_.start(submit()); });
    }
    return frame;
}

QWidget* CreateSellReturnScreenDesktop::buildBottomRow()
{
    const S& s = S::of(this);
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(16);

    auto* typeBox = new QVBoxLayout;
    typeBox->addWidget(new QLabel(s.sellReturn_discountTypeLabel()));
    discountType_ = new QComboBox;
    discountType_->setObjectName(QStringLiteral("discountType"));
    discountType_->setFixedWidth(150);
    // The visible text is translated, while the attached data is the fixed word passed to
    // totalsOf() and put in the request. Code should compare the data, not the text.
    discountType_->addItem(s.totals_discountType_fixed(), QStringLiteral("fixed"));
    discountType_->addItem(s.sellReturn_percentSign(), QStringLiteral("percentage"));
    typeBox->addWidget(discountType_);
    typeBox->addStretch(1);
    layout->addLayout(typeBox);

    auto* amountBox = new QVBoxLayout;
    amountBox->addWidget(new QLabel(s.sellReturn_discountLabel()));
    auto* amountRow = new QHBoxLayout;
    discount_ = new QLineEdit;
    discount_->setObjectName(QStringLiteral("discountBox"));
    discount_->setPlaceholderText(QStringLiteral("0.00"));
    discount_->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    discount_->setMaximumWidth(220);
    auto* suffix = new QLabel(QStringLiteral("%"));
    suffix->setObjectName(QStringLiteral("discountSuffix"));
    suffix->hide();
    amountRow->addWidget(discount_);
    amountRow->addWidget(suffix);
    amountRow->addStretch(1);
    amountBox->addLayout(amountRow);
    amountBox->addStretch(1);
    layout->addLayout(amountBox, 1);
    // Connected after the items were added on purpose of order: the first addItem() moves the
    // index from -1 to 0, and a refresh() at that moment would reach total labels that are not
    // made yet.
    connect(discountType_, &QComboBox::currentIndexChanged, this, [this, suffix] {
        suffix->setVisible(discountType_->currentData().toString() == QLatin1String("percentage"));
        refresh();
    });
    // The text is written back just when it differs, because setText() moves the cursor to the end
    // and would disturb an edit in the middle of the number.
    connect(discount_, &QLineEdit::textEdited, this, [this](const QString& text) {
        const QString kept = leadingNumber(text, 2);
        if (kept != text)
            discount_->setText(kept);
        refresh();
    });

    auto* card = new QFrame;
    card->setObjectName(QStringLiteral("sellReturnTotals"));
    card->setProperty("card", true);
    card->setFixedWidth(340);
    auto* cl = new QVBoxLayout(card);
    cl->setContentsMargins(14, 10, 14, 10);
    // The label is handed back through a reference to the member pointer, so the call fills in the
    // member itself. The returned widget holds caption and value together, which lets refresh()
    // hide a whole row.
    auto line = [cl](const QString& label, QLabel*& value) {
        auto* w = new QWidget;
        auto* l = new QHBoxLayout(w);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(new QLabel(label), 1);
        value = new QLabel;
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        l->addWidget(value);
        cl->addWidget(w);
        return w;
    };
    line(s.sellReturn_subtotal(), subtotal_);
    discountRow_ = line(s.sellReturn_totalDiscount(), discountValue_);
    discountValue_->setStyleSheet(QStringLiteral("color: #D13438;"));
    taxRow_ = line(s.sellReturn_totalTax(), taxValue_);
    auto* divider = new QFrame;
    divider->setFrameShape(QFrame::HLine);
    cl->addWidget(divider);
    QWidget* totalRow = line(s.sellReturn_returnTotal(), total_);
    Q_UNUSED(totalRow);
    QFont f = total_->font();
    f.setBold(true);
    f = scaledFont(f, 1.15);
    total_->setFont(f);
    total_->setStyleSheet(QStringLiteral("color: #C25400;"));
    layout->addWidget(card, 0, Qt::AlignTop);
    return row;
}

QString CreateSellReturnScreenDesktop::qtyText(double quantity) const
{
    return Formatters::formatQuantityText(quantity, locale());
}

// Lines without a box and texts that cannot be read as a number both count as 0, so a half-typed
// or empty box does not disturb the totals.
double CreateSellReturnScreenDesktop::qtyOf(const LineUi& ui) const
{
    return ui.box ? readNumber(ui.box->text()).value_or(0.0) : 0.0;
}

// Holds the quantity between 0 and the line's maximum: with a maximum of 3, a request for 5 writes
// 3 and one for -1 writes 0. setText() does not send textEdited, so the totals have to be
// refreshed here.
void CreateSellReturnScreenDesktop::setQty(LineUi& ui, double quantity)
{
    const double max = maxOf(ui.line);
    const double q = quantity < 0 ? 0.0 : (quantity > max ? max : quantity);
    if (ui.box) {
        ui.box->setText(boxText(q));
        ui.box->setCursorPosition(ui.box->text().size());
    }
    refresh();
}

void CreateSellReturnScreenDesktop::quantityEdited(LineUi& ui, const QString& text)
{
    // The text is cut down to its leading number before it is judged, so the comparison with the
    // maximum works on what the box will really show.
    const QString kept = leadingNumber(text, 4);
    if (kept != text)
        ui.box->setText(kept);
    // With a maximum of 3, typing 12 puts 3 in the box. setQty() has refreshed by then, so the
    // method returns instead of doing it twice.
    if (readNumber(kept).value_or(0.0) > maxOf(ui.line)) {
        setQty(ui, maxOf(ui.line));
        return;
    }
    refresh();
}

// Derives everything on the screen from the boxes, the discount fields and loading_, without
// remembering earlier figures. Any code that changes one of these has to call it afterwards.
void CreateSellReturnScreenDesktop::refresh()
{
    if (!contentBuilt_)
        return;
    QHash<qint64, double> quantities;
    bool anyAboveZero = false;
    const QColor accent = palette().color(QPalette::Highlight);
    for (const LineUi& ui : lines_) {
        const double q = qtyOf(ui);
        // Keyed by the sale line and not by the product, so that a product sold on two lines keeps
        // two separate quantities. Fully returned lines go in with 0.
        quantities.insert(ui.line.id, q);
        anyAboveZero = anyAboveZero || q > 0;
        ui.subtotal->setText(money_.format(q * priceOf(ui.line)));
        QFont f = ui.subtotal->font();
        f.setBold(q > 0);
        ui.subtotal->setFont(f);
        if (q > 0) {
            QColor tint = accent;
            tint.setAlpha(36);
            // The tint has an alpha of 36 out of 255, and HexArgb is needed to carry it into the
            // style sheet; the default colour name leaves the alpha out.
            ui.row->setStyleSheet(QStringLiteral("QFrame#returnLine { background: %1; border-bottom: 1px solid palette(mid); }")
                                      .arg(tint.name(QColor::HexArgb)));
        } else if (ui.row->property("odd").toBool()) {
            ui.row->setStyleSheet(QStringLiteral("QFrame#returnLine { background: palette(alternate-base); border-bottom: 1px solid palette(mid); }"));
        } else {
            ui.row->setStyleSheet(QStringLiteral("QFrame#returnLine { border-bottom: 1px solid palette(mid); }"));
        }
        if (ui.box) {
            // The limits match those in setQty(), so a button is disabled where a click would
            // change nothing.
            ui.minus->setEnabled(q > 0);
            ui.plus->setEnabled(q < maxOf(ui.line));
        }
    }
    const Totals t = totalsOf(sale_, quantities, discount_->text(), discountType_->currentData().toString());
    subtotal_->setText(money_.format(t.subtotal));
    // The row is hidden when there is no discount, but its label still gets a text. discountText()
    // therefore returns something even then, and discountRowShown() tells whether the user sees
    // it.
    discountRow_->setVisible(t.discount > 0);
    discountValue_->setText(money_.withSign(QStringLiteral("- "), t.discount));
    taxRow_->setVisible(t.tax > 0);
    taxValue_->setText(money_.format(t.tax));
    total_->setText(money_.format(t.total));
    returnAll_->setEnabled(!loading_);
    // Needs at least one quantity above 0, as there is nothing to clear otherwise.
    clear_->setEnabled(!loading_ && anyAboveZero);
    // Confirm stays enabled when nothing is chosen; submit() then explains with a message that no
    // items were entered.
    confirm_->setEnabled(!loading_);
    cancel_->setEnabled(!loading_);
}

// These readers return what the labels show, and an empty text as long as the content has not been
// built.
QString CreateSellReturnScreenDesktop::subtotalText() const { return subtotal_ ? subtotal_->text() : QString(); }
QString CreateSellReturnScreenDesktop::discountText() const { return discountValue_ ? discountValue_->text() : QString(); }
QString CreateSellReturnScreenDesktop::taxText() const { return taxValue_ ? taxValue_->text() : QString(); }
QString CreateSellReturnScreenDesktop::totalText() const { return total_ ? total_->text() : QString(); }
// isHidden() reports whether the row itself was hidden. isVisible() would also be false whenever
// the dialog or the page around it is not on screen.
bool CreateSellReturnScreenDesktop::discountRowShown() const { return discountRow_ && !discountRow_->isHidden(); }
bool CreateSellReturnScreenDesktop::taxRowShown() const { return taxRow_ && !taxRow_->isHidden(); }

// Null has two meanings here and in the three lookups below: the id is unknown, or the line is
// fully returned and has no controls. Callers have to test for it.
QLineEdit* CreateSellReturnScreenDesktop::quantityBox(qint64 lineId) const
{
    for (const LineUi& ui : lines_)
        if (ui.line.id == lineId)
            return ui.box;
    return nullptr;
}
QToolButton* CreateSellReturnScreenDesktop::plusButton(qint64 lineId) const
{
    for (const LineUi& ui : lines_)
        if (ui.line.id == lineId)
            return ui.plus;
    return nullptr;
}
QToolButton* CreateSellReturnScreenDesktop::minusButton(qint64 lineId) const
{
    for (const LineUi& ui : lines_)
        if (ui.line.id == lineId)
            return ui.minus;
    return nullptr;
}
QToolButton* CreateSellReturnScreenDesktop::maxButton(qint64 lineId) const
{
    for (const LineUi& ui : lines_)
        if (ui.line.id == lineId)
            return ui.max;
    return nullptr;
}

void CreateSellReturnScreenDesktop::setError(const QString& text)
{
    // The text is kept even when the bar does not exist yet. An empty text hides the bar.
    errorText_ = text;
    if (!errorBar_)
        return;
    errorLabel_->setText(text);
    errorBar_->setVisible(!text.isEmpty());
}

void CreateSellReturnScreenDesktop::setLoading(bool loading)
{
    loading_ = loading;
    confirm_->setText(loading ? QString() : S::of(this).sellReturn_confirmButton());
    confirmRing_->setVisible(loading);
    // The ring is centred from the button's current size, so it is placed anew at the start of
    // each request.
    if (loading)
        confirmRing_->move((confirm_->width() - confirmRing_->width()) / 2, (confirm_->height() - confirmRing_->height()) / 2);
    // The enabled states depend on loading_, so they are brought up to date here for both the
    // start and the end of a request.
    refresh();
}

// Checks the input, sends the return and either closes the dialog or shows the failure in it.
// Nothing is awaited between the test of loading_ and the call that sets it, so a second click or
// key press cannot slip in between.
QCoro::Task<void> CreateSellReturnScreenDesktop::submit()
{
    if (loading_ || !contentBuilt_)
        co_return;
    const S& s = S::of(this);
    setError(QString());
    SellReturnRequest request;
    request.transactionId = sale_.id;
    for (const LineUi& ui : lines_) {
        if (!ui.box)
            continue;
        const double q = qtyOf(ui);
        // What is left is worked out from the sale itself: 5 sold and 2 already returned leave 3,
        // so a quantity of 4 stops here with a message that names the product and the 3.
        const double left = ui.line.quantity.value_or(0) - ui.line.quantityReturned.value_or(0);
        if (q < 0) {
            setError(s.sellReturn_validation_negativeQty(QString::number(ui.line.productId)));
            co_return;
        }
        if (q > left) {
            setError(s.sellReturn_validation_qtyExceedsSold(ui.line.productName.value_or(s.sellReturn_unnamedItem()),
                                                            shortestDecimal(left)));
            co_return;
        }
        // Lines with quantity 0 are added as well: for three returnable lines with 2, 0 and 0 the
        // request lists all three.
        request.products.append({ui.line.id, q, std::nullopt});
    }
    // all_of() is true for an empty list, so a sale whose lines are all fully returned ends with
    // the same message as one where nothing was entered.
    const bool nothing = std::all_of(request.products.cbegin(), request.products.cend(),
                                     [](const SellReturnProductLine& l) { return l.quantity == 0; });
    if (nothing) {
        setError(s.sellReturn_validation_noItems());
        co_return;
    }
    // If readNumber() finds no number, the discount stays unset in the request instead of becoming
    // 0.
    const std::optional<double> discount = readNumber(discount_->text());
    if (discount && *discount < 0) {
        setError(s.sellReturn_validation_negativeDiscount());
        co_return;
    }
    request.discountAmount = discount;
    request.discountType = discountType_->currentData().toString();

    setLoading(true);
    // Counts just the attempts that passed the checks above.
    ++submissions_;
    // The dialog can be destroyed while the answer is awaited, so members may be used again just
    // after self has been tested. The sale and the body are copies held by the coroutine, which
    // keeps the repository's input valid even if the dialog is gone.
    QPointer<CreateSellReturnScreenDesktop> self(this);
    ProviderContainer& container = container_;
    const SellDetailsModel sale = sale_;
    const QJsonObject body = request.toJson();
    try {
        SellReturnRepository& repository = container.read(sellReturnRepositoryProvider);
        const SellDetailsModel saved = co_await repository.createSellReturn(body, sale);
        if (!self)
            co_return;
        // The parent and the message are fetched before accept(), so that nothing after the
        // closing needs the dialog. The success bar appears over the parent, because the dialog is
        // no longer there to show it.
        QWidget* over = parentWidget();
        const QString message = S::of(this).sellReturn_successMessage(saved.invoiceNo);
        // Cleared before the signal, so that a listener finds the dialog idle.
        loading_ = false;
        Q_EMIT submitFinished();
        accept();
        if (over)
            AppUtils::showInfoBar(over, message, InfoBarSeverity::success, S::of(over).common_success());
        co_return;
    } catch (const std::exception& e) {
        // Logged before self is tested, because the log needs no member and the failure should be
        // recorded even when the dialog is gone.
        logger().error(QStringLiteral("[CreateSellReturn] Return failed: ") + exceptionMessage(e));
        if (!self)
            co_return;
        // The dialog stays open with its quantities and discount, so the user can correct them or
        // try again.
        setError(S::of(this).sellReturn_failureMessage(withoutExceptionPrefix(exceptionMessage(e))));
    }
    // Reached after a failure alone, since the successful path has returned already. It unlocks
    // the buttons before the signal is sent.
    setLoading(false);
    Q_EMIT submitFinished();
}

// The password comes first, so a refused user causes no read of the sale and sees no dialog.
QCoro::Task<bool> openCreateSellReturn(QWidget* parent, ProviderContainer& container, qint64 sellId)
{
    QPointer<QWidget> view(parent);
    if (!co_await confirmSellReturnPassword(parent, container))
        co_return false;
    std::optional<SellDetailsModel> sale;
    try {
        SellRepository& sales = container.read(sellRepositoryProvider);
        sale = co_await sales.getSellDetails(sellId);
    } catch (const std::exception& e) {
        // A failed read leaves the sale empty and is reported further down, after it is known that
        // there is still a view to show the message on.
        logger().error(QStringLiteral("[CreateSellReturn] Sale %1 could not be read: ").arg(sellId) + exceptionMessage(e));
    }
    // Two waits lie behind this point, and the user may have left the screen meanwhile. A view
    // that is destroyed or hidden ends the call quietly instead of opening a dialog over something
    // else.
    if (!view || !view->isVisible())
        co_return false;
    if (!sale) {
        AppUtils::showInfoBar(view, S::of(view).sellReturn_failureMessage(S::of(view).sellReturn_saleNotFound(QString::number(sellId))),
                              InfoBarSeverity::error);
        co_return false;
    }
    // The dialog's parent is the whole window and not the calling view, so the success bar from
    // submit() also appears over the window.
    co_return co_await sellReturnDialogAnswer(new CreateSellReturnScreenDesktop(container, *sale, view->window()));
}

#include "moc_create_sell_return_screen_desktop.cpp"
