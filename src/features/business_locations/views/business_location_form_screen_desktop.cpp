#include "features/business_locations/views/business_location_form_screen_desktop.h"

#include "core/l10n/retranslate.h"
#include "core/logging/logger.h"
#include "core/connectivity/connectivity_service.h"
#include "core/keyboard/force_virtual_keyboard_provider.h"
#include "core/widgets/dialog_fit.h"
#include "core/widgets/virtual_keyboard_focus.h"
#include "core/keyboard/virtual_keyboard_util.h"
#include "core/widgets/info_bar.h"
#include "core/widgets/progress_ring.h"
#include "features/business_locations/providers/business_location_providers.h"
#include "generated/l10n/s.h"

#include <QHBoxLayout>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>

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
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* body = new QWidget(scroll);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 8, 0);
    column->setSpacing(10);

    errorLabel_ = new QLabel(body);
    errorLabel_->setProperty("role", "error");
    errorLabel_->setWordWrap(true);
    errorLabel_->hide();
    column->addWidget(errorLabel_);

    auto text = [](const std::optional<QString>& v) { return v.value_or(QString()); };
    const std::optional<BusinessLocation>& l = location_;
    const QString initial[FieldCount] = {
        l ? text(l->name) : QString(),    l ? text(l->locationId) : QString(), l ? text(l->city) : QString(),
        l ? text(l->state) : QString(),   l ? text(l->country) : QString(),    l ? text(l->zipCode) : QString(),
        l ? text(l->mobile) : QString(),  l ? text(l->email) : QString()};
    for (int i = 0; i < FieldCount; ++i) {
        FieldRow row;
        row.label = new QLabel(body);
        row.edit = new QLineEdit(initial[i], body);
        row.error = new QLabel(body);
        row.error->setProperty("role", "error");
        row.error->hide();
        auto* box = new QVBoxLayout();
        box->setSpacing(4);
        box->addWidget(row.label);
        box->addWidget(row.edit);
        box->addWidget(row.error);
        column->addLayout(box);
        fields_.push_back(row);
    }
    column->addStretch(1);
    scroll->setWidget(body);
    outer->addWidget(scroll, 1);

    auto* buttons = new QHBoxLayout();
    buttons->addStretch(1);
    cancel_ = new QPushButton(this);
    submit_ = new QPushButton(this);
    submit_->setProperty("accent", true);
    submit_->setDefault(true);
    ring_ = new ProgressRing(submit_, 16);
    ring_->hide();
    buttons->addWidget(cancel_);
    buttons->addWidget(submit_);
    outer->addLayout(buttons);

    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    connect(submit_, &QPushButton::clicked, this, [this] { submit(); });

    // The on-screen keyboard follows the focus of the fields in touch mode or when forced.
    ProviderContainer* c = &container_;
    new VirtualKeyboardFocus(this, [c] {
        return keyboardWanted(c->read(isTouchModeProvider).state(), c->read(forceVirtualKeyboardProvider).state());
    });

    l10n::onLanguageChange(this, [this] { retranslate(); });
    retranslate();
    resize(560, 720);
    fitToScreen(this);
}

void BusinessLocationFormScreenDesktop::retranslate()
{
    const S& s = S::of(this);
    setWindowTitle(isEditMode() ? s.businessLocations_form_editTitle() : s.businessLocations_form_addTitle());
    title_->setText(windowTitle());
    const QString labels[FieldCount] = {s.businessLocations_form_nameLabel(),    s.businessLocations_form_locationIdLabel(),
                                        s.businessLocations_form_cityLabel(),    s.businessLocations_form_stateLabel(),
                                        s.businessLocations_form_countryLabel(), s.businessLocations_form_zipCodeLabel(),
                                        s.common_mobile(),                       s.common_email()};
    const QString placeholders[FieldCount] = {
        s.businessLocations_form_namePlaceholder(),    s.businessLocations_form_locationIdPlaceholder(),
        s.businessLocations_form_cityPlaceholder(),    s.businessLocations_form_statePlaceholder(),
        s.businessLocations_form_countryPlaceholder(), s.businessLocations_form_zipCodePlaceholder(),
        s.businessLocations_form_mobilePlaceholder(),  s.businessLocations_form_emailPlaceholder()};
    for (int i = 0; i < FieldCount; ++i) {
        fields_[size_t(i)].label->setText(labels[i]);
        fields_[size_t(i)].edit->setPlaceholderText(placeholders[i]);
    }
    cancel_->setText(s.common_cancel());
    submit_->setText(busy_ ? QString() : isEditMode() ? s.common_saveChanges() : s.businessLocations_addLocationButton());
    // Shown messages follow the language too.
    for (int i = 0; i < FieldCount; ++i)
        if (!fields_[size_t(i)].error->isHidden())
            validate();
}

QString BusinessLocationFormScreenDesktop::fieldError(Field f) const
{
    const QLabel* e = fields_[size_t(f)].error;
    return e->isHidden() ? QString() : e->text();
}

QString BusinessLocationFormScreenDesktop::errorText() const { return errorLabel_->isHidden() ? QString() : errorLabel_->text(); }

bool BusinessLocationFormScreenDesktop::isValidEmail(const QString& text)
{
    if (text.isEmpty())
        return true;
    static const QRegularExpression pattern(QStringLiteral("^[a-zA-Z0-9.]+@[a-zA-Z0-9]+\\.[a-zA-Z]+"));
    return pattern.match(text).hasMatch();
}

bool BusinessLocationFormScreenDesktop::validate()
{
    const S& s = S::of(this);
    auto required = [&](Field f, const QString& message) -> QString {
        return field(f)->text().trimmed().isEmpty() ? message : QString();
    };
    const QString messages[FieldCount] = {
        required(Name, s.businessLocations_form_nameRequired()),
        QString(),
        required(City, s.businessLocations_form_cityRequired()),
        required(State, s.businessLocations_form_stateRequired()),
        required(Country, s.businessLocations_form_countryRequired()),
        required(ZipCode, s.businessLocations_form_zipCodeRequired()),
        QString(),
        isValidEmail(field(Email)->text()) ? QString() : s.common_validation_invalidEmail(),
    };
    bool ok = true;
    for (int i = 0; i < FieldCount; ++i) {
        FieldRow& row = fields_[size_t(i)];
        row.error->setText(messages[i]);
        row.error->setVisible(!messages[i].isEmpty());
        row.edit->setProperty("invalid", !messages[i].isEmpty());
        row.edit->style()->unpolish(row.edit);
        row.edit->style()->polish(row.edit);
        ok = ok && messages[i].isEmpty();
    }
    return ok;
}

QJsonObject BusinessLocationFormScreenDesktop::requestBody() const
{
    const char* keys[FieldCount] = {"name", "location_id", "city", "state", "country", "zip_code", "mobile", "email"};
    QJsonObject body;
    for (int i = 0; i < FieldCount; ++i) {
        const QString value = fields_[size_t(i)].edit->text().trimmed();
        if (!value.isEmpty())
            body.insert(QString::fromLatin1(keys[i]), value);
    }
    return body;
}

void BusinessLocationFormScreenDesktop::setBusy(bool busy)
{
    busy_ = busy;
    submit_->setEnabled(!busy);
    cancel_->setEnabled(!busy);
    ring_->setVisible(busy);
    if (busy)
        ring_->move((submit_->width() - ring_->width()) / 2, (submit_->height() - ring_->height()) / 2);
    retranslate();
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
    const QJsonObject body = requestBody();
    logger().info(QStringLiteral("Submitting Business Location Form Data: ")
                  + QString::fromUtf8(QJsonDocument(body).toJson(QJsonDocument::Compact)));

    QPointer<BusinessLocationFormScreenDesktop> self(this);
    BusinessLocationRepository& repository = container_.read(businessLocationRepositoryProvider);
    const std::optional<int> id = location_ ? std::optional<int>(location_->id) : std::nullopt;
    QString failure;
    try {
        if (id)
            co_await repository.updateBusinessLocation(*id, body);
        else
            co_await repository.createBusinessLocation(body);
    } catch (const std::exception& e) {
        failure = failureText(e);
        logger().error(QStringLiteral("Error submitting business location form: ") + failure);
    }
    if (!self)
        co_return;
    const S& s = S::of(this);
    if (failure.isEmpty()) {
        notify(s.commonSuccess(), id ? s.businessLocations_form_successEdit() : s.businessLocations_form_successAdd(), true);
        setBusy(false);
        accept();
        co_return;
    }
    const QString message = s.businessLocations_form_errorSubmitting(failure);
    errorLabel_->setText(message);
    errorLabel_->show();
    notify(s.common_error(), message, false);
    setBusy(false);
}

#include "moc_business_location_form_screen_desktop.cpp"
