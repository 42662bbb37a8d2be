#pragma once

// The failure texts of an entity's service (EntityService). The kit words
// them from the entity's names; an entity whose screens say them otherwise
// declares `static EntityServiceTexts serviceTexts()` in its descriptor, and
// every text it leaves empty stays the kit's.
//
// Per call (list, create, update, delete):
//   invalid      an answer of the wrong status or shape (the server's own
//                "message" wins when it sent one);
//   failed       the fallback of a transport failure without a text of its own;
//   unexpected   any other failure: the context of the kit's generic text,
//                or, with `unexpectedNamesTheError`, a prefix the failure's
//                own text follows ("An unexpected error occurred fetching
//                categories: " and the text);
//   unreadable   (list, update) a record of the answer that cannot be read,
//                then worded as an unexpected failure;
//   processing   (list, create, update) a format or type error met while
//                reading, with `unexpectedNamesTheError`.
// `inUse` is a deletion the server refuses with 409 and no message of its own;
// `refusalNoun` the noun a refused or missing deletion names the record by
// ("Agent with ID 4 not found for deletion."; none: the entity's noun).

#include <QString>

struct EntityServiceCallTexts {
    QString invalid;
    QString failed;
    QString unexpected;
    QString unreadable;
    QString processing;
};

struct EntityServiceTexts {
    EntityServiceCallTexts list;
    EntityServiceCallTexts create;
    EntityServiceCallTexts update;
    EntityServiceCallTexts remove;
    QString inUse;
    QString refusalNoun;
    bool unexpectedNamesTheError = false;

    // `own` over these: each text `own` gives replaces this one.
    EntityServiceTexts overriddenBy(const EntityServiceTexts& own) const
    {
        EntityServiceTexts t = *this;
        const auto take = [](EntityServiceCallTexts& into, const EntityServiceCallTexts& from) {
            for (auto [slot, text] : {std::pair{&into.invalid, &from.invalid}, std::pair{&into.failed, &from.failed},
                                      std::pair{&into.unexpected, &from.unexpected}, std::pair{&into.unreadable, &from.unreadable},
                                      std::pair{&into.processing, &from.processing}})
                if (!text->isEmpty())
                    *slot = *text;
        };
        take(t.list, own.list);
        take(t.create, own.create);
        take(t.update, own.update);
        take(t.remove, own.remove);
        if (!own.inUse.isEmpty())
            t.inUse = own.inUse;
        if (!own.refusalNoun.isEmpty())
            t.refusalNoun = own.refusalNoun;
        t.unexpectedNamesTheError = own.unexpectedNamesTheError;
        return t;
    }
};

namespace entity_kit {

// The wording of the taxonomy-like services (categories, units): "Invalid
// create unit response format or error status.", "An unexpected error
// occurred creating the unit: " and the failure, "Failed to parse updated
// unit data from API response.", and so on, for `noun` ("unit") and
// `plural` ("units"); `inUse` the 409 text.
EntityServiceTexts detailedServiceTexts(const QString& noun, const QString& plural, const QString& inUse);
// The same for the entity of these names; no `inUse`: the kit's 409 text.
template <class Names>
EntityServiceTexts detailedServiceTexts(const Names& names, const QString& inUse = {})
{
    return detailedServiceTexts(names.noun, names.plural, inUse);
}

} // namespace entity_kit
