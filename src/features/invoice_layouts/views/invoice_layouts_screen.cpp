/*
 * Draws a two-tab settings page, invoice schemes and invoice layouts, and runs the dialogs and
 * server calls that change them. Each tab is a stack of three pages (progress ring, error, table),
 * and the state of the tab's provider picks the page. A change runs as a coroutine started on
 * calls_: a dialog or question comes first, then, for schemes, a request through sendSchemeAction,
 * and refresh() reloads the lists afterwards. Layouts are saved inside their own form, so here
 * only the reload follows. The online_ flag gates adding, editing and deleting, and a QPointer to
 * the screen is tested after an await before its members are used again.
 */
#include "features/invoice_layouts/views/invoice_layouts_screen.h"

#include "core/connectivity/connectivity_service.h"
#include "core/l10n/retranslate.h"
#include "core/list_table/local_list_table.h"
#include "core/logging/logger.h"
#include "core/widgets/confirm_dialog.h"
#include "core/widgets/dialog_run.h"
#include "core/widgets/error_display_widget.h"
#include "core/widgets/info_bar.h"
#include "core/widgets/progress_ring.h"
#include "core/widgets/widget_icons.h"
#include "features/invoice_layouts/providers/invoice_layout_providers.h"
#include "features/invoice_layouts/views/invoice_layout_form_screen.h"
#include "features/invoice_layouts/views/invoice_scheme_dialog.h"
#include "generated/l10n/s.h"

#include <QDate>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyle>
#include <QVBoxLayout>

namespace {

constexpr char16_t kAddGlyph = 0xe145;

// Asked each time a prefix cell's text is worked out, so the year follows the clock and not the
// moment the screen was built.
int currentYear() { return QDate::currentDate().year(); }

// The two equal stretches share the spare height, which keeps the child in the middle. Adding the
// child to the layout also moves it under the new box, whatever parent it was created with.
QWidget* centred(QWidget* child, QWidget* parent)
{
    auto* box = new QWidget(parent);
    auto* layout = new QVBoxLayout(box);
    layout->addStretch(1);
    layout->addWidget(child, 0, Qt::AlignHCenter);
    layout->addStretch(1);
    return box;
}

// The form sends the layout itself, so the caller learns only whether it closed with Accepted. An
// empty layout opens the form for a new one.
QCoro::Task<bool> openLayoutFormDialog(QWidget* place, std::optional<InvoiceLayout> layout, ProviderContainer* container)
{
    auto* dialog = new InvoiceLayoutFormScreen(*container, std::move(layout), place);
    dialog->setModal(true);
    const DialogRun<InvoiceLayoutFormScreen> run = co_await runDialog(dialog);
    co_return run.accepted();
}

// Unlike the layout form, this dialog only collects fields: the caller gets them as JSON and sends
// them. An empty result means there was no answer, and nothing is to be sent.
QCoro::Task<std::optional<QJsonObject>> openSchemeDialogWindow(QWidget* place, std::optional<QJsonObject> scheme)
{
    auto* dialog = new InvoiceSchemeDialog(std::move(scheme), place);
    const DialogRun<InvoiceSchemeDialog> run = co_await runDialog(dialog);
    if (InvoiceSchemeDialog* answered = run.answered())
        co_return answered->schemeResult();
    co_return std::nullopt;
}

// The texts are taken by value so that they live in the coroutine's frame for as long as the
// question is open.
QCoro::Task<bool> confirmDelete(QWidget* place, QString title, QString content)
{
    const S& s = S::of(place);
    co_return co_await showConfirmDialog(place, title, content, s.common_delete(), true, s.common_cancel());
}

} // namespace

// Builds the widgets first, then subscribes to the providers, then draws once. That order matters
// because the listeners call render() and renderTab(), which use the buttons, tables and panels
// without checking them. The three dialog functions are kept in members, and the edit and delete
// flows call them through those members, so another function can take their place.
InvoiceLayoutsScreen::InvoiceLayoutsScreen(ProviderContainer& container, QWidget* parent) : QWidget(parent), container_(container)
{
    setProperty("page", true);
    ProviderContainer* c = &container_;
    openLayoutForm_ = [c](QWidget* place, std::optional<InvoiceLayout> layout) {
        return openLayoutFormDialog(place, std::move(layout), c);
    };
    openSchemeDialog_ = &openSchemeDialogWindow;
    confirm_ = &confirmDelete;

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(24, 20, 24, 20);
    outer->setSpacing(14);
    auto* header = new QHBoxLayout();
    // The tables' headers are read once, in the language the screen opens in.
    const S& s = S::of(this);
    auto* title = new QLabel(s.invoiceSettings(), this);
    title_ = title;
    title->setProperty("role", "title");
    header->addWidget(title);
    header->addStretch(1);
    add_ = new QPushButton(WidgetIcons::glyph(kAddGlyph), QString(), this);
    add_->setObjectName(QStringLiteral("addCommand"));
    refresh_ = new QPushButton(WidgetIcons::glyph(glyphs::kRefresh), QString(), this);
    refresh_->setObjectName(QStringLiteral("refreshCommand"));
    header->addWidget(add_);
    header->addWidget(refresh_);
    outer->addLayout(header);

    auto* tabRow = new QHBoxLayout();
    tabRow->setSpacing(8);
    schemesTab_ = new QPushButton(this);
    layoutsTab_ = new QPushButton(this);
    tabRow->addWidget(schemesTab_);
    tabRow->addWidget(layoutsTab_);
    tabRow->addStretch(1);
    outer->addLayout(tabRow);

    tabs_ = new QStackedWidget(this);
    // The tables keep their callbacks, so these hold a guarded pointer instead of a bare this and
    // test it before touching the screen.
    QPointer<InvoiceLayoutsScreen> self(this);
    // The texts of the tables' cells can be asked for while the screen is
    // destroyed (as a QWidget only by then): they need its language alone.
    QPointer<QWidget> place(this);
    // Inside the cell functions s is the scheme's JSON and hides the outer s, which holds the
    // translated texts. That is why the name column fetches its text through S::of(place).
    std::vector<LocalColumn<QJsonObject>> schemeColumns{
        {s.invoices_schemes_column_name(), 200,
         [place](const QJsonObject& s) {
             // The default scheme's name is wrapped in the translated "default" text; once the
             // screen is gone the plain name is returned.
             const QString name = invoice_scheme::cellText(s, "name");
             return invoice_scheme::isDefault(s) && place ? S::of(place).invoices_layouts_defaultName(name) : name;
         }},
        {s.invoices_schemes_column_prefix(), 120, [](const QJsonObject& s) { return invoice_scheme::prefixCell(s, currentYear()); }},
        {s.invoices_schemes_column_numberType(), 120,
         [](const QJsonObject& s) {
             // A scheme with no number_type, or with null there, reads as "sequential". Any other
             // value goes through cellText: {"number_type": "random"} takes that path, {} does
             // not.
             const QJsonValue type = s.value(QStringLiteral("number_type"));
             return type.isUndefined() || type.isNull() ? QStringLiteral("sequential") : invoice_scheme::cellText(s, "number_type");
         }},
        {s.invoices_schemes_column_startFrom(), 110, [](const QJsonObject& s) { return invoice_scheme::cellText(s, "start_number"); }, true},
        {s.invoices_schemes_column_invoiceCount(), 120, [](const QJsonObject& s) { return invoice_scheme::cellText(s, "invoice_count"); }, true},
        {s.invoices_schemes_column_totalDigits(), 130, [](const QJsonObject& s) { return invoice_scheme::cellText(s, "total_digits"); }, true},
        {s.invoices_schemes_column_nextInvoiceNo(), 170, [](const QJsonObject& s) { return invoice_scheme::cellText(s, "next_invoice_no"); }},
    };
    schemesTable_ = new LocalListTable<QJsonObject>(
        s.invoices_schemes_tab(), std::move(schemeColumns), nullptr,
        [self](const QJsonObject& scheme, QWidget* parent) -> QWidget* {
            return self ? self->schemeActions(scheme, parent) : new QWidget(parent);
        },
        300);
    // A double tap is a second way into editing, so it needs its own check of online_; the buttons
    // in the action cell do not cover it.
    schemesTable_->setOnRowDoubleTap([self](const QJsonObject& scheme) {
        if (self && self->online_)
            self->calls_.start(self->editScheme(scheme));
    });

    std::vector<LocalColumn<InvoiceLayout>> layoutColumns{
        {s.invoices_layouts_column_name(), 260,
         [place](const InvoiceLayout& l) { return l.isDefault && place ? S::of(place).invoices_layouts_defaultName(l.name) : l.name; }},
        {s.invoices_layouts_column_design(), 180, [](const InvoiceLayout& l) { return l.design; }},
        {s.invoices_layouts_column_heading(), 220, [](const InvoiceLayout& l) { return l.invoiceHeading.value_or(QString()); }},
    };
    // Layout rows get an edit action only: the delete callback is passed empty. Offline, the cell
    // is an empty widget.
    layoutsTable_ = new LocalListTable<InvoiceLayout>(
        s.invoices_layouts_tab(), std::move(layoutColumns), nullptr,
        [self](const InvoiceLayout& layout, QWidget* parent) -> QWidget* {
            if (!self || !self->online_)
                return new QWidget(parent);
            return editDeleteActions(
                [self, layout] {
                    // Checked again at the click, because the connection may have dropped since
                    // the cell was built. The layout is captured by copy, so the action does not
                    // depend on the row still being there.
                    if (self && self->online_)
                        self->calls_.start(self->editLayout(layout));
                },
                {}, parent);
        },
        190);
    layoutsTable_->setOnRowDoubleTap([self](const InvoiceLayout& layout) {
        if (self && self->online_)
            self->calls_.start(self->editLayout(layout));
    });

    // The position here is the tab number used throughout: 0 is schemes, 1 is layouts, in panels_,
    // errorHolders_, tabs_ and tab_ alike.
    QWidget* tables[2] = {schemesTable_, layoutsTable_};
    for (int t = 0; t < 2; ++t) {
        panels_[t] = new QStackedWidget(tabs_);
        // The order of the three addWidget calls fixes the page numbers: 0 ring, 1 error, 2 table.
        // renderTab() returns to the ring by index and tabState() names pages by index, so a page
        // inserted before these would break both.
        panels_[t]->addWidget(centred(new ProgressRing(panels_[t], 32), panels_[t]));
        errorHolders_[t] = new QWidget(panels_[t]);
        // The layout installs itself on the holder, and renderTab() later fetches it with layout()
        // and relies on it not being null.
        new QVBoxLayout(errorHolders_[t]);
        panels_[t]->addWidget(errorHolders_[t]);
        tables[t]->setParent(panels_[t]);
        panels_[t]->addWidget(tables[t]);
        tabs_->addWidget(panels_[t]);
    }
    outer->addWidget(tabs_, 1);

    connect(schemesTab_, &QPushButton::clicked, this, [this] { selectTab(0); });
    connect(layoutsTab_, &QPushButton::clicked, this, [this] { selectTab(1); });
    // A click handler cannot await, so the coroutine is handed to calls_ to run.
    connect(add_, &QPushButton::clicked, this, [this] { calls_.start(addNew()); });
    connect(refresh_, &QPushButton::clicked, this, [this] { refresh(); });

    // Read before the first render(), which uses it to show or hide the add button and to fill the
    // action cells.
    online_ = container_.read(isConnectedProvider).value();
    container_.listen<IsConnectedNotifier>(isConnectedProvider, this, [this](IsConnectedNotifier& n) {
        // Notifications that leave the value unchanged are dropped, so the rows are not set again
        // for nothing.
        if (online_ == n.value())
            return;
        online_ = n.value();
        render();
    });
    container_.listen<InvoiceSchemesNotifier>(invoiceSchemesProvider, this, [this](InvoiceSchemesNotifier&) { renderTab(0); });
    container_.listen<InvoiceLayoutsNotifier>(invoiceLayoutsProvider, this, [this](InvoiceLayoutsNotifier&) { renderTab(1); });
    l10n::onLanguageChange(this, [this] { retranslate(); });
    retranslate();
    render();
}

InvoiceLayoutsScreen::~InvoiceLayoutsScreen() = default;

// The add button's text depends on the current tab, which is why render() calls this as well as
// the language listener. The tables' column headers are not touched here.
void InvoiceLayoutsScreen::retranslate()
{
    const S& s = S::of(this);
    add_->setText(tab_ == 0 ? s.invoices_schemes_add() : s.invoices_layouts_addLayoutButton());
    refresh_->setText(s.common_refresh());
    title_->setText(s.invoiceSettings());
    schemesTab_->setText(s.invoices_schemes_tab());
    layoutsTab_->setText(s.invoices_layouts_tab());
    schemesTable_->table()->setEmptyText(s.invoices_layouts_emptyTable());
    layoutsTable_->table()->setEmptyText(s.invoices_layouts_emptyTable());
}

void InvoiceLayoutsScreen::selectTab(int tab)
{
    // Numbers other than 0 and 1 are ignored, which keeps tab_ valid as an index into the panels.
    // Choosing the current tab again does nothing.
    if (tab == tab_ || tab < 0 || tab > 1)
        return;
    tab_ = tab;
    render();
}

// Redraws everything that depends on tab_ or online_. Both tabs are rendered, not just the visible
// one, because the action cells of both depend on the connection.
void InvoiceLayoutsScreen::render()
{
    add_->setVisible(online_);
    retranslate();
    for (int t = 0; t < 2; ++t) {
        QPushButton* button = t == 0 ? schemesTab_ : layoutsTab_;
        const bool selected = t == tab_;
        button->setProperty("accent", selected);
        button->setProperty("selectedTab", selected);
        // Qt does not restyle a widget when a dynamic property used by a style sheet changes.
        // Unpolishing and polishing makes it evaluate the rules again; without this the old tab
        // would keep its selected look.
        button->style()->unpolish(button);
        button->style()->polish(button);
    }
    tabs_->setCurrentIndex(tab_);
    renderTab(0);
    renderTab(1);
}

void InvoiceLayoutsScreen::renderTab(int tab)
{
    // Generic because the two providers hold different row types and the tables differ in type
    // too; each call below creates its own version.
    const auto show = [&](const auto& state, auto* table) {
        using Rows = std::remove_cvref_t<decltype(state.value())>;
        // The value is tested before the error, so a state that has both shows its rows and not
        // the error page.
        if (state.hasValue()) {
            const Rows& rows = state.value();
            table->setRows({rows.begin(), rows.end()});
            panels_[tab]->setCurrentWidget(table);
            return;
        }
        if (state.hasError()) {
            QLayout* layout = errorHolders_[tab]->layout();
            // takeAt() hands over the item, and deleting a layout item does not delete its widget,
            // so both are deleted, the widget first while the item can still name it. This leaves
            // one error panel at a time instead of a growing pile.
            while (QLayoutItem* item = layout->takeAt(0)) {
                delete item->widget();
                delete item;
            }
            // The panel's callback runs refresh(), which loads both lists again and not only the
            // one that failed.
            layout->addWidget(new ErrorDisplayWidget(state.error(), [this] { refresh(); }, std::nullopt, errorHolders_[tab]));
            panels_[tab]->setCurrentWidget(errorHolders_[tab]);
            return;
        }
        // Neither a value nor an error means the first load is still running, so the ring is
        // shown.
        panels_[tab]->setCurrentIndex(0);
    };
    if (tab == 0)
        show(container_.read(invoiceSchemesProvider).state(), schemesTable_);
    else
        show(container_.read(invoiceLayoutsProvider).state(), layoutsTable_);
}

// Maps the page index set up in the constructor to a word; anything other than 0 or 1 is the
// table.
QString InvoiceLayoutsScreen::tabState(int tab) const
{
    switch (panels_[tab]->currentIndex()) {
    case 0: return QStringLiteral("loading");
    case 1: return QStringLiteral("error");
    default: return QStringLiteral("table");
    }
}

// Empty when no error panel has been created. The holder is cleared only when another error is
// drawn, so tabState() is what tells whether the error page is on show.
QString InvoiceLayoutsScreen::tabErrorText(int tab) const
{
    const auto* panel = errorHolders_[tab]->findChild<ErrorDisplayWidget*>();
    return panel ? panel->messageText() : QString();
}

// Builds the action cell of one scheme. Offline it is empty; the default scheme gets only the edit
// action, while others also get "set default" and delete.
QWidget* InvoiceLayoutsScreen::schemeActions(const QJsonObject& scheme, QWidget* parent)
{
    auto* cell = new QWidget(parent);
    if (!online_)
        return cell;
    auto* row = new QHBoxLayout(cell);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    QPointer<InvoiceLayoutsScreen> self(this);
    const bool isDefault = invoice_scheme::isDefault(scheme);
    if (!isDefault) {
        auto* makeDefault = new QPushButton(S::of(this).invoices_schemes_setDefault(), cell);
        makeDefault->setObjectName(QStringLiteral("setDefaultAction"));
        makeDefault->setFlat(true);
        // The cell is the context object, so the connection ends with it. The scheme is copied
        // into the lambda and online_ is checked at the click, not when the button was made.
        connect(makeDefault, &QPushButton::clicked, cell, [self, scheme] {
            if (self && self->online_)
                self->calls_.start(self->setDefaultScheme(scheme));
        });
        row->addWidget(makeDefault);
    }
    // Stays empty for the default scheme, so that no delete callback reaches editDeleteActions.
    std::function<void()> onDelete;
    if (!isDefault)
        onDelete = [self, scheme] {
            if (self && self->online_)
                self->calls_.start(self->deleteScheme(scheme));
        };
    row->addWidget(editDeleteActions(
        [self, scheme] {
            if (self && self->online_)
                self->calls_.start(self->editScheme(scheme));
        },
        onDelete, cell));
    row->addStretch(1);
    return cell;
}

void InvoiceLayoutsScreen::refresh()
{
    // The lists load again in place, so the rows on show stay until the new ones arrive.
    calls_.start(container_.read(invoiceSchemesProvider).reload());
    calls_.start(container_.read(invoiceLayoutsProvider).reload());
    // This screen draws no design options, so they are invalidated and not reloaded here.
    container_.invalidate(invoiceDesignOptionsProvider);
}

// Keeps the same text in lastNotice_ as one line: title "Not saved" with message "Timeout" gives
// "Not saved: Timeout", and an empty message leaves the title alone. The bar pointer is tested
// because showInfoBar may return null.
void InvoiceLayoutsScreen::notify(const QString& title, const QString& message, bool success)
{
    lastNotice_ = message.isEmpty() ? title : title + QStringLiteral(": ") + message;
    if (InfoBar* bar = showInfoBar(this, title, message, success ? InfoBarSeverity::success : InfoBarSeverity::error))
        bar->setDurationMs(6000);
}

// The tab on show at the moment of the call decides what is added. An empty optional tells the
// edit functions to create instead of update.
QCoro::Task<void> InvoiceLayoutsScreen::addNew()
{
    if (!online_)
        co_return;
    if (tab_ == 0)
        co_await editScheme(std::nullopt);
    else
        co_await editLayout(std::nullopt);
}

QCoro::Task<void> InvoiceLayoutsScreen::editLayout(std::optional<InvoiceLayout> layout)
{
    // The screen can be destroyed while the dialog is open, so this guard, kept in the coroutine's
    // frame, is tested before refresh() is called.
    QPointer<InvoiceLayoutsScreen> self(this);
    const bool saved = co_await openLayoutForm_(this, std::move(layout));
    if (self && saved)
        refresh();
}

// Takes the scheme by value: the coroutine outlives the click that started it, and the copy stays
// in its frame across the awaits.
QCoro::Task<void> InvoiceLayoutsScreen::editScheme(std::optional<QJsonObject> scheme)
{
    QPointer<InvoiceLayoutsScreen> self(this);
    // Passed as a copy and not moved, because scheme is read again below to choose between update
    // and create and to supply the id.
    const std::optional<QJsonObject> result = co_await openSchemeDialog_(this, scheme);
    if (!self || !result)
        co_return;
    QJsonObject body{{QStringLiteral("action"), scheme ? QStringLiteral("update") : QStringLiteral("create")}};
    if (scheme)
        body.insert(QStringLiteral("id"), scheme->value(QStringLiteral("id")));
    // insert() replaces an existing key, so a field from the dialog wins over one set above.
    // Editing scheme 7 with the result {"name": "A"} sends {"action": "update", "id": 7, "name":
    // "A"}; for a new scheme there is no id.
    for (auto it = result->begin(); it != result->end(); ++it)
        body.insert(it.key(), it.value());
    co_await sendSchemeAction(body);
}

// Sends only the action and the id, with no question first.
QCoro::Task<void> InvoiceLayoutsScreen::setDefaultScheme(QJsonObject scheme)
{
    const QJsonObject body{{QStringLiteral("action"), QStringLiteral("set_default")},
                           {QStringLiteral("id"), scheme.value(QStringLiteral("id"))}};
    co_await sendSchemeAction(body);
}

QCoro::Task<void> InvoiceLayoutsScreen::deleteScheme(QJsonObject scheme)
{
    QPointer<InvoiceLayoutsScreen> self(this);
    const S& s = S::of(this);
    const QString content = s.invoices_schemes_deleteContent(invoice_scheme::cellText(scheme, "name"));
    // Nothing is sent until the user confirms, and the screen may have gone while the question was
    // open, so both are tested before going on.
    const bool confirmed = co_await confirm_(this, s.invoices_schemes_deleteTitle(), content);
    if (!self || !confirmed)
        co_return;
    const QJsonObject body{{QStringLiteral("action"), QStringLiteral("delete")},
                           {QStringLiteral("id"), scheme.value(QStringLiteral("id"))}};
    co_await sendSchemeAction(body);
}

// The shared end of every scheme change: sends the body, reports the outcome in an info bar and
// reloads the lists where needed. The editing, default and delete flows differ only in the body
// they pass.
QCoro::Task<void> InvoiceLayoutsScreen::sendSchemeAction(QJsonObject body)
{
    QPointer<InvoiceLayoutsScreen> self(this);
    InvoiceLayoutRepository& repository = container_.read(invoiceLayoutRepositoryProvider);
    // Stays empty when the call throws, which keeps a failed call apart from an answer that
    // happens to be JSON null.
    std::optional<QJsonValue> answer;
    QString failure;
    try {
        answer = co_await repository.schemeAction(body);
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
        // Logged before the check of self, so a failure is recorded even if the screen was closed
        // while the request ran.
        logger().error(QStringLiteral("[InvoiceLayoutsScreen] Invoice scheme action failed: ") + failure);
    }
    if (!self)
        co_return;
    // With no answer at all the notice carries the exception's text, and the lists are not
    // reloaded.
    if (!answer) {
        notify(S::of(this).invoices_schemes_notSaved(), failure, false);
        co_return;
    }
    // saved chooses the title and the colour of the notice, while refused alone decides about the
    // reload. An outcome that is neither therefore shows "not saved" and still reloads.
    const invoice_scheme::ActionOutcome outcome = invoice_scheme::actionOutcome(*answer, S::of(this));
    notify(outcome.saved ? S::of(this).invoices_schemes_done() : S::of(this).invoices_schemes_notSaved(), outcome.message,
           outcome.saved);
    // An answer that confirms nothing may still hide a change: the lists show what the server holds.
    if (!outcome.refused)
        refresh();
}

#include "moc_invoice_layouts_screen.cpp"
