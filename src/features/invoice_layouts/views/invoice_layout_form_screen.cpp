/*
 * Shows the dialog that adds or edits one invoice layout and sends it as a multipart form. The
 * constructor fills data_ from the given layout and builds five collapsible sections over it.
 * Check boxes, colour, design and images write into data_ as soon as they change, while the text
 * boxes are read only when submit runs. Captions come from retranslate, which needs the widgets to
 * exist and runs again on a language change. The design list arrives later through renderDesigns.
 * submit validates, sends the form and awaits the answer, then closes the dialog or shows the
 * error and leaves it open.
 */
#include "features/invoice_layouts/views/invoice_layout_form_screen.h"

#include "core/connectivity/connectivity_service.h"
#include "core/keyboard/force_virtual_keyboard_provider.h"
#include "core/keyboard/virtual_keyboard_util.h"
#include "core/l10n/retranslate.h"
#include "core/logging/logger.h"
#include "core/widgets/custom_color_picker.h"
#include "core/widgets/custom_text_form_box.h"
#include "core/widgets/dialog_fit.h"
#include "core/widgets/elided_label.h"
#include "core/widgets/flow_layout.h"
#include "core/widgets/info_bar.h"
#include "core/widgets/progress_ring.h"
#include "core/widgets/virtual_keyboard_focus.h"
#include "core/widgets/widget_icons.h"
#include "features/invoice_layouts/providers/invoice_layout_providers.h"
#include "generated/l10n/s.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <map>

namespace {

using Message = QString (S::*)() const;

// The catalogue captions of the flags that have a check box.
const std::map<QString, Message>& flagCaptions()
{
    // Holds member pointers and not texts, so the map is built once and retranslate still gets
    // each caption in the current language. Its 22 keys are the 13 visibility flags, the 7 product
    // flags and the two flags of the images section.
    static const std::map<QString, Message> map{
        {QStringLiteral("show_business_name"), &S::invoices_layouts_visibility_showBusinessName},
        {QStringLiteral("show_location_name"), &S::invoices_layouts_visibility_showLocationName},
        {QStringLiteral("show_logo"), &S::invoices_layouts_visibility_showLogo},
        {QStringLiteral("show_customer"), &S::invoices_layouts_visibility_showCustomer},
        {QStringLiteral("show_barcode"), &S::invoices_layouts_visibility_showBarcode},
        {QStringLiteral("show_qr_code"), &S::invoices_layouts_visibility_showQrCode},
        {QStringLiteral("show_payments"), &S::invoices_layouts_visibility_showPayments},
        {QStringLiteral("show_brand"), &S::invoices_layouts_visibility_showBrand},
        {QStringLiteral("show_sku"), &S::invoices_layouts_visibility_showSKU},
        {QStringLiteral("show_expiry"), &S::invoices_layouts_visibility_showExpiry},
        {QStringLiteral("show_lot"), &S::invoices_layouts_visibility_showLot},
        {QStringLiteral("show_sales_person"), &S::invoices_layouts_visibility_showSalesPerson},
        {QStringLiteral("show_letter_head"), &S::invoices_layouts_form_showLetterheadCheckbox},
        {QStringLiteral("show_mobile_number"), &S::invoices_layouts_visibility_showMobile},
        {QStringLiteral("show_email"), &S::invoices_layouts_visibility_showEmail},
        {QStringLiteral("show_tax_1"), &S::invoices_layouts_visibility_showTax1},
        {QStringLiteral("show_tax_2"), &S::invoices_layouts_visibility_showTax2},
        {QStringLiteral("show_cat_code"), &S::invoices_layouts_visibility_showCategoryCode},
        {QStringLiteral("show_sale_description"), &S::invoices_layouts_visibility_showSaleDescription},
        {QStringLiteral("show_previous_bal"), &S::invoices_layouts_visibility_showPreviousBalance},
        {QStringLiteral("show_image"), &S::invoices_layouts_visibility_showProductImage},
        {QStringLiteral("show_commission_agent"), &S::invoices_layouts_visibility_showCommissionAgent},
    };
    return map;
}

// The catalogue captions of label fields; the others are made from the key.
const std::map<QString, Message>& labelCaptions()
{
    // A key missing here is no error: retranslate then derives the caption from the key. The sales
    // person label shares its text with the check box of the same subject.
    static const std::map<QString, Message> map{
        {QStringLiteral("invoice_heading"), &S::invoices_layouts_form_invoiceHeadingLabel},
        {QStringLiteral("invoice_no_prefix"), &S::invoices_layouts_form_invoiceNoPrefixLabel},
        {QStringLiteral("quotation_heading"), &S::invoices_layouts_form_quotationHeadingLabel},
        {QStringLiteral("total_due_label"), &S::invoices_layouts_form_totalDueLabel},
        {QStringLiteral("paid_label"), &S::invoices_layouts_form_paidLabel},
        {QStringLiteral("customer_label"), &S::invoices_layouts_form_customerLabel},
        {QStringLiteral("sales_person_label"), &S::invoices_layouts_visibility_showSalesPerson},
        {QStringLiteral("table_product_label"), &S::invoices_layouts_form_productLabel},
        {QStringLiteral("table_qty_label"), &S::invoices_layouts_form_quantityLabel},
        {QStringLiteral("table_unit_price_label"), &S::invoices_layouts_form_unitPriceLabel},
        {QStringLiteral("table_subtotal_label"), &S::invoices_layouts_form_subtotalLabel},
        {QStringLiteral("sub_total_label"), &S::invoices_layouts_form_subTotalLabel_footer},
        {QStringLiteral("discount_label"), &S::invoices_layouts_form_discountLabel},
        {QStringLiteral("tax_label"), &S::invoices_layouts_form_taxLabel},
        {QStringLiteral("total_label"), &S::invoices_layouts_form_totalLabel},
    };
    return map;
}

// The order here is the order on screen. show_logo and show_letter_head are left out because the
// images section makes their boxes; a key listed twice would give two check boxes, of which
// flagBoxes_ could keep only one under that key.
const QStringList kVisibilityFlags{
    QStringLiteral("show_business_name"), QStringLiteral("show_location_name"), QStringLiteral("show_mobile_number"),
    QStringLiteral("show_email"),         QStringLiteral("show_customer"),      QStringLiteral("show_sales_person"),
    QStringLiteral("show_commission_agent"), QStringLiteral("show_payments"),   QStringLiteral("show_previous_bal"),
    QStringLiteral("show_tax_1"),         QStringLiteral("show_tax_2"),         QStringLiteral("show_barcode"),
    QStringLiteral("show_qr_code"),
};

// A flag that data_ holds but no section lists gets no check box, so nothing in this dialog
// changes it.
const QStringList kProductFlags{
    QStringLiteral("show_brand"), QStringLiteral("show_sku"),   QStringLiteral("show_cat_code"),
    QStringLiteral("show_sale_description"), QStringLiteral("show_image"), QStringLiteral("show_expiry"),
    QStringLiteral("show_lot"),
};

void setBoxCaption(CustomTextFormBox* box, const QString& caption)
{
    // Looks at direct children only, so a label of the same name deeper inside the box is not
    // taken by mistake. A box without such a label is left as it is.
    if (auto* label = box->findChild<QLabel*>(QStringLiteral("fieldLabel"), Qt::FindDirectChildrenOnly))
        label->setText(caption);
}

QString defaultPickImage(QWidget* parent)
{
    // Cancelling gives an empty path, which the image field takes as no change. Only the words
    // before the bracket are translated; the patterns must stay in brackets, separated by spaces,
    // for Qt to read them as a filter.
    return QFileDialog::getOpenFileName(parent, QString(), QString(),
                                        S::of(parent).invoiceTemplate_imageFiles() +
                                            QStringLiteral(" (*.bmp *.gif *.jpg *.jpeg *.png *.webp)"));
}

} // namespace

// Edits the caller's image record in place through a reference, so the record must live as long as
// the field can be clicked. In this dialog the records are members of data_, and submit finds the
// choices there without asking the field.
InvoiceLayoutImageField::InvoiceLayoutImageField(InvoiceLayoutImage& image, std::function<QString()> pick, QWidget* parent)
    : QWidget(parent), image_(image), pick_(std::move(pick))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    caption_ = new QLabel(this);
    caption_->setObjectName(QStringLiteral("fieldLabel"));
    column->addWidget(caption_);
    auto* row = new QHBoxLayout();
    row->setSpacing(8);
    browse_ = new QPushButton(this);
    browse_->setObjectName(QStringLiteral("browseImage"));
    name_ = new QLabel(this);
    name_->setObjectName(QStringLiteral("imageName"));
    name_->setMinimumWidth(40);
    // With the Ignored policy a long file name cannot widen the row or the dialog; the label takes
    // the space left over and render shortens the text.
    name_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    const QColor red(0xc4, 0x2b, 0x1c);
    delete_ = new QPushButton(WidgetIcons::glyph(glyphs::kDelete, red), QString(), this);
    delete_->setObjectName(QStringLiteral("removeImage"));
    delete_->setProperty("severity", QStringLiteral("danger"));
    delete_->setFlat(true);
    row->addWidget(browse_);
    row->addWidget(name_, 1);
    row->addWidget(delete_);
    column->addLayout(row);
    connect(browse_, &QPushButton::clicked, this, [this] {
        // No picker or a cancelled one leaves the record untouched, including an earlier pick or
        // an asked removal.
        const QString path = pick_ ? pick_() : QString();
        if (path.isEmpty())
            return;
        image_.pick(path);
        render();
    });
    connect(delete_, &QPushButton::clicked, this, [this] {
        image_.remove();
        // Drawn again at once, since the name changes and the button must vanish when nothing is
        // left to remove.
        render();
    });
    render();
}

void InvoiceLayoutImageField::setCaption(const QString& caption) { caption_->setText(caption); }

void InvoiceLayoutImageField::setBrowseText(const QString& text) { browse_->setText(text); }

QString InvoiceLayoutImageField::shownName() const
{
    const QString name = image_.shownName();
    return name.isEmpty() ? S::of(this).invoices_layouts_noFileSelected() : name;
}

void InvoiceLayoutImageField::render()
{
    const QString name = shownName();
    // The tooltip carries the full name, because the visible text may be cut.
    name_->setToolTip(name);
    // Cut in the middle, so the start of the name and its extension stay readable. The floor of 80
    // pixels matters when the label is still narrow: at a width of 40 the text is fitted to 80,
    // not to 40.
    name_->setText(name_->fontMetrics().elidedText(name, Qt::ElideMiddle, std::max(80, name_->width())));
    delete_->setVisible(image_.canRemove());
}

InvoiceLayoutLabelGrid::InvoiceLayoutLabelGrid(QList<QWidget*> fields, QWidget* parent) : QWidget(parent), fields_(std::move(fields))
{
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(8);
    // The grid becomes the parent, and so the owner, of the fields, whatever parent they were made
    // with.
    for (QWidget* f : fields_)
        f->setParent(this);
    // Gives the fields a place before the first resize event tells the real width.
    arrange(2);
}

void InvoiceLayoutLabelGrid::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The third column appears above 800 pixels: 800 still gives two columns, 801 gives three.
    arrange(event->size().width() > 800 ? 3 : 2);
}

void InvoiceLayoutLabelGrid::arrange(int columns)
{
    // Resize events come in long runs while the user drags, so the fields are placed again only
    // when the column count really changes.
    if (columns == columns_)
        return;
    columns_ = columns;
    auto* grid = static_cast<QGridLayout*>(layout());
    // Removing a widget from the layout neither deletes nor reparents it; the fields are put back
    // into their new cells below.
    for (QWidget* f : fields_)
        grid->removeWidget(f);
    // Goes over all three columns even when two are used. Otherwise the third would keep its
    // stretch after going from three to two and hold an empty strip of the width.
    for (int c = 0; c < 3; ++c)
        grid->setColumnStretch(c, c < columns ? 1 : 0);
    // Fills row by row: the field at index 5 lands in row 1, column 2 with three columns, and in
    // row 2, column 1 with two.
    for (qsizetype i = 0; i < fields_.size(); ++i)
        grid->addWidget(fields_.at(i), int(i / columns), int(i % columns));
}

// data_ is built from the member layout_, since the parameter has been moved from by then; layout_
// must therefore stay declared before data_. layout_ remains the layout as it was opened, while
// data_ takes the edits.
InvoiceLayoutFormScreen::InvoiceLayoutFormScreen(ProviderContainer& container, std::optional<InvoiceLayout> layout,
                                                 QWidget* parent)
    : QDialog(parent), container_(container), layout_(std::move(layout)), data_(InvoiceLayoutFormData::forLayout(layout_)),
      pickImage_(&defaultPickImage)
{
    setMaximumSize(900, 700);
    resize(880, 680);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 18, 20, 14);
    column->setSpacing(10);
    title_ = new QLabel(this);
    title_->setProperty("role", "title");
    column->addWidget(title_);

    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* body = new QWidget(scroll);
    auto* sections = new QVBoxLayout(body);
    sections->setContentsMargins(0, 0, 8, 0);
    sections->setSpacing(8);

    // 1. Basic information.
    auto* basic = new QWidget(body);
    auto* basicLayout = new QVBoxLayout(basic);
    basicLayout->setSpacing(10);
    // The message is looked up when the check runs, so it comes in the language of that moment.
    name_ = new CustomTextFormBox(QString(), [this](const QString& text) -> std::optional<QString> {
        // A name of blanks is no name: the server would store an empty one.
        if (text.trimmed().isEmpty())
            return S::of(this).common_validation_required();
        return std::nullopt;
    }, 1, basic);
    name_->setText(data_.name);
    basicLayout->addWidget(name_);
    designCaption_ = new QLabel(basic);
    designCaption_->setObjectName(QStringLiteral("fieldLabel"));
    basicLayout->addWidget(designCaption_);
    designStack_ = new QStackedWidget(basic);
    auto* ringHolder = new QWidget(designStack_);
    auto* ringRow = new QHBoxLayout(ringHolder);
    ringRow->setContentsMargins(0, 0, 0, 0);
    ringRow->addWidget(new ProgressRing(ringHolder, 20));
    ringRow->addStretch(1);
    design_ = new QComboBox(designStack_);
    design_->setObjectName(QStringLiteral("designBox"));
    designError_ = new QLabel(designStack_);
    designError_->setProperty("role", "error");
    designError_->setWordWrap(true);
    // The order of these three calls fixes the page numbers that renderDesigns and designStateText
    // use: 0 for the ring, 1 for the list, 2 for the error.
    designStack_->addWidget(ringHolder);
    designStack_->addWidget(design_);
    designStack_->addWidget(designError_);
    designStack_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    basicLayout->addWidget(designStack_);
    isDefault_ = new QCheckBox(basic);
    isDefault_->setChecked(data_.isDefault);
    basicLayout->addWidget(isDefault_);
    colour_ = new CustomColorPicker(QString(), data_.highlight, basic);
    basicLayout->addWidget(colour_);
    sections->addWidget(section(QStringLiteral("basic"), basic, true));

    // 2. Header, footer and images.
    auto* images = new QWidget(body);
    auto* imagesLayout = new QVBoxLayout(images);
    imagesLayout->setSpacing(10);
    header_ = new CustomTextFormBox(QString(), {}, 3, images);
    header_->setText(data_.headerText);
    footer_ = new CustomTextFormBox(QString(), {}, 3, images);
    footer_->setText(data_.footerText);
    imagesLayout->addWidget(header_);
    imagesLayout->addWidget(footer_);
    QPointer<InvoiceLayoutFormScreen> self(this);
    // pickImage_ is read at the click and not copied here, so a picker set after construction is
    // the one used. The guarded pointer turns a call after the dialog's end into an empty path,
    // that is, no change.
    auto pick = [self]() -> QString { return self && self->pickImage_ ? self->pickImage_(self) : QString(); };
    imagesLayout->addWidget(makeFlagBox(QStringLiteral("show_letter_head"), images));
    // Receives a reference into data_, so data_.letterHead must keep its place for the dialog's
    // life; the logo field below works the same way.
    letterHeadField_ = new InvoiceLayoutImageField(data_.letterHead, pick, images);
    imagesLayout->addWidget(letterHeadField_);
    QCheckBox* showLogo = makeFlagBox(QStringLiteral("show_logo"), images);
    imagesLayout->addWidget(showLogo);
    logoField_ = new InvoiceLayoutImageField(data_.logo, pick, images);
    // Set by hand because toggled reports changes only, and the box got its first state before the
    // connection below. Hiding the field does not clear a picked logo.
    logoField_->setVisible(data_.flag(QStringLiteral("show_logo")));
    imagesLayout->addWidget(logoField_);
    connect(showLogo, &QCheckBox::toggled, logoField_, &QWidget::setVisible);
    sections->addWidget(section(QStringLiteral("images"), images, false));

    // 3. and 4. The show flags.
    for (const auto& [key, flags] : {std::pair{QStringLiteral("visibility"), &kVisibilityFlags},
                                     std::pair{QStringLiteral("products"), &kProductFlags}}) {
        // The holder is made as a child of body because section() puts its frame where the
        // content's parent is.
        auto* holder = new QWidget(body);
        auto* flow = new FlowLayout(holder, 18, 8);
        for (const QString& flag : *flags)
            flow->addWidget(makeFlagBox(flag, holder));
        sections->addWidget(section(key, holder, false));
    }

    // 5. Labels and headings.
    QList<QWidget*> labelFields;
    // The boxes follow the order of data_.labels. labelBoxes_ keeps them by key, for retranslate
    // to caption and for submit to read; the grid made below takes them over from body.
    for (const auto& [key, text] : data_.labels) {
        auto* box = new CustomTextFormBox(QString(), {}, 1, body);
        box->setObjectName(QStringLiteral("label_") + key);
        box->setText(text);
        labelBoxes_.insert(key, box);
        labelFields.append(box);
    }
    labelGrid_ = new InvoiceLayoutLabelGrid(labelFields, body);
    sections->addWidget(section(QStringLiteral("labels"), labelGrid_, false));
    sections->addStretch(1);
    scroll->setWidget(body);
    column->addWidget(scroll, 1);

    auto* buttons = new QHBoxLayout();
    buttons->addStretch(1);
    cancel_ = new QPushButton(this);
    save_ = new QPushButton(this);
    save_->setProperty("accent", true);
    save_->setDefault(true);
    save_->setMinimumWidth(120);
    // A layout inside the button keeps the ring centred on it. The button's text is emptied while
    // the ring shows, or the two would overlap.
    auto* ringLayout = new QHBoxLayout(save_);
    ringLayout->setContentsMargins(0, 0, 0, 0);
    saveRing_ = new ProgressRing(save_, 16);
    ringLayout->addWidget(saveRing_, 0, Qt::AlignCenter);
    saveRing_->hide();
    buttons->addWidget(cancel_);
    buttons->addWidget(save_);
    column->addLayout(buttons);

    connect(cancel_, &QPushButton::clicked, this, [this] { done(QDialog::Rejected); });
    connect(save_, &QPushButton::clicked, this, [this] { calls_.start(submit()); });
    connect(isDefault_, &QCheckBox::toggled, this, [this](bool on) { data_.isDefault = on; });
    connect(colour_, &CustomColorPicker::changed, this, [this](const QColor& c) { data_.highlight = c; });
    // activated fires for the user's choice only. renderDesigns clears and refills the box, and a
    // signal that also reports such index changes would overwrite data_.design with whatever entry
    // came first.
    connect(design_, &QComboBox::activated, this, [this](int index) {
        if (index < 0 || index >= options_.size())
            return;
        data_.design = options_.at(index).key;
        // From here on an arriving design list no longer picks a default.
        designChosen_ = true;
    });

    ProviderContainer* c = &container_;
    // The closure holds the container and not the dialog, and reads both states when asked, so a
    // change of either setting counts without reopening the dialog.
    new VirtualKeyboardFocus(this, [c] {
        return keyboardWanted(c->read(isTouchModeProvider).state(), c->read(forceVirtualKeyboardProvider).state());
    });
    container_.listen<InvoiceDesignOptionsNotifier>(invoiceDesignOptionsProvider, this,
                                                    [this](InvoiceDesignOptionsNotifier&) { renderDesigns(); });
    // Needs the widgets and sections built above, as it reaches them through members without a
    // null check.
    retranslate();
    l10n::onLanguageChange(this, [this] { retranslate(); });
    // Draws the state the provider has right now; the listener above serves the changes that
    // follow.
    renderDesigns();
    fitToScreen(this);
}

InvoiceLayoutFormScreen::~InvoiceLayoutFormScreen() = default;

QWidget* InvoiceLayoutFormScreen::section(const QString& key, QWidget* content, bool expanded)
{
    // The frame takes the content's present parent, then the content moves into the frame. A
    // content widget therefore has to be created with the parent that should hold the section.
    auto* frame = new QFrame(content->parentWidget());
    frame->setProperty("card", true);
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(12, 8, 12, 10);
    layout->setSpacing(8);
    auto* header = new QToolButton(frame);
    header->setObjectName(QStringLiteral("section_") + key);
    header->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    header->setAutoRaise(true);
    header->setCheckable(true);
    header->setChecked(expanded);
    // A closed section's arrow points in the reading direction, so it is mirrored for
    // right-to-left languages.
    header->setArrowType(expanded ? Qt::DownArrow : (layoutDirection() == Qt::RightToLeft ? Qt::LeftArrow : Qt::RightArrow));
    header->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    QFont bold = header->font();
    bold.setBold(true);
    header->setFont(bold);
    layout->addWidget(header);
    content->setParent(frame);
    layout->addWidget(content);
    // Has to come after setParent, which hides the widget it moves.
    content->setVisible(expanded);
    connect(header, &QToolButton::toggled, frame, [this, header, content](bool open) {
        content->setVisible(open);
        header->setArrowType(open ? Qt::DownArrow : (layoutDirection() == Qt::RightToLeft ? Qt::LeftArrow : Qt::RightArrow));
    });
    // The two lists run in step, header i belonging to key i. retranslate looks each key up in its
    // title map with at(), which throws for an unknown key, so a new section needs an entry there
    // too.
    sectionHeaders_.append(header);
    sectionKeys_.append(key);
    return frame;
}

QCheckBox* InvoiceLayoutFormScreen::makeFlagBox(const QString& key, QWidget* parent)
{
    auto* box = new QCheckBox(parent);
    box->setObjectName(key);
    // Set before the connection, so the starting state is not written back into data_ as if the
    // user had changed it.
    box->setChecked(data_.flag(key));
    connect(box, &QCheckBox::toggled, this, [this, key](bool on) { data_.setFlag(key, on); });
    // Registered by key so that retranslate can caption the box, which is still without text here.
    flagBoxes_.insert(key, box);
    return box;
}

void InvoiceLayoutFormScreen::retranslate()
{
    const S& s = S::of(this);
    setWindowTitle(layout_ ? s.invoices_layouts_form_editTitle() : s.invoices_layouts_form_addTitle());
    // Reads back the title just set, so the heading and the window always agree on adding or
    // editing.
    title_->setText(windowTitle());
    setBoxCaption(name_, s.invoices_layouts_form_nameLabel());
    // Validated again only when an error is already showing, which brings its message into the new
    // language without marking a name the user has not submitted yet.
    if (name_->errorText())
        name_->validate();
    designCaption_->setText(s.invoices_layouts_design());
    design_->setPlaceholderText(s.invoices_layouts_form_selectDesign());
    isDefault_->setText(s.invoices_layouts_form_isDefaultCheckbox());
    // Searches the picker at any depth, unlike setBoxCaption, which stops at direct children.
    if (auto* caption = colour_->findChild<QLabel*>(QStringLiteral("fieldLabel")))
        caption->setText(s.invoices_layouts_form_highlightColorLabel());
    setBoxCaption(header_, s.invoices_layouts_form_headerTextPlaceholder());
    setBoxCaption(footer_, s.invoices_layouts_form_footerTextPlaceholder());
    letterHeadField_->setCaption(s.invoices_layouts_form_letterheadImageLabel());
    logoField_->setCaption(s.invoices_layouts_form_logoImageLabel());
    for (InvoiceLayoutImageField* field : {letterHeadField_, logoField_})
        field->setBrowseText(s.common_browse());
    for (auto it = flagBoxes_.begin(); it != flagBoxes_.end(); ++it) {
        const auto caption = flagCaptions().find(it.key());
        // A flag without a catalogue caption shows its raw key.
        it.value()->setText(caption != flagCaptions().end() ? (s.*(caption->second))() : it.key());
    }
    for (auto it = labelBoxes_.begin(); it != labelBoxes_.end(); ++it) {
        const auto caption = labelCaptions().find(it.key());
        setBoxCaption(it.value(), caption != labelCaptions().end() ? (s.*(caption->second))()
                                                                  : invoice_layout_form::derivedCaption(it.key()));
    }
    const std::map<QString, Message> sectionTitles{
        {QStringLiteral("basic"), &S::invoices_layouts_sectionBasicInfo},
        {QStringLiteral("images"), &S::invoices_layouts_sectionHeaderAndImages},
        {QStringLiteral("visibility"), &S::invoices_layouts_sectionVisibility},
        {QStringLiteral("products"), &S::invoices_layouts_sectionProductFields},
        {QStringLiteral("labels"), &S::invoices_layouts_sectionLabels},
    };
    // Button texts treat a single ampersand as the mark of a shortcut key. Doubled, it is drawn as
    // a plain one: "A & B" is set as "A && B" and shows as "A & B".
    for (qsizetype i = 0; i < sectionHeaders_.size(); ++i)
        sectionHeaders_.at(i)->setText((s.*(sectionTitles.at(sectionKeys_.at(i))))().replace(QLatin1Char('&'), QStringLiteral("&&")));
    cancel_->setText(s.common_cancel());
    // A language change during a save must not bring the text back over the ring.
    save_->setText(submitting_ ? QString() : s.common_saveSettings());
}

QString InvoiceLayoutFormScreen::designStateText() const
{
    // Reads the state off the visible page, so it tells what the user sees: "loading", "ready", or
    // "error: " followed by the shown message.
    switch (designStack_->currentIndex()) {
    case 0: return QStringLiteral("loading");
    case 2: return QStringLiteral("error: ") + designError_->text();
    default: return QStringLiteral("ready");
    }
}

void InvoiceLayoutFormScreen::renderDesigns()
{
    const auto& state = container_.read(invoiceDesignOptionsProvider).state();
    // The value is tested first: a state that has one shows the list even if it carries an error
    // as well. Without a value, data_.design and the box's entries stay untouched.
    if (!state.hasValue()) {
        if (state.hasError()) {
            designError_->setText(S::of(this).invoices_layouts_designsError(state.error()));
            designStack_->setCurrentWidget(designError_);
        } else {
            designStack_->setCurrentIndex(0);
        }
        return;
    }
    // A copy, because the layout's own design may have to be added to it.
    QList<InvoiceDesignOption> options = state.value();
    // A design the server no longer offers stays choosable for the layout that has it.
    if (layout_ && !layout_->design.isEmpty()
        && std::none_of(options.begin(), options.end(), [&](const InvoiceDesignOption& o) { return o.key == layout_->design; }))
        options.append({layout_->design, layout_->design});
    // Runs for the first list that arrives, unless the user chose before. A new layout takes the
    // first design: with classic and slim offered, data_.design becomes classic. An edited layout
    // keeps its design, and stays without one when it had none. Later lists do not come here, so a
    // refresh leaves the choice alone.
    if (!designChosen_) {
        designChosen_ = true;
        if (!layout_)
            data_.design = options.isEmpty() ? QString() : options.first().key;
        else if (std::none_of(options.begin(), options.end(), [&](const InvoiceDesignOption& o) { return o.key == data_.design; }))
            data_.design.clear();
    }
    // Stored in the same order as the box's entries, since the activated handler uses the box's
    // index on options_.
    options_ = options;
    design_->clear();
    // Stays at -1 when no key matches; the box then selects nothing and shows its placeholder.
    // Should two options share the key, the later one is selected.
    int selected = -1;
    for (qsizetype i = 0; i < options_.size(); ++i) {
        design_->addItem(options_.at(i).value, options_.at(i).key);
        if (options_.at(i).key == data_.design)
            selected = int(i);
    }
    design_->setCurrentIndex(selected);
    designStack_->setCurrentWidget(design_);
}

void InvoiceLayoutFormScreen::setSubmitting(bool on)
{
    // Kept as a flag besides the disabled buttons, because submit uses it to refuse a second run
    // and retranslate to keep the button's text empty.
    submitting_ = on;
    save_->setEnabled(!on);
    cancel_->setEnabled(!on);
    saveRing_->setVisible(on);
    save_->setText(on ? QString() : S::of(this).common_saveSettings());
}

QCoro::Task<void> InvoiceLayoutFormScreen::submit()
{
    // Nothing is awaited between this test and setSubmitting(true), so two runs cannot both get
    // past it.
    if (submitting_)
        co_return;
    // Checked before data_ is touched or the buttons are locked, so leaving here needs no undoing.
    if (!name_->validate()) {
        const S& s = S::of(this);
        showInfoBar(this, s.invoices_layouts_validationTitle(), s.invoices_layouts_validationContent(),
                    InfoBarSeverity::error);
        lastError_ = s.invoices_layouts_validationContent();
        co_return;
    }
    setSubmitting(true);
    // The text boxes have no change handlers; this is where their contents enter data_. It must
    // happen before multipart() builds the body from data_.
    data_.name = name_->text();
    data_.headerText = header_->text();
    data_.footerText = footer_->text();
    for (auto it = labelBoxes_.cbegin(); it != labelBoxes_.cend(); ++it)
        data_.setLabel(it.key(), it.value()->text());

    // self, id, saved and failure are locals of the coroutine and outlive the dialog if it is
    // destroyed during the wait. Members may be used again only after the test of self below.
    QPointer<InvoiceLayoutFormScreen> self(this);
    InvoiceLayoutRepository& repository = container_.read(invoiceLayoutRepositoryProvider);
    const std::optional<int> id = data_.layoutId;
    std::optional<InvoiceLayout> saved;
    QString failure;
    try {
        // Built inside the try, because a picked image that cannot be read throws here. That
        // failure then takes the same path as a refused request, and the buttons are unlocked
        // again.
        ApiBody form = data_.multipart();
        if (id)
            saved = co_await repository.updateLayout(*id, std::move(form));
        else
            saved = co_await repository.createLayout(std::move(form));
    } catch (const std::exception& e) {
        // Only noted and logged here, which needs nothing of the dialog; showing it waits until
        // the dialog is known to exist still.
        failure = QString::fromUtf8(e.what());
        logger().error(QStringLiteral("Form submission error: ") + failure);
    }
    if (!self)
        co_return;
    if (saved) {
        // Stored before done(), which ends the dialog and lets its caller go on to read the
        // result.
        saved_ = saved;
        setSubmitting(false);
        done(QDialog::Accepted);
        co_return;
    }
    // The dialog stays open with everything the user entered, so the save can be tried again once
    // the buttons are unlocked.
    lastError_ = failure;
    showInfoBar(this, S::of(this).common_error(), failure, InfoBarSeverity::error);
    setSubmitting(false);
}

#include "moc_invoice_layout_form_screen.cpp"
