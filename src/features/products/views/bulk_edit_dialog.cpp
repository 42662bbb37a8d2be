/*
 * Shows the chosen products as rows whose category, brand, tax and locations can be changed, and
 * hands the changes to a notifier to save. The notifier holds the products, the pending changes
 * and the loading and saving flags, while the widgets only mirror them. An edit goes from a combo
 * box or chip to `updateProductField`, and the notifier's `changed` signal leads back through
 * `render`, which refreshes the rows. A change in one of the four lists the rows draw on
 * (categories, brands, taxes, locations) rebuilds them all.
 */
#include "features/products/views/bulk_edit_dialog.h"

#include "core/forms/form_footer.h"

#include "core/logging/logger.h"
#include "core/widgets/dialog_fit.h"
#include "core/widgets/flow_layout.h"
#include "core/widgets/widget_icons.h"
#include "features/brands/providers/brand_providers.h"
#include "features/business_locations/providers/business_location_providers.h"
#include "features/categories/providers/category_providers.h"
#include "features/products/providers/product_form_state.h"
#include "features/tax_rates/providers/tax_rate_providers.h"
#include "generated/l10n/s.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHash>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Item data of the entries that stand for no record. The handler in `renderRows` turns it into
// JSON null, so it never reaches the notifier as a number; it must not coincide with a real record
// id.
constexpr int kNoChoice = -999;
// Column widths in the order product, category, brand, tax, locations, shared by the header and
// the rows so that they line up. The shares add up to 13, of which the product column gets 4. Rows
// address them by index, so a new order has to be carried into `renderRows` as well.
const int kStretch[] = {4, 2, 2, 2, 3};

// None and an empty text both show as "0.00"; any other text is shown unchanged, so "12.5" is not
// padded to "12.50".
QString priceText(const std::optional<QString>& v) { return v && !v->isEmpty() ? *v : QStringLiteral("0.00"); }

} // namespace

// The widgets of one product's row. The pointers own nothing: the widgets are children of
// `widget`, and deleting that frame deletes them too, so a Row must not be used after its frame is
// gone.
struct BulkEditDialog::Row {
    int productId = 0;
    QWidget* widget = nullptr;
    QComboBox* category = nullptr;
    QComboBox* brand = nullptr;
    QComboBox* tax = nullptr;
    QWidget* chipsArea = nullptr;
    FlowLayout* chips = nullptr;
    // Location id to the chip now on screen. `renderRow` empties and refills it whenever it
    // replaces the chips.
    QHash<int, QPushButton*> chipButtons;
    QWidget* details = nullptr;
    QLineEdit* margin = nullptr;
};

BulkEditDialog::BulkEditDialog(ProviderContainer& container, QList<qint64> productIds, QWidget* parent)
    : QDialog(parent), container_(container),
      notifier_(std::make_unique<BulkEditNotifier>(bulkEditBackend(container), std::move(productIds)))
{
    const S& s = S::of(this);
    setObjectName(QStringLiteral("BulkEditDialog"));
    setWindowTitle(s.bulkEdit_title());
    auto* root = new QVBoxLayout(this);
    auto* titleRow = new QHBoxLayout;
    auto* icon = new QLabel(this);
    icon->setPixmap(WidgetIcons::glyph(glyphs::kEdit, palette().color(QPalette::Highlight)).pixmap(22, 22));
    titleRow->addWidget(icon);
    auto* title = new QLabel(s.bulkEdit_title(), this);
    title->setProperty("role", "title");
    titleRow->addWidget(title, 1);
    root->addLayout(titleRow);
    // One label serves both errors and the "no changes" note. Its "role" property tells them
    // apart, and `render` relies on that when it decides what to hide.
    message_ = new QLabel(this);
    message_->setWordWrap(true);
    message_->hide();
    root->addWidget(message_);

    auto* header = new QWidget(this);
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(8, 0, 8, 0);
    const QStringList titles{s.productScreens_product(), s.productScreens_category(), s.products_gridHeader_brand(),
                             s.product_tax(), s.productList_location()};
    for (int i = 0; i < titles.size(); ++i) {
        auto* l = new QLabel(titles[i], header);
        QFont bold = l->font();
        bold.setBold(true);
        l->setFont(bold);
        headerRow->addWidget(l, kStretch[i]);
    }
    root->addWidget(header);
    auto* divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    root->addWidget(divider);

    loading_ = new QLabel(s.productScreens_loadingData(), this);
    loading_->setAlignment(Qt::AlignCenter);
    root->addWidget(loading_);
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    rowsArea_ = new QWidget(scroll);
    rowsLayout_ = new QVBoxLayout(rowsArea_);
    rowsLayout_->setAlignment(Qt::AlignTop);
    scroll->setWidget(rowsArea_);
    root->addWidget(scroll, 1);

    footer_ = new FormFooter(this, root, {.ring = 20, .submitMinWidth = 0});
    footer_->setTexts(s.common_cancel(), s.common_saveChanges());
    cancel_ = footer_->cancelButton();
    save_ = footer_->submitButton();
    connect(footer_, &FormFooter::submitPressed, this, [this] { calls_.start(save()); });

    // As wide as a large screen allows; fitToScreen keeps it inside a small one.
    resize(1350, 700);
    fitToScreen(this);

    connect(notifier_.get(), &NotifierBase::changed, this, [this] { render(); });
    auto redraw = [this](auto&) { renderRows(); };
    container_.listen<CategoryListNotifier>(productCategoryListProvider, this, redraw);
    container_.listen<FetchNotifier<QList<Brand>>>(brandListProvider, this, redraw);
    container_.listen<FetchNotifier<QList<TaxRate>>>(taxListProvider, this, redraw);
    container_.listen<BusinessLocationsNotifier>(businessLocationsProvider, this, redraw);
    render();
    // Started last, when the signals are connected and the first `render` has run, so no change
    // signalled by the load is missed.
    calls_.start(notifier_->loadProducts());
}

// Defined here because destroying `rows_` needs the complete Row, which only this file has.
BulkEditDialog::~BulkEditDialog() = default;

// Only the first variation counts, as it does for the two prices shown beside the margin. A
// product without variations reads 0.00.
QString BulkEditDialog::margin(const Product& product)
{
    const VariationDetail* first = product.firstVariation();
    if (!first)
        return QStringLiteral("0.00");
    // Without a purchase price above 0 the margin reads 0.00.
    return product_form::profitPercentText(first->defaultPurchasePrice, first->sellPriceIncTax);
}

void BulkEditDialog::render()
{
    const BulkEditState& st = notifier_->state();
    loading_->setVisible(st.isLoading);
    footer_->setBusy(st.isSaving, S::of(this).productScreens_loadingData());
    // During a save the button is left as `setBusy` has just set it; enabling it here would
    // override that.
    if (!st.isSaving)
        save_->setEnabled(!st.isLoading);
    if (st.error) {
        message_->setProperty("role", "error");
        message_->setText(S::of(this).error_loading_products(*st.error));
        message_->show();
    } else if (message_->property("role").toString() == QLatin1String("error")) {
        message_->hide();
    }
    // Qt does not re-evaluate style sheet rules when a dynamic property changes, so the style is
    // taken off and put on again for a new "role" to show.
    message_->style()->unpolish(message_);
    message_->style()->polish(message_);
    // Only the counts are compared: 0 rows against 3 loaded products means a rebuild, while an
    // edit to one of the 3 refreshes the rows in place. That keeps opened price details open, and
    // keeps a combo box alive while its own `activated` handler is still running.
    if (int(rows_.size()) != int(st.products.size()))
        renderRows();
    else
        for (auto& row : rows_)
            renderRow(*row);
}

// Drops all rows and builds them anew, which also folds opened price details up again. The frames
// are deleted at once rather than through `deleteLater`, so this must not be reached from a signal
// of a widget inside a row.
void BulkEditDialog::renderRows()
{
    for (auto& row : rows_)
        delete row->widget;
    rows_.clear();
    for (const Product& p : notifier_->state().products) {
        auto row = std::make_unique<Row>();
        row->productId = p.id;
        auto* frame = new QFrame(rowsArea_);
        frame->setProperty("card", true);
        auto* column = new QVBoxLayout(frame);
        auto* line = new QHBoxLayout;
        auto* toggle = new QToolButton(frame);
        toggle->setArrowType(Qt::RightArrow);
        toggle->setAutoRaise(true);
        auto* name = new QLabel(QStringLiteral("%1 (%2)").arg(p.name, p.sku), frame);
        name->setWordWrap(true);
        auto* nameBox = new QHBoxLayout;
        nameBox->addWidget(toggle);
        nameBox->addWidget(name, 1);
        line->addLayout(nameBox, kStretch[0]);
        row->category = new QComboBox(frame);
        row->brand = new QComboBox(frame);
        row->tax = new QComboBox(frame);
        // Copied because the handlers run long after this loop, when `p` may no longer refer to a
        // living product.
        const int id = p.id;
        // The keys must match those `renderRow` and `picker` use, and the order follows columns 1
        // to 3 of `kStretch`.
        const std::pair<QComboBox*, QString> pickers[] = {{row->category, QStringLiteral("category_id")},
                                                          {row->brand, QStringLiteral("brand_id")},
                                                          {row->tax, QStringLiteral("tax")}};
        for (int i = 0; i < 3; ++i) {
            QComboBox* box = pickers[i].first;
            const QString key = pickers[i].second;
            box->setMinimumWidth(80);
            line->addWidget(box, kStretch[i + 1]);
            // `activated` fires only when the user picks an entry, not when `renderRow` sets the
            // index, so refreshing a row does not record a change. Picking the record with id 5
            // records 5; picking "Please Select" records null, which clears the field.
            connect(box, &QComboBox::activated, this, [this, box, id, key](int index) {
                const int v = box->itemData(index).toInt();
                notifier_->updateProductField(id, key, v == kNoChoice ? QJsonValue(QJsonValue::Null) : QJsonValue(v));
            });
        }
        row->chipsArea = new QWidget(frame);
        row->chips = new FlowLayout(row->chipsArea, 4, 4);
        row->chips->setContentsMargins(0, 0, 0, 0);
        line->addWidget(row->chipsArea, kStretch[4]);
        column->addLayout(line);

        row->details = new QWidget(frame);
        auto* prices = new QGridLayout(row->details);
        const VariationDetail* first = p.firstVariation();
        const S& s = S::of(this);
        const QStringList labels{s.products_gridHeader_purchasePrice() + QStringLiteral(" (") + s.taxType_excTax() +
                                     QLatin1Char(')'),
                                 s.bulkEdit_margin(),
                                 s.productListItem_sellingPrice() + QStringLiteral(" (") + s.taxType_incTax() + QLatin1Char(')')};
        const QStringList values{priceText(first ? first->defaultPurchasePrice : std::nullopt), margin(p),
                                 priceText(first ? first->sellPriceIncTax : std::nullopt)};
        for (int i = 0; i < 3; ++i) {
            prices->addWidget(new QLabel(labels[i], row->details), 0, i);
            auto* box = new QLineEdit(values[i], row->details);
            box->setReadOnly(true);
            prices->addWidget(box, 1, i);
            if (i == 1)
                row->margin = box;
        }
        row->details->hide();
        column->addWidget(row->details);
        QWidget* details = row->details;
        connect(toggle, &QToolButton::clicked, this, [toggle, details] {
            details->setVisible(!details->isVisible());
            toggle->setArrowType(details->isVisible() ? Qt::DownArrow : Qt::RightArrow);
        });
        rowsLayout_->addWidget(frame);
        row->widget = frame;
        // Works before the row is in `rows_`, because `renderRow` finds its product by id in the
        // notifier's state.
        renderRow(*row);
        rows_.push_back(std::move(row));
    }
}

// Refreshes the pickers and chips of one row from the product, its pending changes and the four
// lists. The name and the price fields stay as `renderRows` built them.
void BulkEditDialog::renderRow(Row& row)
{
    const BulkEditState& st = notifier_->state();
    const auto product =
        std::find_if(st.products.begin(), st.products.end(), [&](const Product& p) { return p.id == row.productId; });
    if (product == st.products.end())
        return;
    const QJsonObject changes = st.changes.value(row.productId);
    const QString pleaseSelect = S::of(this).addContact_pleaseSelect();
    auto fill = [&](QComboBox* box, const QString& key, const QList<std::pair<int, QString>>& items, bool loading,
                     bool failed) {
        const QSignalBlocker block(box);
        box->clear();
        // A failure wins over loading and shows "!". The box is disabled in both cases, so the
        // placeholder cannot be picked and recorded as null.
        if (loading || failed) {
            box->addItem(failed ? QStringLiteral("!") : QStringLiteral("…"), kNoChoice);
            box->setEnabled(false);
            return;
        }
        box->setEnabled(true);
        box->addItem(pleaseSelect, kNoChoice);
        for (const auto& [id, label] : items)
            box->addItem(label, id);
        // A product without one shows "Please Select"; one whose record is not
        // listed shows an empty box.
        const QJsonValue current = BulkEditNotifier::currentValue(*product, changes, key);
        // Index 0 is "Please Select". With records 3 and 7 listed and 7 current, `findData` gives
        // index 2; for an unlisted 9 it gives -1, which a combo box takes as no selection.
        box->setCurrentIndex(current.isNull() ? 0 : box->findData(current.toInt()));
    };
    {
        const auto& state = container_.read(productCategoryListProvider).state();
        QList<std::pair<int, QString>> items;
        if (const auto* list = state.valueOrNull())
            for (const Category& c : *list)
                items.append({c.id, c.name.value_or(QString())});
        // A list that is reloading but still has a value does not count as loading, so the box
        // stays usable with the entries it has.
        fill(row.category, QStringLiteral("category_id"), items, !state.hasValue() && state.isLoading(), state.hasError());
    }
    {
        const auto& state = container_.read(brandListProvider).state();
        QList<std::pair<int, QString>> items;
        if (const auto* list = state.valueOrNull())
            for (const Brand& b : *list)
                if (b.id)
                    items.append({*b.id, b.name});
        fill(row.brand, QStringLiteral("brand_id"), items, !state.hasValue() && state.isLoading(), state.hasError());
    }
    {
        const auto& state = container_.read(taxListProvider).state();
        QList<std::pair<int, QString>> items;
        if (const auto* list = state.valueOrNull())
            for (const TaxRate& t : *list)
                items.append({t.id, t.name});
        fill(row.tax, QStringLiteral("tax"), items, !state.hasValue() && state.isLoading(), state.hasError());
    }
    // The location chips: removed here, never added.
    row.chipButtons.clear();
    // `takeAt` hands over the layout item without deleting anything, so both the widget and the
    // item are deleted here. The old chips die on the spot, which is why their click handler must
    // not lead here directly.
    while (QLayoutItem* item = row.chips->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const auto& locations = container_.read(businessLocationsProvider).state();
    // Without the list there are no names to show, so a single label takes the place of the chips
    // and no location can be removed for now.
    if (!locations.hasValue()) {
        row.chips->addWidget(new QLabel(locations.hasError() ? S::of(this).productDetails_errorLoadingLocations()
                                                             : QStringLiteral("…"),
                                        row.chipsArea));
        return;
    }
    QHash<int, QString> names;
    for (const BusinessLocation& l : *locations.valueOrNull())
        names.insert(l.id, l.name.value_or(QString()));
    const QJsonArray ids = BulkEditNotifier::currentValue(*product, changes, QStringLiteral("product_locations")).toArray();
    for (const QJsonValue& v : ids) {
        const int locationId = v.toInt();
        // A location missing from the list still gets a chip, labelled "...", so it stays visible
        // and can be removed.
        auto* chip = new QPushButton(WidgetIcons::glyph(glyphs::kClose), names.value(locationId, QStringLiteral("...")),
                                     row.chipsArea);
        // The chip runs against the dialog's direction, which moves the cross behind the name: to
        // the right of it in a left-to-right language.
        chip->setLayoutDirection(Qt::RightToLeft == layoutDirection() ? Qt::LeftToRight : Qt::RightToLeft);
        // Push buttons in a QDialog are auto-default, so Enter could otherwise press a chip and
        // remove a location.
        chip->setAutoDefault(false);
        const int id = row.productId;
        // The new value is the whole list without this location: with 1, 2 and 5 shown, the chip
        // of 2 sends 1 and 5. `ids` is the list as of this render, and the next render makes new
        // chips with the new list.
        connect(chip, &QPushButton::clicked, this, [this, ids, id, locationId] {
            QJsonArray rest;
            for (const QJsonValue& other : ids)
                if (other.toInt() != locationId)
                    rest.append(other);
            // Queued, because the update can come back through `render` and delete this very chip,
            // which must not happen inside its own `clicked` signal.
            QMetaObject::invokeMethod(
                this, [this, id, rest] { notifier_->updateProductField(id, QStringLiteral("product_locations"), rest); },
                Qt::QueuedConnection);
        });
        row.chips->addWidget(chip);
        row.chipButtons.insert(locationId, chip);
    }
}

// Any key other than "category_id" and "brand_id" gives the tax box. A row out of range throws
// from `at`, and so does a negative one, since the cast turns it into a huge index.
QComboBox* BulkEditDialog::picker(int row, const QString& key) const
{
    const Row& r = *rows_.at(size_t(row));
    return key == QLatin1String("category_id") ? r.category : key == QLatin1String("brand_id") ? r.brand : r.tax;
}

QPushButton* BulkEditDialog::locationChip(int row, int locationId) const
{
    // Null when the row shows no chip for that location, including while the locations are not
    // loaded.
    return rows_.at(size_t(row))->chipButtons.value(locationId);
}

QString BulkEditDialog::marginText(int row) const { return rows_.at(size_t(row))->margin->text(); }

QCoro::Task<void> BulkEditDialog::save()
{
    // The dialog can be destroyed while the save is awaited. The pointer then turns null, and it
    // has to be checked before any member is touched; the catch branch touches none.
    QPointer<BulkEditDialog> self(this);
    bool sent = false;
    try {
        sent = co_await notifier_->saveChanges();
    } catch (const std::exception& e) {
        // The error shows above the rows, which stay for another try.
        logger().error(QStringLiteral("[BulkEditDialog] Saving failed: ") + QString::fromUtf8(e.what()));
        co_return;
    }
    if (!self)
        co_return;
    // False means there was nothing to send. The dialog stays open with a note instead of closing
    // as if something had been saved.
    if (!sent) {
        message_->setProperty("role", "caption");
        message_->setText(S::of(this).bulkEdit_noChanges());
        message_->show();
        co_return;
    }
    accept();
}

#include "moc_bulk_edit_dialog.cpp"
