#include "features/products/views/product_stock_history_screen_desktop.h"

#include "core/connectivity/connectivity_service.h"
#include "core/keyboard/force_virtual_keyboard_provider.h"
#include "core/keyboard/virtual_keyboard_util.h"
#include "core/l10n/language.h"
#include "core/navigation/app_navigator.h"
#include "core/widgets/bidi_text.h"
#include "core/widgets/virtual_keyboard_focus.h"
#include "core/widgets/widget_icons.h"
#include "features/business_locations/providers/business_location_providers.h"
#include "features/products/providers/product_list_provider.h"
#include "features/products/views/product_screen_marks.h"
#include "features/products/views/product_page_parts.h"
#include "generated/l10n/s.h"

#include <algorithm>

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QStyle>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace product_page;

namespace {

using product_marks::kBoxGlyph;
using product_marks::kHistoryGlyph;
using product_marks::kLocationGlyph;
using product_marks::kRed;
using product_marks::kGrey;


enum HistoryPage { kSelect, kLoading, kError, kData };

} // namespace

ProductStockHistoryScreenDesktop::ProductStockHistoryScreenDesktop(ProviderContainer& container, Product product,
                                                                   QWidget* parent)
    : QWidget(parent), container_(container), product_(std::move(product))
{
    setObjectName(QStringLiteral("ProductStockHistoryScreen"));
    const S& s = S::of(this);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(24, 16, 24, 16);
    root->setSpacing(12);
    QLabel* title = nullptr;
    QLabel* subtitle = nullptr;
    QPushButton* back = nullptr;
    QHBoxLayout* header = pageHeader(this, kHistoryGlyph, title, subtitle, back);
    title->setText(s.productStockHistory_title());
    subtitle->hide();
    back->setVisible(container_.read(appNavigatorProvider).depth() > 0);
    connect(back, &QPushButton::clicked, this, [this] {
        Q_EMIT closed();
        AppNavigator& navigator = container_.read(appNavigatorProvider);
        if (navigator.current() == this)
            navigator.pop();
    });
    location_ = new QComboBox(this);
    location_->setObjectName(QStringLiteral("stockHistoryLocation"));
    location_->setMinimumWidth(220);
    location_->setPlaceholderText(s.productStockHistory_noLocationsAvailable());
    header->addWidget(location_);
    locationProblem_ = new QLabel(s.productDetails_errorLoadingLocations(), this);
    locationProblem_->setStyleSheet(QStringLiteral("color: #d13438;"));
    locationProblem_->hide();
    header->addWidget(locationProblem_);
    root->addLayout(header);
    connect(location_, &QComboBox::activated, this, [this](int i) { chooseLocation(location_->itemData(i).toInt()); });

    // The product.
    QVBoxLayout* productBody = nullptr;
    QFrame* productCard = titledCard(this, bidi::forLayout(product_.name, this), productBody);
    // In Arabic the line starts at the right although it begins with "SKU".
    const QString skuLine = s.productForm_label_sku() + QStringLiteral(": ") + product_.sku;
    productBody->addWidget(new QLabel(layoutDirection() == Qt::RightToLeft ? QChar(bidi::kRightToLeftMark) + skuLine : skuLine,
                                      productCard));
    root->addWidget(productCard);

    // The filters.
    QVBoxLayout* filterBody = nullptr;
    QFrame* filters = titledCard(this, s.productStockHistory_filtersTitle(), filterBody);
    auto* filterRow = new QHBoxLayout;
    search_ = new QLineEdit(filters);
    search_->setPlaceholderText(s.productStockHistory_searchPlaceholder());
    search_->addAction(WidgetIcons::glyph(glyphs::kSearch), QLineEdit::LeadingPosition);
    filterRow->addWidget(search_, 2);
    type_ = new QComboBox(filters);
    type_->setPlaceholderText(s.productStockHistory_filterByType());
    type_->addItem(s.productStockHistory_allTypes(), QStringLiteral("all"));
    type_->addItem(s.productStockHistory_sales(), QStringLiteral("sell"));
    type_->addItem(s.productStockHistory_purchases(), QStringLiteral("purchase"));
    type_->addItem(s.productStockHistory_adjustments(), QStringLiteral("stock_adjustment"));
    type_->addItem(s.productStockHistory_openingStock(), QStringLiteral("opening_stock"));
    // "All Types" at first: with a placeholder the box would start on none.
    type_->setCurrentIndex(0);
    filterRow->addWidget(type_, 1);
    filterBody->addLayout(filterRow);
    root->addWidget(filters);
    connect(search_, &QLineEdit::textChanged, this, [this] { renderHistory(); });
    connect(type_, &QComboBox::activated, this, [this] { renderHistory(); });
    ProviderContainer* c = &container_;
    new VirtualKeyboardFocus(filters, [c] {
        return keyboardWanted(c->read(isTouchModeProvider).state(), c->read(forceVirtualKeyboardProvider).state());
    });

    main_ = new QStackedWidget(this);
    main_->addWidget(messageView(main_, kLocationGlyph, kGrey, s.productStockHistory_selectLocation(),
                                 s.productStockHistory_selectLocationPrompt()));
    auto* loading = new QLabel(s.productScreens_loadingData(), main_);
    loading->setAlignment(Qt::AlignCenter);
    main_->addWidget(loading);
    auto* errorView = new QWidget(main_);
    auto* ev = new QVBoxLayout(errorView);
    ev->addStretch();
    auto* errorIcon = new QLabel(errorView);
    errorIcon->setPixmap(WidgetIcons::glyph(glyphs::kError, kRed).pixmap(48, 48));
    ev->addWidget(errorIcon, 0, Qt::AlignHCenter);
    auto* errorTitle = new QLabel(s.productStockHistory_errorTitle(), errorView);
    errorTitle->setAlignment(Qt::AlignCenter);
    QFont bold = errorTitle->font();
    bold.setBold(true);
    errorTitle->setFont(bold);
    ev->addWidget(errorTitle);
    errorMessage_ = new QLabel(errorView);
    errorMessage_->setAlignment(Qt::AlignCenter);
    errorMessage_->setWordWrap(true);
    ev->addWidget(errorMessage_);
    retry_ = new QPushButton(s.common_retry(), errorView);
    ev->addWidget(retry_, 0, Qt::AlignHCenter);
    ev->addStretch();
    main_->addWidget(errorView);
    connect(retry_, &QPushButton::clicked, this, [this] { calls_.start(load()); });

    auto* data = new QWidget(main_);
    auto* dataRow = new QHBoxLayout(data);
    dataRow->setContentsMargins(0, 0, 0, 0);
    dataRow->setSpacing(16);
    QFrame* summaryCard = titledCard(data, s.productStockHistory_summaryTitle(), summary_);
    const std::pair<QString, QString> lines[] = {
        {QStringLiteral("current_stock"), s.productStockHistory_currentStock()},
        {QStringLiteral("total_purchase"), s.productStockHistory_totalPurchase()},
        {QStringLiteral("total_sold"), s.productStockHistory_totalSold()},
        {QStringLiteral("total_adjusted"), s.productStockHistory_totalAdjustment()}};
    const ChipTone tones[] = {ChipTone::Accent, ChipTone::Success, ChipTone::Danger, ChipTone::Warning};
    for (int i = 0; i < 4; ++i) {
        auto* r = new QHBoxLayout;
        r->addWidget(new QLabel(lines[i].second, summaryCard), 1);
        QLabel* value = chip(QStringLiteral("0"), tones[i], summaryCard);
        r->addWidget(value);
        summary_->addLayout(r);
        summaryValues_.append({lines[i].first, value});
    }
    summary_->addStretch();
    dataRow->addWidget(summaryCard, 1);
    QVBoxLayout* historyBody = nullptr;
    QFrame* historyCard = titledCard(data, s.productStockHistory_historyTitle(), historyBody);
    count_ = new QLabel(historyCard);
    count_->setProperty("role", "caption");
    historyBody->addWidget(count_);
    listPages_ = new QStackedWidget(historyCard);
    listPages_->addWidget(messageView(listPages_, kHistoryGlyph, kGrey, s.productStockHistory_noHistoryTitle(),
                                      s.productStockHistory_noHistory()));
    table_ = new QTableWidget(listPages_);
    table_->setColumnCount(5);
    table_->horizontalHeader()->hide();
    table_->verticalHeader()->hide();
    table_->setAlternatingRowColors(true);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionMode(QAbstractItemView::NoSelection);
    table_->setShowGrid(false);
    // Every row holds the same two lines (the date over the time), so rows have
    // one fixed height: measuring each row's contents made every filled cell
    // re-measure the whole table, minutes for a long history.
    table_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table_->setWordWrap(false);
    // The date column is sized to its widest date or time once per render, so
    // neither is elided (long month names in Arabic); the rest share the room.
    table_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Fixed);
    for (int c = 1; c < 5; ++c)
        table_->horizontalHeader()->setSectionResizeMode(c, QHeaderView::Stretch);
    listPages_->addWidget(table_);
    historyBody->addWidget(listPages_, 1);
    dataRow->addWidget(historyCard, 2);
    main_->addWidget(data);
    root->addWidget(main_, 1);

    // Waiting for the user's locations, before any location is chosen.
    main_->setCurrentIndex(kLoading);
    container_.listen<BusinessLocationsNotifier>(businessLocationsProvider, this,
                                                 [this](BusinessLocationsNotifier&) { renderLocations(); });
    renderLocations();
}

QString ProductStockHistoryScreenDesktop::stateName() const
{
    switch (main_->currentIndex()) {
    case kSelect:
        return QStringLiteral("select");
    case kLoading:
        return QStringLiteral("loading");
    case kError:
        return QStringLiteral("error");
    default:
        return listPages_->currentIndex() == 0 ? QStringLiteral("empty") : QStringLiteral("rows");
    }
}

QString ProductStockHistoryScreenDesktop::summaryText(const QString& key) const
{
    for (const auto& [k, label] : summaryValues_)
        if (k == key)
            return label->text();
    return {};
}

void ProductStockHistoryScreenDesktop::renderLocations()
{
    const auto& state = container_.read(businessLocationsProvider).state();
    locationProblem_->setVisible(state.hasError() && !state.hasValue());
    const QList<BusinessLocation>* list = state.valueOrNull();
    location_->setVisible(list != nullptr);
    if (!list) {
        if (state.hasError() && !locationChosen_)
            main_->setCurrentIndex(kSelect);
        return;
    }
    // Only the product's locations that the user may use are offered.
    QSet<int> own;
    for (const BusinessLocation& l : product_.productLocations)
        own.insert(l.id);
    {
        const QSignalBlocker block(location_);
        location_->clear();
        for (const BusinessLocation& l : *list)
            if (own.contains(l.id))
                location_->addItem(WidgetIcons::glyph(kLocationGlyph),
                                   l.name && !l.name->isEmpty() ? *l.name : S::of(this).productStockHistory_unknownLocation(),
                                   l.id);
        location_->setCurrentIndex(location_->findData(locationId_));
    }
    if (!locationChosen_) {
        locationChosen_ = true;
        // The first of them, or none: never a location the user may not see.
        chooseLocation(location_->count() > 0 ? location_->itemData(0).toInt() : 0);
    }
}

void ProductStockHistoryScreenDesktop::chooseLocation(int id)
{
    if (id == locationId_ && answer_)
        return;
    locationId_ = id;
    {
        const QSignalBlocker block(location_);
        location_->setCurrentIndex(location_->findData(id));
    }
    calls_.start(load());
}

QCoro::Task<void> ProductStockHistoryScreenDesktop::load()
{
    QPointer<ProductStockHistoryScreenDesktop> self(this);
    const quint64 generation = ++generation_;
    answer_.reset();
    if (locationId_ <= 0) {
        main_->setCurrentIndex(kSelect);
        Q_EMIT loaded();
        co_return;
    }
    main_->setCurrentIndex(kLoading);
    ++requests_;
    std::optional<QJsonObject> answer;
    QString failure;
    try {
        answer = co_await container_.read(productRepositoryProvider).getProductStockHistory(product_.id, locationId_);
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
    }
    // An answer for a location no longer chosen is dropped.
    if (!self || generation != generation_)
        co_return;
    if (!answer) {
        error_ = failure;
        errorMessage_->setText(failure);
        main_->setCurrentIndex(kError);
        Q_EMIT loaded();
        co_return;
    }
    answer_ = answer;
    error_.clear();
    for (const auto& [key, label] : summaryValues_)
        label->setText(stock_history::summaryValue(*answer_, key));
    main_->setCurrentIndex(kData);
    renderHistory();
    Q_EMIT loaded();
}

void ProductStockHistoryScreenDesktop::renderHistory()
{
    if (!answer_)
        return;
    const QList<stock_history::Movement> shown =
        stock_history::filtered(stock_history::movements(*answer_, l10n::localeAt(this)), search_->text(),
                                type_->currentData().toString());
    count_->setText(S::of(this).productStockHistory_records(int(shown.size())));
    listPages_->setCurrentIndex(shown.isEmpty() ? 0 : 1);
    const QFontMetrics metrics(table_->font());
    const int padding = table_->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, table_) * 2 + 16;
    table_->setUpdatesEnabled(false);
    table_->clearContents();
    table_->verticalHeader()->setDefaultSectionSize(2 * metrics.lineSpacing() + 12);
    table_->setRowCount(int(shown.size()));
    int whenWidth = 0;
    for (int i = 0; i < shown.size(); ++i) {
        const stock_history::Movement& m = shown[i];
        whenWidth = std::max({whenWidth, metrics.horizontalAdvance(m.date), metrics.horizontalAdvance(m.time)});
        auto* when = new QTableWidgetItem(m.date + QLatin1Char('\n') + m.time);
        table_->setItem(i, 0, when);
        auto* type = new QTableWidgetItem(m.typeLabel);
        type->setForeground(readableText(stock_history::typeColour(m.type), this));
        QFont bold = type->font();
        bold.setBold(true);
        type->setFont(bold);
        table_->setItem(i, 1, type);
        table_->setItem(i, 2, new QTableWidgetItem(bidi::forLayout(m.reference, this)));
        // Numbers keep their sign in front in a right-to-left table.
        auto* change = new QTableWidgetItem(bidi::forLayout(QString::number(m.quantityChange, 'f', 2), this));
        change->setTextAlignment(Qt::AlignCenter);
        change->setForeground(toneColour(m.quantityChange > 0 ? ChipTone::Success : ChipTone::Danger, this));
        table_->setItem(i, 3, change);
        auto* stock = new QTableWidgetItem(bidi::forLayout(QString::number(m.stock, 'f', 2), this));
        stock->setTextAlignment(Qt::AlignCenter);
        table_->setItem(i, 4, stock);
    }
    table_->horizontalHeader()->resizeSection(0, whenWidth + padding);
    table_->setUpdatesEnabled(true);
}

#include "moc_product_stock_history_screen_desktop.cpp"
