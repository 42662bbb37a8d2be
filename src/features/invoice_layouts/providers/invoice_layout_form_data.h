#pragma once

#include "core/http/api_request.h"
#include "features/invoice_layouts/models/invoice_layout.h"

#include <QColor>
#include <QList>
#include <QString>

#include <optional>
#include <utility>

// One image of a layout (logo or letterhead) as the form holds it: a file the
// user picked, the address of the stored image, and whether its removal was asked.
struct InvoiceLayoutImage {
    QString pickedPath;
    std::optional<QString> storedUrl;
    bool removeRequested = false;

    bool hasPicked() const { return !pickedPath.isEmpty(); }
    // The picked file's name, else the stored image's name while it is kept,
    // else empty (the form says that no file is selected).
    QString shownName() const;
    // Something to remove: a picked file, or a stored image still kept.
    bool canRemove() const;
    // Picking withdraws an asked removal.
    void pick(const QString& path);
    // Drops the picked file and asks the server to drop the stored image.
    void remove();
};

// What the invoice layout form edits, and the multipart body it saves. Editing
// starts from everything the layout read, the colour and the further flags and
// labels included, so that a save sends back what the user did not touch.
struct InvoiceLayoutFormData {
    static const QColor kDefaultHighlight; // #0078d4

    std::optional<int> layoutId;
    QString name;
    QString design;
    bool isDefault = false;
    QColor highlight = kDefaultHighlight;
    QString headerText;
    QString footerText;
    InvoiceLayoutImage letterHead;
    InvoiceLayoutImage logo;
    QList<std::pair<QString, bool>> flags;     // every show flag, in the order sent
    QList<std::pair<QString, QString>> labels; // every label, in the order sent

    static InvoiceLayoutFormData forLayout(const std::optional<InvoiceLayout>& layout);

    bool flag(const QString& key) const;
    void setFlag(const QString& key, bool on);
    QString label(const QString& key) const;
    void setLabel(const QString& key, const QString& text);

    // "#" and the colour's red, green and blue as lower-case hex digits.
    QString highlightText() const;
    // The text fields in the order sent: name, design, is_default, header and
    // footer, colour, the flags, the labels, then the empty "logo" and
    // "letter_head" that ask for a removal.
    ApiFormFields fields() const;
    // The fields and the picked image files. Throws AppException when a picked
    // file cannot be read.
    ApiBody multipart() const;
};

namespace invoice_layout_form {

// The show flags' keys ("show_business_name", ...) and the labels' keys
// ("invoice_heading", ...), in the order the form sends them.
const QStringList& showFlagKeys();
const QStringList& labelKeys();
// The caption of a label made from its key: "sub_heading_line1" -> "Sub Heading Line1".
QString derivedCaption(const QString& key);
// "show_tax_1" -> "showTax1": the layout's JSON key of a form key.
QString camelKey(const QString& snake);

} // namespace invoice_layout_form
