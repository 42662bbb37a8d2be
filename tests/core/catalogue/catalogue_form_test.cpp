// The form of a catalogue record made of text fields, below its view: what it
// refuses, the record it sends and how a submission ends.

#include "core/catalogue/providers/catalogue_form.h"
#include "test_support/await_task.h"

#include <QJsonDocument>
#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// Text that does not parse gives an empty object, so a typo in an expected record shows up as a
// mismatch with the map it is compared to.
QJsonObject obj(const char* text) { return QJsonDocument::fromJson(QByteArray(text)).object(); }

// The order matters: refuses() takes a position in this list, and the values given to dataMap()
// and submit() line up with it. Position 0 must be filled, position 1 may stay blank.
const QList<CatalogueFieldRule> kNameAndNote{{QStringLiteral("name"), true}, {QStringLiteral("description")}};

TEST(CatalogueFormTest, TrimsTheTextsAndSendsABlankOptionalFieldAsNull)
{
    const CatalogueForm form(QStringLiteral("Brand"), kNameAndNote, false, {});
    struct Case {
        QStringList values;
        const char* sent;
    } cases[] = {
        {{" Acme ", ""}, R"({"name": "Acme", "description": null})"},
        {{"Acme", "   "}, R"({"name": "Acme", "description": null})"},
        {{"Acme", " Tools "}, R"({"name": "Acme", "description": "Tools"})"},
        {{"Acme"}, R"({"name": "Acme", "description": null})"}, // a field not given is blank
    };
    // Objects compare by keys and values, not by the order of the keys, but a key left out differs
    // from one that is null.
    for (const Case& c : cases)
        EXPECT_EQ(form.dataMap(c.values), obj(c.sent)) << c.values.join('|').toStdString();

    EXPECT_TRUE(form.refuses(0, QStringLiteral("  ")));
    EXPECT_FALSE(form.refuses(0, QStringLiteral("A")));
    EXPECT_FALSE(form.refuses(1, QString())) << "the note may stay blank";
    // Position 7 is past the two rules: it counts as not refused and must not read out of range.
    EXPECT_FALSE(form.refuses(7, QString()));
}

TEST(CatalogueFormTest, SavesOnlyAWholeRecordAndReportsAFailedSave)
{
    // The save callback holds both variables by reference, so they are declared before the form
    // and outlive it.
    QList<QJsonObject> saved;
    bool fail = false;
    CatalogueForm form(QStringLiteral("Brand"), kNameAndNote, true, [&](QJsonObject data) -> QCoro::Task<void> {
        // Thrown inside a coroutine, the error is kept in the task and surfaces when the form
        // awaits it.
        if (fail)
            throw std::runtime_error("disk full");
        saved.append(data);
        co_return;
    });
    EXPECT_TRUE(form.editing());

    // A blank name stops it before saving, with no error of the form's own.
    EXPECT_EQ(awaitTask(form.submit({QStringLiteral(" "), QStringLiteral("note")})), FormSubmitResult::refused);
    EXPECT_TRUE(saved.isEmpty());
    EXPECT_FALSE(form.error().isSet());

    EXPECT_EQ(awaitTask(form.submit({QStringLiteral("Acme"), QString()})), FormSubmitResult::saved);
    ASSERT_EQ(saved.size(), 1);
    EXPECT_EQ(saved[0], obj(R"({"name": "Acme", "description": null})"));
    EXPECT_FALSE(form.submitting());

    fail = true;
    // The input is the one that was just saved, so the different result comes from the callback
    // alone.
    EXPECT_EQ(awaitTask(form.submit({QStringLiteral("Acme"), QString()})), FormSubmitResult::failed);
    EXPECT_EQ(form.error().kind, FormError::Kind::saveFailed);
    EXPECT_TRUE(form.error().detail.contains(QStringLiteral("disk full"))) << form.error().detail.toStdString();
    EXPECT_FALSE(form.submitting());
}

} // namespace
