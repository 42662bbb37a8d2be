/*
 * Builds a modal form from a list of field descriptions and turns the typed texts into a create or
 * update request. The constructor fills the fields when a location was given, and the presence of
 * that location also chooses the request and the wording. The footer's submit signal starts
 * submit, which validates, builds the body, awaits the repository and then either accepts the
 * dialog or shows the reason above the fields. One array of keys ties the Field enum, the grid,
 * the initial values and the body together, so their order and spelling have to agree.
 */
#include "features/business_locations/views/business_location_form_screen_desktop.h"

#include "core/forms/form_field_grid.h"
#include "core/forms/form_footer.h"
#include "core/l10n/retranslate.h"
#include "core/logging/logger.h"
#include "core/connectivity/connectivity_service.h"
#include "core/keyboard/force_virtual_keyboard_provider.h"
#include "core/widgets/dialog_fit.h"
#include "core/widgets/virtual_keyboard_focus.h"
#include "core/keyboard/virtual_keyboard_util.h"
#include "core/widgets/info_bar.h"
#include "features/business_locations/providers/business_location_providers.h"
#include "generated/l10n/s.h"

#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// The request's keys, in the order of the fields.
const char* const kLocationKeys[BusinessLocationFormScreenDesktop::FieldCount] = {
    "name", "location_id", "city", "state", "country", "zip_code", "mobile", "email"};

// The keys must be spelled as in kLocationKeys, because field, fieldError, the initial values and
// requestBody all look a field up by those texts.
std::vector<FormField> locationFields()
{
    // Labels are passed as pointers to methods of S, not as finished texts, so building the list
    // does not fix a language. A field given no fourth argument has a null `required`.
    const auto text = [](const char* key, QString (S::*label)() const, QString (S::*placeholder)() const,
                         QString (S::*required)() const = nullptr) {
        return FormField{.kind = FormField::Kind::text, .key = QString::fromLatin1(key), .label = label,
                         .placeholder = placeholder, .required = required};
    };
    std::vector<FormField> fields{
        text("name", &S::businessLocations_form_nameLabel, &S::businessLocations_form_namePlaceholder,
             &S::businessLocations_form_nameRequired),
        text("location_id", &S::businessLocations_form_locationIdLabel, &S::businessLocations_form_locationIdPlaceholder),
        text("city", &S::businessLocations_form_cityLabel, &S::businessLocations_form_cityPlaceholder,
             &S::businessLocations_form_cityRequired),
        text("state", &S::businessLocations_form_stateLabel, &S::businessLocations_form_statePlaceholder,
             &S::businessLocations_form_stateRequired),
        text("country", &S::businessLocations_form_countryLabel, &S::businessLocations_form_countryPlaceholder,
             &S::businessLocations_form_countryRequired),
        text("zip_code", &S::businessLocations_form_zipCodeLabel, &S::businessLocations_form_zipCodePlaceholder,
             &S::businessLocations_form_zipCodeRequired),
        text("mobile", &S::common_mobile, &S::businessLocations_form_mobilePlaceholder),
        text("email", &S::common_email, &S::businessLocations_form_emailPlaceholder),
    };
    // The check is attached to the last entry, so the e-mail must stay last; a field added after
    // it would get the check instead. An empty text passes, which keeps the e-mail optional.
    fields.back().check = [](const S& s, const QJsonValue& value, const QJsonObject&) -> std::optional<QString> {
        if (BusinessLocationFormScreenDesktop::isValidEmail(value.toString()))
            return std::nullopt;
        return s.common_validation_invalidEmail();
    };
    return fields;
}

} // namespace

BusinessLocationFormScreenDesktop::BusinessLocationFormScreenDesktop(ProviderContainer& container,
                                                                     std::optional<BusinessLocation> location,
                                                                     QWidget* parent)
    : QDialog(parent), container_(container), location_(std::move(location))
{
    setModal(true);
    setMinimumWidth(520);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(24, 24, 24, 24);
    outer->setSpacing(16);

    title_ = new QLabel(this);
    title_->setProperty("role", "subtitle");
    outer->addWidget(title_);

    auto* scroll = new QScrollArea(this);
    // Lets the body follow the size of the scroll area, so the fields widen and narrow with the
    // dialog.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* body = new QWidget(scroll);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 8, 0);
    column->setSpacing(10);

    errorLabel_ = new QLabel(body);
    errorLabel_->setProperty("role", "error");
    errorLabel_->setWordWrap(true);
    // The hidden state stands for "no error": errorText looks at it first, so hiding the label is
    // enough to withdraw a message.
    errorLabel_->hide();
    column->addWidget(errorLabel_);

    fields_ = new FormFieldGrid(container_, locationFields(), body, FormGridSpacing{10, 0, true});
    column->addWidget(fields_);
    if (location_) {
        const BusinessLocation& l = *location_;
        // The order must follow kLocationKeys, because the loop pairs the two by index: index 5
        // puts l.zipCode under "zip_code". An absent value becomes an empty text.
        const std::optional<QString> initial[FieldCount] = {l.name, l.locationId, l.city, l.state,
                                                             l.country, l.zipCode, l.mobile, l.email};
        QJsonObject values;
        for (int i = 0; i < FieldCount; ++i)
            values.insert(QString::fromLatin1(kLocationKeys[i]), initial[i].value_or(QString()));
        fields_->setValues(values);
    }
    column->addStretch(1);
    scroll->setWidget(body);
    // The stretch factor gives spare height to the scroll area; when height is short, the fields
    // scroll inside it.
    outer->addWidget(scroll, 1);

    footer_ = new FormFooter(this, outer, {.ring = 16});
    // The task is handed to calls_, so a save started here does not run on after the dialog is
    // destroyed.
    connect(footer_, &FormFooter::submitPressed, this, [this] { calls_.start(submit()); });

    // The on-screen keyboard follows the focus of the fields in touch mode or when forced.
    ProviderContainer* c = &container_;
    // Both providers are read each time the function runs, so a change of either setting counts
    // while the dialog is open.
    new VirtualKeyboardFocus(this, [c] {
        return keyboardWanted(c->read(isTouchModeProvider).state(), c->read(forceVirtualKeyboardProvider).state());
    });

    l10n::onLanguageChange(this, [this] { retranslate(); });
    retranslate();
    resize(560, 720);
    // Comes after resize, so that the wanted 560 by 720 is the size that gets fitted.
    fitToScreen(this);
}

void BusinessLocationFormScreenDesktop::retranslate()
{
    const S& s = S::of(this);
    setWindowTitle(isEditMode() ? s.businessLocations_form_editTitle() : s.businessLocations_form_addTitle());
    // Taken from the window title just set, so the heading and the title bar cannot differ.
    title_->setText(windowTitle());
    footer_->setTexts(s.common_cancel(), isEditMode() ? s.common_saveChanges() : s.businessLocations_addLocationButton());
}

// `f` indexes kLocationKeys and must therefore be a real field, not FieldCount. The result is null
// if the grid's input for that key is not a QLineEdit.
QLineEdit* BusinessLocationFormScreenDesktop::field(Field f) const
{
    return qobject_cast<QLineEdit*>(fields_->input(QString::fromLatin1(kLocationKeys[f])));
}

QString BusinessLocationFormScreenDesktop::fieldError(Field f) const
{
    return fields_->errorText(QString::fromLatin1(kLocationKeys[f]));
}

QPushButton* BusinessLocationFormScreenDesktop::submitButton() const { return footer_->submitButton(); }

QPushButton* BusinessLocationFormScreenDesktop::cancelButton() const { return footer_->cancelButton(); }

// Asks isHidden rather than isVisible, since a label inside a dialog that is not on screen counts
// as not visible even when it holds a message.
QString BusinessLocationFormScreenDesktop::errorText() const { return errorLabel_->isHidden() ? QString() : errorLabel_->text(); }

bool BusinessLocationFormScreenDesktop::isValidEmail(const QString& text)
{
    if (text.isEmpty())
        return true;
    static const QRegularExpression pattern(QStringLiteral("^[a-zA-Z0-9.]+@[a-zA-Z0-9]+\\.[a-zA-Z]+"));
    return pattern.match(text).hasMatch();
}

// The grid's result tests true when there is something wrong, hence the negation.
bool BusinessLocationFormScreenDesktop::validate() { return !fields_->validate(); }

// A typed " Riga " is sent as "Riga", and a field holding just spaces gets no key at all, the same
// as an empty one.
QJsonObject BusinessLocationFormScreenDesktop::requestBody() const
{
    const QJsonObject values = fields_->values();
    QJsonObject body;
    for (const char* key : kLocationKeys) {
        const QString value = values.value(QString::fromLatin1(key)).toString().trimmed();
        if (!value.isEmpty())
            body.insert(QString::fromLatin1(key), value);
    }
    return body;
}

void BusinessLocationFormScreenDesktop::setBusy(bool busy)
{
    busy_ = busy;
    footer_->setBusy(busy);
}

void BusinessLocationFormScreenDesktop::notify(const QString& title, const QString& text, bool success)
{
    lastNotice_ = title + QStringLiteral(": ") + text;
    // Over the window that opened the dialog, so that the notice outlives it.
    QWidget* place = parentWidget() ? parentWidget() : this;
    showInfoBar(place, title, text, success ? InfoBarSeverity::success : InfoBarSeverity::error);
}

QCoro::Task<void> BusinessLocationFormScreenDesktop::submit()
{
    // Nothing suspends between this test and setBusy(true), so a second press cannot slip in
    // between and send the request twice.
    if (busy_)
        co_return;
    error_.clear();
    errorLabel_->hide();
    if (!validate()) {
        errorLabel_->setText(S::of(this).locationScreens_correctFormErrors());
        errorLabel_->show();
        co_return;
    }
    setBusy(true);
    // Built before the first suspension, so what is typed while the request runs does not change
    // what is sent.
    const QJsonObject body = requestBody();
    logger().info(QStringLiteral("Submitting Business Location Form Data: ")
                  + QString::fromUtf8(QJsonDocument(body).toJson(QJsonDocument::Compact)));

    // The dialog can be destroyed while the request runs. This pointer turns null then, and it
    // lives in the coroutine, not in the dialog.
    QPointer<BusinessLocationFormScreenDesktop> self(this);
    BusinessLocationRepository& repository = container_.read(businessLocationRepositoryProvider);
    // Copied out of the dialog; afterwards it selects both the request and the success text.
    const std::optional<int> id = location_ ? std::optional<int>(location_->id) : std::nullopt;
    QString failure;
    try {
        if (id)
            co_await repository.updateBusinessLocation(*id, body);
        else
            co_await repository.createBusinessLocation(body);
    } catch (const std::exception& e) {
        // The "Exception: " prefix keeps this text non-empty even for an error without a message,
        // so the isEmpty test below can tell failure from success.
        failure = failureText(e);
        logger().error(QStringLiteral("Error submitting business location form: ") + failure);
    }
    // Has to precede every use of a member or of S::of(this) after the wait.
    if (!self)
        co_return;
    const S& s = S::of(this);
    if (failure.isEmpty()) {
        notify(s.commonSuccess(), id ? s.businessLocations_form_successEdit() : s.businessLocations_form_successAdd(), true);
        setBusy(false);
        // Closes the dialog with Accepted, which its opener reads as "saved" and answers by
        // reading the list again.
        accept();
        co_return;
    }
    // The fields are left untouched, and setBusy(false) below lets the user correct them and
    // submit again.
    const QString message = s.businessLocations_form_errorSubmitting(failure);
    errorLabel_->setText(message);
    errorLabel_->show();
    notify(s.common_error(), message, false);
    setBusy(false);
}

#include "moc_business_location_form_screen_desktop.cpp"
