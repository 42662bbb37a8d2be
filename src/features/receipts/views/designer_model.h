#pragma once

#include "core/printing/models/invoice_template.h"
#include "core/printing/models/receipt_data.h"

#include <QColor>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>
#include <optional>

class S;

// The pure part of the invoice template designer: what its widgets compute
// from a template, kept apart from the widgets so that it reads in one place.
namespace invoice_designer {

// The entry of `textStyles` that a block type prints with; none for blocks
// that print no text of their own (logo, table, totals, codes, space...).
std::optional<QString> styleKeyFor(InvoiceBlockType type);
// Logo, QR code and empty space use the block's height.
bool usesHeight(InvoiceBlockType type);

QString blockTypeName(InvoiceBlockType type, const S& s);
QString fontWeightName(PdfFontWeight weight, const S& s);
inline constexpr InvoiceBlockType kAllBlockTypes[] = {
    InvoiceBlockType::logo,           InvoiceBlockType::businessName,     InvoiceBlockType::businessAddress,
    InvoiceBlockType::businessContact, InvoiceBlockType::businessWebsite, InvoiceBlockType::businessTaxInfo,
    InvoiceBlockType::invoiceHeading, InvoiceBlockType::invoiceNumber,    InvoiceBlockType::invoiceDate,
    InvoiceBlockType::customerInfo,   InvoiceBlockType::shippingAddress,  InvoiceBlockType::salesPerson,
    InvoiceBlockType::customerMobile, InvoiceBlockType::customerTaxNumber, InvoiceBlockType::itemsTable,
    InvoiceBlockType::totals,         InvoiceBlockType::payments,         InvoiceBlockType::notes,
    InvoiceBlockType::footerText,     InvoiceBlockType::barcode,          InvoiceBlockType::qrCode,
    InvoiceBlockType::emptySpace,     InvoiceBlockType::customText,
};
inline constexpr PdfFontWeight kAllFontWeights[] = {PdfFontWeight::light,    PdfFontWeight::regular,
                                                    PdfFontWeight::medium,   PdfFontWeight::semiBold,
                                                    PdfFontWeight::bold,     PdfFontWeight::black};
inline const QStringList kAlignments = {QStringLiteral("start"), QStringLiteral("center"), QStringLiteral("end")};
inline const QStringList kDirections = {QStringLiteral("vertical"), QStringLiteral("horizontal")};
// The stored words in the user's language; a word that is none of them as stored.
QString alignmentName(const QString& word, const S& s);
QString directionName(const QString& word, const S& s);

// A colour text as stored: an optional "#" and 3, 6 or 8 hex digits (8 carry
// the alpha first); none for anything else.
std::optional<QColor> parseColorHex(const QString& text);
// "#" and red, green, blue as six lower-case hex digits.
QString colorHex(const QColor& color);

// A new block of the add-block menu (fresh UUID, width 1, height 80, "start").
InvoiceBlock newBlock(InvoiceBlockType type);
// A new, empty vertical section named "New Section".
InvoiceSection newSection();

// The list with the item at `from` dropped into the gap `gap` (0 = before
// the first item, size = after the last).
template <class T>
QList<T> moved(QList<T> list, int from, int gap)
{
    if (from < 0 || from >= list.size() || gap < 0 || gap > list.size())
        return list;
    T item = list.takeAt(from);
    list.insert(from < gap ? gap - 1 : gap, std::move(item));
    return list;
}

// The copy of the template whose style `key` is `style` (added at the end
// when missing, in place otherwise).
SingleInvoiceTemplate withTextStyle(SingleInvoiceTemplate t, const QString& key, const TextStyleSetting& style);

// The sample receipt the designer previews, in the language of `s`.
ReceiptData getDummyReceiptData(const S& s);

// One deferred write: scheduling replaces whatever was waiting.
class PendingWrite
{
public:
    PendingWrite()
    {
        timer_.setSingleShot(true);
        QObject::connect(&timer_, &QTimer::timeout, [this] { fire(); });
    }
    PendingWrite(const PendingWrite&) = delete;
    PendingWrite& operator=(const PendingWrite&) = delete;
    void schedule(int ms, std::function<void()> action)
    {
        action_ = std::move(action);
        timer_.start(ms);
    }
    void cancel()
    {
        timer_.stop();
        action_ = nullptr;
    }
    // Runs what waits now, if anything.
    void flush()
    {
        if (action_) {
            timer_.stop();
            fire();
        }
    }
    bool pending() const { return bool(action_); }

private:
    void fire()
    {
        std::function<void()> action = std::exchange(action_, nullptr);
        if (action)
            action();
    }
    QTimer timer_;
    std::function<void()> action_;
};

} // namespace invoice_designer
