#pragma once

// Columns of the kinds that recur in the catalogue lists, declared once:
// a member's text, a yes or no, a phone number.

#include "core/list_table/list_shell.h"
#include "core/widgets/bidi_text.h"
#include "generated/l10n/s.h"

#include <optional>
#include <type_traits>

namespace catalogue {

// A member's text: a text as it is, an optional one empty while unset.
template <class Row, class T>
std::function<QString(const Row&)> textOf(T Row::*member)
{
    return [member](const Row& row) -> QString {
        if constexpr (std::is_same_v<T, QString>)
            return row.*member;
        else
            return (row.*member).value_or(QString());
    };
}

// "Yes" or "No" in the language of `page` (read only once it is built); an
// unset value reads as no.
template <class Row, class T>
ListColumn<Row> yesNoColumn(QString key, QString title, double width, const QWidget* page, T Row::*member)
{
    return listColumn<Row>(std::move(key), std::move(title), width, [page, member](const Row& row) {
        bool yes = false;
        if constexpr (std::is_same_v<T, bool>)
            yes = row.*member;
        else
            yes = (row.*member).value_or(false);
        return yes ? S::of(page).common_yes() : S::of(page).common_no();
    });
}

// A phone number has no letters to take its direction from: isolated, it
// keeps its order in a right-to-left table ("+49 40 555 0201", not
// "0201 555 40 +49"). Sorted and exported as it was typed.
template <class Row>
ListColumn<Row> phoneColumn(QString key, QString title, double width, std::optional<QString> Row::*member,
                            std::optional<QString> sortKey = std::nullopt)
{
    ListColumn<Row> column = listColumn<Row>(
        std::move(key), std::move(title), width,
        [member](const Row& row) { return (row.*member) && !(row.*member)->isEmpty() ? bidi::isolate(*(row.*member)) : QString(); },
        std::move(sortKey));
    column.sortText = textOf(member);
    column.exportValue = [member](const Row& row) { return QVariant((row.*member).value_or(QString())); };
    return column;
}

} // namespace catalogue
