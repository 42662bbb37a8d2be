// The generator must refuse faulty data files with a clear message, so that a
// bad catalogue never builds.
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Each code becomes one data file named after it, such as fr.json. "en" and "zh" must stay in the
// list, since validData() edits entries of both by position.
const char* const kLanguages[] = {"ar", "en", "es", "fr", "hi", "pt", "zh"};

QJsonObject entry(const char* key, const QString& text)
{
    return QJsonObject{{QStringLiteral("key"), QString::fromLatin1(key)}, {QStringLiteral("text"), text}};
}

// A small valid data set: a fixed text, a text with a parameter and a plural.
QMap<QString, QJsonArray> validData()
{
    QMap<QString, QJsonArray> data;
    // Every language gets the same three entries in the same order. The tests rely on the
    // positions: 0 is common_save, 1 is error_loading and 2 is items_count.
    for (const char* lang : kLanguages) {
        QJsonArray messages;
        messages.append(entry("common_save", QStringLiteral("Save")));
        messages.append(entry("error_loading", QStringLiteral("Error: {error}")));
        messages.append(entry("items_count", QStringLiteral("{count, plural, one {1 item} other {{count} items}}")));
        data[QString::fromLatin1(lang)] = messages;
    }
    // In this data set the parameters are declared in the English file alone, and the other
    // languages' placeholders are measured against them. A JSON array hands out its objects by
    // value, so each entry is copied out, extended and written back.
    QJsonArray& en = data[QStringLiteral("en")];
    QJsonObject withError = en[1].toObject();
    withError[QStringLiteral("params")] = QJsonArray{QJsonObject{{QStringLiteral("name"), QStringLiteral("error")},
                                                                 {QStringLiteral("type"), QStringLiteral("text")}}};
    en[1] = withError;
    QJsonObject withCount = en[2].toObject();
    withCount[QStringLiteral("params")] = QJsonArray{QJsonObject{{QStringLiteral("name"), QStringLiteral("count")},
                                                                 {QStringLiteral("type"), QStringLiteral("int")}}};
    en[2] = withCount;
    // Characters beyond the Basic Multilingual Plane are kept as surrogate pairs.
    QJsonArray& zh = data[QStringLiteral("zh")];
    zh[0] = entry("common_save", QStringLiteral("保存 \U0001F600"));
    return data;
}

// What a run leaves behind for the tests: the exit code and all that the generator wrote to
// stderr.
struct GeneratorRun {
    int exitCode;
    QString errors;
};

// Writes the data as one file per language into a temporary folder, runs the generator on it and
// returns the result. The folder vanishes on return, so the generated files have to be checked in
// here. rawEs, when given, replaces the whole Spanish file, which allows content that is not valid
// JSON.
GeneratorRun generate(const QMap<QString, QJsonArray>& data, const QString& rawEs = QString())
{
    QTemporaryDir dir;
    for (auto it = data.begin(); it != data.end(); ++it) {
        QFile f(dir.filePath(it.key() + QStringLiteral(".json")));
        // EXPECT is used in this helper because ASSERT returns without a value and so does not
        // compile in a function that returns one.
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        // Tests for null and not for empty: the default argument means "not given", while an empty
        // but non-null text would still be written as an empty file.
        if (it.key() == QStringLiteral("es") && !rawEs.isNull())
            f.write(rawEs.toUtf8());
        else
            f.write(QJsonDocument(QJsonObject{{QStringLiteral("language"), it.key()},
                                              {QStringLiteral("messages"), it.value()}})
                        .toJson());
    }
    QProcess p;
    // The interpreter and the script come from macros that must expand to string literals, because
    // QStringLiteral accepts nothing else.
    p.start(QStringLiteral(CATALOGUE_GEN_PYTHON),
            {QStringLiteral(CATALOGUE_GEN_SCRIPT), QStringLiteral("--data"), dir.path(), QStringLiteral("--out"),
             dir.filePath(QStringLiteral("out"))});
    EXPECT_TRUE(p.waitForFinished(30000));
    GeneratorRun run{p.exitCode(), QString::fromUtf8(p.readAllStandardError())};
    // A failed run is not expected to leave output, so the files are looked for after a success
    // alone. Two languages are checked as samples.
    if (run.exitCode == 0) {
        for (const char* file : {"s.h", "s.cpp", "s_ar.cpp", "s_zh.cpp"})
            EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("out/") + QString::fromLatin1(file)))) << file;
    }
    return run;
}

// Replaces the text of one entry and keeps its key and parameters. The object is a copy, so it
// must be stored back. The index has to exist in that language's array.
void setText(QMap<QString, QJsonArray>& data, const char* lang, int index, const QString& text)
{
    QJsonArray& messages = data[QString::fromLatin1(lang)];
    QJsonObject o = messages[index].toObject();
    o[QStringLiteral("text")] = text;
    messages[index] = o;
}

// One way to spoil the valid data, and a part of the message that the generator must then give.
struct BadCase {
    const char* name;
    std::function<void(QMap<QString, QJsonArray>&)> spoil;
    const char* expectedMessage;
};

} // namespace

TEST(CatalogueGenerator, ValidDataGeneratesTheSources)
{
    const GeneratorRun run = generate(validData());
    EXPECT_EQ(run.exitCode, 0) << run.errors.toStdString();
}

TEST(CatalogueGenerator, FaultyDataFailsWithAClearMessage)
{
    // Each case brings in one fault. In the first, removing entry 0 from the French file leaves
    // two of three keys, hence "1 key(s) missing, first: common_save". The last uses "delete",
    // which is a C++ keyword and cannot name a member.
    const BadCase cases[] = {
        {"missing key", [](auto& d) { d[QStringLiteral("fr")].removeAt(0); }, "fr.json: 1 key(s) missing, first: common_save"},
        {"unknown key", [](auto& d) { d[QStringLiteral("es")].append(entry("nope", QStringLiteral("x"))); },
         "es.json: nope: key is not in en.json"},
        {"duplicate key", [](auto& d) { d[QStringLiteral("pt")].append(entry("common_save", QStringLiteral("x"))); },
         "pt.json: common_save: key given twice"},
        {"placeholder not a parameter", [](auto& d) { setText(d, "ar", 1, QStringLiteral("{err}")); },
         "ar.json: error_loading: placeholder {err} is not a parameter"},
        {"placeholder in a fixed text", [](auto& d) { setText(d, "zh", 0, QStringLiteral("{x}")); },
         "zh.json: common_save: placeholder {x} is not a parameter of the key (none)"},
        {"plural without other", [](auto& d) { setText(d, "hi", 2, QStringLiteral("{count, plural, one {x}}")); },
         "has no \"other\" form"},
        {"unknown category", [](auto& d) { setText(d, "fr", 2, QStringLiteral("{count, plural, single {x} other {y}}")); },
         "unknown plural category \"single\""},
        {"repeated category", [](auto& d) { setText(d, "fr", 2, QStringLiteral("{count, plural, other {x} other {y}}")); },
         "given twice"},
        {"plural of a text parameter", [](auto& d) { setText(d, "es", 1, QStringLiteral("{error, plural, other {x}}")); },
         "needs a parameter of type \"int\""},
        {"unclosed brace", [](auto& d) { setText(d, "en", 1, QStringLiteral("Error: {error")); }, "unclosed"},
        {"stray brace", [](auto& d) { setText(d, "en", 0, QStringLiteral("Save}")); }, "unmatched \"}\""},
        {"key not an identifier", [](auto& d) { d[QStringLiteral("en")].append(entry("delete", QStringLiteral("x"))); },
         "not usable as a member name"},
    };
    for (const BadCase& c : cases) {
        // Starts from fresh valid data each time, so that one case's fault cannot cause the
        // message of the next.
        auto data = validData();
        c.spoil(data);
        const GeneratorRun run = generate(data);
        EXPECT_EQ(run.exitCode, 1) << c.name;
        // The exit code alone would not do, since Python also ends with 1 on an uncaught
        // exception. The message shows that the fault itself was recognised.
        EXPECT_TRUE(run.errors.contains(QString::fromUtf8(c.expectedMessage)))
            << c.name << ": " << run.errors.toStdString();
    }
}

TEST(CatalogueGenerator, BrokenJsonFailsWithTheFileNamed)
{
    // The text stops inside the messages array. The other six files are valid, so the message has
    // to name es.json.
    const GeneratorRun run = generate(validData(), QStringLiteral("{\"language\": \"es\", \"messages\": ["));
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.errors.contains(QStringLiteral("es.json: cannot read"))) << run.errors.toStdString();
}
