#pragma once

#include "core/printing/models/pdf_page_type.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>
#include <utility>

// The invoice templates the receipts and invoices drawn on this computer
// follow. The whole settings value is stored as one JSON text; reading is
// strict (a wrong type anywhere refuses the whole value) with per-field
// defaults where a key is missing or null. Maps keep their insertion order,
// both in memory and in the written text.

enum class PdfFontWeight { light, regular, medium, semiBold, bold, black };

QString pdfFontWeightName(PdfFontWeight weight);

// In the order of the designer's add-block menu.
enum class InvoiceBlockType {
    logo,
    businessName,
    businessAddress,
    businessContact,
    businessWebsite,
    businessTaxInfo,
    invoiceHeading,
    invoiceNumber,
    invoiceDate,
    customerInfo,
    shippingAddress,
    salesPerson,
    customerMobile,
    customerTaxNumber,
    itemsTable,
    totals,
    payments,
    notes,
    footerText,
    barcode,
    qrCode,
    emptySpace,
    customText,
};

QString invoiceBlockTypeName(InvoiceBlockType type);

// A template that cannot be read: the text names the offending key or value.
class InvoiceTemplateFormatError : public std::runtime_error
{
public:
    explicit InvoiceTemplateFormatError(const QString& message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromStdString(what()); }
};

template <class V>
using OrderedMap = QList<std::pair<QString, V>>;

struct TextStyleSetting {
    QString fontFamily = QStringLiteral("cairo");
    double fontSize = 10;
    PdfFontWeight fontWeight = PdfFontWeight::regular;
    QString colorHex = QStringLiteral("#000000");

    static TextStyleSetting fromJson(const QJsonObject& json);
    QJsonObject toJson() const;
    bool operator==(const TextStyleSetting&) const = default;
};

struct InvoiceBlock {
    QString id;
    InvoiceBlockType type = InvoiceBlockType::emptySpace;
    int flex = 1;
    double height = 80;
    QString alignment = QStringLiteral("start");
    bool visible = true;
    std::optional<QString> content;

    static InvoiceBlock fromJson(const QJsonObject& json);
    QJsonObject toJson() const;
    bool operator==(const InvoiceBlock&) const = default;
};

struct InvoiceSection {
    QString id;
    QString name;
    QString direction = QStringLiteral("vertical");
    QList<InvoiceBlock> blocks;

    bool isHorizontal() const { return direction == QLatin1String("horizontal"); }
    static InvoiceSection fromJson(const QJsonObject& json);
    QJsonObject toJson() const;
    bool operator==(const InvoiceSection&) const = default;
};

struct SingleInvoiceTemplate {
    QString id;
    QString name;
    OrderedMap<TextStyleSetting> textStyles;
    std::optional<QString> logoPath;
    std::optional<QString> letterheadPath;
    double baseFontSize = 10;
    QString primaryColorHex = QStringLiteral("#424242");
    QString tableHeaderColorHex = QStringLiteral("#F5F5F5");
    QString tableHeaderTextColorHex = QStringLiteral("#FFFFFF");
    QList<InvoiceSection> layout;
    std::optional<QString> invoiceHeading;
    std::optional<QString> productLabel;
    std::optional<QString> quantityLabel;
    std::optional<QString> unitPriceLabel;
    std::optional<QString> discountLabel;
    std::optional<QString> subtotalLabel;
    std::optional<QString> footerText;
    bool showSku = true;
    bool showBrand = false;

    const TextStyleSetting* textStyle(const QString& key) const;
    static SingleInvoiceTemplate fromJson(const QJsonObject& json);
    QJsonObject toJson() const;
    bool operator==(const SingleInvoiceTemplate&) const = default;
};

struct InvoiceTemplateSettings {
    OrderedMap<SingleInvoiceTemplate> templates;
    QList<std::pair<PdfPageType, QString>> activeTemplateIds;

    // The built-in settings: a full-page template for A4, A5 and Letter and
    // one for the 80 mm roll.
    static InvoiceTemplateSettings initial();

    // The template of a page type (its active id, then the template of that
    // id); none when either is missing.
    const SingleInvoiceTemplate* templateFor(PdfPageType type) const;
    const SingleInvoiceTemplate* templateById(const QString& id) const;

    // Strict readers; both throw InvoiceTemplateFormatError. The text form
    // keeps the order of the stored maps.
    static InvoiceTemplateSettings fromJson(const QJsonObject& json);
    static InvoiceTemplateSettings fromJsonText(const QByteArray& text);
    QJsonObject toJson() const;
    // Every key in field order, maps in insertion order, reals with a fraction.
    QByteArray toJsonText() const;
    bool operator==(const InvoiceTemplateSettings&) const = default;
};

size_t qHash(const InvoiceTemplateSettings& settings, size_t seed = 0);
