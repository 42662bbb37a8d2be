/*
 * Shows the role form as a dialog with three stacked pages: loading, error and form. The
 * constructor builds the widgets and then listens to the form data and the business locations; a
 * change in either calls render(), which picks the page, fills the fields the first time and
 * rebuilds the permission list. The ticks live in selected_ and not in the list widget, so they
 * outlast each rebuild. submitForm hands the fields, selected_ and the data last rendered to
 * form_.
 */
#include "features/roles/views/role_form_screen_desktop.h"

#include "core/widgets/font_scale.h"
#include "core/l10n/retranslate.h"
#include "core/widgets/custom_text_form_box.h"
#include "features/roles/providers/role_providers.h"
#include "features/roles/repositories/role_repository.h"
#include "generated/l10n/s.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QGuiApplication>
#include <QScreen>
#include <QStackedWidget>
#include <QVBoxLayout>

RoleFormScreenDesktop::RoleFormScreenDesktop(ProviderContainer& container, std::optional<qint64> roleId, QWidget* parent)
    : MasterDataFormDialog(container, parent), form_(container.read(roleRepositoryProvider), roleId, this)
{
    bind(form_);
    setObjectName(QStringLiteral("RoleForm"));
    logger().debug(QStringLiteral("RoleFormScreenDesktop initState: roleId=") + (roleId ? QString::number(*roleId) : QStringLiteral("null")));
    // The limits follow the parent's screen, or the primary one without a parent. On a screen 1000
    // wide the minimum is 560 and the maximum 700; on one 500 wide both are 350, so the minimum
    // never passes the maximum.
    const QRect screen = (parent && parent->screen() ? parent->screen() : QGuiApplication::primaryScreen())->availableGeometry();
    setMinimumWidth(qMin(560, int(screen.width() * 0.7)));
    setMaximumSize(int(screen.width() * 0.7), int(screen.height() * 0.9));

    pages_ = new QStackedWidget(this);
    loading_ = new QLabel(pages_);
    loading_->setAlignment(Qt::AlignCenter);
    auto* errorPage = new QWidget(pages_);
    auto* errorLayout = new QVBoxLayout(errorPage);
    error_ = new QLabel(errorPage);
    error_->setObjectName(QStringLiteral("formDataError"));
    error_->setWordWrap(true);
    error_->setAlignment(Qt::AlignCenter);
    retry_ = new QPushButton(errorPage);
    errorLayout->addStretch();
    errorLayout->addWidget(error_);
    errorLayout->addWidget(retry_, 0, Qt::AlignCenter);
    errorLayout->addStretch();
    // Invalidating the provider starts the fetch anew, and the listener below shows its progress.
    // roleId is captured by value because the parameter is gone once the constructor returns.
    connect(retry_, &QPushButton::clicked, this, [this, roleId] { container_.invalidate(roleFormDataProvider(roleId)); });

    auto* formPage = new QWidget(pages_);
    auto* formLayout = new QVBoxLayout(formPage);
    formLayout->setContentsMargins(0, 0, 0, 0);
    // The validator returns the message to show, or nothing when the text is accepted; a name of
    // spaces alone counts as empty.
    name_ = addField([this](const QString& t) -> std::optional<QString> {
        if (t.trimmed().isEmpty())
            return S::of(this).roleForm_nameRequired();
        return std::nullopt;
    });
    formLayout->addWidget(name_);
    serviceStaff_ = new QCheckBox(formPage);
    serviceStaff_->setObjectName(QStringLiteral("serviceStaffBox"));
    formLayout->addWidget(serviceStaff_);
    section_ = new QLabel(formPage);
    QFont f = section_->font();
    f.setBold(true);
    f = scaledFont(f, 1.15);
    section_->setFont(f);
    formLayout->addWidget(section_);
    auto* line = new QFrame(formPage);
    line->setFrameShape(QFrame::HLine);
    formLayout->addWidget(line);
    notice_ = new QLabel(formPage);
    notice_->setObjectName(QStringLiteral("readOnlyNotice"));
    notice_->setWordWrap(true);
    notice_->setProperty("severity", QStringLiteral("warning"));
    formLayout->addWidget(notice_);
    empty_ = new QLabel(formPage);
    formLayout->addWidget(empty_);
    permissions_ = new QListWidget(formPage);
    permissions_->setObjectName(QStringLiteral("permissionList"));
    // Qt may then measure one item for all of them, which keeps the frequent rebuilds cheap. It
    // holds only while every row has the same height.
    permissions_->setUniformItemSizes(true);
    permissions_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    permissions_->setTextElideMode(Qt::ElideRight);
    permissions_->setMinimumHeight(int(screen.height() * 0.4));
    formLayout->addWidget(permissions_, 1);
    // The order of these calls gives the page numbers 0, 1 and 2 that render() sets and
    // stateName() reads.
    pages_->addWidget(loading_);
    pages_->addWidget(errorPage);
    pages_->addWidget(formPage);
    body()->addWidget(pages_, 1);
    letBodyGrow();

    connect(serviceStaff_, &QCheckBox::toggled, this, [](bool) {});
    // itemChanged is also emitted when code changes an item, so filling_ keeps fillPermissions()
    // from altering selected_. The permission's name is read from the item's data, as its text is
    // only a label.
    connect(permissions_, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        if (filling_)
            return;
        const QString name = item->data(Qt::UserRole).toString();
        if (item->checkState() == Qt::Checked) {
            // The signal comes for other changes of a ticked item too; this check keeps a name
            // from entering twice.
            if (!selected_.contains(name))
                selected_.append(name);
        } else {
            selected_.removeAll(name);
        }
    });

    container_.listen<FetchNotifier<RoleFormData>>(roleFormDataProvider(roleId), this, [this](auto&) { render(); });
    container_.listen<FetchNotifier<QList<RoleLocation>>>(businessLocationsForRolesProvider, this, [this](auto&) { render(); });
    l10n::onLanguageChange(this, [this] { retranslate(); });
    // Sets the first texts and, through render(), the first page. It has to follow the building of
    // the widgets, since both methods use them without null checks.
    retranslate();
}

QString RoleFormScreenDesktop::stateName() const
{
    switch (pages_->currentIndex()) {
    case 0:
        return QStringLiteral("loading");
    case 1:
        return QStringLiteral("error");
    default:
        return QStringLiteral("form");
    }
}

void RoleFormScreenDesktop::retranslate()
{
    const S& s = S::of(this);
    setTexts(form_.editing() ? s.roleForm_editTitle() : s.roleForm_addTitle(),
             form_.editing() ? s.common_saveChanges() : s.common_add());
    setFieldTexts(name_, s.roleForm_nameLabel(), s.roleForm_namePlaceholder());
    serviceStaff_->setText(s.roleForm_isServiceStaffCheckbox());
    section_->setText(s.roleForm_permissionsSectionTitle());
    empty_->setText(s.roleForm_noPermissionsAvailable());
    notice_->setText(s.roleForm_readOnlyNotice());
    loading_->setText(s.roleForm_loading());
    retry_->setText(s.common_retry());
    // The error text and the permission labels are made in render(), so a change of language needs
    // it as well.
    render();
}

void RoleFormScreenDesktop::render()
{
    const auto& state = container_.read(roleFormDataProvider(form_.roleId())).state();
    const auto& places = container_.read(businessLocationsForRolesProvider).state();
    // Locations that are still loading or have failed count as none. The form does not wait for
    // them; their arrival renders it again with their labels.
    locations_ = places.hasValue() ? places.value() : QList<RoleLocation>{};
    if (!state.hasValue()) {
        pages_->setCurrentIndex(state.hasError() ? 1 : 0);
        if (state.hasError())
            error_->setText(S::of(this).roleForm_errorLoading(state.error()));
        submitButton()->setEnabled(false);
        // data_ keeps the value of an earlier render here, which is why submitForm() checks the
        // page as well as data_.
        return;
    }
    data_ = state.value();
    // The fields are filled once. Later renders, for a new language, the locations or refetched
    // data, must not overwrite what the user has typed or ticked.
    if (!initialised_) {
        const RoleFormValues initial = RoleForm::initialValues(*data_);
        logger().debug(QStringLiteral("RoleFormScreenDesktop _initializeForm: Starting initialization. Editing: %1, RoleId: %2")
                           .arg(form_.editing() ? QStringLiteral("true") : QStringLiteral("false"))
                           .arg(form_.roleId() ? QString::number(*form_.roleId()) : QStringLiteral("null")));
        name_->setText(initial.name);
        serviceStaff_->setChecked(initial.serviceStaff);
        selected_ = initial.permissions;
        initialised_ = true;
    }
    // When saving is not allowed, every input is locked and the notice says so. The name has a
    // further condition of its own, so it can be locked while the permissions stay open.
    const bool writable = RoleForm::saveAllowed(*data_);
    name_->editor()->setEnabled(writable && RoleForm::nameEditable(*data_));
    serviceStaff_->setEnabled(writable);
    permissions_->setEnabled(writable);
    notice_->setVisible(!writable);
    // A render may arrive during a submission; without the second condition it would enable the
    // button again.
    submitButton()->setEnabled(writable && !form_.submitting());
    fillPermissions();
    pages_->setCurrentIndex(2);
}

// Needs data_ to be set, so render() calls it only after storing a value.
void RoleFormScreenDesktop::fillPermissions()
{
    const QList<RolePermissionEntry> shown =
        RoleForm::shownPermissions(data_->availablePermissions, RoleForm::locationLabels(locations_), S::of(this));
    filling_ = true;
    permissions_->clear();
    for (const RolePermissionEntry& entry : shown) {
        // Passing the list to the constructor appends the item and gives the list its ownership;
        // clear() deletes it.
        auto* item = new QListWidgetItem(entry.label, permissions_);
        item->setData(Qt::UserRole, entry.name);
        item->setToolTip(entry.name);
        // Without the selectable flag a row can be ticked but not highlighted.
        item->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
        // A name in selected_ that has no row here is left there and is still submitted.
        item->setCheckState(selected_.contains(entry.name) ? Qt::Checked : Qt::Unchecked);
    }
    filling_ = false;
    empty_->setVisible(shown.isEmpty());
    permissions_->setVisible(!shown.isEmpty());
}

// Only two kinds of error get a text; for the others the empty string is returned.
QString RoleFormScreenDesktop::errorMessage(const FormError& error) const
{
    if (error.kind == FormError::Kind::incomplete)
        return S::of(this).roleForm_readOnlyNotice();
    if (error.kind != FormError::Kind::saveFailed)
        return QString();
    return S::of(this).roleForm_error_submitting(error.detail);
}

QCoro::Task<void> RoleFormScreenDesktop::submitForm()
{
    // Nothing is sent before the data has arrived or while the loading or error page is showing.
    if (!data_ || stateName() != QStringLiteral("form"))
        co_return;
    name_->validate();
    const S& s = S::of(this);
    const QString success = form_.editing() ? s.roleForm_success_edit() : s.roleForm_success_add();
    // A QCoro task starts when it is called, so the submission is already running when submitWith
    // receives it to await the result.
    QCoro::Task<FormSubmitResult> running = form_.submit(*data_, RoleFormValues{name_->text(), serviceStaff_->isChecked(), selected_});
    co_await submitWith(std::move(running), success);
}

#include "moc_role_form_screen_desktop.cpp"
