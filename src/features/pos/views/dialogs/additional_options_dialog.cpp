/*
 * Lets the cashier set the cart's invoice tax, commission agent, price group, exchange rate and
 * notes. The three choices are written to the cart as soon as they are picked, while the rate and
 * the notes are read once on opening and written only by saveChanges. Lists arrive through the
 * refresh methods, which rebuild the choices and end in showCart; showCart also runs on every
 * change of the cart, so the boxes always show the cart's values. A box's index is an index into
 * its choice list, so the two have to be refilled together.
 */
#include "features/pos/views/dialogs/additional_options_dialog.h"

#include "core/forms/form_footer.h"
#include "core/providers/provider_container.h"
#include "core/widgets/dialog_fit.h"
#include "core/widgets/progress_ring.h"
#include "features/customer_groups/providers/customer_group_providers.h"
#include "features/pos/providers/cart_notifier.h"
#include "features/pos/providers/pos_providers.h"
#include "features/pos/views/dialogs/form_dialog_frame.h"
#include "features/pos/views/widgets/pos_view_helpers.h"
#include "features/sales_commission_agents/providers/sales_commission_agent_providers.h"
#include "features/tax_rates/providers/tax_rate_providers.h"
#include "generated/l10n/s.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSet>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <cmath>

namespace {

using posview::fieldLabel;

// Two lines of text plus the document margins and 8 pixels for the frame. Tab moves to the next
// field instead of entering a tab character.
QPlainTextEdit* noteBox(QWidget* parent)
{
    auto* box = new QPlainTextEdit(parent);
    box->setTabChangesFocus(true);
    box->setFixedHeight(box->fontMetrics().lineSpacing() * 2 + 2 * int(box->document()->documentMargin()) + 8);
    return box;
}

// The entry of `selected`; none chosen (also "None" of the tax) shows the placeholder.
void fill(QComboBox* box, const QList<AdditionalOptionsDialog::Choice>& choices, std::optional<int> selected)
{
    box->clear();
    int current = -1;
    for (qsizetype i = 0; i < choices.size(); ++i) {
        box->addItem(choices[i].label);
        if (selected && choices[i].id == selected)
            current = int(i);
    }
    // Adding the first item to an empty box selects it, so the index is set after the loop, also
    // when it is -1.
    box->setCurrentIndex(current);
}

} // namespace

// Uses the fewest digits that read back as the same number, and adds ".0" to whole numbers: 15
// becomes "15.0" and 7.5 stays "7.5". Text with an exponent is left alone, as "1e+20.0" would not
// be a number.
QString AdditionalOptionsDialog::numberText(double amount)
{
    QString text = QString::number(amount, 'g', QLocale::FloatingPointShortest);
    if (!text.contains(u'.') && !text.contains(u'e'))
        text += QStringLiteral(".0");
    return text;
}

// Tries a plain number first, with a comma taken as the decimal point, and the user's locale only
// when that fails. "1,25" gives 1.25 in any locale. "1.250,5" becomes "1.250.5", which is
// unreadable, so a German locale then reads it as 1250.5. Empty or unreadable text gives 1.0, and
// so do infinity and NaN, which parse but are not finite.
double AdditionalOptionsDialog::exchangeRateFrom(const QString& text, const QLocale& locale)
{
    const QString trimmed = text.trimmed();
    bool ok = false;
    double rate = QLocale::c().toDouble(QString(trimmed).replace(u',', u'.'), &ok);
    if (!ok)
        rate = locale.toDouble(trimmed, &ok);
    // The cart turns what is not above 0 into 1 as well.
    return ok && std::isfinite(rate) ? rate : 1.0;
}

// The first entry has no id, so picking it takes the tax off the cart. The others read like "VAT
// (15.0%)".
QList<AdditionalOptionsDialog::Choice> AdditionalOptionsDialog::taxChoices(const QList<TaxRate>& rates)
{
    QList<Choice> out{{std::nullopt, QStringLiteral("None")}};
    for (const TaxRate& r : rates)
        out.append({r.id, r.name + QStringLiteral(" (") + numberText(r.amount) + QStringLiteral("%)")});
    return out;
}

// Several customer groups may share one selling price group, which must appear once. Groups
// without one are skipped and the first name met is kept: price group ids 3, 3, none, 5 give the
// choices 3 and 5.
QList<AdditionalOptionsDialog::Choice> AdditionalOptionsDialog::priceGroupChoices(const QList<CustomerGroup>& groups)
{
    QList<Choice> out;
    QSet<qint64> seen;
    for (const CustomerGroup& g : groups) {
        if (!g.sellingPriceGroupId || seen.contains(*g.sellingPriceGroupId))
            continue;
        seen.insert(*g.sellingPriceGroupId);
        const QString name = g.sellingPriceGroupName.value_or(QString());
        // Being static, the method has no widget to take the texts from, hence the null. A missing
        // or empty name is replaced by a text containing the id.
        out.append({int(*g.sellingPriceGroupId),
                    name.isEmpty() ? S::of(nullptr).pos_priceGroupFallback(QString::number(*g.sellingPriceGroupId)) : name});
    }
    return out;
}

AdditionalOptionsDialog::AdditionalOptionsDialog(ProviderContainer& container, QWidget* parent)
    : QDialog(parent), container_(container), cart_(container.read(cartProvider))
{
    const S& s = S::of(parent ? parent : this);
    const FormDialogFrame frame = formDialogFrame(
        *this, {.objectName = QStringLiteral("additionalOptionsDialog"), .title = s.pos_additionalOptions(),
                .minimumWidth = 520, .maximumWidth = 600, .horizontalSpacing = 14, .verticalSpacing = 4});
    QVBoxLayout* column = frame.column;
    QScrollArea* scroll = frame.scroll;
    QWidget* body = frame.body;
    QGridLayout* grid = frame.grid;

    tax_ = new QComboBox(body);
    tax_->setObjectName(QStringLiteral("invoiceTaxBox"));
    tax_->setPlaceholderText(s.pos_selectTax());
    agent_ = new QComboBox(body);
    agent_->setObjectName(QStringLiteral("commissionAgentBox"));
    agent_->setPlaceholderText(s.pos_selectAgent());
    priceGroup_ = new QComboBox(body);
    priceGroup_->setObjectName(QStringLiteral("priceGroupOptionBox"));
    priceGroup_->setPlaceholderText(s.pos_selectPriceGroup());
    taxField_ = makeField(tax_, body);
    agentField_ = makeField(agent_, body);
    priceGroupField_ = makeField(priceGroup_, body);

    grid->addWidget(fieldLabel(s.pos_invoiceTax(), body), 0, 0);
    grid->addWidget(fieldLabel(s.pos_commissionAgent(), body), 0, 1);
    grid->addWidget(taxField_.pages, 1, 0);
    grid->addWidget(agentField_.pages, 1, 1);
    // The grid's own spacing of 4 keeps each label close to its field; the empty rows 2, 5, 8 and
    // 11 set the pairs apart.
    grid->setRowMinimumHeight(2, 10);
    grid->addWidget(fieldLabel(s.pos_priceGroup(), body), 3, 0, 1, 2);
    grid->addWidget(priceGroupField_.pages, 4, 0, 1, 2);
    grid->setRowMinimumHeight(5, 10);
    exchangeRate_ = new QLineEdit(body);
    exchangeRate_->setObjectName(QStringLiteral("exchangeRateBox"));
    exchangeRate_->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    // The text has a point as its decimal sign whatever the locale, a form exchangeRateFrom reads
    // back in its first attempt.
    exchangeRate_->setText(numberText(cart_.state().exchangeRate));
    grid->addWidget(fieldLabel(s.pos_exchangeRate(), body), 6, 0, 1, 2);
    grid->addWidget(exchangeRate_, 7, 0, 1, 2);
    grid->setRowMinimumHeight(8, 10);
    saleNote_ = noteBox(body);
    saleNote_->setObjectName(QStringLiteral("saleNoteBox"));
    staffNote_ = noteBox(body);
    staffNote_->setObjectName(QStringLiteral("staffNoteBox"));
    // The notes are copied once. showCart leaves them and the rate alone, so a cart change while
    // the dialog is open does not overwrite what is being typed.
    const CartState& cart = cart_.state();
    saleNote_->setPlainText(cart.saleNote.value_or(QString()));
    staffNote_->setPlainText(cart.staffNote.value_or(QString()));
    grid->addWidget(fieldLabel(s.pos_saleNote(), body), 9, 0, 1, 2);
    grid->addWidget(saleNote_, 10, 0, 1, 2);
    grid->setRowMinimumHeight(11, 10);
    grid->addWidget(fieldLabel(s.pos_staffNote(), body), 12, 0, 1, 2);
    grid->addWidget(staffNote_, 13, 0, 1, 2);
    error_ = new QLabel(body);
    error_->setObjectName(QStringLiteral("optionsError"));
    error_->setWordWrap(true);
    error_->setStyleSheet(QStringLiteral("color: #C42B1C;"));
    error_->hide();
    grid->addWidget(error_, 14, 0, 1, 2);
    grid->setRowStretch(15, 1);
    scroll->setWidget(body);
    column->addWidget(scroll, 1);

    auto* footer = new FormFooter(this, column, {.submitMinWidth = 0});
    footer->setTexts(s.common_cancel(), s.common_save());
    QPushButton* cancel = footer->cancelButton();
    cancel->setObjectName(QStringLiteral("optionsCancel"));
    QPushButton* save = footer->submitButton();
    save->setObjectName(QStringLiteral("optionsSave"));
    connect(footer, &FormFooter::submitPressed, this, &AdditionalOptionsDialog::saveChanges);

    connect(tax_, &QComboBox::activated, this, [this](int index) {
        if (filling_ || index < 0 || index >= taxes_.size())
            return;
        const std::optional<int> id = taxes_[index].id;
        // A choice carries only its id and label, so the percentage is looked up in rates_. For
        // "None" there is no id, and the percentage stays empty too.
        std::optional<double> percent;
        for (const TaxRate& r : rates_)
            if (id && r.id == *id)
                percent = r.amount;
        applyChange([this, id, percent] { cart_.setOverallTax(id, percent); });
    });
    connect(agent_, &QComboBox::activated, this, [this](int index) {
        if (filling_ || index < 0 || index >= agents_.size())
            return;
        const std::optional<int> id = agents_[index].id;
        applyChange([this, id] { cart_.setCommissionAgent(id); });
    });
    connect(priceGroup_, &QComboBox::activated, this, [this](int index) {
        if (filling_ || index < 0 || index >= priceGroups_.size())
            return;
        const std::optional<int> id = priceGroups_[index].id;
        applyChange([this, id] { cart_.setSellingPriceGroup(id); });
    });

    container_.listen<FetchNotifier<QList<TaxRate>>>(taxListProvider, this, [this](auto&) { refreshTaxes(); });
    container_.listen<FetchNotifier<QList<SalesCommissionAgent>>>(salesCommissionAgentListProvider, this,
                                                                  [this](auto&) { refreshAgents(); });
    container_.listen<CustomerGroupListNotifier>(customerGroupListProvider, this, [this](auto&) { refreshPriceGroups(); });
    // The cart can change from elsewhere, or through the handlers above; either way the boxes are
    // filled again from it.
    connect(&cart_, &NotifierBase::changed, this, &AdditionalOptionsDialog::showCart);
    // The first fill is done by hand, after the fields and the listeners are in place. It also
    // shows the ring for lists that have not arrived.
    refreshTaxes();
    refreshAgents();
    refreshPriceGroups();

    setTabOrder(tax_, agent_);
    setTabOrder(agent_, priceGroup_);
    setTabOrder(priceGroup_, exchangeRate_);
    setTabOrder(exchangeRate_, saleNote_);
    setTabOrder(saleNote_, staffNote_);
    footer->setFirstFocus(saleNote_);
    saleNote_->setFocus();
    resize(580, 480);
    fitToScreen(this);
}

// Page order is the contract with showState: 0 the box, 1 the ring, 2 the error. The box comes
// first and is therefore the page shown at the start.
AdditionalOptionsDialog::Field AdditionalOptionsDialog::makeField(QComboBox* box, QWidget* parent)
{
    Field f;
    f.pages = new QStackedWidget(parent);
    f.pages->addWidget(box);
    auto* ring = new QWidget(f.pages);
    auto* ringRow = new QHBoxLayout(ring);
    ringRow->setContentsMargins(0, 0, 0, 0);
    ringRow->addWidget(new ProgressRing(ring, 18));
    ringRow->addStretch();
    f.pages->addWidget(ring);
    f.error = new QLabel(f.pages);
    f.error->setObjectName(QStringLiteral("optionFieldError"));
    f.error->setWordWrap(true);
    f.error->setStyleSheet(QStringLiteral("color: #C42B1C;"));
    f.pages->addWidget(f.error);
    // One height for all pages, so the form does not jump when a list arrives.
    f.pages->setFixedHeight(box->sizeHint().height() + 4);
    return f;
}

// An error takes precedence over loading.
void AdditionalOptionsDialog::showState(Field& field, bool loading, const std::optional<QString>& error)
{
    if (error) {
        field.error->setText(S::of(field.error).common_errorDetail(*error));
        field.pages->setCurrentIndex(2);
    } else {
        field.pages->setCurrentIndex(loading ? 1 : 0);
    }
}

// A value counts for more than an error: when both are present, the list stays usable and the
// error is not shown. The ring appears only when there is neither. rates_ is set before taxes_,
// which is built from it, and showCart then puts the new choices in the box.
void AdditionalOptionsDialog::refreshTaxes()
{
    const auto& v = container_.read(taxListProvider).state();
    rates_ = v.hasValue() ? v.value() : QList<TaxRate>();
    taxes_ = taxChoices(rates_);
    showState(taxField_, !v.hasValue() && !v.hasError(),
              v.hasError() && !v.hasValue() ? std::optional<QString>(v.error()) : std::nullopt);
    showCart();
}

void AdditionalOptionsDialog::refreshAgents()
{
    const auto& v = container_.read(salesCommissionAgentListProvider).state();
    agents_.clear();
    // The calculated name is used when it has text, otherwise the stored full name, and an empty
    // label when there is neither.
    if (v.hasValue())
        for (const SalesCommissionAgent& a : v.value())
            agents_.append({int(a.id.value_or(0)), a.calculatedFullName().isEmpty() ? a.fullName.value_or(QString())
                                                                                     : a.calculatedFullName()});
    showState(agentField_, !v.hasValue() && !v.hasError(),
              v.hasError() && !v.hasValue() ? std::optional<QString>(v.error()) : std::nullopt);
    showCart();
}

// Price groups have no list of their own here; they are drawn from the customer groups, under the
// same rule for value, error and ring as the taxes.
void AdditionalOptionsDialog::refreshPriceGroups()
{
    const auto& v = container_.read(customerGroupListProvider).state();
    priceGroups_ = priceGroupChoices(v.hasValue() ? v.value() : QList<CustomerGroup>());
    showState(priceGroupField_, !v.hasValue() && !v.hasError(),
              v.hasError() && !v.hasValue() ? std::optional<QString>(v.error()) : std::nullopt);
    showCart();
}

void AdditionalOptionsDialog::showCart()
{
    // The choices follow the cart, so a new choice shows at once.
    const CartState& cart = cart_.state();
    // The handlers of the three boxes return at once while this is set, so refilling a box cannot
    // write back to the cart.
    filling_ = true;
    fill(tax_, taxes_, cart.overallTaxId);
    fill(agent_, agents_, cart.commissionAgentId);
    fill(priceGroup_, priceGroups_, cart.sellingPriceGroupId);
    filling_ = false;
}

// Runs one change of the cart and turns an exception into the error line; a change that succeeds
// hides an earlier error.
void AdditionalOptionsDialog::applyChange(const std::function<void()>& change)
{
    try {
        change();
        error_->hide();
    } catch (const std::exception& e) {
        // A choice the cashier's rights refuse: the cart keeps its value.
        error_->setText(QString::fromUtf8(e.what()));
        error_->show();
    }
    // Needed after a refusal above all: the box already shows the refused entry, and this puts it
    // back to what the cart holds.
    showCart();
}

// Visibility decides, because hiding the line after a successful change leaves the old text in the
// label.
QString AdditionalOptionsDialog::errorText() const { return error_->isVisible() ? error_->text() : QString(); }

void AdditionalOptionsDialog::saveChanges()
{
    if (QWidget* f = focusWidget())
        f->clearFocus();
    // Each setter may make the cart report a change and so run showCart. That refills only the
    // three boxes, so the notes still to be read below keep what was typed. The locale is the
    // dialog's own and matters only for text the plain reading rejects.
    cart_.setExchangeRate(exchangeRateFrom(exchangeRate_->text(), locale()));
    cart_.setSaleNote(saleNote_->toPlainText());
    cart_.setStaffNote(staffNote_->toPlainText());
    accept();
}

#include "moc_additional_options_dialog.cpp"
