/*
 * Reads, writes and prints a layout by walking one table of member pointers, so that the methods
 * need not name each field. fields() pairs a JSON key with a member, and fromJson(), toJson() and
 * toString() pick the conversion from the member's type at compile time. The highlight colour and
 * the keys of moreShowFlagKeys() and moreLabelKeys() stand outside the table and are handled after
 * it. Equality compares the members, while the hash is taken from the printed text.
 */
#include "features/invoice_layouts/models/invoice_layout.h"

#include "core/json/json_fields.h"

#include <QHashFunctions>

#include <variant>
#include <vector>

using namespace jsonfields;

namespace {

using Member = std::variant<int InvoiceLayout::*, std::optional<int> InvoiceLayout::*, QString InvoiceLayout::*,
                            std::optional<QString> InvoiceLayout::*, bool InvoiceLayout::*>;

// One row of the table. A member whose type is not among the kinds of Member does not compile
// here, which forces a decision on how to read and write it.
struct Field {
    QString key;
    Member member;
};

// Key and member come from the same word: LAYOUT_FIELD(taxLabel) gives the key "taxLabel" and
// &InvoiceLayout::taxLabel. Renaming a member therefore also changes the key that is read and
// sent.
#define LAYOUT_FIELD(name) Field{QStringLiteral(#name), &InvoiceLayout::name}

// The layout's own fields, in the order of its JSON and text forms.
const std::vector<Field>& fields()
{
    // Built on first use and then shared. A new member of the struct needs a row here, or it is
    // neither read, written nor printed.
    static const std::vector<Field> list{
        LAYOUT_FIELD(id),
        LAYOUT_FIELD(businessId),
        LAYOUT_FIELD(name),
        LAYOUT_FIELD(design),
        LAYOUT_FIELD(isDefault),
        LAYOUT_FIELD(headerText),
        LAYOUT_FIELD(footerText),
        LAYOUT_FIELD(showLetterHead),
        LAYOUT_FIELD(letterHeadUrl),
        LAYOUT_FIELD(invoiceHeading),
        LAYOUT_FIELD(invoiceNoPrefix),
        LAYOUT_FIELD(quotationHeading),
        LAYOUT_FIELD(quotationNoPrefix),
        LAYOUT_FIELD(invoiceHeadingNotPaid),
        LAYOUT_FIELD(invoiceHeadingPaid),
        LAYOUT_FIELD(subTotalLabel),
        LAYOUT_FIELD(discountLabel),
        LAYOUT_FIELD(taxLabel),
        LAYOUT_FIELD(totalLabel),
        LAYOUT_FIELD(totalDueLabel),
        LAYOUT_FIELD(paidLabel),
        LAYOUT_FIELD(customerLabel),
        LAYOUT_FIELD(tableProductLabel),
        LAYOUT_FIELD(tableQtyLabel),
        LAYOUT_FIELD(tableUnitPriceLabel),
        LAYOUT_FIELD(tableSubtotalLabel),
        LAYOUT_FIELD(showBusinessName),
        LAYOUT_FIELD(showLocationName),
        LAYOUT_FIELD(showLogo),
        LAYOUT_FIELD(logoUrl),
        LAYOUT_FIELD(showCustomer),
        LAYOUT_FIELD(showBarcode),
        LAYOUT_FIELD(showQrCode),
        LAYOUT_FIELD(showPayments),
        LAYOUT_FIELD(showBrand),
        LAYOUT_FIELD(showSku),
        LAYOUT_FIELD(showExpiry),
        LAYOUT_FIELD(showLot),
        LAYOUT_FIELD(showSalesPerson),
        LAYOUT_FIELD(createdAt),
        LAYOUT_FIELD(updatedAt),
    };
    return list;
}

#undef LAYOUT_FIELD

} // namespace

// Only the flags listed here are picked up from the server's answer. The form looks them up with
// camelKey(), which turns "show_tax_1" into "showTax1", so the spelling must match that result
// exactly.
const QStringList& InvoiceLayout::moreShowFlagKeys()
{
    static const QStringList keys{
        QStringLiteral("showLandmark"),        QStringLiteral("showCity"),           QStringLiteral("showState"),
        QStringLiteral("showCountry"),         QStringLiteral("showZipCode"),        QStringLiteral("showMobileNumber"),
        QStringLiteral("showAlternateNumber"), QStringLiteral("showEmail"),          QStringLiteral("showTax1"),
        QStringLiteral("showTax2"),            QStringLiteral("showClientId"),       QStringLiteral("showCatCode"),
        QStringLiteral("showSaleDescription"), QStringLiteral("showPreviousBal"),    QStringLiteral("showImage"),
        QStringLiteral("showRewardPoint"),     QStringLiteral("showCommissionAgent"),
    };
    return keys;
}

// The same arrangement for labels: the form's "cn_no_label" is looked up here as "cnNoLabel".
const QStringList& InvoiceLayout::moreLabelKeys()
{
    static const QStringList keys{
        QStringLiteral("subHeadingLine1"),      QStringLiteral("subHeadingLine2"),  QStringLiteral("subHeadingLine3"),
        QStringLiteral("subHeadingLine4"),      QStringLiteral("subHeadingLine5"),  QStringLiteral("clientIdLabel"),
        QStringLiteral("clientTaxLabel"),       QStringLiteral("dateLabel"),        QStringLiteral("salesPersonLabel"),
        QStringLiteral("commissionAgentLabel"), QStringLiteral("prevBalLabel"),     QStringLiteral("changeReturnLabel"),
        QStringLiteral("roundOffLabel"),        QStringLiteral("cnHeading"),        QStringLiteral("cnNoLabel"),
        QStringLiteral("cnAmountLabel"),        QStringLiteral("catCodeLabel"),
    };
    return keys;
}

InvoiceLayout InvoiceLayout::fromJson(const QJsonObject& o)
{
    InvoiceLayout l;
    for (const Field& f : fields()) {
        std::visit(
            [&](auto member) {
                using T = std::remove_cvref_t<decltype(l.*member)>;
                // The member's type decides how strict the read is: a plain int or QString must be
                // present, an optional may stay empty, and a flag falls back to false. The last
                // branch takes whatever is left, which is only bool today; a further kind in
                // Member would need a branch of its own before it.
                if constexpr (std::is_same_v<T, int>)
                    l.*member = requiredInt(o, f.key);
                else if constexpr (std::is_same_v<T, std::optional<int>>)
                    l.*member = optionalInt(o, f.key);
                else if constexpr (std::is_same_v<T, QString>)
                    l.*member = requiredString(o, f.key);
                else if constexpr (std::is_same_v<T, std::optional<QString>>)
                    l.*member = optionalString(o, f.key);
                else
                    l.*member = boolOr(o, f.key, false);
            },
            f.member);
    }
    l.highlightColor = optionalString(o, QStringLiteral("highlightColor"));
    for (const QString& key : moreShowFlagKeys()) {
        // An absent flag gets no entry, rather than an entry of false, so toJson() can tell "not
        // sent" from "off".
        const QJsonValue v = o.value(key);
        if (isAbsent(v))
            continue;
        // Values are not converted: a number such as 1 is reported as the wrong kind instead of
        // being taken for true.
        if (!v.isBool())
            fail(key, QStringLiteral("a bool"), v);
        l.moreShowFlags.insert(key, v.toBool());
    }
    for (const QString& key : moreLabelKeys()) {
        const QJsonValue v = o.value(key);
        if (isAbsent(v))
            continue;
        if (!v.isString())
            fail(key, QStringLiteral("a String"), v);
        l.moreLabels.insert(key, v.toString());
    }
    return l;
}

QJsonObject InvoiceLayout::toJson() const
{
    QJsonObject o;
    for (const Field& f : fields()) {
        std::visit(
            [&](auto member) {
                using T = std::remove_cvref_t<decltype(this->*member)>;
                // An empty optional is still written, through orNull(), so the keys of the table
                // are all present in the object.
                if constexpr (std::is_same_v<T, std::optional<int>> || std::is_same_v<T, std::optional<QString>>)
                    o.insert(f.key, orNull(this->*member));
                else
                    o.insert(f.key, this->*member);
            },
            f.member);
    }
    // Here an empty value leaves its key out, unlike the optionals of the table, so a layout read
    // without a colour is written without one.
    if (highlightColor)
        o.insert(QStringLiteral("highlightColor"), *highlightColor);
    for (auto it = moreShowFlags.cbegin(); it != moreShowFlags.cend(); ++it)
        o.insert(it.key(), it.value());
    for (auto it = moreLabels.cbegin(); it != moreLabels.cend(); ++it)
        o.insert(it.key(), it.value());
    return o;
}

QString InvoiceLayout::toString() const
{
    QStringList parts;
    for (const Field& f : fields()) {
        std::visit(
            [&](auto member) {
                using T = std::remove_cvref_t<decltype(this->*member)>;
                if constexpr (std::is_same_v<T, int>)
                    parts.append(f.key + QStringLiteral(": ") + QString::number(this->*member));
                else if constexpr (std::is_same_v<T, QString>)
                    parts.append(f.key + QStringLiteral(": ") + this->*member);
                else
                    parts.append(f.key + QStringLiteral(": ") + text(this->*member));
            },
            f.member);
    }
    parts.append(QStringLiteral("highlightColor: ") + text(highlightColor));
    // QMap iterates in key order, so equal maps print alike whatever the order of their
    // insertions. qHash() depends on this.
    for (auto it = moreShowFlags.cbegin(); it != moreShowFlags.cend(); ++it)
        parts.append(it.key() + QStringLiteral(": ") + jsonfields::text(bool(it.value())));
    for (auto it = moreLabels.cbegin(); it != moreLabels.cend(); ++it)
        parts.append(it.key() + QStringLiteral(": ") + it.value());
    return QStringLiteral("InvoiceLayout(") + parts.join(QStringLiteral(", ")) + QLatin1Char(')');
}

// An argument counts when it holds a value, whatever that value is: false for `isDefault_` clears
// the flag, and an empty string replaces the name. An argument left out keeps the current value,
// and everything else, the id and the further flags and labels included, is copied as it is.
InvoiceLayout InvoiceLayout::copyWith(std::optional<QString> name_, std::optional<QString> design_,
                                      std::optional<bool> isDefault_) const
{
    InvoiceLayout l = *this;
    if (name_)
        l.name = *name_;
    if (design_)
        l.design = *design_;
    if (isDefault_)
        l.isDefault = *isDefault_;
    return l;
}

// Equal layouts print the same text and so hash alike, as operator== requires. Each call builds
// the whole text, which costs far more than hashing one field such as the id.
size_t qHash(const InvoiceLayout& layout, size_t seed) { return qHash(layout.toString(), seed); }

InvoiceDesignOption InvoiceDesignOption::fromJson(const QJsonObject& o)
{
    // The braces fill the struct in the order of its declaration. Both members are strings, so
    // swapping them in the header would compile and exchange their contents.
    return {requiredString(o, QStringLiteral("key")), requiredString(o, QStringLiteral("value"))};
}

QJsonObject InvoiceDesignOption::toJson() const { return {{QStringLiteral("key"), key}, {QStringLiteral("value"), value}}; }

QString InvoiceDesignOption::toString() const
{
    return QStringLiteral("InvoiceDesignOption(key: ") + key + QStringLiteral(", value: ") + value + QLatin1Char(')');
}

// The two strings are hashed separately, so "ab" with "c" is not treated as the same text as "a"
// with "bc".
size_t qHash(const InvoiceDesignOption& option, size_t seed) { return qHashMulti(seed, option.key, option.value); }
