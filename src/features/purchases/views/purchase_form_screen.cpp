/*
 * Draws the purchase form, for a new or a stored purchase, and passes what is entered to a
 * notifier that holds the form's state. Data runs in a circle: a control calls a setter of the
 * notifier, its change comes back as render(), and render() writes the state into the widgets.
 * Drawing must therefore never look like input, so the code blocks signals, uses signals that only
 * the user causes, or compares before it writes. The page under the screen is built in the
 * constructor and built anew when the language changes; entries survive because the widgets hold
 * no state of record.
 */
#include "features/purchases/views/purchase_form_screen.h"

#include "core/widgets/bidi_text.h"

#include "core/connectivity/connectivity_service.h"
#include "core/keyboard/force_virtual_keyboard_provider.h"
#include "core/l10n/retranslate.h"
#include "generated/phrases.h"
#include "core/navigation/app_navigator.h"
#include "core/widgets/app_utils.h"
#include "core/widgets/font_scale.h"
#include "core/widgets/progress_ring.h"
#include "core/widgets/virtual_keyboard_focus.h"
#include "core/widgets/widget_icons.h"
#include "features/business_details/providers/business_details_provider.h"
#include "features/business_locations/providers/business_location_providers.h"
#include "features/contacts/providers/contacts_providers.h"
#include "features/purchases/providers/purchase_form_notifier.h"
#include "features/purchases/views/commit_spin_box.h"
#include "features/purchases/views/payment_line_item_widget_desktop.h"
#include "features/purchases/views/product_search_dialog.h"
#include "features/purchases/views/product_search_input.h"
#include "features/purchases/views/purchase_glyphs.h"
#include "features/purchases/views/purchase_line_item_widget_desktop.h"
#include "generated/l10n/s.h"

#include <QComboBox>
#include <QCompleter>
#include <QDateEdit>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStringListModel>
#include <QTimeEdit>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The card's layout is a QVBoxLayout in every case, with or without a title. build() relies on
// this when it casts layout() with static_cast to add rows, so another kind of layout here would
// break those casts.
QFrame* formCard(QWidget* parent, const QString& title = {})
{
    auto* c = new QFrame(parent);
    c->setProperty("card", true);
    c->setFrameShape(QFrame::StyledPanel);
    auto* column = new QVBoxLayout(c);
    column->setContentsMargins(16, 14, 16, 14);
    column->setSpacing(10);
    if (!title.isEmpty()) {
        auto* t = new QLabel(title, c);
        t->setProperty("role", "subtitle");
        QFont f = t->font();
        f.setBold(true);
        t->setFont(f);
        column->addWidget(t);
    }
    return c;
}

// Two decimals with a point, no grouping and no symbol, whatever the language: 1234.5 gives
// "1234.50". The callers add the currency. The count of items goes through it too, so 3 items read
// "3.00".
QString money(double v) { return QString::number(v, 'f', 2); }

// The label of a field with a red star when it is required, the control and
// the error line under it.
QWidget* field(QWidget* parent, const QString& label, QWidget* control, bool required, QLabel** error)
{
    auto* w = new QWidget(parent);
    auto* column = new QVBoxLayout(w);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    // The star is markup, so the label is set to rich text below; a caption with tags or an
    // ampersand entity in it would be read as markup as well.
    auto* l = new QLabel(required ? label + QStringLiteral(" <b style='color:#DC2626'>*</b>") : label, w);
    l->setTextFormat(Qt::RichText);
    column->addWidget(l);
    // build() makes most of its controls without a parent; from here on the field owns the
    // control, and it goes when the page goes.
    control->setParent(w);
    column->addWidget(control);
    auto* e = new QLabel(w);
    e->setStyleSheet(QStringLiteral("color: #DC2626; font-size: 11px;"));
    e->setWordWrap(true);
    e->hide();
    column->addWidget(e);
    // The error line exists even when the caller passes null; it then stays hidden, since nobody
    // holds a pointer to show it.
    if (error)
        *error = e;
    return w;
}

// Shows the message stored under the key, or hides and empties the line when there is none, so a
// corrected field loses its old message at the next render. A null label is passed over.
void showError(QLabel* label, const QMap<QString, QString>& errors, const QString& key)
{
    if (!label)
        return;
    const auto it = errors.find(key);
    label->setVisible(it != errors.end());
    label->setText(it != errors.end() ? *it : QString());
}

// Writing only on a difference matters while the user types: each key stroke comes back here
// through render(), and setText() with the same text would still throw the cursor to the end.
void syncText(QLineEdit* box, const QString& text)
{
    if (box->text() != text)
        box->setText(text);
}

// Selects the entry whose data equals the value. An invalid value finds the "None" entry where the
// box has one, as for discount and tax; a value that no entry holds gives -1, which leaves the box
// without a choice. Signals are blocked so that drawing is not heard as a selection.
void selectData(QComboBox* box, const QVariant& value)
{
    const QSignalBlocker block(box);
    const int i = value.isValid() ? box->findData(value) : box->findData(QVariant());
    box->setCurrentIndex(i);
}

} // namespace

// Columns of the details grid for a width in pixels: 699 gives 1, 700 and 999 give 2, 1000 gives
// 4. Three is left out because the four cells would then leave one alone in a second row.
int PurchaseFormScreenDesktop::gridColumns(int width) { return width < 700 ? 1 : width < 1000 ? 2 : 4; }

// Business name and person are joined only when both are there and differ: "Shop" and "Ann" give
// "Shop - Ann", "Ann" and "Ann" give "Ann". One of them alone stands by itself, and with neither
// the label is empty.
QString PurchaseFormScreenDesktop::supplierLabel(const Contact& c)
{
    const QString business = c.supplierBusinessName.value_or(QString()).trimmed();
    const QString name = c.name.value_or(QString()).trimmed();
    if (!business.isEmpty() && !name.isEmpty() && business != name)
        return business + QStringLiteral(" - ") + name;
    return business.isEmpty() ? name : business;
}

// Joins the parts that have text, in the order of the list below. A missing or blank part leaves
// no stray comma: "1 Main St", a blank second line and "Town" give "1 Main St, Town".
QString PurchaseFormScreenDesktop::supplierAddress(const Contact& c)
{
    QStringList parts;
    for (const std::optional<QString>& p : {c.addressLine1, c.addressLine2, c.city, c.state, c.country, c.zipCode})
        if (p && !p->trimmed().isEmpty())
            parts << p->trimmed();
    return parts.join(QStringLiteral(", "));
}

namespace {
const QString kLeftToRightMark = QString(QChar(0x200E));
} // namespace

// The order here matters. build() comes first because the listeners write into its widgets, and
// form_ is set before fillLocations(), which ends in render(), and render() returns at once while
// form_ is not active.
PurchaseFormScreenDesktop::PurchaseFormScreenDesktop(ProviderContainer& container, std::optional<qint64> id, QWidget* parent)
    : QWidget(parent), container_(container), id_(id)
{
    setObjectName(QStringLiteral("purchaseFormScreen"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    build();
    form_ = container_.listen<PurchaseFormNotifier>(purchaseFormProvider, [this](PurchaseFormNotifier&) { render(); });
    container_.listen<BusinessDetailsNotifier>(businessDetailsProvider, this, [this](BusinessDetailsNotifier&) {
        fillTaxes();
        render();
    });
    container_.listen<BusinessLocationsNotifier>(businessLocationsProvider, this, [this](BusinessLocationsNotifier&) { fillLocations(); });
    container_.listen<ContactListNotifier>(supplierListProvider, this, [this](ContactListNotifier&) { fillSuppliers(); }, true);
    fillLocations();
    fillTaxes();
    // A switch of language relabels the page and keeps what was entered
    // (it is held by the form's notifier).
    l10n::onLanguageChange(this, [this] { relabelLater(); });
    // After the first frame: a fresh form, or the stored purchase.
    QPointer<PurchaseFormScreenDesktop> self(this);
    QMetaObject::invokeMethod(this, [self] {
        if (!self)
            return;
        // The load is not awaited here; calls_ holds it, so it ends with the screen. A new form
        // needs no wait and is reset at once.
        if (self->id_)
            self->calls_.start(self->notifier().loadPurchaseForEdit(*self->id_));
        else
            self->notifier().initialize();
    }, Qt::QueuedConnection);
    // The question is asked anew each time from the two providers, through a pointer to the
    // container and not to the screen. The container must therefore outlive the object that keeps
    // this function.
    ProviderContainer* c = &container_;
    new VirtualKeyboardFocus(this, [c] {
        return keyboardWanted(c->read(isTouchModeProvider).state(), c->read(forceVirtualKeyboardProvider).state());
    });
    render();
}

PurchaseFormScreenDesktop::~PurchaseFormScreenDesktop()
{
    // The boxes go after this screen's own part: a box that loses its focus as
    // they go must not commit its value into a screen that is no longer whole.
    for (CommitSpinBox* box : findChildren<CommitSpinBox*>())
        box->blockSignals(true);
}

PurchaseFormNotifier& PurchaseFormScreenDesktop::notifier() const { return container_.read(purchaseFormProvider); }

// Queues one rebuild of the page. Further calls before it runs are absorbed by relabelQueued_, so
// a language change that is reported several times still builds the page once.
void PurchaseFormScreenDesktop::relabelLater()
{
    // Once the change has reached every widget: the page is built anew then.
    if (relabelQueued_)
        return;
    relabelQueued_ = true;
    QPointer<PurchaseFormScreenDesktop> self(this);
    QMetaObject::invokeMethod(this, [self] {
        if (self)
            self->relabel();
    }, Qt::QueuedConnection);
}

// Replaces the whole page with a newly built one in the present language. What was entered returns
// through render() from the notifier; only the scroll position has to be carried over by hand.
void PurchaseFormScreenDesktop::relabel()
{
    // Cleared before the check below, since relabelLater() does nothing while the flag is set: the
    // postponed rebuild would otherwise never be queued and the page would stay in the old
    // language.
    relabelQueued_ = false;
    if (rendering_) {
        relabelLater();
        return;
    }
    // A box being typed in gives its value to the form first.
    if (QWidget* focused = focusWidget(); focused && page_->isAncestorOf(focused))
        focused->clearFocus();
    const int scrolled = scroll_->verticalScrollBar()->value();
    QWidget* old = page_;
    for (PurchaseLineItemWidget* row : std::as_const(lineRows_))
        row->detach();
    // These containers point into the old page. If lineRows_ were kept, renderLines() would find
    // its rows by key and place widgets of a page that is about to be deleted.
    lineRows_.clear();
    lineFrames_.clear();
    payments_.clear();
    errors_.clear();
    cells_.clear();
    // No width gives 0 columns, so layoutGrid() is sure to see a change. With the former number it
    // would return early and the new cells would never enter the new grid.
    gridColumns_ = 0;
    suppliesChosen_ = false;
    // The old page says nothing more to the form while it waits to go.
    old->blockSignals(true);
    for (QObject* o : old->findChildren<QObject*>())
        o->blockSignals(true);
    layout()->removeWidget(old);
    old->hide();
    old->deleteLater();
    build();
    // The new boxes are empty, so they are filled before the last render(): selectData() can only
    // select an entry that is already there.
    fillLocations();
    fillTaxes();
    fillSuppliers();
    layoutGrid();
    render();
    scroll_->verticalScrollBar()->setValue(scrolled);
}

// Creates the widgets of the page and connects them, but shows no form data; the fill methods and
// render() do that. It overwrites the member pointers, so on a second call the caller must have
// dropped the old page and the containers that point into it, as relabel() does.
void PurchaseFormScreenDesktop::build()
{
    const S& s = S::of(this);
    page_ = new QWidget(this);
    layout()->addWidget(page_);
    auto* column = new QVBoxLayout(page_);
    column->setContentsMargins(20, 12, 20, 12);
    column->setSpacing(10);

    // Header.
    auto* header = new QHBoxLayout();
    back_ = new QPushButton(page_);
    back_->setIcon(WidgetIcons::glyph(purchase_glyphs::kBack));
    back_->setFixedWidth(36);
    header->addWidget(back_);
    auto* titles = new QVBoxLayout();
    title_ = new QLabel(id_ ? s.purchaseForm_title_edit() : s.purchaseForm_title_create(), page_);
    title_->setProperty("role", "title");
    QFont tf = title_->font();
    tf = scaledFont(tf, 1.4);
    tf.setBold(true);
    title_->setFont(tf);
    refCaption_ = new QLabel(page_);
    refCaption_->setProperty("role", "caption");
    // Its line is kept while it is hidden: typing the first character of a
    // reference must not push the form down under the pointer.
    QSizePolicy captionPolicy = refCaption_->sizePolicy();
    captionPolicy.setRetainSizeWhenHidden(true);
    refCaption_->setSizePolicy(captionPolicy);
    titles->addWidget(title_);
    titles->addWidget(refCaption_);
    header->addLayout(titles, 1);
    cancel_ = new QPushButton(s.purchaseForm_cancelButton(), page_);
    cancel_->setObjectName(QStringLiteral("purchaseFormCancel"));
    save_ = new QPushButton(id_ ? s.purchaseForm_updateButton() : s.purchaseScreens_save(), page_);
    save_->setObjectName(QStringLiteral("purchaseFormSave"));
    save_->setDefault(true);
    save_->setProperty("accent", true);
    header->addWidget(cancel_);
    header->addWidget(save_);
    column->addLayout(header);

    body_ = new QStackedWidget(page_);
    auto* loadingPage = new QWidget(body_);
    auto* lp = new QVBoxLayout(loadingPage);
    lp->addStretch();
    lp->addWidget(new ProgressRing(loadingPage, 32), 0, Qt::AlignCenter);
    lp->addStretch();
    businessError_ = new QLabel(body_);
    businessError_->setTextFormat(Qt::RichText); // its sign and lines; the failure's words are escaped
    businessError_->setAlignment(Qt::AlignCenter);
    businessError_->setWordWrap(true);
    scroll_ = new QScrollArea(body_);
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    content_ = new QWidget(scroll_);
    auto* cc = new QVBoxLayout(content_);
    cc->setContentsMargins(0, 0, 8, 0);
    cc->setSpacing(14);
    scroll_->setWidget(content_);
    // The loading page has to be added first: renderOnce() shows it by index 0, while the other
    // two are chosen by pointer.
    body_->addWidget(loadingPage);
    body_->addWidget(businessError_);
    body_->addWidget(scroll_);
    column->addWidget(body_, 1);

    // Details card.
    QFrame* details = formCard(content_);
    grid_ = new QGridLayout();
    grid_->setHorizontalSpacing(20);
    grid_->setVerticalSpacing(16);
    static_cast<QVBoxLayout*>(details->layout())->addLayout(grid_);
    // Used again for each field: field() writes its error line here, and it must go into errors_
    // before the next call overwrites it. The keys are those of the notifier's validationErrors.
    QLabel* e = nullptr;
    auto* supplierCell = new QWidget(details);
    auto* sc = new QVBoxLayout(supplierCell);
    sc->setContentsMargins(0, 0, 0, 0);
    supplier_ = new QLineEdit();
    supplier_->setObjectName(QStringLiteral("purchaseSupplier"));
    supplier_->setPlaceholderText(s.common_pleaseSelect());
    supplierCompleter_ = new QCompleter(new QStringListModel(page_), page_);
    supplierCompleter_->setCaseSensitivity(Qt::CaseInsensitive);
    // Matches anywhere in the suggestion and in any letter case, so typing "ann" or part of a
    // mobile number finds "Shop - Ann (0501)".
    supplierCompleter_->setFilterMode(Qt::MatchContains);
    supplier_->setCompleter(supplierCompleter_);
    sc->addWidget(field(supplierCell, s.purchaseScreens_supplier(), supplier_, true, &e));
    errors_.insert(QStringLiteral("contactId"), e);
    supplierInfo_ = new QLabel(supplierCell);
    supplierInfo_->setWordWrap(true);
    supplierInfo_->setProperty("role", "caption");
    sc->addWidget(supplierInfo_);
    sc->addStretch();

    auto* refCell = new QWidget(details);
    auto* rc = new QVBoxLayout(refCell);
    rc->setContentsMargins(0, 0, 0, 0);
    ref_ = new QLineEdit();
    ref_->setObjectName(QStringLiteral("purchaseRef"));
    rc->addWidget(field(refCell, s.purchaseScreens_referenceNo(), ref_, false, &e));
    errors_.insert(QStringLiteral("refNo"), e);
    location_ = new QComboBox();
    location_->setObjectName(QStringLiteral("purchaseLocation"));
    location_->setPlaceholderText(s.common_pleaseSelect());
    rc->addWidget(field(refCell, s.purchaseForm_locationLabel(), location_, true, &e));
    errors_.insert(QStringLiteral("locationId"), e);
    rc->addStretch();

    auto* dateCell = new QWidget(details);
    auto* dc = new QVBoxLayout(dateCell);
    dc->setContentsMargins(0, 0, 0, 0);
    date_ = new QDateEdit();
    date_->setCalendarPopup(true);
    // Day, month, year and the time keep their order in a right-to-left
    // screen: the program's style turns each box left to right. The text of
    // the box also takes its direction from its first strong letter (the
    // Arabic "م" of the time): a left-to-right mark first settles that.
    date_->setDisplayFormat(kLeftToRightMark + QStringLiteral("dd/MM/yyyy"));
    dc->addWidget(field(dateCell, l10n::tr(this, QStringLiteral("Purchase Date")), date_, true, &e));
    errors_.insert(QStringLiteral("transactionDate"), e);
    time_ = new QTimeEdit(dateCell);
    time_->setDisplayFormat(kLeftToRightMark + QStringLiteral("hh:mm AP"));
    dc->addWidget(time_);
    // Number and unit share one label. The field gets no error pointer, so a validation message
    // for the pay term would not be shown here.
    auto* payTermRow = new QWidget();
    auto* pr = new QHBoxLayout(payTermRow);
    pr->setContentsMargins(0, 0, 0, 0);
    payTerm_ = new QLineEdit(payTermRow);
    payTerm_->setObjectName(QStringLiteral("purchasePayTerm"));
    payTerm_->setPlaceholderText(l10n::tr(this, QStringLiteral("Pay term")));
    payTermType_ = new QComboBox(payTermRow);
    payTermType_->setPlaceholderText(s.common_pleaseSelect());
    payTermType_->addItem(s.months(), QStringLiteral("months"));
    payTermType_->addItem(s.purchaseScreens_days(), QStringLiteral("days"));
    payTermType_->setCurrentIndex(-1);
    pr->addWidget(payTerm_, 1);
    pr->addWidget(payTermType_, 1);
    dc->addWidget(field(dateCell, s.purchaseForm_payTermLabel(), payTermRow, false, nullptr));
    dc->addStretch();

    auto* statusCell = new QWidget(details);
    auto* stc = new QVBoxLayout(statusCell);
    stc->setContentsMargins(0, 0, 0, 0);
    status_ = new QComboBox();
    status_->setObjectName(QStringLiteral("purchaseStatus"));
    // The text is translated for the user while the data stays a fixed lower case word. The state
    // holds that word, and handleSave() compares it with "ordered", so the data must not be
    // translated.
    for (const auto& [text, value] : {std::pair{"Received", "received"}, std::pair{"Pending", "pending"}, std::pair{"Ordered", "ordered"}})
        status_->addItem(l10n::tr(this, QLatin1String(text)), QString::fromLatin1(value));
    stc->addWidget(field(statusCell, l10n::tr(this, QStringLiteral("Purchase Status")), status_, true, nullptr));
    stc->addStretch();
    // The cells are only listed here, in reading order. layoutGrid() puts them in the grid, once a
    // width is known, and moves them when the number of columns changes.
    cells_ = {supplierCell, refCell, dateCell, statusCell};
    cc->addWidget(details);

    // Products section.
    QFrame* products = formCard(content_);
    auto* pc = static_cast<QVBoxLayout*>(products->layout());
    auto* searchRow = new QHBoxLayout();
    search_ = new ProductSearchInput(container_, [this](const PurchaseProductChoice& c) { notifier().addLineItemWithProduct(c); },
                                     products);
    // "Search & Add Product": the ampersand is text, not a keyboard mnemonic.
    addProduct_ = new QPushButton(QString(s.purchaseForm_addProductButton()).replace(QLatin1Char('&'), QStringLiteral("&&")), products);
    addProduct_->setObjectName(QStringLiteral("purchaseAddProduct"));
    searchRow->addWidget(search_, 1);
    searchRow->addWidget(addProduct_);
    pc->addLayout(searchRow);
    auto* listError = new QLabel(products);
    listError->setStyleSheet(QStringLiteral("color: #DC2626; font-size: 11px;"));
    listError->hide();
    errors_.insert(QStringLiteral("purchases"), listError);
    pc->addWidget(listError);
    auto* band = new QFrame(products);
    band->setStyleSheet(QStringLiteral("QFrame { background: #2563EB; border-radius: 4px; } QLabel { color: white; font-weight: bold; }"));
    auto* bandRow = new QHBoxLayout(band);
    bandRow->setContentsMargins(6, 6, 6, 6);
    bandRow->setSpacing(6);
    auto* hash = new QLabel(QStringLiteral("#"), band);
    // Width, margins and spacing of the number column repeat those that renderLines() gives each
    // row frame; change both together or the headings no longer stand over their columns.
    hash->setFixedWidth(36);
    bandRow->addWidget(hash);
    const QStringList heads{s.purchaseForm_productHeader_product(),
                            l10n::tr(this, QStringLiteral("Purchase Quantity")),
                            l10n::tr(this, QStringLiteral("Unit Cost (Before Discount)")),
                            l10n::tr(this, QStringLiteral("Discount Percent")),
                            l10n::tr(this, QStringLiteral("Unit Cost (Before Tax)")),
                            l10n::tr(this, QStringLiteral("Line Total")),
                            l10n::tr(this, QStringLiteral("Profit Margin %")),
                            l10n::tr(this, QStringLiteral("Unit Selling Price (Inc. tax)"))};
    // The stretch factors come from the row widget so that headings and rows share the width in
    // the same way. There must be at least one for each of the eight headings, as they are read by
    // the same index.
    const QList<int> flex = PurchaseLineItemWidget::columnFlex();
    for (int i = 0; i < heads.size(); ++i) {
        auto* h = new QLabel(heads[i], band);
        h->setWordWrap(true);
        h->setMinimumWidth(40);
        // The width of the text is ignored, so only the stretch factors divide the band. A long
        // translated heading then wraps instead of pushing the columns out of line with the rows.
        h->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        if (i > 0)
            h->setAlignment(Qt::AlignCenter);
        bandRow->addWidget(h, flex[i]);
    }
    auto* trash = new QLabel(band);
    trash->setPixmap(WidgetIcons::glyph(purchase_glyphs::kDelete, Qt::white).pixmap(16, 16));
    trash->setFixedWidth(36);
    trash->setAlignment(Qt::AlignCenter);
    bandRow->addWidget(trash);
    pc->addWidget(band);
    linesColumn_ = new QVBoxLayout();
    linesColumn_->setSpacing(0);
    pc->addLayout(linesColumn_);
    emptyLines_ = new QLabel(products);
    emptyLines_->setAlignment(Qt::AlignCenter);
    emptyLines_->setProperty("role", "caption");
    emptyLines_->setMinimumHeight(40);
    pc->addWidget(emptyLines_);
    itemsTotal_ = new QLabel(products);
    netTotal_ = new QLabel(products);
    for (QLabel* l : {itemsTotal_, netTotal_}) {
        l->setAlignment(Qt::AlignRight);
        pc->addWidget(l);
    }
    cc->addWidget(products);

    // Totals card.
    QFrame* totals = formCard(content_);
    auto* tc = static_cast<QVBoxLayout*>(totals->layout());
    // Adds a row with the inputs on the left and a caption on the right, then a line under it. The
    // fixed width of the caption makes the figures of all these rows end in the same column. The
    // caption is handed back through the pointer because renderOnce() fills it.
    auto summaryRow = [&](QList<QWidget*> inputs, QLabel** caption) {
        auto* row = new QHBoxLayout();
        for (QWidget* w : inputs)
            row->addWidget(w, 1, Qt::AlignBottom);
        *caption = new QLabel(totals);
        (*caption)->setFixedWidth(260);
        (*caption)->setAlignment(Qt::AlignRight | Qt::AlignBottom);
        row->addWidget(*caption, 0, Qt::AlignBottom);
        tc->addLayout(row);
        auto* line = new QFrame(totals);
        line->setFrameShape(QFrame::HLine);
        tc->addWidget(line);
    };
    discountType_ = new QComboBox();
    discountType_->setObjectName(QStringLiteral("purchaseDiscountType"));
    // The invalid data of this entry stands for no discount: the handler below turns it into an
    // empty optional, and selectData() finds the entry again by it.
    discountType_->addItem(s.common_none(), QVariant());
    discountType_->addItem(s.discountType_fixed(), QStringLiteral("fixed"));
    discountType_->addItem(s.purchaseScreens_percentage(), QStringLiteral("percentage"));
    discountAmount_ = new CommitSpinBox();
    discountAmount_->setObjectName(QStringLiteral("purchaseDiscountAmount"));
    discountAmount_->setButtonSymbols(QAbstractSpinBox::NoButtons);
    summaryRow({field(totals, s.purchaseForm_discountTypeLabel(), discountType_, false, nullptr),
                field(totals, s.purchaseForm_discountAmountLabel(), discountAmount_, false, nullptr)},
               &discountCaption_);
    tax_ = new QComboBox();
    tax_->setObjectName(QStringLiteral("purchaseTax"));
    // The empty widget takes the second half of the row, so the tax box is as wide as the discount
    // type above it.
    summaryRow({field(totals, l10n::tr(this, QStringLiteral("Purchase Tax")), tax_, false, nullptr), new QWidget(totals)},
               &taxCaption_);
    shippingDetails_ = new QLineEdit();
    shippingDetails_->setObjectName(QStringLiteral("purchaseShippingDetails"));
    shippingCharges_ = new CommitSpinBox();
    shippingCharges_->setObjectName(QStringLiteral("purchaseShippingCharges"));
    shippingCharges_->setButtonSymbols(QAbstractSpinBox::NoButtons);
    summaryRow({field(totals, l10n::tr(this, QStringLiteral("Shipping Details")), shippingDetails_, false, nullptr),
                field(totals, l10n::tr(this, QStringLiteral("(+) Additional Shipping charges")), shippingCharges_, false, nullptr)},
               &shippingCaption_);
    notes_ = new QPlainTextEdit();
    notes_->setObjectName(QStringLiteral("purchaseNotes"));
    notes_->setFixedHeight(notes_->fontMetrics().lineSpacing() * 3 + 16);
    tc->addWidget(field(totals, l10n::tr(this, QStringLiteral("Additional Notes")), notes_, false, nullptr));
    grandTotal_ = new QLabel(totals);
    grandTotal_->setObjectName(QStringLiteral("purchaseGrandTotal"));
    grandTotal_->setAlignment(Qt::AlignRight);
    grandTotal_->setStyleSheet(QStringLiteral("font-weight: 800; font-size: 16px; padding: 8px 12px; "
                                              "background: rgba(37, 99, 235, 0.12); border-radius: 6px;"));
    tc->addWidget(grandTotal_, 0, Qt::AlignRight);
    cc->addWidget(totals);

    // Payments.
    QFrame* pays = formCard(content_, l10n::tr(this, QStringLiteral("Add payment")));
    auto* pyc = static_cast<QVBoxLayout*>(pays->layout());
    paymentsColumn_ = new QVBoxLayout();
    pyc->addLayout(paymentsColumn_);
    auto* payRow = new QHBoxLayout();
    addPayment_ = new QPushButton(s.purchaseForm_addPaymentButton(), pays);
    addPayment_->setObjectName(QStringLiteral("purchaseAddPayment"));
    due_ = new QLabel(pays);
    due_->setObjectName(QStringLiteral("purchaseDue"));
    payRow->addWidget(addPayment_);
    payRow->addStretch();
    payRow->addWidget(due_);
    pyc->addLayout(payRow);
    cc->addWidget(pays);

    // It has no text yet: renderOnce() writes "Update" or "Save" on it, depending on whether the
    // state has a purchase id. The button in the header follows id_ instead.
    bottomSave_ = new QPushButton(content_);
    bottomSave_->setObjectName(QStringLiteral("purchaseBottomSave"));
    bottomSave_->setFixedSize(220, 44);
    QFont bf = bottomSave_->font();
    bf.setBold(true);
    bottomSave_->setFont(bf);
    bottomSave_->setProperty("accent", true);
    cc->addWidget(bottomSave_, 0, Qt::AlignHCenter);
    cc->addStretch();
    // The details grid follows the width of the scrolled content: a page
    // pushed over the whole window gets its final width only after this one.
    content_->installEventFilter(this);

    // Saving overlay.
    overlay_ = new QWidget(page_);
    overlay_->setObjectName(QStringLiteral("purchaseSavingOverlay"));
    overlay_->setStyleSheet(QStringLiteral("#purchaseSavingOverlay { background: rgba(0, 0, 0, 0.3); }"));
    auto* oc = new QVBoxLayout(overlay_);
    auto* box = new QFrame(overlay_);
    box->setProperty("card", true);
    box->setAutoFillBackground(true);
    auto* bc = new QHBoxLayout(box);
    bc->addWidget(new ProgressRing(box, 24));
    bc->addWidget(new QLabel(l10n::tr(this, QStringLiteral("Saving purchase...")), box));
    oc->addStretch();
    oc->addWidget(box, 0, Qt::AlignCenter);
    oc->addStretch();
    overlay_->hide();

    // What the controls tell the notifier.
    connect(back_, &QPushButton::clicked, this, [this] { close(); });
    // Cancel empties the form and stays on the page; only the back button leaves it.
    connect(cancel_, &QPushButton::clicked, this, [this] { notifier().initialize(); });
    connect(save_, &QPushButton::clicked, this, [this] { calls_.start(handleSave()); });
    connect(bottomSave_, &QPushButton::clicked, this, [this] { calls_.start(handleSave()); });
    // textEdited is sent for the user's typing but not for setText(), so the text that render()
    // writes does not come back as an edit. The other line edits of the page rely on the same.
    connect(ref_, &QLineEdit::textEdited, this, [this](const QString& t) { notifier().setRefNo(t); });
    connect(supplierCompleter_, qOverload<const QString&>(&QCompleter::activated), this, [this](const QString& text) {
        for (const Contact& c : suppliers_) {
            // The completer gives only a text, so the supplier is found by building the same text
            // again. This must stay equal to what fillSuppliers() builds, mobile included, or no
            // supplier would match. When two suppliers have the same text, the first is taken.
            QString shown = supplierLabel(c);
            const QString mobile = c.mobile.isString() ? c.mobile.toString() : QString();
            if (!mobile.isEmpty())
                shown += QStringLiteral(" (") + mobile + QLatin1Char(')');
            if (shown == text) {
                notifier().setContact(c);
                suppliesChosen_ = false;
                // The box writes the chosen suggestion (with the mobile) itself
                // after this: the label replaces it then, shown from its start.
                QPointer<QLineEdit> box(supplier_);
                const QString label = supplierLabel(c);
                box->setText(label);
                QMetaObject::invokeMethod(box.data(), [box, label] {
                    if (!box)
                        return;
                    box->setText(label);
                    box->setCursorPosition(0);
                }, Qt::QueuedConnection);
                return;
            }
        }
    });
    // Marks that the box holds typed text which is not yet a supplier. Picking a suggestion clears
    // the mark, and so does renderOnce() when it writes the label itself.
    connect(supplier_, &QLineEdit::textEdited, this, [this](const QString&) { suppliesChosen_ = true; });
    connect(location_, &QComboBox::activated, this, [this](int i) {
        // The choice is looked up by id, as names may repeat. Only id and name are handed on, and
        // if the list is not loaded any more the form keeps the location it had.
        const QVariant id = location_->itemData(i);
        if (const QList<BusinessLocation>* list = container_.read(businessLocationsProvider).state().valueOrNull())
            for (const BusinessLocation& l : *list)
                if (QVariant(qint64(l.id)) == id) {
                    Location chosen;
                    chosen.id = int(l.id);
                    chosen.name = l.name.value_or(QString());
                    notifier().setLocation(chosen);
                }
    });
    // Both boxes together make one moment, whichever of them changed. Seconds are dropped:
    // 10:42:37 is stored as 10:42:00.
    auto dateChosen = [this] {
        QDateTime dt(date_->date(), QTime(time_->time().hour(), time_->time().minute()));
        notifier().setTransactionDate(dt);
    };
    // Unlike textEdited, dateChanged and timeChanged are also sent when the program sets the
    // value. renderOnce() blocks both boxes while it fills them, otherwise merely showing the
    // present time would store it as the chosen date.
    connect(date_, &QDateEdit::dateChanged, this, dateChosen);
    connect(time_, &QTimeEdit::timeChanged, this, dateChosen);
    // Until a date is chosen the picker shows the time it is, not the time
    // the form opened or was last saved.
    auto* clock = new QTimer(this);
    clock->setInterval(15000);
    connect(clock, &QTimer::timeout, this, [this] { notifier().followClock(); });
    clock->start();
    connect(payTerm_, &QLineEdit::textEdited, this, [this](const QString& t) {
        bool ok = false;
        // Only a whole number that fits counts: "30" and " 30 " give 30. An empty box, letters,
        // "1.5" or a number too large give no pay term instead of 0.
        const qint64 n = t.trimmed().toLongLong(&ok);
        notifier().setPayTermNumber(ok ? std::optional<qint64>(n) : std::nullopt);
    });
    connect(payTermType_, &QComboBox::activated, this,
            [this](int i) { notifier().setPayTermType(payTermType_->itemData(i).toString()); });
    connect(status_, &QComboBox::activated, this, [this](int i) { notifier().setStatus(status_->itemData(i).toString()); });
    connect(discountType_, &QComboBox::activated, this, [this](int i) {
        const QVariant v = discountType_->itemData(i);
        notifier().setDiscountType(v.isValid() ? std::optional<QString>(v.toString()) : std::nullopt);
    });
    // A box committed empty reports no value, which counts as a discount of 0. The shipping
    // charges below are treated the same.
    connect(discountAmount_, &CommitSpinBox::committed, this, [this](std::optional<double> v) { notifier().setDiscountAmount(v.value_or(0.0)); });
    connect(tax_, &QComboBox::activated, this, [this](int i) {
        const QVariant v = tax_->itemData(i);
        notifier().setOverallTax(v.isValid() ? std::optional<qint64>(v.toLongLong()) : std::nullopt);
    });
    connect(shippingDetails_, &QLineEdit::textEdited, this, [this](const QString& t) { notifier().setShippingDetails(t); });
    connect(shippingCharges_, &CommitSpinBox::committed, this, [this](std::optional<double> v) { notifier().setShippingCharges(v.value_or(0.0)); });
    connect(notes_, &QPlainTextEdit::textChanged, this, [this] {
        // QPlainTextEdit has no signal for user edits alone, so the text is compared with the
        // state; a text that the state already holds is not sent back.
        if (notes_->toPlainText() != notifier().state().notes)
            notifier().setNotes(notes_->toPlainText());
    });
    connect(addPayment_, &QPushButton::clicked, this, [this] { notifier().addPayment(); });
    connect(addProduct_, &QPushButton::clicked, this, [this] { openSearchDialog(); });
}

// The symbol of the business as stored, or "USD" as long as no profile is loaded, it has no
// currency, or its symbol is blank.
QString PurchaseFormScreenDesktop::currency() const
{
    const BusinessDetails* b = container_.read(businessDetailsProvider).current();
    if (!b || !b->currency || b->currency->symbol.trimmed().isEmpty())
        return QStringLiteral("USD");
    return b->currency->symbol;
}

// Builds the list anew, which loses the selection, so render() is called at the end to select the
// location of the state again. Signals are blocked while the entries change.
void PurchaseFormScreenDesktop::fillLocations()
{
    const QSignalBlocker block(location_);
    location_->clear();
    if (const QList<BusinessLocation>* list = container_.read(businessLocationsProvider).state().valueOrNull())
        for (const BusinessLocation& l : *list) {
            QString text = l.name.value_or(QString());
            if (l.locationId && !l.locationId->isEmpty())
                text += QStringLiteral(" (") + *l.locationId + QLatin1Char(')');
            location_->addItem(text, qint64(l.id));
        }
    location_->setCurrentIndex(-1);
    render();
}

// Keeps suppliers_ and the suggestions in step; the handler of the completer searches the first
// for a text from the second. While the provider has no list, both are empty. A mobile that is not
// a JSON string is left out of the text.
void PurchaseFormScreenDesktop::fillSuppliers()
{
    const ContactListNotifier& n = container_.read(supplierListProvider);
    suppliers_ = n.state().valueOrNull() ? *n.state().valueOrNull() : QList<Contact>{};
    QStringList texts;
    for (const Contact& c : suppliers_) {
        QString shown = supplierLabel(c);
        const QString mobile = c.mobile.isString() ? c.mobile.toString() : QString();
        if (!mobile.isEmpty())
            shown += QStringLiteral(" (") + mobile + QLatin1Char(')');
        texts << shown;
    }
    static_cast<QStringListModel*>(supplierCompleter_->model())->setStringList(texts);
}

// Rebuilds the list with "None" first, but does not select again. Each caller has to render
// afterwards, as the listener, the constructor and relabel() do; until then the box may show the
// wrong tax.
void PurchaseFormScreenDesktop::fillTaxes()
{
    const QSignalBlocker block(tax_);
    tax_->clear();
    tax_->addItem(S::of(this).common_none(), QVariant());
    if (const BusinessDetails* b = container_.read(businessDetailsProvider).current())
        for (const QJsonObject& rate : b->taxRates)
            tax_->addItem(rate.value(QStringLiteral("name")).toString(), rate.value(QStringLiteral("id")).toInteger());
}

// Finds the error line for a validation key. Fixed fields are in errors_; a line of the purchase
// has its position in the key, so "purchases_2" is the third row. lineRows_ is keyed by line and
// not by position, hence the detour through lineWidgets(). Null when nothing fits.
QLabel* PurchaseFormScreenDesktop::errorText(const QString& key) const
{
    if (errors_.contains(key))
        return errors_.value(key);
    for (auto it = lineRows_.begin(); it != lineRows_.end(); ++it)
        if (key == QStringLiteral("purchases_") + QString::number(lineWidgets().indexOf(it.value())))
            return it.value()->errorLabel();
    return nullptr;
}

// The rows in the order of the form, taken from the frames because the hash of rows has no order.
// The index in this list is the index of the line in the notifier, which removal depends on.
QList<PurchaseLineItemWidget*> PurchaseFormScreenDesktop::lineWidgets() const
{
    QList<PurchaseLineItemWidget*> out;
    for (QWidget* frame : lineFrames_)
        if (auto* w = frame->findChild<PurchaseLineItemWidget*>())
            out.append(w);
    return out;
}

QList<PaymentLineItemWidget*> PurchaseFormScreenDesktop::paymentWidgets() const { return payments_; }

// What is left to pay, and whether it still counts as due. The margin of 0.004 swallows the
// rounding rest of doubles: 0.001 left is not due, 0.01 is. An overpaid purchase gives a negative
// amount that is not due.
std::pair<double, bool> PurchaseFormScreenDesktop::amountDue() const
{
    const double due = notifier().state().grandTotal - notifier().paidAmount();
    return {due, due > 0.004};
}

// The only way into renderOnce(). A call made during a pass merely asks for another pass, so
// several changes in one pass cost one more, and passes go on until one brings no change.
void PurchaseFormScreenDesktop::render()
{
    if (!form_.active())
        return;
    // A box that commits while the page is drawn (focus leaving it as rows
    // move) changes the form again: that change is drawn after this pass, not
    // inside it, so no row is replaced while it is in use.
    if (rendering_) {
        renderAgain_ = true;
        return;
    }
    rendering_ = true;
    do {
        // Cleared before the pass and not after it, or a request made during the pass would be
        // lost.
        renderAgain_ = false;
        renderOnce();
    } while (renderAgain_ && form_.active());
    rendering_ = false;
}

// Writes the whole state into the widgets. It can run after any key stroke, so each step has to
// leave alone what is already right, above all the box that is being typed in.
void PurchaseFormScreenDesktop::renderOnce()
{
    const S& s = S::of(this);
    // A copy: a commit made while this runs replaces the notifier's state.
    const PurchaseFormState st = notifier().state();
    const bool busy = st.isLoading;

    // Header.
    back_->setVisible(isPushedPage());
    refCaption_->setVisible(!st.refNo.isEmpty());
    refCaption_->setText(S::of(this).purchaseForm_refCaption(bidi::embed(st.refNo, this)));
    // Offered only when there are lines to discard and nothing is running.
    cancel_->setVisible(!st.purchaseLines.isEmpty() && !busy);
    save_->setEnabled(!busy);

    // Business profile.
    const BusinessDetailsNotifier& business = container_.read(businessDetailsProvider);
    // A failure or a load in progress hides the form only while there is no profile at all. If one
    // is still held, for instance during a refresh, the form stays usable.
    if (business.state().hasError() && !business.current()) {
        businessError_->setText(QStringLiteral("<div style='color:#DC2626;font-size:32px'>&#x26A0;</div>")
                                + l10n::tr(this, QStringLiteral("Error loading business data")) + QStringLiteral("<br>")
                                + business.state().error().toHtmlEscaped());
        body_->setCurrentWidget(businessError_);
    } else if (business.state().isLoading() && !business.current()) {
        body_->setCurrentIndex(0);
    } else {
        body_->setCurrentWidget(scroll_);
    }

    // Details.
    const QString label = st.selectedContact ? supplierLabel(*st.selectedContact) : QString();
    // The label is written when the box is empty or does not have the focus, so a half typed name
    // is left alone. Example: with "Shop" selected, a typed "Sh" stays while the box has the
    // focus; at the next render after the focus has left, "Shop" is back.
    if (supplier_->text() != label && (supplier_->text().isEmpty() || !supplier_->hasFocus() || !suppliesChosen_)) {
        if (!supplier_->hasFocus() || supplier_->text().isEmpty()) {
            supplier_->setText(label);
            supplier_->setCursorPosition(0);
            suppliesChosen_ = false;
        }
    }
    QStringList info{l10n::tr(this, QStringLiteral("Address:"))};
    if (st.selectedContact) {
        const QString address = supplierAddress(*st.selectedContact);
        if (!address.isEmpty())
            info << address;
        const QString mobile = st.selectedContact->mobile.isString() ? st.selectedContact->mobile.toString() : QString();
        if (!mobile.isEmpty())
            info << mobile;
    }
    supplierInfo_->setText(info.join(QLatin1Char('\n')));
    supplier_->setEnabled(!busy);
    syncText(ref_, st.refNo);
    ref_->setReadOnly(busy);
    selectData(location_, st.selectedLocation ? QVariant(qint64(st.selectedLocation->id)) : QVariant());
    if (!st.selectedLocation)
        location_->setCurrentIndex(-1);
    location_->setEnabled(!busy);
    // Without a chosen date the boxes show the present moment, and the state stays without a date.
    // The blocked signals below keep it so.
    const QDateTime when = st.transactionDate.value_or(QDateTime::currentDateTime());
    {
        const QSignalBlocker b1(date_);
        const QSignalBlocker b2(time_);
        date_->setDate(when.date());
        time_->setTime(when.time());
    }
    date_->setEnabled(!busy);
    time_->setEnabled(!busy);
    syncText(payTerm_, st.payTermNumber ? QString::number(*st.payTermNumber) : QString());
    selectData(payTermType_, st.payTermType ? QVariant(*st.payTermType) : QVariant());
    if (!st.payTermType)
        payTermType_->setCurrentIndex(-1);
    selectData(status_, st.status);
    status_->setEnabled(!busy);

    // Products.
    const bool hasLocation = st.selectedLocation.has_value();
    // Products can be added only once a location is chosen; both the search box and the button
    // beside it follow this.
    search_->setLocation(hasLocation ? std::optional<qint64>(st.selectedLocation->id) : std::nullopt, !busy && hasLocation);
    addProduct_->setEnabled(!busy && hasLocation);
    renderLines(st);
    // The sum of the quantities, not the number of lines: lines of 2 and 3.5 give "5.50".
    double items = 0.0;
    for (const PurchaseLineInput& l : st.purchaseLines)
        items += l.quantity;
    itemsTotal_->setText(l10n::tr(this, QStringLiteral("Total Items:")) + QLatin1Char(' ') + money(items));
    netTotal_->setText(l10n::tr(this, QStringLiteral("Net Total Amount:")) + QLatin1Char(' ') + money(st.subtotal + st.totalTax));

    // Totals.
    const QString cur = currency();
    selectData(discountType_, st.discountType ? QVariant(*st.discountType) : QVariant());
    discountAmount_->showValue(st.discountAmount);
    const double discount = notifier().orderDiscount();
    discountCaption_->setText(l10n::tr(this, QStringLiteral("Discount:(-)")) + QLatin1Char(' ') + money(discount) + QLatin1Char(' ') + cur);
    selectData(tax_, st.taxId ? QVariant(*st.taxId) : QVariant());
    // The order tax is reckoned on the net total after the order discount: a subtotal of 100, line
    // taxes of 10 and a discount of 20 give a base of 90.
    taxCaption_->setText(l10n::tr(this, QStringLiteral("Purchase Tax:(+)")) + QLatin1Char(' ')
                         + money(notifier().orderTaxAmount(st.subtotal + st.totalTax - discount)) + QLatin1Char(' ') + cur);
    syncText(shippingDetails_, st.shippingDetails);
    shippingCharges_->showValue(st.shippingCharges);
    shippingCaption_->setText(l10n::tr(this, QStringLiteral("Shipping:(+)")) + QLatin1Char(' ') + money(st.shippingCharges) + QLatin1Char(' ') + cur);
    // Setting the text again would reset the cursor and the undo history, so it is done only when
    // the state differs, for instance after a load or a reset.
    if (notes_->toPlainText() != st.notes) {
        const QSignalBlocker block(notes_);
        notes_->setPlainText(st.notes);
    }
    for (QWidget* w : std::initializer_list<QWidget*>{discountType_, discountAmount_, tax_, shippingCharges_})
        w->setEnabled(!busy);
    shippingDetails_->setReadOnly(busy);
    notes_->setReadOnly(busy);
    grandTotal_->setText(l10n::tr(this, QStringLiteral("Purchase Total:")) + QLatin1Char(' ') + money(st.grandTotal) + QLatin1Char(' ') + cur);

    // Payments.
    renderPayments(st);
    // While the total is 0 or less there is nothing to pay, so no payment can be added.
    addPayment_->setEnabled(!busy && st.grandTotal > 0.0);
    const auto [due, red] = amountDue();
    due_->setText(l10n::tr(this, QStringLiteral("Payment due:")) + QLatin1Char(' ') + money(due) + QLatin1Char(' ') + cur);
    due_->setStyleSheet(red ? QStringLiteral("color: #DC2626; font-weight: bold;") : QStringLiteral("color: #16A34A; font-weight: bold;"));
    bottomSave_->setText(st.purchaseId ? l10n::tr(this, QStringLiteral("Update")) : s.purchaseScreens_save());
    bottomSave_->setEnabled(!busy);

    // Messages of the last validation.
    for (auto it = errors_.begin(); it != errors_.end(); ++it)
        showError(it.value(), st.validationErrors, it.key());

    overlay_->setVisible(busy);
    if (busy) {
        // The page fills the screen without margins, so the screen's own rectangle covers it all.
        // Raising it puts it above the form, where it takes the clicks while the form is busy.
        overlay_->setGeometry(rect());
        overlay_->raise();
    }
}

// Matches the rows to the lines of the state in three steps: take or create a row for each line,
// drop the rows left over, then put the frames in order. The drop has to come before the ordering,
// since rows that are still in the layout would shift the positions.
void PurchaseFormScreenDesktop::renderLines(const PurchaseFormState& st)
{
    const S& s = S::of(this);
    // Rows are kept by their line: a row stays where it is, shown, while its
    // line stays in the form. Hiding the row being typed in would move the
    // focus away and make its boxes commit in the middle of this pass.
    QHash<QString, PurchaseLineItemWidget*> kept;
    QList<QWidget*> frames;
    const std::optional<qint64> location = st.selectedLocation ? std::optional<qint64>(st.selectedLocation->id) : std::nullopt;
    for (int i = 0; i < st.purchaseLines.size(); ++i) {
        const PurchaseLineInput& line = st.purchaseLines[i];
        // A line without a tempId is known by its position, "#0" for the first. Keys must differ
        // within the form, because one row is kept for each key.
        const QString key = line.tempId.value_or(QStringLiteral("#") + QString::number(i));
        // Taking the row out of the hash is what makes the next step work: whatever is still in
        // lineRows_ after this loop belongs to a line that has left the form.
        PurchaseLineItemWidget* row = lineRows_.take(key);
        QWidget* frame = row ? row->parentWidget() : nullptr;
        if (!row) {
            frame = new QFrame(content_);
            auto* fr = new QHBoxLayout(frame);
            fr->setContentsMargins(6, 2, 6, 2);
            fr->setSpacing(6);
            auto* number = new QLabel(frame);
            number->setObjectName(QStringLiteral("lineNumber"));
            number->setFixedWidth(36);
            fr->addWidget(number);
            // The index given here is only the first one; setLine() below passes the present
            // position at each render, as earlier lines may be removed.
            row = new PurchaseLineItemWidget(
                container_, i, [this](int index, const PurchaseLineInput& l) { notifier().updateLineItem(index, l); },
                {}, frame);
            fr->addWidget(row, 1);
            QPointer<PurchaseLineItemWidget> guard(row);
            // The position is looked up at the click and not captured: after the first of three
            // lines is removed, the row made for index 1 stands at index 0. The guard covers a row
            // that is already deleted.
            connect(row->removeButton(), &QPushButton::clicked, this, [this, guard] {
                if (guard)
                    notifier().removeLineItem(int(lineWidgets().indexOf(guard.data())));
            });
        }
        frame->findChild<QLabel*>(QStringLiteral("lineNumber"))->setText(QString::number(i + 1));
        frame->setStyleSheet(i % 2 == 1 ? QStringLiteral("QFrame { background: rgba(127,127,127,0.08); }") : QString());
        // The same key that errorText() reads: the position counted from 0, while the number shown
        // in the row counts from 1.
        const QString errKey = QStringLiteral("purchases_") + QString::number(i);
        row->setLine(line, i, st.validationErrors.contains(errKey) ? std::optional<QString>(st.validationErrors.value(errKey)) : std::nullopt,
                     !st.isLoading, location);
        kept.insert(key, row);
        frames.append(frame);
    }
    // Rows whose line left the form say nothing more, then go.
    for (PurchaseLineItemWidget* gone : std::as_const(lineRows_)) {
        gone->detach();
        QWidget* frame = gone->parentWidget();
        linesColumn_->removeWidget(frame);
        frame->hide();
        frame->deleteLater();
    }
    // Then the kept and new rows in the form's order, moving only those out
    // of place (moving a row in the layout does not hide it).
    for (int i = 0; i < frames.size(); ++i) {
        // With lines A, B and C and A removed, B and C already stand at 0 and 1 and nothing moves.
        // A new frame is not in the layout, gives -1 and is inserted at its place.
        if (linesColumn_->indexOf(frames[i]) == i)
            continue;
        linesColumn_->removeWidget(frames[i]);
        linesColumn_->insertWidget(i, frames[i]);
        frames[i]->show();
    }
    // From here on the hash holds just the rows of this state, ready to be matched at the next
    // render.
    lineRows_ = kept;
    lineFrames_ = frames;
    emptyLines_->setVisible(st.purchaseLines.isEmpty());
    emptyLines_->setText(st.selectedLocation ? s.purchaseForm_info_searchToAdd() : s.purchaseForm_info_noLocationSelected());
}

// Payments are matched by position, unlike the product lines. When the first of three is removed,
// the last widget goes and the other two are filled with the payments that remain.
void PurchaseFormScreenDesktop::renderPayments(const PurchaseFormState& st)
{
    while (payments_.size() > st.payments.size())
        payments_.takeLast()->deleteLater();
    while (payments_.size() < st.payments.size()) {
        const int index = int(payments_.size());
        auto* w = new PaymentLineItemWidget(
            container_, index, [this](int i, const PaymentLine& p) { notifier().updatePayment(i, p); }, {}, content_);
        QPointer<PaymentLineItemWidget> guard(w);
        // As with the lines, the position is found at the click, through a guard, so a widget
        // never removes a payment by an old index.
        connect(w->removeButton(), &QPushButton::clicked, this, [this, guard] {
            if (guard)
                notifier().removePayment(int(payments_.indexOf(guard.data())));
        });
        paymentsColumn_->addWidget(w);
        payments_.append(w);
    }
    for (int i = 0; i < st.payments.size(); ++i)
        payments_[i]->setPayment(st.payments[i], i, !st.isLoading);
}

// Spreads the cells over the columns, row by row: with 2 columns, cell 3 goes to row 1, column 1.
// It measures the scrolled content and not the screen, and returns early while the number of
// columns stays the same, so it may be called at each resize.
void PurchaseFormScreenDesktop::layoutGrid()
{
    const int n = gridColumns(content_->width());
    if (n == gridColumns_)
        return;
    gridColumns_ = n;
    for (QWidget* c : cells_)
        grid_->removeWidget(c);
    for (int i = 0; i < cells_.size(); ++i)
        grid_->addWidget(cells_[i], i / n, i % n);
    // All four columns are set each time: a column used before would keep its stretch and take
    // width although it is now empty.
    for (int c = 0; c < 4; ++c)
        grid_->setColumnStretch(c, c < n ? 1 : 0);
}

// Only watches the resize of the content and never swallows the event; the base class decides the
// result.
bool PurchaseFormScreenDesktop::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == content_ && event->type() == QEvent::Resize)
        layoutGrid();
    return QWidget::eventFilter(watched, event);
}

bool PurchaseFormScreenDesktop::isPushedPage() const
{
    // Pushed over another page, not a screen of the side menu: read from
    // where the page sits, not from how deep the stack is at the moment (a
    // page going away still counts while it leaves).
    const QStackedWidget* host = container_.read(appNavigatorProvider).host();
    if (!host)
        return false;
    // Climbs to the ancestor that sits directly in the navigator's stack. Index 0 there is the
    // bottom page, so anything above it counts as pushed. A screen that is not inside the stack
    // gives false.
    for (const QWidget* w = this; w; w = w->parentWidget())
        if (w->parentWidget() == host)
            return host->indexOf(const_cast<QWidget*>(w)) > 0;
    return false;
}

void PurchaseFormScreenDesktop::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Where the page sits is known once it is shown.
    back_->setVisible(isPushedPage());
}

// The overlay is in no layout, so it has to follow the size here. The content may get its final
// width only after this, which the event filter then catches.
void PurchaseFormScreenDesktop::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutGrid();
    overlay_->setGeometry(rect());
}

void PurchaseFormScreenDesktop::openSearchDialog()
{
    const PurchaseFormState& st = notifier().state();
    if (!st.selectedLocation)
        return;
    // Copied out of the state, because st is a reference to a state that may change while the
    // dialog is open; the products chosen belong to the location it was opened for.
    const qint64 location = st.selectedLocation->id;
    QPointer<PurchaseFormScreenDesktop> self(this);
    ProductSearchDialog::pick(container_, this, location, [self, location](const PurchaseProductChoice& choice) {
        if (!self)
            return;
        // A choice with both its variation and its stock record becomes one line. Without either
        // of them the product as a whole was chosen, and each of its variations is added.
        if (choice.variationDetail && choice.vld)
            self->notifier().addLineItemWithProduct(choice);
        else
            self->handleAddEntireProduct(choice.product, location);
    }, true);
}

// Makes one record for each variation in all groups, so groups of 3 and 1 give 4, and hands them
// to the notifier in a single call. A product without variations adds nothing and shows a warning.
void PurchaseFormScreenDesktop::handleAddEntireProduct(const Product& product, std::optional<qint64> locationId)
{
    QList<PurchaseProductChoice> records;
    for (const ProductVariation& group : product.productVariations)
        for (const VariationDetail& v : group.variations) {
            // No stock was looked up for these, so the record is made up from the variation: id
            // -1, quantity 0, and 0 for a missing group or location id. Its quantity says nothing
            // about the real stock.
            VariationLocationDetail stock;
            stock.id = -1;
            stock.productId = product.id;
            stock.name = v.name;
            stock.subSku = v.subSku;
            stock.productVariationId = v.productVariationId.value_or(0);
            stock.variationId = v.id;
            stock.locationId = int(locationId.value_or(0));
            stock.qtyAvailable = 0;
            records.append({product, v, stock});
        }
    if (records.isEmpty()) {
        AppUtils::showInfoBar(this, S::of(this).purchaseForm_alert_noVariations(product.name), InfoBarSeverity::warning,
                              S::of(this).infoBar_warning());
        return;
    }
    notifier().addLineItemsWithProducts(records);
}

// Saves and reports the result in an info bar. Whatever the message needs from before the save is
// read ahead of the wait, and the screen's members are touched after it only once self is known to
// be alive.
QCoro::Task<void> PurchaseFormScreenDesktop::handleSave()
{
    QPointer<PurchaseFormScreenDesktop> self(this);
    PurchaseFormNotifier* form = &notifier();
    // Kept for the message: the reset after a save forgets it.
    const bool order = form->state().status == QStringLiteral("ordered");
    // Kept here and queued either way; sent at once only while connected.
    const bool keptForLater = !container_.read(isConnectedProvider).state();
    const bool ok = co_await form->savePurchase();
    if (!self)
        co_return;
    // Fetched after the wait, so the message is in the language in use when the save ends.
    const S& s = S::of(this);
    if (ok) {
        // A save leaves a blank new purchase, also after an edit: the page
        // says so, so that the next save is not taken for an update.
        if (id_) {
            // Besides the two texts below, this keeps a later language change right, as build()
            // chooses the title and the button from id_.
            id_.reset();
            title_->setText(s.purchaseForm_title_create());
            save_->setText(s.purchaseScreens_save());
        }
        const QString sent = order ? s.purchaseForm_success_saveMessage() : s.purchaseForm_success_purchaseSaved();
        AppUtils::showInfoBar(this, AppUtils::savedText(s, keptForLater, sent), InfoBarSeverity::success,
                              s.commonSuccess());
        co_return;
    }
    // Read after the failed save, when the state holds its outcome. Without a message of its own
    // the general validation text is shown.
    const std::optional<QString> error = notifier().state().errorMessage;
    // "Invalid value" heads the field messages only; a refusal (a right
    // missing) or a failed save is an error.
    const bool fields = !notifier().state().validationErrors.isEmpty();
    AppUtils::showInfoBar(this, error.value_or(s.purchaseForm_validation_errorMessage()), InfoBarSeverity::error,
                          fields ? s.common_validation_invalidValue() : s.common_error());
}

// Leaves the page only when it is on top and another lies under it. Otherwise, as for a screen at
// the bottom of the stack, it does nothing.
void PurchaseFormScreenDesktop::close()
{
    AppNavigator& nav = container_.read(appNavigatorProvider);
    if (nav.depth() > 1 && nav.current() == this)
        nav.pop();
}

#include "moc_purchase_form_screen.cpp"
