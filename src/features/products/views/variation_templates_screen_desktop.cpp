/*
 * Shows variation templates as cards with their values and lets the user search, add and delete
 * them. The constructor builds the fixed widgets once, and render() fills in the rest whenever the
 * search text or the provider's state changes. The write coroutines call the repository and do not
 * redraw the cards themselves; new data reaches the page through the provider. Boxes for typing
 * new values are kept by template id and moved from card to card, while the cards and their
 * buttons are rebuilt. written() follows a finished write, failed or not, as long as the page
 * still exists.
 */
#include "features/products/views/variation_templates_screen_desktop.h"

#include "core/navigation/app_navigator.h"
#include "core/widgets/app_utils.h"
#include "core/widgets/confirm_dialog.h"
#include "core/widgets/flow_layout.h"
#include "core/widgets/widget_icons.h"
#include "features/products/providers/variation_template_provider.h"
#include "features/products/views/product_screen_marks.h"
#include "features/products/views/product_page_parts.h"
#include "generated/l10n/s.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

using namespace product_page;

namespace {

using product_marks::kRed;
using product_marks::kGrey;

constexpr char16_t kTemplatesGlyph = 0xe8ef; // view_list

// Indexes into pages_, so the order must equal the order of the addWidget calls in the constructor
// and of the names in stateName(). For example, kTemplatesEmpty is 2: the third page added and the
// third name, "empty".
enum TemplatesPage { kTemplatesLoading, kTemplatesError, kTemplatesEmpty, kTemplatesNoResults, kTemplatesList };

// Reads the bytes of what() as UTF-8, so text outside ASCII survives into the message shown.
QString templatesFailureOf(const std::exception& e) { return QString::fromUtf8(e.what()); }

} // namespace

// Creates every widget that render() touches before calling it at the end; moving that call or the
// listener up would let render() use null pointers.
VariationTemplatesScreenDesktop::VariationTemplatesScreenDesktop(ProviderContainer& container, QWidget* parent)
    : QWidget(parent), container_(container)
{
    setObjectName(QStringLiteral("VariationTemplatesScreen"));
    const S& s = S::of(this);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(24, 16, 24, 16);
    root->setSpacing(12);
    QLabel* title = nullptr;
    QLabel* subtitle = nullptr;
    // pageHeader fills title, subtitle and back_ through its arguments, so none of them can be
    // used before this call.
    QHBoxLayout* header = pageHeader(this, kTemplatesGlyph, title, subtitle, back_);
    title->setText(s.variationTemplates_title());
    subtitle->hide();
    connect(back_, &QPushButton::clicked, this, [this] { Q_EMIT closed(); });
    root->addLayout(header);

    stats_ = new QWidget(this);
    auto* statsRow = new QHBoxLayout(stats_);
    statsRow->setContentsMargins(0, 0, 0, 0);
    QVBoxLayout* totalBody = nullptr;
    QFrame* total = titledCard(stats_, s.variationTemplates_totalTemplates(), totalBody);
    templates_ = new QLabel(total);
    templates_->setProperty("role", "title");
    totalBody->addWidget(templates_);
    QVBoxLayout* valuesBody = nullptr;
    QFrame* valuesCard = titledCard(stats_, s.variationTemplates_totalValues(), valuesBody);
    values_ = new QLabel(valuesCard);
    values_->setProperty("role", "title");
    valuesBody->addWidget(values_);
    statsRow->addWidget(total);
    statsRow->addWidget(valuesCard);
    root->addWidget(stats_);

    search_ = new QLineEdit(this);
    search_->setObjectName(QStringLiteral("templateSearch"));
    search_->setPlaceholderText(s.variationTemplates_searchPlaceholder());
    search_->addAction(WidgetIcons::glyph(glyphs::kSearch), QLineEdit::LeadingPosition);
    search_->setClearButtonEnabled(true);
    root->addWidget(search_);
    // Filtering works on the state the provider already holds, so typing only redraws.
    connect(search_, &QLineEdit::textChanged, this, [this] { render(); });

    QVBoxLayout* addBody = nullptr;
    QFrame* addCard = titledCard(this, s.variationTemplates_addNewTemplate(), addBody);
    auto* addRow = new QHBoxLayout;
    name_ = new QLineEdit(addCard);
    name_->setPlaceholderText(s.variationTemplates_templateNamePlaceholder());
    add_ = new QPushButton(s.common_add(), addCard);
    add_->setProperty("accent", true);
    // In a QDialog an auto-default button can react to Enter, which the returnPressed connection
    // below already handles.
    add_->setAutoDefault(false);
    addRow->addWidget(name_, 1);
    addRow->addWidget(add_);
    addBody->addLayout(addRow);
    root->addWidget(addCard);
    connect(add_, &QPushButton::clicked, this, [this] { calls_.start(addTemplate()); });
    connect(name_, &QLineEdit::returnPressed, this, [this] { calls_.start(addTemplate()); });

    // The pages are added in the order of TemplatesPage: loading, error, empty, no results, list.
    pages_ = new QStackedWidget(this);
    auto* loading = new QLabel(s.productScreens_loadingData(), pages_);
    loading->setAlignment(Qt::AlignCenter);
    pages_->addWidget(loading);
    auto* errorView = new QWidget(pages_);
    auto* ev = new QVBoxLayout(errorView);
    ev->addStretch();
    auto* errorTitle = new QLabel(s.common_anErrorOccurred(), errorView);
    errorTitle->setAlignment(Qt::AlignCenter);
    errorTitle->setStyleSheet(QStringLiteral("color: #d13438; font-weight: bold;"));
    ev->addWidget(errorTitle);
    errorText_ = new QLabel(errorView);
    errorText_->setAlignment(Qt::AlignCenter);
    errorText_->setWordWrap(true);
    ev->addWidget(errorText_);
    ev->addStretch();
    pages_->addWidget(errorView);
    pages_->addWidget(messageView(pages_, kTemplatesGlyph, kGrey, s.variationTemplates_noTemplatesFound(),
                                  s.variationTemplates_startByCreating()));
    pages_->addWidget(messageView(pages_, glyphs::kSearch, kGrey, s.variationTemplates_noResultsFound(),
                                  s.variationTemplates_tryDifferentKeywords()));
    auto* scroll = new QScrollArea(pages_);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    listArea_ = new QWidget(scroll);
    list_ = new QVBoxLayout(listArea_);
    list_->setAlignment(Qt::AlignTop);
    list_->setSpacing(12);
    scroll->setWidget(listArea_);
    pages_->addWidget(scroll);
    root->addWidget(pages_, 1);

    container_.listen<VariationTemplatesNotifier>(variationTemplatesProvider, this,
                                                  [this](VariationTemplatesNotifier&) { render(); });
    // Draws the state at hand, so the page does not wait for the first change to leave the stack's
    // initial page.
    render();
}

// Relies on pages_ having a current page, which holds once the constructor has added them; an
// index of -1 would read outside the array.
QString VariationTemplatesScreenDesktop::stateName() const
{
    static const char* const names[] = {"loading", "error", "empty", "noResults", "list"};
    return QLatin1String(names[pages_->currentIndex()]);
}

// Keeps a template when its display name or at least one value contains the search text, ignoring
// case, and keeps the given order. A kept template retains all its values: with "re", a template
// "Color" holding "Red" and "Blue" passes through "red", and its card still shows both. An empty
// search returns the whole list.
QList<TemplateWithValues> VariationTemplatesScreenDesktop::filterTemplates(const QList<TemplateWithValues>& all,
                                                                           const QString& search)
{
    if (search.isEmpty())
        return all;
    const QString needle = search.toLower();
    QList<TemplateWithValues> out;
    for (const TemplateWithValues& t : all) {
        bool pass = t.templateRow.displayName.toLower().contains(needle);
        for (const VariationTemplateValue& v : t.values)
            pass = pass || v.value.toLower().contains(needle);
        if (pass)
            out.append(t);
    }
    return out;
}

// Picks the page from the provider's state and rebuilds the cards. Without a value it shows the
// error or loading page and returns early, leaving the old cards in place behind it. With a value,
// the cards are rebuilt even if the state also has an error; the error then only hides the totals.
void VariationTemplatesScreenDesktop::render()
{
    const auto& state = container_.read(variationTemplatesProvider).state();
    const QList<TemplateWithValues>* all = state.valueOrNull();
    stats_->setVisible(all != nullptr && !state.hasError());
    if (!all) {
        if (state.hasError()) {
            errorText_->setText(state.error());
            pages_->setCurrentIndex(kTemplatesError);
        } else {
            pages_->setCurrentIndex(kTemplatesLoading);
        }
        return;
    }
    // The totals count every template, not just those the search keeps: two templates with 3 and 2
    // values give 2 and 5, even while one card is shown.
    int valueCount = 0;
    for (const TemplateWithValues& t : *all)
        valueCount += int(t.values.size());
    templates_->setText(QString::number(all->size()));
    values_->setText(QString::number(valueCount));

    // The value boxes outlive the cards, so typed values survive a redraw.
    for (auto& box : valueBoxes_)
        if (box) {
            // Each box is a child of its card and would be deleted with it below, so it first
            // moves to the screen. Boxes of templates that the search leaves out stay there,
            // hidden, until their card returns. The check skips boxes that no longer exist.
            box->hide();
            box->setParent(this);
        }
    // takeAt hands the item over to the caller, and deleting a layout item does not delete its
    // widget, so both are deleted here. The buttons go with their card.
    while (QLayoutItem* item = list_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // Cleared before the early returns below, so in the empty and no-results states the button
    // lookups return null and shown_ is empty.
    addValueButtons_.clear();
    deleteButtons_.clear();
    removeValueButtons_.clear();
    shown_.clear();
    if (all->isEmpty()) {
        pages_->setCurrentIndex(kTemplatesEmpty);
        return;
    }
    const QList<TemplateWithValues> kept = filterTemplates(*all, search_->text());
    if (kept.isEmpty()) {
        pages_->setCurrentIndex(kTemplatesNoResults);
        return;
    }
    for (const TemplateWithValues& t : kept) {
        list_->addWidget(card(t, listArea_));
        shown_ << t.templateRow.displayName;
    }
    pages_->setCurrentIndex(kTemplatesList);
}

// Builds one card and records its buttons under their ids. The handlers capture the ids by value
// because t refers to an element of a list local to render(), which is gone by the time of a
// click.
QWidget* VariationTemplatesScreenDesktop::card(const TemplateWithValues& t, QWidget* parent)
{
    const S& s = S::of(this);
    const qint64 id = t.templateRow.id;
    auto* frame = new QFrame(parent);
    frame->setProperty("card", true);
    auto* column = new QVBoxLayout(frame);
    auto* head = new QHBoxLayout;
    auto* name = new QLabel(t.templateRow.displayName, frame);
    QFont bold = name->font();
    bold.setBold(true);
    name->setFont(bold);
    head->addWidget(name);
    head->addWidget(chip(s.variationTemplates_valueCountLabel(int(t.values.size())), ChipTone::Accent, frame));
    head->addStretch();
    auto* remove = new QPushButton(WidgetIcons::glyph(glyphs::kDelete, kRed), QString(), frame);
    remove->setAutoDefault(false);
    remove->setFlat(true);
    remove->setToolTip(s.common_delete());
    connect(remove, &QPushButton::clicked, this, [this, id] { calls_.start(removeTemplate(id)); });
    deleteButtons_.insert(id, remove);
    head->addWidget(remove);
    column->addLayout(head);
    if (t.values.isEmpty()) {
        auto* notice = new QLabel(s.variationTemplates_noValues(), frame);
        notice->setProperty("role", "caption");
        column->addWidget(notice);
    } else {
        auto* chips = new QWidget(frame);
        auto* flow = new FlowLayout(chips, 6, 6);
        flow->setContentsMargins(0, 0, 0, 0);
        for (const VariationTemplateValue& v : t.values) {
            auto* valueChip = new QPushButton(WidgetIcons::glyph(glyphs::kClose, kRed), v.value, chips);
            valueChip->setAutoDefault(false);
            // Reverses the page's direction so that the delete icon comes after the text: on a
            // left-to-right page the chip runs right to left and the icon sits on the right.
            valueChip->setLayoutDirection(layoutDirection() == Qt::RightToLeft ? Qt::LeftToRight : Qt::RightToLeft);
            const qint64 valueId = v.id;
            connect(valueChip, &QPushButton::clicked, this, [this, valueId] { calls_.start(removeValue(valueId)); });
            // Keyed by the value's id, unlike the other button maps, which use the template's id.
            removeValueButtons_.insert(valueId, valueChip);
            flow->addWidget(valueChip);
        }
        column->addWidget(chips);
    }
    auto* addRow = new QHBoxLayout;
    // operator[] inserts a null pointer for an id not seen before, and the reference lets the new
    // box be stored straight into the map. The box is connected only when it is created;
    // connecting on each redraw would make one Enter send the value several times.
    QPointer<QLineEdit>& box = valueBoxes_[id];
    if (!box) {
        box = new QLineEdit(frame);
        box->setPlaceholderText(s.variationTemplates_addValuePlaceholder());
        connect(box.data(), &QLineEdit::returnPressed, this, [this, id] { calls_.start(addValue(id)); });
    }
    // A reused box comes from the screen, where render() hid it, and setParent also hides a
    // widget, so show() has to follow.
    box->setParent(frame);
    box->show();
    addRow->addWidget(box.data(), 1);
    auto* add = new QPushButton(s.common_add(), frame);
    add->setAutoDefault(false);
    connect(add, &QPushButton::clicked, this, [this, id] { calls_.start(addValue(id)); });
    addValueButtons_.insert(id, add);
    addRow->addWidget(add);
    column->addLayout(addRow);
    return frame;
}

QStringList VariationTemplatesScreenDesktop::shownTemplates() const { return shown_; }

// Returns null for an unknown id without adding an entry. A template hidden by the search can
// still have a box here, though its buttons are gone from their maps.
QLineEdit* VariationTemplatesScreenDesktop::valueBox(qint64 templateId) const { return valueBoxes_.value(templateId).data(); }

QPushButton* VariationTemplatesScreenDesktop::addValueButton(qint64 templateId) const
{
    return addValueButtons_.value(templateId).data();
}

QPushButton* VariationTemplatesScreenDesktop::deleteButton(qint64 templateId) const
{
    return deleteButtons_.value(templateId).data();
}

QPushButton* VariationTemplatesScreenDesktop::removeValueButton(qint64 valueId) const
{
    return removeValueButtons_.value(valueId).data();
}

// Adds a template from the trimmed name; blank input does nothing. The name is cleared only on
// success, so after a failure the user can try again without retyping.
QCoro::Task<void> VariationTemplatesScreenDesktop::addTemplate()
{
    // Both the button and Enter lead here, so adding_ turns away a second call while the first is
    // waiting.
    if (adding_)
        co_return;
    const QString text = name_->text().trimmed();
    if (text.isEmpty())
        co_return;
    // The page can be destroyed during the await. This guard lives in the coroutine's frame, so it
    // can be checked afterwards before any member is touched.
    QPointer<VariationTemplatesScreenDesktop> self(this);
    adding_ = true;
    name_->setEnabled(false);
    add_->setEnabled(false);
    QString failure;
    bool failed = false;
    try {
        co_await container_.read(variationTemplateRepositoryProvider).addTemplate(text, text);
    } catch (const std::exception& e) {
        failed = true;
        failure = templatesFailureOf(e);
    }
    if (!self)
        co_return;
    adding_ = false;
    name_->setEnabled(true);
    add_->setEnabled(true);
    const S& s = S::of(this);
    if (failed) {
        AppUtils::showInfoBar(this, s.variationTemplates_addError(failure), InfoBarSeverity::error, s.common_error());
    } else {
        name_->clear();
        AppUtils::showInfoBar(this, s.variationTemplates_addSuccessContent(text), InfoBarSeverity::success,
                              s.variationTemplates_addSuccessTitle());
    }
    Q_EMIT written();
}

// Sends the trimmed text of the template's box. It stops when there is no box or the text is
// blank, and after a failure the text stays in the box.
QCoro::Task<void> VariationTemplatesScreenDesktop::addValue(qint64 templateId)
{
    // A guarded copy, because the box can be deleted during the await, for instance by
    // removeTemplate(), while the page itself lives on.
    QPointer<QLineEdit> box = valueBoxes_.value(templateId);
    if (!box)
        co_return;
    const QString text = box->text().trimmed();
    if (text.isEmpty())
        co_return;
    QPointer<VariationTemplatesScreenDesktop> self(this);
    QString failure;
    bool failed = false;
    try {
        co_await container_.read(variationTemplateRepositoryProvider).addValueToTemplate(templateId, text);
    } catch (const std::exception& e) {
        failed = true;
        failure = templatesFailureOf(e);
    }
    if (!self)
        co_return;
    if (failed)
        AppUtils::showInfoBar(this, S::of(this).variationTemplates_addValueError(failure), InfoBarSeverity::error,
                              S::of(this).common_error());
    else if (box)
        box->clear();
    Q_EMIT written();
}

// Deletes the value at once, with no question first, unlike removeTemplate().
QCoro::Task<void> VariationTemplatesScreenDesktop::removeValue(qint64 valueId)
{
    QPointer<VariationTemplatesScreenDesktop> self(this);
    try {
        co_await container_.read(variationTemplateRepositoryProvider).deleteValue(valueId);
    } catch (const std::exception& e) {
        if (self)
            AppUtils::showInfoBar(this, S::of(this).variationTemplates_deleteValueError(templatesFailureOf(e)),
                                  InfoBarSeverity::error, S::of(this).common_error());
    }
    if (self)
        Q_EMIT written();
}

// Asks before deleting. If the user declines, nothing is sent and written() is not emitted; after
// a failed delete the box and its typed text are kept.
QCoro::Task<void> VariationTemplatesScreenDesktop::removeTemplate(qint64 templateId)
{
    QPointer<VariationTemplatesScreenDesktop> self(this);
    const S& s = S::of(this);
    const bool sure = co_await showConfirmDialog(this, s.common_confirmDeletion(),
                                                 s.variationTemplates_deleteConfirmationContent(), s.common_delete(), true,
                                                 s.common_cancel());
    // self is tested first because the page may have gone while the dialog was open, and the code
    // below uses its members.
    if (!self || !sure)
        co_return;
    try {
        co_await container_.read(variationTemplateRepositoryProvider).deleteTemplate(templateId);
    } catch (const std::exception& e) {
        if (self) {
            AppUtils::showInfoBar(this, S::of(this).variationTemplates_deleteError(templatesFailureOf(e)), InfoBarSeverity::error,
                                  S::of(this).common_error());
            Q_EMIT written();
        }
        co_return;
    }
    if (!self)
        co_return;
    // Taking the box out of the map means a later card() with this id would create a new one. It
    // must be deleted explicitly, since after a redraw its parent is the screen and no card would
    // take it along.
    if (QPointer<QLineEdit> box = valueBoxes_.take(templateId))
        box->deleteLater();
    Q_EMIT written();
}

#include "moc_variation_templates_screen_desktop.cpp"
