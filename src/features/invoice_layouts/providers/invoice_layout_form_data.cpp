/*
 * Holds the editable state of the layout form and turns it into a multipart request. forLayout()
 * fills an entry for each known flag and label, from the model's own members where there is one
 * and otherwise from its further flags and labels. The setters then change those entries, and
 * fields() and multipart() produce what is sent. The form's keys are in snake_case and the model's
 * in camelCase; camelKey() bridges the two for the keys without a member.
 */
#include "features/invoice_layouts/providers/invoice_layout_form_data.h"

#include "core/utils/app_exception.h"
#include "generated/failure_text.h"

#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>

#include <map>

namespace {

using Flag = bool InvoiceLayout::*;
using Text = std::optional<QString> InvoiceLayout::*;

// The flags and labels that the layout model holds as fields of its own; the
// others come from its further flags and labels.
const std::map<QString, Flag>& flagFields()
{
    // These 13 keys and the 17 of InvoiceLayout::moreShowFlagKeys() make up the 30 of
    // showFlagKeys(). A key in neither place would read as false for each layout, and fields()
    // would send that back.
    static const std::map<QString, Flag> map{
        {QStringLiteral("show_business_name"), &InvoiceLayout::showBusinessName},
        {QStringLiteral("show_location_name"), &InvoiceLayout::showLocationName},
        {QStringLiteral("show_logo"), &InvoiceLayout::showLogo},
        {QStringLiteral("show_customer"), &InvoiceLayout::showCustomer},
        {QStringLiteral("show_barcode"), &InvoiceLayout::showBarcode},
        {QStringLiteral("show_qr_code"), &InvoiceLayout::showQrCode},
        {QStringLiteral("show_payments"), &InvoiceLayout::showPayments},
        {QStringLiteral("show_brand"), &InvoiceLayout::showBrand},
        {QStringLiteral("show_sku"), &InvoiceLayout::showSku},
        {QStringLiteral("show_expiry"), &InvoiceLayout::showExpiry},
        {QStringLiteral("show_lot"), &InvoiceLayout::showLot},
        {QStringLiteral("show_sales_person"), &InvoiceLayout::showSalesPerson},
        {QStringLiteral("show_letter_head"), &InvoiceLayout::showLetterHead},
    };
    return map;
}

const std::map<QString, Text>& labelFields()
{
    // Labels split in the same way: 17 here and 17 in InvoiceLayout::moreLabelKeys() give the 34
    // of labelKeys().
    static const std::map<QString, Text> map{
        {QStringLiteral("invoice_heading"), &InvoiceLayout::invoiceHeading},
        {QStringLiteral("invoice_no_prefix"), &InvoiceLayout::invoiceNoPrefix},
        {QStringLiteral("quotation_heading"), &InvoiceLayout::quotationHeading},
        {QStringLiteral("quotation_no_prefix"), &InvoiceLayout::quotationNoPrefix},
        {QStringLiteral("invoice_heading_not_paid"), &InvoiceLayout::invoiceHeadingNotPaid},
        {QStringLiteral("invoice_heading_paid"), &InvoiceLayout::invoiceHeadingPaid},
        {QStringLiteral("total_due_label"), &InvoiceLayout::totalDueLabel},
        {QStringLiteral("paid_label"), &InvoiceLayout::paidLabel},
        {QStringLiteral("customer_label"), &InvoiceLayout::customerLabel},
        {QStringLiteral("table_product_label"), &InvoiceLayout::tableProductLabel},
        {QStringLiteral("table_qty_label"), &InvoiceLayout::tableQtyLabel},
        {QStringLiteral("table_unit_price_label"), &InvoiceLayout::tableUnitPriceLabel},
        {QStringLiteral("table_subtotal_label"), &InvoiceLayout::tableSubtotalLabel},
        {QStringLiteral("sub_total_label"), &InvoiceLayout::subTotalLabel},
        {QStringLiteral("discount_label"), &InvoiceLayout::discountLabel},
        {QStringLiteral("tax_label"), &InvoiceLayout::taxLabel},
        {QStringLiteral("total_label"), &InvoiceLayout::totalLabel},
    };
    return map;
}

// Form fields carry text only, so flags travel as these words.
QString trueFalse(bool on) { return on ? QStringLiteral("true") : QStringLiteral("false"); }

// The file name of a path with either kind of separator.
QString baseName(const QString& path)
{
    // The later separator wins, so "C:\pics/logo.png" has them at 2 and 7 and gives "logo.png".
    // With no separator both searches return -1, and the cut at 0 keeps the whole text.
    const qsizetype cut = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    return path.mid(cut + 1);
}

} // namespace

namespace invoice_layout_form {

// The order here is the order of the entries in `flags` and so of the flags in the request.
const QStringList& showFlagKeys()
{
    static const QStringList keys{
        QStringLiteral("show_business_name"), QStringLiteral("show_location_name"), QStringLiteral("show_logo"),
        QStringLiteral("show_customer"),      QStringLiteral("show_barcode"),       QStringLiteral("show_qr_code"),
        QStringLiteral("show_payments"),      QStringLiteral("show_brand"),         QStringLiteral("show_sku"),
        QStringLiteral("show_expiry"),        QStringLiteral("show_lot"),           QStringLiteral("show_sales_person"),
        QStringLiteral("show_letter_head"),   QStringLiteral("show_landmark"),      QStringLiteral("show_city"),
        QStringLiteral("show_state"),         QStringLiteral("show_country"),       QStringLiteral("show_zip_code"),
        QStringLiteral("show_mobile_number"), QStringLiteral("show_alternate_number"), QStringLiteral("show_email"),
        QStringLiteral("show_tax_1"),         QStringLiteral("show_tax_2"),         QStringLiteral("show_client_id"),
        QStringLiteral("show_cat_code"),      QStringLiteral("show_sale_description"), QStringLiteral("show_previous_bal"),
        QStringLiteral("show_image"),         QStringLiteral("show_reward_point"),  QStringLiteral("show_commission_agent"),
    };
    return keys;
}

// This order likewise carries over to `labels` and to the request.
const QStringList& labelKeys()
{
    static const QStringList keys{
        QStringLiteral("invoice_heading"),        QStringLiteral("invoice_no_prefix"),
        QStringLiteral("quotation_heading"),      QStringLiteral("quotation_no_prefix"),
        QStringLiteral("sub_heading_line1"),      QStringLiteral("sub_heading_line2"),
        QStringLiteral("sub_heading_line3"),      QStringLiteral("sub_heading_line4"),
        QStringLiteral("sub_heading_line5"),      QStringLiteral("invoice_heading_not_paid"),
        QStringLiteral("invoice_heading_paid"),   QStringLiteral("total_due_label"),
        QStringLiteral("paid_label"),             QStringLiteral("customer_label"),
        QStringLiteral("client_id_label"),        QStringLiteral("client_tax_label"),
        QStringLiteral("date_label"),             QStringLiteral("sales_person_label"),
        QStringLiteral("commission_agent_label"), QStringLiteral("prev_bal_label"),
        QStringLiteral("change_return_label"),    QStringLiteral("round_off_label"),
        QStringLiteral("cn_heading"),             QStringLiteral("cn_no_label"),
        QStringLiteral("cn_amount_label"),        QStringLiteral("cat_code_label"),
        QStringLiteral("table_product_label"),    QStringLiteral("table_qty_label"),
        QStringLiteral("table_unit_price_label"), QStringLiteral("table_subtotal_label"),
        QStringLiteral("sub_total_label"),        QStringLiteral("discount_label"),
        QStringLiteral("tax_label"),              QStringLiteral("total_label"),
    };
    return keys;
}

QString derivedCaption(const QString& key)
{
    // "show_tax_1" becomes "Show Tax 1". Skipping empty parts matters for the loop below, which
    // reads the first character of each word: a doubled underscore would otherwise give a word
    // that has none.
    QStringList words = key.split(QLatin1Char('_'), Qt::SkipEmptyParts);
    for (QString& w : words)
        w[0] = w[0].toUpper();
    return words.join(QLatin1Char(' '));
}

// Each underscore is dropped and the character after it is put in capitals: "show_zip_code"
// becomes "showZipCode". A digit has no capital form, so "show_tax_2" becomes "showTax2".
QString camelKey(const QString& snake)
{
    QString out;
    bool upper = false;
    for (const QChar c : snake) {
        if (c == QLatin1Char('_')) {
            upper = true;
            continue;
        }
        out += upper ? c.toUpper() : c;
        upper = false;
    }
    return out;
}

} // namespace invoice_layout_form

QString InvoiceLayoutImage::shownName() const
{
    // A newly picked file takes precedence over the stored image, and a stored image marked for
    // removal no longer has a name to show. For a stored "/uploads/logo.png" the result is
    // "logo.png".
    if (hasPicked())
        return baseName(pickedPath);
    if (storedUrl && !storedUrl->isEmpty() && !removeRequested)
        return storedUrl->mid(storedUrl->lastIndexOf(QLatin1Char('/')) + 1);
    return {};
}

bool InvoiceLayoutImage::canRemove() const
{
    // True in the same cases in which shownName() takes its name from an image; keep the two
    // conditions alike.
    return hasPicked() || (storedUrl && !storedUrl->isEmpty() && !removeRequested);
}

// Picking a file cancels an earlier removal, so the request does not carry the image both as a
// file and as an empty field.
void InvoiceLayoutImage::pick(const QString& path)
{
    pickedPath = path;
    removeRequested = false;
}

// Removal also discards a picked file and does not fall back to the stored image: once called, the
// request asks for the image to be cleared.
void InvoiceLayoutImage::remove()
{
    pickedPath.clear();
    removeRequested = true;
}

const QColor InvoiceLayoutFormData::kDefaultHighlight{0x00, 0x78, 0xd4};

InvoiceLayoutFormData InvoiceLayoutFormData::forLayout(const std::optional<InvoiceLayout>& layout)
{
    using namespace invoice_layout_form;
    InvoiceLayoutFormData d;
    // Entries are made even without a layout, because setFlag() and setLabel() only change entries
    // that exist and fields() sends only what is listed.
    for (const QString& key : showFlagKeys()) {
        bool on = false;
        if (layout) {
            const auto field = flagFields().find(key);
            // "show_logo" has a member and is read from showLogo. "show_city" has none and is
            // looked up as "showCity" among the further flags, where a missing entry counts as
            // false.
            on = field != flagFields().end() ? (*layout).*(field->second) : layout->moreShowFlags.value(camelKey(key), false);
        }
        d.flags.append({key, on});
    }
    for (const QString& key : labelKeys()) {
        QString text;
        if (layout) {
            const auto field = labelFields().find(key);
            // A label that is not set and one that is empty look the same in the form: both become
            // an empty text.
            text = field != labelFields().end() ? ((*layout).*(field->second)).value_or(QString())
                                                 : layout->moreLabels.value(camelKey(key));
        }
        d.labels.append({key, text});
    }
    // A new layout stops here, with its flags off, its labels empty and no layoutId set.
    if (!layout)
        return d;
    d.layoutId = layout->id;
    d.name = layout->name;
    d.design = layout->design;
    d.isDefault = layout->isDefault;
    if (layout->highlightColor) {
        const QColor stored = QColor::fromString(*layout->highlightColor);
        // A stored colour that cannot be parsed is ignored. The form then keeps its initial
        // highlight, and that is also what fields() will send.
        if (stored.isValid())
            d.highlight = stored;
    }
    d.headerText = layout->headerText.value_or(QString());
    d.footerText = layout->footerText.value_or(QString());
    // The stored addresses serve only for display and for canRemove(); the request is built from
    // the picked file and the removal mark.
    d.letterHead.storedUrl = layout->letterHeadUrl;
    d.logo.storedUrl = layout->logoUrl;
    return d;
}

bool InvoiceLayoutFormData::flag(const QString& key) const
{
    for (const auto& [k, on] : flags)
        if (k == key)
            return on;
    // An unknown key reads as off instead of failing, so a misspelt key goes unnoticed here.
    return false;
}

void InvoiceLayoutFormData::setFlag(const QString& key, bool on)
{
    // A key without an entry changes nothing; no entry is added.
    for (auto& entry : flags)
        if (entry.first == key)
            entry.second = on;
}

QString InvoiceLayoutFormData::label(const QString& key) const
{
    for (const auto& [k, text] : labels)
        if (k == key)
            return text;
    return {};
}

void InvoiceLayoutFormData::setLabel(const QString& key, const QString& text)
{
    for (auto& entry : labels)
        if (entry.first == key)
            entry.second = text;
}

QString InvoiceLayoutFormData::highlightText() const
{
    // Each part is padded to two hex digits: 0, 120 and 212 give "#0078d4", where without the
    // padding the first part would shrink to one digit. Alpha is not written.
    return QStringLiteral("#%1%2%3")
        .arg(highlight.red(), 2, 16, QLatin1Char('0'))
        .arg(highlight.green(), 2, 16, QLatin1Char('0'))
        .arg(highlight.blue(), 2, 16, QLatin1Char('0'));
}

// Sends the whole form and not just what was changed. Typed texts are trimmed at this point only,
// so "  Till 2 " stays as typed in the form and goes out as "Till 2"; the design is a key and is
// passed on unaltered.
ApiFormFields InvoiceLayoutFormData::fields() const
{
    ApiFormFields f{
        {QStringLiteral("name"), name.trimmed()},
        {QStringLiteral("design"), design},
        {QStringLiteral("is_default"), trueFalse(isDefault)},
        {QStringLiteral("header_text"), headerText.trimmed()},
        {QStringLiteral("footer_text"), footerText.trimmed()},
        {QStringLiteral("highlight_color"), highlightText()},
    };
    for (const auto& [key, on] : flags)
        f.append({key, trueFalse(on)});
    for (const auto& [key, text] : labels)
        f.append({key, text.trimmed()});
    // An empty text under the image's field name stands for its removal. An image that is merely
    // left alone adds no field at all.
    if (logo.removeRequested)
        f.append({QStringLiteral("logo"), QString()});
    if (letterHead.removeRequested)
        f.append({QStringLiteral("letter_head"), QString()});
    return f;
}

ApiBody InvoiceLayoutFormData::multipart() const
{
    QList<ApiFilePart> files;
    static const QMimeDatabase mimes;
    // The names match those fields() uses for a removal, so each image has one field name whether
    // it is replaced or cleared. The pairs hold pointers, which avoids copying the image state.
    for (const auto& [field, image] : {std::pair{QStringLiteral("logo"), &logo}, std::pair{QStringLiteral("letter_head"), &letterHead}}) {
        if (!image->hasPicked())
            continue;
        QFile file(image->pickedPath);
        if (!file.open(QIODevice::ReadOnly))
            throw l10n::failure([&](const S& s) { return s.invoices_layouts_failure_imageUnreadable(image->pickedPath, file.errorString()); });
        // Only the bare file name is sent, not the local path. The whole file is read into memory
        // here, so the body does not depend on the file afterwards.
        files.append({field, baseName(image->pickedPath), file.readAll(),
                      mimes.mimeTypeForFile(image->pickedPath).name().toUtf8()});
    }
    return ApiBody::multipart(fields(), files);
}
