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
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QPainter>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QStyleOptionViewItem>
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
    // The titles name the export's columns and the chooser's; the header
    // stays out, as the cells say what they are.
    std::vector<LocalColumn<stock_history::Movement>> columns{
        {QStringLiteral("Date"), 120, [](const stock_history::Movement& m) { return m.date + QLatin1Char('\n') + m.time; }},
        {QStringLiteral("Type"), 140, [](const stock_history::Movement& m) { return m.typeLabel; }},
        {QStringLiteral("Reference No"), 160, [this](const stock_history::Movement& m) { return bidi::forLayout(m.reference, this); }},
        // Numbers keep their sign in front in a right-to-left table.
        {s.quantity(), 120, [this](const stock_history::Movement& m) { return bidi::forLayout(QString::number(m.quantityChange, 'f', 2), this); }},
        {s.productScreens_stock(), 120, [this](const stock_history::Movement& m) { return bidi::forLayout(QString::number(m.stock, 'f', 2), this); }},
    };
    table_ = new LocalListTable<stock_history::Movement>(QStringLiteral("product_stock_history"), std::move(columns), listPages_);
    table_->keepGivenOrder();
    table_->table()->setHeaderShown(false);
    // The page's own search and type filter narrow the list; with no titles
    // in sight the card keeps its room for the rows, not for a column chooser.
    table_->searchBox()->hide();
    table_->columnsButton()->hide();
    // Every row holds the same two lines (the date over the time); the date
    // column is as wide as the longer of them, so that neither is cut (long
    // month names in Arabic).
    table_->table()->setRowLines(2);
    table_->setColumnWidthText(0, [](const stock_history::Movement& m) { return m.date.size() >= m.time.size() ? m.date : m.time; });
    table_->setColumnPainter(0, [](QPainter* p, const QStyleOptionViewItem& o, const stock_history::Movement& m) {
        paintCellLines(p, o, m.date + QLatin1Char('\n') + m.time);
    });
    table_->setColumnPainter(1, [this](QPainter* p, const QStyleOptionViewItem& o, const stock_history::Movement& m) {
        paintCellLines(p, o, m.typeLabel, readableText(stock_history::typeColour(m.type), this), true);
    });
    const auto centred = [](const QStyleOptionViewItem& o) {
        QStyleOptionViewItem c = o;
        c.displayAlignment = Qt::AlignCenter;
        return c;
    };
    table_->setColumnPainter(3, [this, centred](QPainter* p, const QStyleOptionViewItem& o, const stock_history::Movement& m) {
        paintCellLines(p, centred(o), bidi::forLayout(QString::number(m.quantityChange, 'f', 2), this),
                       toneColour(m.quantityChange > 0 ? ChipTone::Success : ChipTone::Danger, this));
    });
    table_->setColumnPainter(4, [this, centred](QPainter* p, const QStyleOptionViewItem& o, const stock_history::Movement& m) {
        paintCellLines(p, centred(o), bidi::forLayout(QString::number(m.stock, 'f', 2), this));
    });
    // The export has the date and time on one line, the reference as sent and the quantities as numbers.
    table_->setColumnExport(0, [](const stock_history::Movement& m) { return QVariant(m.date + QLatin1Char(' ') + m.time); });
    table_->setColumnExport(2, [](const stock_history::Movement& m) {
        return m.reference.isEmpty() ? QVariant() : QVariant(m.reference);
    });
    table_->setColumnExport(3, [](const stock_history::Movement& m) { return QVariant(m.quantityChange); });
    table_->setColumnExport(4, [](const stock_history::Movement& m) { return QVariant(m.stock); });
    table_->setTitle(s.productStockHistory_title());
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
    // The date column as wide as the widest date or time of the answer: the
    // same for every search, so a keystroke lays no column out again.
    {
        const QFontMetrics metrics(table_->table()->view()->font());
        int widest = 0;
        for (const stock_history::Movement& m : stock_history::movements(*answer_, l10n::localeAt(this)))
            widest = std::max({widest, metrics.horizontalAdvance(m.date), metrics.horizontalAdvance(m.time)});
        table_->setColumnWidth(0, std::max(80, widest + 2 * 8 + 4));
    }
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
    table_->setRows(std::vector<stock_history::Movement>(shown.begin(), shown.end()));
}

#include "moc_product_stock_history_screen_desktop.cpp"
