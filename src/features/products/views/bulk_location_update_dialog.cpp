/*
 * Asks which business locations the selected products should be added to or removed from, and
 * leaves the answer in result(). The constructor builds the widgets and subscribes to the
 * locations provider; renderLocations() then rebuilds the checkboxes on each notification. The
 * ticked ids are kept in chosen_, apart from the checkboxes, so a rebuild can restore the ticks.
 * Nothing is sent from here: the caller acts on result() once the dialog is accepted.
 */
#include "features/products/views/bulk_location_update_dialog.h"

#include "core/forms/form_footer.h"

#include "core/widgets/dialog_fit.h"
#include "core/widgets/dialog_title.h"
#include "features/business_locations/providers/business_location_providers.h"
#include "generated/l10n/s.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QVBoxLayout>

BulkLocationUpdateDialog::BulkLocationUpdateDialog(ProviderContainer& container, QWidget* parent)
    : QDialog(parent), container_(container)
{
    const S& s = S::of(this);
    setObjectName(QStringLiteral("BulkLocationUpdateDialog"));
    setWindowTitle(s.bulkEdit_updateLocations());
    setMaximumWidth(400);
    setMinimumWidth(360);
    auto* root = new QVBoxLayout(this);
    auto* title = new QLabel(s.bulkEdit_updateLocations(), this);
    title->setProperty("role", "title");
    root->addWidget(title);
    root->addWidget(new QLabel(s.bulkEdit_updateLocations_action(), this));
    auto* choices = new QHBoxLayout;
    add_ = new QRadioButton(s.bulkEdit_updateLocations_add(), this);
    remove_ = new QRadioButton(s.bulkEdit_updateLocations_remove(), this);
    add_->setChecked(true);
    choices->addWidget(add_);
    choices->addWidget(remove_);
    choices->addStretch();
    root->addLayout(choices);
    root->addWidget(new QLabel(s.bulkEdit_updateLocations_select(), this));
    auto* frame = new QScrollArea(this);
    frame->setFixedHeight(200);
    frame->setWidgetResizable(true);
    listArea_ = new QWidget(frame);
    list_ = new QVBoxLayout(listArea_);
    list_->setAlignment(Qt::AlignTop);
    problem_ = new QLabel(listArea_);
    problem_->setAlignment(Qt::AlignCenter);
    problem_->setWordWrap(true);
    list_->addWidget(problem_);
    frame->setWidget(listArea_);
    root->addWidget(frame);
    auto* footer = new FormFooter(this, root, {.ring = 20, .submitMinWidth = 0});
    footer->setTexts(s.common_cancel(), s.common_update());
    cancel_ = footer->cancelButton();
    update_ = footer->submitButton();
    update_->setEnabled(false);
    // An empty choice leaves the dialog open. The result is filled in before accept(), so whoever
    // waits for the dialog finds it set.
    connect(footer, &FormFooter::submitPressed, this, [this] {
        if (chosen_.isEmpty())
            return;
        result_ = BulkLocationUpdateResult{chosen_, remove_->isChecked() ? LocationUpdateType::remove : LocationUpdateType::add};
        accept();
    });
    container_.listen<BusinessLocationsNotifier>(businessLocationsProvider, this,
                                                 [this](BusinessLocationsNotifier&) { renderLocations(); });
    renderLocations();
    fitToScreen(this);
}

void BulkLocationUpdateDialog::renderLocations()
{
    const auto& state = container_.read(businessLocationsProvider).state();
    // Deleting a box also takes it out of the layout and ends its connection; the list is cleared
    // right after so that it holds no dead pointers.
    qDeleteAll(boxes_);
    boxes_.clear();
    problem_->setVisible(!state.hasValue());
    if (state.isLoading())
        problem_->setText(S::of(this).productScreens_loadingData());
    else if (state.hasError())
        problem_->setText(S::of(this).common_errorDetail(state.error()));
    if (const auto* list = state.valueOrNull()) {
        for (const BusinessLocation& l : *list) {
            auto* box = new QCheckBox(l.name && !l.name->isEmpty() ? *l.name : S::of(nullptr).common_notApplicable(), listArea_);
            const qint64 id = l.id;
            // Ticked before the connection is made: restoring a tick must not run the handler,
            // which would move the id to the end of chosen_.
            box->setChecked(chosen_.contains(id));
            connect(box, &QCheckBox::toggled, this, [this, id](bool on) {
                // Ticked again, a location moves to the end.
                chosen_.removeAll(id);
                if (on)
                    chosen_.append(id);
                update_->setEnabled(!chosen_.isEmpty());
            });
            list_->addWidget(box);
            boxes_.append(box);
        }
    }
    // A location no longer offered is no longer chosen.
    QList<qint64> offered;
    if (const auto* list = state.valueOrNull())
        for (const BusinessLocation& l : *list)
            offered.append(l.id);
    // With 3 and 5 chosen and 5 and 8 offered, only 5 stays. While no list is at hand nothing
    // counts as offered, so the choice empties and Update is disabled.
    chosen_.removeIf([&](qint64 id) { return !offered.contains(id); });
    update_->setEnabled(!chosen_.isEmpty());
}

#include "moc_bulk_location_update_dialog.cpp"
