/*
 * Presents the official holidays as a paged online list with a form, a filter and deletion.
 * holidayList describes columns, reads, rights and form for the generic list screen, and
 * HolidayListScreen adds a filter button and a row of chips. Both hold the same filter object, so
 * applyFilter writes into it first and then restarts the list, whose next read picks up the new
 * values. Form values pass through refusal, then body, then the save step, while isHolidayOf
 * recognises a stored holiday by the body that was sent. renderFilter redraws the header parts
 * whenever filter, language, connection or loaded locations change.
 */
#include "modules/essentials/holidays/views/holidays.h"

#include "core/l10n/interface_locale.h"

#include "core/feature_registry/feature_registry.h"
#include "core/l10n/retranslate.h"
#include "core/logging/logger.h"
#include "core/online_resource/online_write.h"
#include "core/widgets/flow_layout.h"
#include "features/business_locations/providers/business_location_providers.h"
#include "modules/essentials/holidays/views/holiday_filter_dialog.h"
#include "modules/essentials/providers/essentials_providers.h"
#include "core/online_resource/online_repository.h"

#include <QBoxLayout>
#include <QFrame>
#include <QLabel>

// The one instantiation behind the "extern template" in the header. Other sources that include the
// header rely on it when linking.
template class OnlineListScreen<Holiday>;

namespace {
// Adding, editing and deleting ask for the right to manage holidays: the
// right to view them shows the list and no more.
const QString kManageHolidays = QStringLiteral("essentials.crud_holidays");

// Keys of the form's own values, not of the request: "startDate" here becomes "start_date" in
// holiday_form::body.
const QString kHolidayName = QStringLiteral("name");
const QString kHolidayStart = QStringLiteral("startDate");
const QString kHolidayEnd = QStringLiteral("endDate");
const QString kHolidayLocation = QStringLiteral("locationId");
const QString kHolidayNote = QStringLiteral("note");

// A holiday with no name is told by its id, so id 12 gives "12". A name that is present but empty
// stays empty.
QString holidayDisplayName(const Holiday& h) { return h.name.value_or(QString::number(h.id)); }

// A holiday is told by its name, its days and its location.
bool isHolidayOf(const Holiday& h, const QJsonObject& body)
{
    // A body without "location_id" yields an undefined value, which is not a number, so only a
    // holiday without a location matches it. With "location_id" 3, only a holiday whose location
    // is 3 does.
    const QJsonValue location = body.value(QStringLiteral("location_id"));
    const bool sameLocation = location.isDouble() ? h.locationId.has_value() && *h.locationId == location.toInt()
                                                  : !h.locationId.has_value();
    // The note is left out of the comparison, so two holidays differing only there count as the
    // same.
    return sameLocation && online_write::sameText(h.name, body.value(QStringLiteral("name")))
           && online_write::sameDay(h.startDate, body.value(QStringLiteral("start_date")))
           && online_write::sameDay(h.endDate, body.value(QStringLiteral("end_date")));
}

// Describes the add and edit form. The loader is wrapped first, because the labels for nameless
// locations have to be in place before the choice field receives the items.
OnlineForm<Holiday> holidayForm(OnlineChoiceLoader locations)
{
    // A location without a name is offered by its id.
    OnlineChoiceLoader named = [locations](ProviderContainer& c) -> QCoro::Task<OnlineChoiceItems> {
        OnlineChoiceItems items = co_await locations(c);
        // The items are bound by reference, so the replacement text lands in the list that is
        // returned. A location with id 7 and no text gets the label made from "7".
        for (auto& [value, text] : items)
            if (text.isEmpty())
                text = S::of(nullptr).holidayList_locationId(QString::number(value.toInt()));
        co_return items;
    };
    return {
        .objectName = QStringLiteral("HolidayForm"),
        .addTitle = &S::holidayForm_addTitle,
        .editTitle = &S::holidayForm_editTitle,
        .addButton = &S::holidayForm_addButton,
        .added = &S::holidayForm_success_added,
        .updated = &S::holidayForm_success_updated,
        .fields = {{.key = kHolidayName, .label = &S::holidayForm_nameLabel},
                   {.kind = OnlineField::Kind::date, .key = kHolidayStart, .label = &S::holidayForm_startDateLabel, .half = true},
                   {.kind = OnlineField::Kind::date, .key = kHolidayEnd, .label = &S::holidayForm_endDateLabel, .half = true},
                   {.kind = OnlineField::Kind::choice, .key = kHolidayLocation, .label = &S::holidayForm_locationLabel,
                    .placeholder = &S::holidayFilter_allLocations,
                    .choices = {{QJsonValue(), &S::holidayFilter_allLocations}}, .load = named,
                    .loadFailed = &S::holidayFilter_errorLoadingLocations},
                   {.kind = OnlineField::Kind::multiline, .key = kHolidayNote, .label = &S::hrScreens_note}},
        .defaults = {},
        .initial = [] {
            // A new holiday starts as a single day, today. The text has the same format refusal
            // parses, so untouched dates pass its check.
            const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
            return QJsonObject{{kHolidayStart, today}, {kHolidayEnd, today}};
        },
        .values = [](const Holiday& h) {
            // The stored row is turned into field values: a missing name or note becomes empty
            // text, and a missing location becomes JSON null, which is the value of the "all
            // locations" choice above.
            return QJsonObject{{kHolidayName, h.name.value_or(QString())},
                               {kHolidayStart, h.startDate},
                               {kHolidayEnd, h.endDate},
                               {kHolidayLocation, h.locationId ? QJsonValue(*h.locationId) : QJsonValue()},
                               {kHolidayNote, h.note.value_or(QString())}};
        },
        .refusal = holiday_form::refusal,
        .body = holiday_form::body,
        .save = [](ProviderContainer& c, std::optional<Holiday> row, QJsonObject body) -> QCoro::Task<void> {
            // The presence of a row decides the request: with one, its id goes into the update
            // path; without one, a new holiday is stored.
            const OnlineRepository& repository = c.read(essentialsRepositoryProvider);
            if (row)
                co_await repository.writeRecord<Holiday>(holiday_endpoints::update(row->id), body);
            else
                co_await repository.writeRecord<Holiday>(holiday_endpoints::store(), body);
        },
        .booked = [](ProviderContainer& c, QJsonObject body) -> QCoro::Task<bool> {
            // Looks for the holiday on the server with a default-constructed filter, not the one
            // on the screen, so the result does not depend on what the user has narrowed the list
            // to.
            const OnlineRepository& repository = c.read(essentialsRepositoryProvider);
            std::function<QCoro::Task<OnlinePage<Holiday>>(int)> read = [&repository](int page) {
                return repository.page<Holiday>(holiday_endpoints::list(HolidayFilter{}, page));
            };
            // The body is captured by value because the function is moved into the search and has
            // to carry its own data from page to page.
            std::function<bool(const Holiday&)> matches = [body](const Holiday& h) { return isHolidayOf(h, body); };
            co_return co_await online_write::anyOnPages(std::move(read), std::move(matches));
        },
        .made = isHolidayOf,
        .maxWidth = 600,
    };
}
} // namespace

namespace holiday_form {

std::optional<QString> refusal(const S& s, const QJsonObject& v)
{
    if (v.value(kHolidayName).toString().trimmed().isEmpty())
        return s.holidayForm_validation_nameRequired();
    // A missing, empty or impossible date such as "2024-02-30" parses to an invalid QDate, so the
    // one check below covers all three.
    const QDate start = QDate::fromString(v.value(kHolidayStart).toString(), QStringLiteral("yyyy-MM-dd"));
    const QDate end = QDate::fromString(v.value(kHolidayEnd).toString(), QStringLiteral("yyyy-MM-dd"));
    if (!start.isValid() || !end.isValid())
        return s.holidayForm_validation_datesRequired();
    // Equal dates pass, since a holiday may last one day. A start of 2024-05-03 with an end of
    // 2024-05-01 is refused.
    if (end < start)
        return s.hrScreens_endDateAfterStartDate();
    return std::nullopt;
}

QJsonObject body(const QJsonObject& v)
{
    // The dates are copied as the form holds them, without a check here; refusal is the place that
    // tests them.
    QJsonObject body{{QStringLiteral("name"), v.value(kHolidayName).toString().trimmed()},
                     {QStringLiteral("start_date"), v.value(kHolidayStart)},
                     {QStringLiteral("end_date"), v.value(kHolidayEnd)}};
    // The "all locations" choice holds JSON null, which is not a number, so the key is left out.
    // isHolidayOf reads a missing key the same way.
    const QJsonValue location = v.value(kHolidayLocation);
    if (location.isDouble())
        body.insert(QStringLiteral("location_id"), location.toInt());
    const QString note = v.value(kHolidayNote).toString().trimmed();
    if (!note.isEmpty())
        body.insert(QStringLiteral("note"), note);
    return body;
}

} // namespace holiday_form

namespace holiday_text {

// The days are compared and joined as text, without parsing: "2024-05-01" twice gives that day
// alone, while "2024-05-01" and "2024-05-03" give both with a dash between.
QString dateText(const Holiday& h)
{
    return h.startDate == h.endDate ? h.startDate : h.startDate + QStringLiteral(" – ") + h.endDate;
}

QStringList chips(const S& s, const HolidayFilter& f, const OnlineChoiceItems& locations, const QLocale& locale)
{
    // isDefaultFilter decides this, not whether single fields are set. An empty result is also
    // what makes renderFilter hide the whole bar.
    if (f.isDefaultFilter())
        return {};
    QStringList out;
    if (f.locationId) {
        QString name;
        // The name stays empty when the id is not among the items, as before they are loaded or
        // after a failed load, and also when the location has no name. In these cases the chip
        // shows the id.
        for (const auto& [value, text] : locations)
            if (value.toInt() == *f.locationId)
                name = text;
        out << s.holidayList_activeFiltersLocation(name.isEmpty() ? s.holidayList_locationId(QString::number(*f.locationId))
                                                                  : name);
    }
    // One set end is enough for a date chip. With only a start of 1 March 2024 the two parts are
    // "2024/03/01" and "...".
    if (f.startDate || f.endDate) {
        const auto day = [&locale](const std::optional<QDateTime>& at) {
            return at ? locale.toString(at->date(), QStringLiteral("yyyy/MM/dd")) : QStringLiteral("...");
        };
        out << s.holidayList_activeFiltersDate(day(f.startDate), day(f.endDate));
    }
    return out;
}

} // namespace holiday_text

QCoro::Task<OnlineChoiceItems> holidayLocationChoices(ProviderContainer& container)
{
    // An exception from the provider is not caught here but passes to whoever awaits this task;
    // loadLocations catches it and goes on without names.
    const QList<BusinessLocation> locations = co_await container.read(businessLocationsProvider).future();
    OnlineChoiceItems items;
    // A nameless location is kept with empty text. The form and the chips each replace that with a
    // text made from the id.
    for (const BusinessLocation& l : locations)
        items.emplace_back(l.id, l.name.value_or(QString()));
    co_return items;
}

// The filter comes as a shared pointer because the read function below keeps its own share and has
// to see later changes made by the screen.
OnlineList<Holiday> holidayList(std::shared_ptr<HolidayFilter> filter, OnlineChoiceLoader locations)
{
    return {
        .phrase = QStringLiteral("Holidays"),
        .title = &S::holidayList_title,
        .columns = {listColumn<Holiday>("name", "Name", 220, [](const Holiday& h) { return h.name.value_or(QString()); }),
                    listColumn<Holiday>("date", "Date", 220, holiday_text::dateText),
                    listColumn<Holiday>("location", "Business Location", 200,
                                        [](const Holiday& h) { return h.locationName.value_or(S::of(nullptr).common_all()); }),
                    listColumn<Holiday>("note", "Note", 300, [](const Holiday& h) { return h.note.value_or(QString()); })},
        .paged = [filter](ProviderContainer& c, ListRequest r, OnlineFilterValues) {
            // The filter is dereferenced at the moment of reading. Capturing a copy of its value
            // instead would leave the list on the first filter after applyFilter. The generic
            // filter values go unused.
            return c.read(essentialsRepositoryProvider).page<Holiday>(holiday_endpoints::list(*filter, r.page));
        },
        .serverPageSize = 500,
        .access = essentialsAccess(),
        .add = {kManageHolidays},
        .edit = {kManageHolidays},
        .remove = {kManageHolidays},
        .addText = &S::holidayList_addButton,
        .form = holidayForm(std::move(locations)),
        .destroy = [](ProviderContainer& c, Holiday h) {
            return c.read(essentialsRepositoryProvider).write(holiday_endpoints::destroy(h.id));
        },
        .deleteTexts = [](const S& s, const Holiday& h) {
            // The question and the success text both take holidayDisplayName, so even a nameless
            // holiday is identified before and after it is deleted.
            return OnlineDeleteTexts{.title = s.common_confirmDeletion(),
                                     .question = s.holidayList_deleteConfirmation(holidayDisplayName(h)),
                                     .success = s.holidayList_deleteSuccess(holidayDisplayName(h)),
                                     .confirm = s.common_yesDelete(),
                                     .failure = [&s](const QString& e) { return s.holidayList_deleteError(e); }};
        },
    };
}

// Creates the filter object before the base class is built, so that the list description and the
// screen can be given the same one.
HolidayListScreen::HolidayListScreen(ProviderContainer& container, OnlineChoiceLoader locations, QWidget* parent)
    : HolidayListScreen(container, std::make_shared<HolidayFilter>(HolidayFilter::initial()), std::move(locations), parent)
{
}

// The base class is initialised first and receives copies of the filter pointer and the loader;
// the members then take the parameters by move. Moving them in the base call would leave filter_
// and locations_ empty.
HolidayListScreen::HolidayListScreen(ProviderContainer& container, std::shared_ptr<HolidayFilter> filter,
                                     OnlineChoiceLoader locations, QWidget* parent)
    : OnlineListScreen<Holiday>(container, holidayList(filter, locations), parent), holidayContainer_(container),
      filter_(std::move(filter)), locations_(std::move(locations))
{
    // The filter command stands before the add command in the header.
    filterButton_ = new QPushButton(this);
    filterButton_->setObjectName(QStringLiteral("holidayFilterButton"));
    filterButton_->setIcon(QIcon());
    // The base screen's layout is expected to be a box with the header row as its first item.
    // Without such a box chipsBar_ stays null, and renderFilter returns before it touches the
    // chips.
    if (auto* column = qobject_cast<QBoxLayout*>(layout())) {
        // Inserting at the add button's index pushes that button one place on. If it is not in the
        // header the index is -1, and Qt appends the filter button at the end.
        if (auto* header = qobject_cast<QBoxLayout*>(column->itemAt(0)->layout()))
            header->insertWidget(header->indexOf(addButton()), filterButton_);
        // The chips stand between the header and the table.
        chipsBar_ = new QFrame(this);
        chipsBar_->setObjectName(QStringLiteral("holidayChips"));
        chipsBar_->setFrameShape(QFrame::StyledPanel);
        auto* row = new QHBoxLayout(chipsBar_);
        row->setContentsMargins(12, 6, 12, 6);
        chipsLabel_ = new QLabel(chipsBar_);
        QFont bold = chipsLabel_->font();
        bold.setBold(true);
        chipsLabel_->setFont(bold);
        row->addWidget(chipsLabel_);
        auto* chipsBox = new QWidget(chipsBar_);
        chipsFlow_ = new FlowLayout(chipsBox, 8, 6);
        chipsFlow_->setContentsMargins(0, 0, 0, 0);
        // The stretch of 1 gives the chips all spare width and keeps the clear button at the far
        // end.
        row->addWidget(chipsBox, 1);
        clearChips_ = new QPushButton(chipsBar_);
        clearChips_->setFlat(true);
        clearChips_->setProperty("role", "error");
        clearChips_->setStyleSheet(QStringLiteral("color: #d13438;"));
        row->addWidget(clearChips_);
        // The header is item 0, so index 2 leaves it and the item after it above the bar. A change
        // to the base screen's layout order has to be followed here.
        column->insertWidget(2, chipsBar_);
    }
    connect(filterButton_, &QPushButton::clicked, this, [this] { openFilterDialog(); });
    // Clearing goes back to the initial filter, not to an empty one, and through applyFilter, so
    // nothing is read again when that filter is already in force.
    connect(clearChips_, &QPushButton::clicked, this, [this] { applyFilter(HolidayFilter::initial()); });
    // The filter button is shown only while online, so a change of connection has to redraw it.
    container.listen<IsConnectedNotifier>(isConnectedProvider, this, [this](IsConnectedNotifier&) { renderFilter(); }, false);
    l10n::onLanguageChange(this, [this] { renderFilter(); });
    renderFilter();
    // Comes last because loadLocations ends in renderFilter, which needs the widgets created
    // above. Until it finishes, a location chip shows the id.
    calls_.start(loadLocations());
}

QCoro::Task<void> HolidayListScreen::loadLocations()
{
    // The screen can be destroyed while the locations are awaited. The pointer then turns null,
    // and the check after the await ends the coroutine before a member is touched.
    QPointer<HolidayListScreen> self(this);
    OnlineChoiceItems items;
    try {
        if (locations_)
            items = co_await locations_(holidayContainer_);
    } catch (const std::exception& e) {
        // The chips then name a location by its id.
        logger().warning(QStringLiteral("[HolidayList] The locations could not be read: ") + QString::fromUtf8(e.what()));
    }
    if (!self)
        co_return;
    // After a failed read, or with no loader at all, the items are empty here and the chips are
    // still drawn.
    locationItems_ = std::move(items);
    renderFilter();
}

// Sets every text anew instead of only the chips, because it also serves as the handler for a
// language change.
void HolidayListScreen::renderFilter()
{
    const S& s = S::of(this);
    filterButton_->setText(s.hrScreens_filter());
    filterButton_->setVisible(online());
    if (!chipsBar_)
        return;
    chipsLabel_->setText(s.cashRegisterList_activeFiltersLabel());
    clearChips_->setText(s.common_clearAllButton());
    const QStringList texts = holiday_text::chips(s, *filter_, locationItems_, l10n::interfaceLocale(QLocale()));
    // Deleting a label also takes it out of its layout. The list has to be cleared right after, as
    // it would otherwise keep dangling pointers that chipTexts reads.
    qDeleteAll(chips_);
    chips_.clear();
    for (const QString& text : texts) {
        auto* chip = new QLabel(text, chipsFlow_->parentWidget());
        chip->setObjectName(QStringLiteral("filterChip"));
        chip->setStyleSheet(QStringLiteral("QLabel#filterChip { border: 1px solid palette(mid); border-radius: 10px; padding: 2px 10px; }"));
        chipsFlow_->addWidget(chip);
        chips_.append(chip);
    }
    // The default filter takes no room.
    chipsBar_->setVisible(!texts.isEmpty());
}

// Reads the labels themselves, so it reports what was last drawn, with the location before the
// dates.
QStringList HolidayListScreen::chipTexts() const
{
    QStringList out;
    for (const QLabel* chip : chips_)
        out << chip->text();
    return out;
}

void HolidayListScreen::applyFilter(const HolidayFilter& filter)
{
    // An unchanged filter stops here, which spares a server read when the dialog is confirmed
    // without a change.
    if (filter == *filter_)
        return;
    *filter_ = filter;
    logger().info(QStringLiteral("[HolidayList] Filter: ") + filter.toString());
    renderFilter();
    // Must follow the assignment above: the list's read function looks into the same filter
    // object.
    restart();
}

void HolidayListScreen::openFilterDialog()
{
    // The button is hidden while offline, but this method is public and can be called without it.
    if (!online())
        return;
    auto* dialog = new HolidayFilterDialog(holidayContainer_, *filter_, locations_, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setModal(true);
    // The dialog deletes itself on closing; as a QPointer this member then becomes null, and
    // filterDialog() does not return a dead dialog.
    filterDialog_ = dialog;
    QPointer<HolidayListScreen> self(this);
    connect(dialog, &QDialog::finished, this, [self, dialog] {
        // The answer is read before the dialog goes.
        const std::optional<HolidayFilter> chosen = dialog->result();
        // No chosen filter means the dialog gave no answer, and the one in force stays.
        if (self && chosen)
            self->applyFilter(*chosen);
    });
    dialog->open();
}

void registerHolidays(FeatureRegistry& features)
{
    // The screen is built with the default loader, holidayLocationChoices. Its id has to equal the
    // one in the pane entry below.
    features.addScreen(QStringLiteral("ess_holidays"), [](ProviderContainer& c) { return new HolidayListScreen(c); });
    // Whoever sees the section sees the holidays.
    features.addPaneEntry({PaneSection::essentials, 30, QStringLiteral("ess_holidays"), &S::holidayList_paneTitle, u'\uEA38'});
    // Read ahead for whoever reaches the section: everyone there opens it.
    features.addOfflineReads({QStringLiteral("holidays")});
}
