/*
 * Shows a paginated sales list as a stack of three pages: a centred message, a progress ring and a
 * scrolling column of row buttons. The constructor builds the widgets, subscribes render() to the
 * list and the business details providers, and leaves the first fetch to the event loop. render()
 * takes no data from its callers: it reads both provider states afresh, picks the page and brings
 * the rows in line with the items. Scrolling near the end starts the next fetch, and the resulting
 * state change leads back to render().
 */
#include "features/sells_workflow/views/draft_list_screen_desktop.h"

#include "core/l10n/interface_locale.h"

#include "core/navigation/app_navigator.h"
#include "core/theme/glyphs.h"
#include "core/widgets/elided_label.h"
#include "core/widgets/progress_ring.h"
#include "features/business_details/providers/business_details_provider.h"
#include "features/sells_workflow/providers/paginated_sells_providers.h"
#include "features/sells_workflow/providers/sales_workflow_providers.h"
#include "generated/l10n/s.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Takes a widget out of the screen at once but frees it later. Dropping the parent also removes it
// from its layout, so the layout's count() is right for the next insert, while deleteLater() lets
// an event handler still running on the widget finish first.
void discard(QWidget* w)
{
    w->hide();
    w->setParent(nullptr);
    w->deleteLater();
}

} // namespace

// An empty contact name counts as a missing one. An item with neither a name nor a date gives
// "Walk-in - -".
QString DraftListScreenDesktop::subtitleOf(const SalesListItem& item)
{
    const QString customer = item.contactName && !item.contactName->isEmpty() ? *item.contactName : QStringLiteral("Walk-in");
    // The short numeric date of the default locale.
    const QString date = item.transactionDate ? l10n::interfaceLocale(QLocale()).toString(item.transactionDate->date(), QLocale::ShortFormat)
                                              : QStringLiteral("-");
    return customer + QStringLiteral(" - ") + date;
}

DraftListScreenDesktop::DraftListScreenDesktop(ProviderContainer& container, DraftListType type, QWidget* parent)
    : QWidget(parent), container_(container), type_(type)
{
    const S& s = S::of(this);
    setObjectName(QStringLiteral("draftListScreen"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 12, 24, 12);
    column->setSpacing(12);
    auto* header = new QHBoxLayout();
    title_ = new QLabel(type == DraftListType::drafts ? s.drafts_title() : s.quotations_title(), this);
    title_->setProperty("role", "title");
    header->addWidget(title_);
    header->addStretch(1);
    cancel_ = new QPushButton(glyphs::iconByName(QStringLiteral("close"), palette().color(QPalette::ButtonText), 16), s.common_cancel(), this);
    cancel_->setObjectName(QStringLiteral("draftListCancel"));
    header->addWidget(cancel_);
    column->addLayout(header);

    pages_ = new QStackedWidget(this);
    message_ = new QLabel(pages_);
    message_->setAlignment(Qt::AlignCenter);
    message_->setWordWrap(true);
    pages_->addWidget(message_);
    ring_ = new QWidget(pages_);
    auto* ringColumn = new QVBoxLayout(ring_);
    ringColumn->addWidget(new ProgressRing(ring_, 32), 0, Qt::AlignCenter);
    pages_->addWidget(ring_);
    scroll_ = new QScrollArea(pages_);
    scroll_->setObjectName(QStringLiteral("draftList"));
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    rowsHost_ = new QWidget(scroll_);
    rowsLayout_ = new QVBoxLayout(rowsHost_);
    rowsLayout_->setContentsMargins(0, 0, 0, 0);
    rowsLayout_->setSpacing(4);
    // This stretch stays the last layout item and pushes a short list to the top. render() relies
    // on it when it inserts at count() - 1.
    rowsLayout_->addStretch(1);
    scroll_->setWidget(rowsHost_);
    pages_->addWidget(scroll_);
    column->addWidget(pages_, 1);

    connect(cancel_, &QPushButton::clicked, this, [this] {
        AppNavigator& navigator = container_.read(appNavigatorProvider);
        // Pops only if this screen is the navigator's current page and another lies beneath it.
        // Otherwise, for instance when the widget is shown outside the navigator, it is closed as
        // a plain widget.
        if (navigator.current() == this && navigator.depth() > 1)
            navigator.pop();
        else
            close();
    });
    connect(scroll_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        QScrollBar* bar = scroll_->verticalScrollBar();
        // The next page is asked for in the last tenth of the range: with a maximum of 1000, from
        // value 900 on. A maximum of 0 means there is nothing to scroll, and without the first
        // test the value 0 would pass the second.
        if (bar->maximum() > 0 && value >= 0.9 * bar->maximum())
            calls_.start(notifier().fetchMore());
    });

    container_.keepAlive(draftsFilterProvider, this);
    // The listeners are set up after the widgets because render() uses the pages, the message
    // label and the rows layout. Both ignore the notifier they are handed, since render() needs
    // the two states together.
    container_.listen<PaginatedDraftsNotifier>(paginatedDraftsProvider(type_), this, [this](PaginatedDraftsNotifier&) { render(); }, true);
    container_.listen<BusinessDetailsNotifier>(businessDetailsProvider, this, [this](BusinessDetailsNotifier&) { render(); }, true);
    // Runs once control is back in the event loop, after the constructor has finished. With this
    // as context the call is dropped if the screen is destroyed before then.
    QTimer::singleShot(0, this, [this] {
        const DraftFilter filter = container_.read(draftsFilterProvider).state();
        calls_.start(notifier().fetchInitial(filter));
    });
}

DraftListScreenDesktop::~DraftListScreenDesktop() = default;

// Looked up by type_ on each call, so drafts and quotations work on the notifier of their own list
// and no reference is stored here.
PaginatedDraftsNotifier& DraftListScreenDesktop::notifier() const { return container_.read(paginatedDraftsProvider(type_)); }

QString DraftListScreenDesktop::messageText() const
{
    return pages_->currentWidget() == message_ ? message_->text() : QString();
}

void DraftListScreenDesktop::render()
{
    const S& s = S::of(this);
    const auto& business = container_.read(businessDetailsProvider).state();
    const PaginatedDraftsState& state = notifier().state();
    // Business details come first: without a value the list is not shown, even if its items have
    // arrived. The rows already built are left untouched here and are reused once a value is
    // there.
    if (!business.hasValue()) {
        if (business.hasError()) {
            message_->setText(s.common_errorDetail(business.error()));
            pages_->setCurrentWidget(message_);
        } else {
            pages_->setCurrentWidget(ring_);
        }
    } else if (state.items.isEmpty()) {
        // rows_ must be cleared together with the widgets, or the id comparison below would later
        // read buttons that have been deleted.
        for (QPushButton* b : std::as_const(rows_))
            discard(b);
        rows_.clear();
        if (state.isLoading) {
            pages_->setCurrentWidget(ring_);
        } else {
            // An error takes precedence over the empty text, so a failed first fetch is not shown
            // as an empty list.
            message_->setText(state.error ? s.common_errorDetail(*state.error)
                                          : type_ == DraftListType::drafts ? s.drafts_empty() : s.quotations_empty());
            pages_->setCurrentWidget(message_);
        }
    } else {
        // Later pages are appended; a new first page draws the rows anew.
        bool appended = rows_.size() <= state.items.size();
        // Compares sale ids over the length of rows_. With 25 rows and 50 items whose first 25 ids
        // match, the rows stay and items 25 to 49 are added. A differing id, or fewer items than
        // rows, has all rows rebuilt.
        for (qsizetype i = 0; appended && i < rows_.size(); ++i)
            appended = rows_.at(i)->property("saleId").toLongLong() == state.items.at(i).id;
        if (!appended) {
            for (QPushButton* b : std::as_const(rows_))
                discard(b);
            rows_.clear();
        }
        for (qsizetype i = rows_.size(); i < state.items.size(); ++i) {
            QPushButton* row = rowOf(state.items.at(i));
            // Index count() - 1 is the place just before the stretch. A loading row from the
            // previous render may still stand above the new rows; it is removed next, and a new
            // one goes in below them if a fetch is still running.
            rowsLayout_->insertWidget(rowsLayout_->count() - 1, row);
            rows_.append(row);
        }
        if (moreRow_) {
            discard(moreRow_);
            moreRow_ = nullptr;
        }
        if (state.isLoading) {
            moreRow_ = new QWidget(rowsHost_);
            moreRow_->setObjectName(QStringLiteral("loadingMore"));
            auto* l = new QHBoxLayout(moreRow_);
            l->addWidget(new ProgressRing(moreRow_, 16), 0, Qt::AlignCenter);
            rowsLayout_->insertWidget(rowsLayout_->count() - 1, moreRow_);
        }
        pages_->setCurrentWidget(scroll_);
    }
    // Sent at the end of every render, whichever page was chosen, so a receiver has to look at the
    // current state to learn what is shown.
    Q_EMIT rendered();
}

QPushButton* DraftListScreenDesktop::rowOf(const SalesListItem& item)
{
    auto* row = new QPushButton(rowsHost_);
    row->setObjectName(QStringLiteral("draftRow"));
    // render() reads this id back to tell whether the row still matches the item at its position.
    row->setProperty("saleId", item.id);
    // The style sheet's height wins over setMinimumHeight: the row asks for
    // the room of its two text lines there.
    const int lines = 2 * QFontMetrics(font()).height() + 2 + 16;
    // The sum above is two text lines, the 2 px spacing between them and the 8 px margins above
    // and below. A font height of 17 gives 52, so the minimum of 58 applies; a height of 24 gives
    // 66, and the row grows.
    row->setStyleSheet(QStringLiteral("QPushButton#draftRow { text-align: left; border: 1px solid palette(midlight); border-radius: 4px; "
                                      "background: palette(base); padding: 0; min-height: %1px; } "
                                      "QPushButton#draftRow:hover { background: palette(alternate-base); }")
                           .arg(std::max(58, lines)));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(12, 8, 12, 8);
    auto* text = new QVBoxLayout();
    text->setSpacing(2);
    auto* title = new ElidedLabel(item.invoiceNo && !item.invoiceNo->isEmpty() ? *item.invoiceNo : S::of(nullptr).common_notApplicable(), row);
    title->setObjectName(QStringLiteral("draftInvoice"));
    QFont bold = title->font();
    bold.setWeight(QFont::DemiBold);
    title->setFont(bold);
    text->addWidget(title);
    auto* subtitle = new ElidedLabel(subtitleOf(item), row);
    subtitle->setObjectName(QStringLiteral("draftSubtitle"));
    // Disabling the label gives it the palette's disabled colours, which sets it apart from the
    // bold first line.
    subtitle->setEnabled(false);
    text->addWidget(subtitle);
    layout->addLayout(text, 1);
    auto* total = new QLabel(salesMoneyFormat(container_).format(item.finalTotal), row);
    total->setObjectName(QStringLiteral("draftTotal"));
    total->setFont(bold);
    layout->addWidget(total);
    return row;
}

#include "moc_draft_list_screen_desktop.cpp"
