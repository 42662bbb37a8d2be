/*
 * Edits one invoice template in three tabs: general texts and logo, the section layout, and the
 * item table. The panel keeps its own copy in local_. Edits reach updateTemplate, which stores the
 * new copy, redraws the controls from it and schedules a delayed call of changed_. Typed text
 * waits in pendingText_ for a delay of its own before it takes that path. render() fills the
 * controls under the filling_ flag, so that signals caused by filling are not taken for edits.
 * Destroying the panel applies waiting text and hands on a waiting write.
 */
#include "features/receipts/views/controls_panel.h"

#include "core/widgets/widget_icons.h"
#include "features/receipts/views/color_setting.h"
#include "features/receipts/views/reorder_list.h"
#include "features/receipts/views/section_editor.h"
#include "features/receipts/views/text_style_editor_card.h"
#include "generated/l10n/s.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QToolButton>
#include <QScopedValueRollback>
#include <QVBoxLayout>

namespace invoice_designer {

namespace {

// Code points in the icon font of WidgetIcons. Most go through WidgetIcons::glyph, and renderLogo
// also writes kWarn or kImage straight into rich text set in that font.
constexpr char16_t kTune = 0xe429;
constexpr char16_t kDashboard = 0xe871;
constexpr char16_t kTableGlyph = 0xe265;
constexpr char16_t kImage = 0xe3f4;
constexpr char16_t kTitle = 0xe264;
constexpr char16_t kNotes = 0xe26c;
constexpr char16_t kLabel = 0xe892;
constexpr char16_t kVisibility = 0xe8f4;
constexpr char16_t kPalette = 0xe40a;
constexpr char16_t kAdd = 0xe145;
constexpr char16_t kDelete = 0xe872;
constexpr char16_t kUpload = 0xe2c6;
constexpr char16_t kWarn = 0xe002;

// One picker shared by all panels, created empty at the first call. While it is empty, pickImage
// opens the real file dialog.
std::function<QString()>& imagePickerForTests()
{
    static std::function<QString()> picker;
    return picker;
}

// An unset text and an empty one look the same in the controls.
QString optionalText(const std::optional<QString>& v) { return v.value_or(QString()); }

// Wraps a tab's content so that it scrolls only vertically. The content follows the width of the
// area, and the area takes ownership of it, which is why the builders may create it without a
// parent.
QScrollArea* scrolling(QWidget* content, QWidget* parent)
{
    auto* area = new QScrollArea(parent);
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setWidget(content);
    return area;
}

} // namespace

void ControlsPanel::setImagePickerForTests(std::function<QString()> picker) { imagePickerForTests() = std::move(picker); }

ControlsPanel::ControlsPanel(SingleInvoiceTemplate invoiceTemplate,
                             std::function<void(const SingleInvoiceTemplate&)> changed, QWidget* parent)
    : QWidget(parent), local_(std::move(invoiceTemplate)), changed_(std::move(changed))
{
    setObjectName(QStringLiteral("designerControls"));
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("designerTabBar"));
    auto* barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(12, 10, 12, 10);
    barLayout->setSpacing(8);
    // The position in this list is also the index of the page in pages_ and of the button in
    // tabs_, so all three must keep the same order.
    const char16_t tabIcons[] = {kTune, kDashboard, kTableGlyph};
    for (int i = 0; i < 3; ++i) {
        auto* b = new QToolButton(bar);
        b->setObjectName(QStringLiteral("designerTab%1").arg(i));
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        b->setIconSize(QSize(18, 18));
        b->setCheckable(true);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // Stored on the button because applyLook draws the icon again in another colour whenever
        // the selection or the palette changes.
        b->setProperty("tabIcon", int(tabIcons[i]));
        barLayout->addWidget(b, 1);
        connect(b, &QToolButton::clicked, this, [this, i] { selectTab(i); });
        tabs_[i] = b;
    }
    root->addWidget(bar);
    auto* line = new QFrame(this);
    line->setObjectName(QStringLiteral("designerDivider"));
    line->setFixedHeight(1);
    root->addWidget(line);

    pages_ = new QStackedWidget(this);
    // The pages must exist before the calls below: retranslate, render and applyLook use the
    // labels, boxes and buttons made here without checking for null.
    pages_->addWidget(buildGeneralTab());
    pages_->addWidget(buildLayoutTab());
    pages_->addWidget(buildTableTab());
    root->addWidget(pages_, 1);

    retranslate();
    selectTab(General);
    render();
    applyLook();
}

ControlsPanel::~ControlsPanel()
{
    // The order matters: applying the typed text schedules a write, and the flush then hands it
    // on. changed_ can therefore be called during destruction, so whatever it uses must outlive
    // the panel.
    applyPendingText();
    write_.flush();
}

// --------------------------------------------------------------------------- building

QWidget* ControlsPanel::card(QWidget* parent, char16_t icon, QLabel** title, const QList<QWidget*>& controls,
                             int spacing)
{
    // Builds a framed card with an icon, a title and the given controls below each other. The
    // title label is created empty and returned through the pointer, so that retranslate can set
    // its text now and after a language change.
    auto* frame = new QFrame(parent);
    frame->setObjectName(QStringLiteral("designerCard"));
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(spacing);
    auto* header = new QHBoxLayout;
    header->setSpacing(12);
    auto* iconLabel = new QLabel(frame);
    iconLabel->setPixmap(WidgetIcons::glyph(icon, palette().color(QPalette::Highlight)).pixmap(20, 20));
    *title = new QLabel(frame);
    QFont f = (*title)->font();
    f.setWeight(QFont::DemiBold);
    (*title)->setFont(f);
    header->addWidget(iconLabel);
    header->addWidget(*title, 1);
    layout->addLayout(header);
    // Brings the gap under the header to 16 whatever the spacing between controls: with a spacing
    // of 8 it adds 8, with 16 it adds nothing.
    layout->addSpacing(16 - spacing);
    for (QWidget* c : controls) {
        // The controls arrive without a parent or as children of the tab's content. From here on
        // the card owns them.
        c->setParent(frame);
        layout->addWidget(c);
    }
    return frame;
}

// Puts an icon and a caption above an input box and takes the box over as a child. As in card(),
// the caption label is handed back for retranslate to fill.
QWidget* ControlsPanel::fieldRow(QWidget* parent, char16_t icon, QLabel** label, QWidget* box)
{
    auto* w = new QWidget(parent);
    auto* layout = new QVBoxLayout(w);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    auto* iconLabel = new QLabel(w);
    iconLabel->setPixmap(WidgetIcons::glyph(icon).pixmap(16, 16));
    *label = new QLabel(w);
    row->addWidget(iconLabel);
    row->addWidget(*label, 1);
    layout->addLayout(row);
    box->setParent(w);
    layout->addWidget(box);
    return w;
}

QWidget* ControlsPanel::buildGeneralTab()
{
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->setSpacing(16);

    auto* logoArea = new QWidget;
    auto* logoLayout = new QVBoxLayout(logoArea);
    logoLayout->setContentsMargins(0, 0, 0, 0);
    logoLayout->setSpacing(12);
    logoBox_ = new QLabel(logoArea);
    logoBox_->setObjectName(QStringLiteral("logoBox"));
    logoBox_->setFixedHeight(120);
    logoBox_->setAlignment(Qt::AlignCenter);
    // An explicit minimum overrides the label's own, which would be the width of the pixmap.
    // Without it a wide logo would keep the panel from getting narrower.
    logoBox_->setMinimumWidth(1);
    logoNotice_ = new QLabel(logoArea);
    logoNotice_->setObjectName(QStringLiteral("logoNotice"));
    logoNotice_->setWordWrap(true);
    // The notice contains a file path, which must be shown as it is and not read as markup.
    logoNotice_->setTextFormat(Qt::PlainText);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    chooseImage_ = new QPushButton(logoArea);
    chooseImage_->setObjectName(QStringLiteral("chooseImage"));
    chooseImage_->setProperty("accent", true);
    chooseImage_->setIcon(WidgetIcons::glyph(kUpload, QColor(Qt::white)));
    removeLogo_ = new QPushButton(logoArea);
    removeLogo_->setObjectName(QStringLiteral("removeLogo"));
    removeLogo_->setProperty("subtle", true);
    removeLogo_->setIcon(WidgetIcons::glyph(kDelete, QColor(0xC4, 0x2B, 0x1C)));
    removeLogo_->setFixedWidth(36);
    buttons->addWidget(chooseImage_, 1);
    buttons->addWidget(removeLogo_);
    logoLayout->addWidget(logoBox_);
    logoLayout->addWidget(logoNotice_);
    logoLayout->addLayout(buttons);
    layout->addWidget(card(content, kImage, &logoTitle_, {logoArea}));
    connect(chooseImage_, &QPushButton::clicked, this, &ControlsPanel::pickImage);
    // Only the path in the template is cleared; the image file stays on disk.
    connect(removeLogo_, &QPushButton::clicked, this, [this] { edit([](SingleInvoiceTemplate& t) { t.logoPath.reset(); }); });

    heading_ = new QLineEdit;
    heading_->setObjectName(QStringLiteral("invoiceHeading"));
    footer_ = new QPlainTextEdit;
    footer_->setObjectName(QStringLiteral("footerText"));
    // Room for three lines of text, plus 14 pixels for the frame and margins.
    footer_->setFixedHeight(footer_->fontMetrics().lineSpacing() * 3 + 14);
    QWidget* headingRow = fieldRow(content, kTitle, &headingLabel_, heading_);
    QWidget* footerRow = fieldRow(content, kNotes, &footerLabel_, footer_);
    layout->addWidget(card(content, kNotes, &headerFooterTitle_, {headingRow, footerRow}, 16));
    layout->addStretch();
    // textEdited is sent for typing but not for setText, so this box needs no check of filling_.
    // The text is captured by value because the setter runs only after the delay.
    connect(heading_, &QLineEdit::textEdited, this, [this](const QString& text) {
        textEdited([text](SingleInvoiceTemplate& t) { t.invoiceHeading = text; });
    });
    // QPlainTextEdit has no signal for typing alone, and textChanged also fires when render() sets
    // the text. Without the filling_ check, showing a template would count as an edit of it.
    connect(footer_, &QPlainTextEdit::textChanged, this, [this] {
        if (filling_)
            return;
        const QString text = footer_->toPlainText();
        textEdited([text](SingleInvoiceTemplate& t) { t.footerText = text; });
    });
    return scrolling(content, this);
}

// This page gets no scroll area around it: the section list takes all the spare height and the add
// button stays below it. The list is still empty here and is filled by renderSections.
QWidget* ControlsPanel::buildLayoutTab()
{
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->setSpacing(16);
    sections_ = new ReorderList(page);
    sections_->setObjectName(QStringLiteral("sectionList"));
    layout->addWidget(sections_, 1);
    addSection_ = new QPushButton(page);
    addSection_->setObjectName(QStringLiteral("addSection"));
    addSection_->setIcon(WidgetIcons::glyph(kAdd));
    layout->addWidget(addSection_);
    connect(addSection_, &QPushButton::clicked, this,
            [this] { edit([](SingleInvoiceTemplate& t) { t.layout.append(newSection()); }); });
    connect(sections_, &ReorderList::moveRequested, this, &ControlsPanel::moveSection);
    return page;
}

QWidget* ControlsPanel::buildTableTab()
{
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->setSpacing(16);

    QList<QWidget*> rows;
    // Each entry turns a typed text into a setter for one label. The setter owns a copy of the
    // text, since it may run after the signal's argument is gone. The order (product, quantity,
    // unit price, discount, subtotal) must match the arrays in render() and retranslate(), because
    // the same index links box, caption and field.
    const std::array<Setter (*)(const QString&), 5> setters = {
        [](const QString& v) -> Setter { return [v](SingleInvoiceTemplate& t) { t.productLabel = v; }; },
        [](const QString& v) -> Setter { return [v](SingleInvoiceTemplate& t) { t.quantityLabel = v; }; },
        [](const QString& v) -> Setter { return [v](SingleInvoiceTemplate& t) { t.unitPriceLabel = v; }; },
        [](const QString& v) -> Setter { return [v](SingleInvoiceTemplate& t) { t.discountLabel = v; }; },
        [](const QString& v) -> Setter { return [v](SingleInvoiceTemplate& t) { t.subtotalLabel = v; }; },
    };
    for (int i = 0; i < 5; ++i) {
        labels_[i] = new QLineEdit;
        labels_[i]->setObjectName(QStringLiteral("tableLabel%1").arg(i));
        rows.append(fieldRow(content, kLabel, &labelNames_[i], labels_[i]));
        auto make = setters[i];
        connect(labels_[i], &QLineEdit::textEdited, this, [this, make](const QString& text) { textEdited(make(text)); });
    }
    layout->addWidget(card(content, kLabel, &columnLabelsTitle_, rows));

    showSku_ = new QCheckBox;
    showSku_->setObjectName(QStringLiteral("showSku"));
    showBrand_ = new QCheckBox;
    showBrand_->setObjectName(QStringLiteral("showBrand"));
    layout->addWidget(card(content, kVisibility, &displayTitle_, {showSku_, showBrand_}));
    // toggled also fires when render() calls setChecked with a different value, so changes made
    // while filling are ignored here and in the next box.
    connect(showSku_, &QCheckBox::toggled, this, [this](bool on) {
        if (!filling_)
            edit([on](SingleInvoiceTemplate& t) { t.showSku = on; });
    });
    connect(showBrand_, &QCheckBox::toggled, this, [this](bool on) {
        if (!filling_)
            edit([on](SingleInvoiceTemplate& t) { t.showBrand = on; });
    });

    // A template without this style starts the card with default values. They enter the template
    // only when the card reports a change.
    const TextStyleSetting* header = local_.textStyle(QStringLiteral("tableHeader"));
    headerStyle_ = new TextStyleEditorCard(QString(), header ? *header : TextStyleSetting{},
                                           [this](const TextStyleSetting& style) {
                                               updateTemplate(withTextStyle(local_, QStringLiteral("tableHeader"), style));
                                           });
    headerStyle_->setObjectName(QStringLiteral("tableHeaderStyle"));
    // Makes a row with a caption and a colour button and hands the parts back through the
    // pointers. The 24 pixel swatch is centred in the 36 by 32 button: (36 - 24) / 2 = 6 across
    // and (32 - 24) / 2 = 4 down.
    auto colorRow = [](QLabel** label, QPushButton** button, Swatch** swatch, const QString& name) {
        auto* w = new QWidget;
        auto* row = new QHBoxLayout(w);
        row->setContentsMargins(0, 0, 0, 0);
        *label = new QLabel(w);
        row->addWidget(*label);
        *button = new QPushButton(w);
        (*button)->setObjectName(name);
        (*button)->setFixedSize(36, 32);
        *swatch = new Swatch(*button);
        (*swatch)->move(6, 4);
        row->addWidget(*button);
        row->addStretch();
        return w;
    };
    QWidget* bg = colorRow(&headerBackgroundLabel_, &headerBackground_, &headerBackgroundSwatch_,
                           QStringLiteral("headerBackground"));
    QWidget* fg = colorRow(&headerTextLabel_, &headerText_, &headerTextSwatch_, QStringLiteral("headerText"));
    layout->addWidget(card(content, kPalette, &colorsTitle_, {headerStyle_, bg, fg}, 8));
    layout->addStretch();
    connect(headerBackground_, &QPushButton::clicked, this, [this] {
        openColorDialog([](SingleInvoiceTemplate& t, const QString& hex) { t.tableHeaderColorHex = hex; });
    });
    connect(headerText_, &QPushButton::clicked, this, [this] {
        openColorDialog([](SingleInvoiceTemplate& t, const QString& hex) { t.tableHeaderTextColorHex = hex; });
    });
    return scrolling(content, this);
}

// --------------------------------------------------------------------------- edits

void ControlsPanel::updateTemplate(const SingleInvoiceTemplate& invoiceTemplate)
{
    // Works on a copy, so local_ changes only once the result is complete, including any waiting
    // text.
    SingleInvoiceTemplate next = invoiceTemplate;
    // Text typed a moment ago is part of what the user sees: it goes along
    // rather than being dropped by the redraw below.
    if (pendingText_) {
        // Taking the setter out empties pendingText_ before it runs, and with the timer cancelled
        // the text cannot be applied a second time.
        Setter setter = std::exchange(pendingText_, nullptr);
        text_.cancel();
        setter(next);
    }
    local_ = std::move(next);
    render();
    // The write reads local_ when it runs, so edits made during the delay go out together in their
    // latest state. The copy keeps the argument unchanged if changed_ leads back into resetTo,
    // which assigns local_.
    write_.schedule(kWriteDelayMs, [this] {
        const SingleInvoiceTemplate t = local_;
        changed_(t);
    });
}

// Runs the setter at once on a copy of local_. Callers may therefore capture local variables by
// reference here, which would be wrong for textEdited, where the setter is kept for later.
void ControlsPanel::edit(const Setter& setter)
{
    SingleInvoiceTemplate next = local_;
    setter(next);
    updateTemplate(next);
}

void ControlsPanel::textEdited(Setter setter)
{
    pendingText_ = std::move(setter);
    // Nothing is lost by cancelling: local_ already holds the change that was waiting, and
    // applying the text schedules a new write of the whole template.
    write_.cancel();
    text_.schedule(kTextDelayMs, [this] { applyPendingText(); });
}

void ControlsPanel::applyPendingText()
{
    if (!pendingText_)
        return;
    // The setter must be out of pendingText_ before updateTemplate is called, which would
    // otherwise find it there and apply it again. Cancelling the timer matters when the destructor
    // calls this before the delay is over.
    Setter setter = std::exchange(pendingText_, nullptr);
    text_.cancel();
    SingleInvoiceTemplate next = local_;
    setter(next);
    updateTemplate(next);
}

// An edit can wait in two places: typed text not yet in local_, and a changed local_ not yet
// handed to changed_.
bool ControlsPanel::hasPendingWrite() const { return write_.pending() || text_.pending(); }

// Compares only the id. A template that comes back after the panel's own write is thus ignored and
// cannot undo newer edits. Content changed elsewhere under the same id is shown only through
// resetTo.
void ControlsPanel::setTemplate(const SingleInvoiceTemplate& invoiceTemplate)
{
    if (invoiceTemplate.id == local_.id)
        return;
    resetTo(invoiceTemplate);
}

// Drops waiting text and a waiting write without handing them on, then shows the given template.
// No write is scheduled, because the new content came from the caller. Both timers must be stopped
// first, or an old edit could land in the new template.
void ControlsPanel::resetTo(const SingleInvoiceTemplate& invoiceTemplate)
{
    pendingText_ = nullptr;
    text_.cancel();
    write_.cancel();
    local_ = invoiceTemplate;
    render();
}

void ControlsPanel::moveSection(int from, int gap)
{
    // The index comes from the list widget and is checked before it is used on local_.layout.
    if (from < 0 || from >= local_.layout.size())
        return;
    QList<InvoiceSection> next = moved(local_.layout, from, gap);
    // A section dropped back where it was gives an equal list, and then neither a redraw nor a
    // write follows.
    if (next == local_.layout)
        return;
    edit([&next](SingleInvoiceTemplate& t) { t.layout = next; });
}

void ControlsPanel::pickImage()
{
    QString path;
    if (imagePickerForTests())
        path = imagePickerForTests()();
    else
        path = QFileDialog::getOpenFileName(this, S::of(this).invoiceTemplate_chooseImage(),
                                            QStandardPaths::writableLocation(QStandardPaths::PicturesLocation),
                                            S::of(this).invoiceTemplate_imageFiles() +
                                                QStringLiteral(" (*.bmp *.gif *.jpg *.jpeg *.png *.webp)"));
    // An empty path means that the choice was cancelled, and the present logo stays.
    if (path.isEmpty())
        return;
    // Stored as an absolute path, so finding the file does not depend on the working directory.
    // Whether it can be read as an image shows only in renderLogo.
    const QString full = QFileInfo(path).absoluteFilePath();
    edit([full](SingleInvoiceTemplate& t) { t.logoPath = full; });
}

// The field function chooses which colour of the template is written. It is captured by value in
// the connection, because open() returns at once and the dialog goes on reporting colours after
// this method has ended.
void ControlsPanel::openColorDialog(std::function<void(SingleInvoiceTemplate&, const QString&)> field)
{
    if (colorDialog_)
        colorDialog_->close();
    colorDialog_ = new SelectColorDialog(this);
    colorDialog_->setAttribute(Qt::WA_DeleteOnClose);
    connect(colorDialog_, &SelectColorDialog::colorPicked, this, [this, field](const QColor& c) {
        const QString hex = colorHex(c);
        // Each reported colour is a full edit, so the swatch and the panel follow while the user
        // is still dragging. The references are fine because edit() runs the setter before it
        // returns.
        edit([&field, &hex](SingleInvoiceTemplate& t) { field(t, hex); });
    });
    colorDialog_->open();
}

// --------------------------------------------------------------------------- drawing

int ControlsPanel::currentTab() const { return pages_->currentIndex(); }

void ControlsPanel::selectTab(int tab)
{
    pages_->setCurrentIndex(tab);
    // All buttons are set, including the one clicked: a checkable button toggles itself, so a
    // click on the current tab would otherwise leave no tab checked.
    for (int i = 0; i < 3; ++i)
        tabs_[i]->setChecked(i == tab);
    applyLook();
}

int ControlsPanel::sectionCount() const { return sections_->count(); }

// Null when the row's widget is not a SectionEditor; renderSections then treats the order as
// changed and rebuilds the list.
SectionEditor* ControlsPanel::sectionEditor(int index) const
{
    return qobject_cast<SectionEditor*>(sections_->rowWidget(index));
}

bool ControlsPanel::logoShown() const { return logoReadable_; }

// Asks isHidden rather than isVisible, so the notice is also reported while another tab covers it
// or the window is not shown.
QString ControlsPanel::logoNotice() const { return logoNotice_->isHidden() ? QString() : logoNotice_->text(); }

// Shows local_ in the controls without changing it. Texts are set only when they differ, because
// setting them again would move the cursor while the user types, and in the footer it would also
// clear the undo history.
void ControlsPanel::render()
{
    filling_ = true;
    renderLogo();
    if (heading_->text() != optionalText(local_.invoiceHeading))
        heading_->setText(optionalText(local_.invoiceHeading));
    if (footer_->toPlainText() != optionalText(local_.footerText))
        footer_->setPlainText(optionalText(local_.footerText));
    const std::array<const std::optional<QString>*, 5> labels = {&local_.productLabel, &local_.quantityLabel,
                                                                 &local_.unitPriceLabel, &local_.discountLabel,
                                                                 &local_.subtotalLabel};
    for (int i = 0; i < 5; ++i)
        if (labels_[i]->text() != optionalText(*labels[i]))
            labels_[i]->setText(optionalText(*labels[i]));
    showSku_->setChecked(local_.showSku);
    showBrand_->setChecked(local_.showBrand);
    // If the template has no such style, the card keeps showing the one it had.
    if (const TextStyleSetting* header = local_.textStyle(QStringLiteral("tableHeader")))
        headerStyle_->setStyle(*header);
    // A text that is not a colour gives no value, which leaves the swatch empty instead of black
    // as in ColorSetting.
    headerBackgroundSwatch_->setColor(parseColorHex(local_.tableHeaderColorHex));
    headerTextSwatch_->setColor(parseColorHex(local_.tableHeaderTextColorHex));
    filling_ = false;
    renderSections();
}

void ControlsPanel::renderSections()
{
    // True when the rows show the same section ids in the same order. A changed block keeps the
    // order, so the editors are only given new inputs and stay in place. Moving the first of a, b,
    // c to the end gives b, c, a, which differs at row 0 and rebuilds them all.
    const bool sameOrder = [&] {
        if (local_.layout.size() != sections_->count())
            return false;
        for (int i = 0; i < local_.layout.size(); ++i)
            if (!sectionEditor(i) || sectionEditor(i)->section().id != local_.layout[i].id)
                return false;
        return true;
    }();
    if (sameOrder) {
        for (int i = 0; i < local_.layout.size(); ++i)
            sectionEditor(i)->setInputs(local_.layout[i], local_, i);
    } else {
        sections_->clear();
        for (int i = 0; i < local_.layout.size(); ++i) {
            // The callbacks keep this row number. It goes on matching the section because a change
            // in the number or order of sections creates new editors with new numbers.
            const int index = i;
            auto* editor = new SectionEditor(
                local_.layout[i], local_, i, [this](const SingleInvoiceTemplate& t) { updateTemplate(t); },
                [this, index](const InvoiceSection& s) {
                    // QList must not be indexed past its end, so a call with a row that no longer
                    // exists is ignored; the remove callback has the same check.
                    if (index >= local_.layout.size())
                        return;
                    edit([index, &s](SingleInvoiceTemplate& t) { t.layout[index] = s; });
                },
                [this, index] {
                    if (index >= local_.layout.size())
                        return;
                    edit([index](SingleInvoiceTemplate& t) { t.layout.removeAt(index); });
                });
            sections_->addRow(editor);
            // Queued, so the rows are measured from the event loop after the editor has finished
            // the work that sent the signal, and not in the middle of it.
            connect(editor, &SectionEditor::resized, sections_, &ReorderList::updateRowSizes, Qt::QueuedConnection);
        }
    }
    sections_->updateRowSizes();
}

void ControlsPanel::renderLogo()
{
    // An empty path counts as no logo, so it shows neither the remove button nor the notice about
    // a missing file.
    const std::optional<QString> path =
        local_.logoPath && !local_.logoPath->isEmpty() ? local_.logoPath : std::optional<QString>();
    removeLogo_->setVisible(path.has_value());
    if (path == shownLogoPath_ && !logoBox_->text().isNull())
        return;
    shownLogoPath_ = path;
    logoReadable_ = false;
    QImage image;
    if (path) {
        QImageReader reader(*path);
        // Applies the orientation stored in the file, so that a photo taken with a turned camera
        // is shown upright.
        reader.setAutoTransform(true);
        image = reader.read();
    }
    const S& s = S::of(this);
    // The image is null both without a path and when the file is missing or cannot be decoded. The
    // branch below tells these apart by path: only the second case gets the warning icon and the
    // notice.
    if (!image.isNull()) {
        logoReadable_ = true;
        // The box is 120 high, which leaves 104 with 8 pixels free above and below. The lower
        // limit of 200 covers calls made before the layout has given the box its width. In a box
        // 300 wide the room is 284 by 104, and an image of 1000 by 500 becomes 208 by 104.
        const QSize room(std::max(logoBox_->width() - 16, 200), 104);
        logoBox_->setPixmap(QPixmap::fromImage(image.scaled(room, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
        logoBox_->setProperty("logoState", QStringLiteral("image"));
        logoNotice_->hide();
    } else {
        QColor faint = palette().color(QPalette::WindowText);
        faint.setAlphaF(0.5);
        // The faint icon with "No Logo" under it, drawn as rich text.
        logoBox_->setTextFormat(Qt::RichText);
        // The translated words are escaped because the label reads this as markup. The one arg
        // call fills all four places in a single pass, so a percent sign inside one value is not
        // replaced by the next.
        logoBox_->setText(QStringLiteral("<div style='color:%1; font-family:\"%2\"; font-size:40px;'>%3</div>"
                                         "<div style='color:%1; font-size:12pt;'>%4</div>")
                              .arg(faint.name(QColor::HexArgb), WidgetIcons::fontFamily(),
                                   QString(QChar(path ? kWarn : kImage)), s.invoiceTemplate_noLogo().toHtmlEscaped()));
        logoBox_->setProperty("logoState", QStringLiteral("none"));
        logoNotice_->setVisible(path.has_value());
        if (path)
            logoNotice_->setText(s.invoiceTemplate_logoMissing(*path));
    }
}

// Sets the translated texts, from the constructor and again after a language change. The values
// typed by the user are left alone; only captions and placeholders change.
void ControlsPanel::retranslate()
{
    const S& s = S::of(this);
    tabs_[0]->setText(s.printing_general());
    tabs_[1]->setText(s.invoiceTemplate_layout());
    tabs_[2]->setText(s.invoiceTemplate_table());
    logoTitle_->setText(s.invoiceTemplate_logo());
    chooseImage_->setText(s.invoiceTemplate_chooseImage());
    headerFooterTitle_->setText(s.invoiceTemplate_headerAndFooter());
    headingLabel_->setText(s.invoiceTemplate_invoiceHeading());
    heading_->setPlaceholderText(s.invoiceTemplate_invoiceHeading());
    footerLabel_->setText(s.invoiceTemplate_footerText());
    footer_->setPlaceholderText(s.invoiceTemplate_footerText());
    addSection_->setText(s.invoiceTemplate_addSection());
    columnLabelsTitle_->setText(s.invoiceTemplate_columnLabels());
    // Same order as the setters in buildTableTab. Each name serves both as the caption and as the
    // placeholder of its box.
    const QString names[] = {s.invoiceTemplate_productLabel(), s.invoiceTemplate_quantityLabel(),
                             s.invoiceTemplate_priceLabel(), s.invoiceTemplate_discountLabel(),
                             s.invoiceTemplate_subtotalLabel()};
    for (int i = 0; i < 5; ++i) {
        labelNames_[i]->setText(names[i]);
        labels_[i]->setPlaceholderText(names[i]);
    }
    displayTitle_->setText(s.invoiceTemplate_displayOptions());
    showSku_->setText(s.invoiceTemplate_showSku());
    showBrand_->setText(s.invoiceTemplate_showBrand());
    colorsTitle_->setText(s.invoiceTemplate_colors());
    headerBackgroundLabel_->setText(s.invoiceTemplate_tableHeaderBackground());
    headerTextLabel_->setText(s.invoiceTemplate_tableHeaderText());
    headerStyle_->setTitle(s.invoiceTemplate_style_tableHeader());
    headerStyle_->retranslate();
    shownLogoPath_.reset();
    // The placeholder contains translated words. With no logo the path is equal before and after,
    // so only the emptied text makes renderLogo draw it again.
    logoBox_->clear();
    renderLogo();
}

void ControlsPanel::applyLook()
{
    // Setting the sheet sends a palette change of its own back here.
    if (styling_)
        return;
    // Resets the flag on each way out of the method.
    const QScopedValueRollback<bool> styling(styling_, true);
    // Dark or light is judged from the window colour itself, so the sheet follows the palette the
    // panel really has.
    const bool dark = palette().color(QPalette::Window).lightness() < 128;
    const QString card = dark ? QStringLiteral("#2b2b2b") : QStringLiteral("#ffffff");
    const QString border = dark ? QStringLiteral("rgba(128,128,128,0.30)") : QStringLiteral("rgba(128,128,128,0.20)");
    const QString accent = palette().color(QPalette::Highlight).name();
    const QString text = palette().color(QPalette::WindowText).name();
    const QString sheet = (QStringLiteral("QFrame#designerCard { background: %1; border: 1px solid %2; border-radius: 8px; }"
                                 "QFrame#designerCard QLabel { background: transparent; border: none; }"
                                 "QFrame#designerDivider { background: %2; }"
                                 "QLabel#logoBox { background: %4; border: 1px solid %2; border-radius: 8px; }"
                                 "QLabel#logoNotice { color: #C42B1C; }"
                                 "QToolButton[checkable=\"true\"] { background: %1; color: %3; border: 1px solid %2;"
                                 " border-radius: 6px; padding: 6px; font-size: 11pt; }"
                                 "QToolButton[checkable=\"true\"]:checked { background: %5; color: #ffffff;"
                                 " font-weight: bold; border-color: %5; }")
                      .arg(card, border, text, dark ? QStringLiteral("#1f1f1f") : QStringLiteral("#ffffff"), accent));
    // A new sheet announces a palette change of its own: set it only when it differs.
    if (styleSheet() != sheet)
        setStyleSheet(sheet);
    // Style sheet colours do not reach icons that are already drawn, so these are drawn anew:
    // white on the accent colour for the selected tab, the text colour for the others. This runs
    // even when the sheet is unchanged, since selectTab relies on it.
    for (int i = 0; i < 3; ++i) {
        const bool selected = tabs_[i]->isChecked();
        tabs_[i]->setIcon(WidgetIcons::glyph(char16_t(tabs_[i]->property("tabIcon").toInt()),
                                             selected ? QColor(Qt::white) : palette().color(QPalette::WindowText)));
    }
}

void ControlsPanel::changeEvent(QEvent* event)
{
    // A change of language or locale can arrive while the panel is open, and the texts are then
    // replaced in place without rebuilding the tabs.
    if (event->type() == QEvent::LocaleChange || event->type() == QEvent::LanguageChange)
        retranslate();
    if (event->type() == QEvent::PaletteChange)
        applyLook();
    QWidget::changeEvent(event);
}

} // namespace invoice_designer

#include "moc_controls_panel.cpp"
