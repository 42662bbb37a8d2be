/*
 * Wraps the contact form in a page with its own header and turns whatever ends the editing into
 * one closed signal. The header's save button starts the form's saveContact() as a task, and the
 * form reports back through two callbacks that lead to close(), as does the back button. The
 * payments button pushes another page for the same contact without calling close(). Button texts
 * and the title are set in retranslate(), which runs once at the end of construction and again
 * after a language change.
 */
#include "features/contacts/views/contact_form_screen_desktop.h"

#include "core/l10n/retranslate.h"
#include "core/navigation/app_navigator.h"
#include "features/contacts/views/contact_glyphs.h"
#include "core/widgets/widget_icons.h"
#include "features/contacts/views/contact_payments_screen_desktop.h"
#include "features/contacts/views/contact_form_content_desktop.h"
#include "generated/l10n/s.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

ContactFormScreenDesktop::ContactFormScreenDesktop(ProviderContainer& container, Contact contact, QWidget* parent)
    : QWidget(parent), container_(container), contact_(std::move(contact))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 16, 24, 16);
    auto* header = new QHBoxLayout();
    back_ = new QPushButton(WidgetIcons::glyph(contact_glyphs::kBack), QString(), this);
    auto* back = back_;
    title_ = new QLabel(this);
    title_->setProperty("role", "title");
    title_->setMinimumWidth(100);
    // With the Ignored policy the layout disregards the text's own width, so a long contact name
    // cannot push the buttons out; the minimum width keeps the label from shrinking away.
    title_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    payments_ = new QPushButton(WidgetIcons::glyph(contact_glyphs::kPayments), QString(), this);
    auto* payments = payments_;
    save_ = new QPushButton(WidgetIcons::glyph(contact_glyphs::kSave), QString(), this);
    auto* save = save_;
    save->setProperty("accent", true);
    header->addWidget(back);
    header->addWidget(title_, 1);
    header->addWidget(payments);
    header->addWidget(save);
    column->addLayout(header);

    // The first callback ends the page as not saved, the second as saved; the contact passed to
    // the second is dropped because closed carries just the flag.
    form_ = new ContactFormContentDesktop(
        container_, contact_, std::nullopt, [this] { close(false); }, [this](const Contact&) { close(true); }, this);
    column->addWidget(form_, 1);

    connect(back, &QPushButton::clicked, this, [this] { close(false); });
    connect(save, &QPushButton::clicked, this, [this] { calls_.start(form_->saveContact()); });
    connect(payments, &QPushButton::clicked, this, [this] {
        auto* page = new ContactPaymentsScreenDesktop(container_, contact_);
        container_.read(appNavigatorProvider).pushWidget(page);
    });
    retranslate();
    l10n::onLanguageChange(this, [this] { retranslate(); });
}

void ContactFormScreenDesktop::retranslate()
{
    const S& s = S::of(this);
    back_->setText(s.common_back());
    payments_->setText(s.contact_action_payments());
    save_->setText(s.contactForm_saveChangesButton());
    // The title is cut with an ellipsis at 520 pixels, so the tooltip carries it whole.
    title_->setText(title_->fontMetrics().elidedText(titleText(), Qt::ElideRight, 520));
    title_->setToolTip(titleText());
}

QString ContactFormScreenDesktop::titleText() const
{
    const S& s = S::of(this);
    // A type other than "supplier" is worded as a customer.
    const QString typeName =
        contact_.type == QStringLiteral("supplier") ? s.contact_type_supplier() : s.contacts_customer();
    return s.contactForm_editTitle(typeName, contact_.name.value_or(QString()));
}

void ContactFormScreenDesktop::close(bool saved)
{
    // Several paths lead here, so the flag lets the first one emit and makes later calls do
    // nothing.
    if (done_)
        return;
    done_ = true;
    Q_EMIT closed(saved);
}

#include "moc_contact_form_screen_desktop.cpp"
