/*
 * Packs named byte arrays into a zip archive held wholly in memory. libzip writes the archive into
 * a growing buffer when zip_close() runs, and the result is then read back from that buffer. An
 * empty array means failure.
 */
#include "plugins/zip/zip_plugin.h"

#include <zip.h>

namespace {

// Uses the error up: the text is copied first because zip_error_fini() frees what the string may
// point to.
QString zipErrorText(zip_error_t* error)
{
    const QString text = QString::fromUtf8(zip_error_strerror(error));
    zip_error_fini(error);
    return text;
}

} // namespace

QByteArray ZipPlugin::pack(const QList<std::pair<QString, QByteArray>>& entries, QString* error)
{
    const auto fail = [error](const QString& why) {
        if (error)
            *error = why;
        return QByteArray();
    };
    zip_error_t openError;
    zip_error_init(&openError);
    zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &openError);
    if (!buffer)
        return fail(zipErrorText(&openError));
    // The archive takes over one reference to the buffer and zip_close() drops it; this second one
    // keeps the written bytes readable afterwards.
    zip_source_keep(buffer);
    zip_t* archive = zip_open_from_source(buffer, ZIP_TRUNCATE, &openError);
    if (!archive) {
        zip_source_free(buffer);
        return fail(zipErrorText(&openError));
    }
    zip_error_fini(&openError);
    for (const auto& [name, bytes] : entries) {
        // The bytes stay alive (in `entries`) until the archive is closed.
        zip_source_t* source = zip_source_buffer(archive, bytes.constData(), zip_uint64_t(bytes.size()), 0);
        // Of two entries with the same name the later one stays.
        if (!source || zip_file_add(archive, name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE) < 0) {
            if (source)
                zip_source_free(source);
            const QString why = QString::fromUtf8(zip_strerror(archive));
            zip_discard(archive);
            zip_source_free(buffer);
            return fail(why);
        }
    }
    if (zip_close(archive) < 0) {
        // The text belongs to the archive, so it is copied before the discard; a failed close
        // leaves the archive open.
        const QString why = QString::fromUtf8(zip_strerror(archive));
        zip_discard(archive);
        zip_source_free(buffer);
        return fail(why);
    }
    QByteArray out;
    if (zip_source_open(buffer) == 0) {
        zip_source_seek(buffer, 0, SEEK_END);
        const zip_int64_t size = zip_source_tell(buffer);
        zip_source_seek(buffer, 0, SEEK_SET);
        if (size > 0) {
            out.resize(qsizetype(size));
            const zip_int64_t read = zip_source_read(buffer, out.data(), zip_uint64_t(size));
            if (read != size)
                out.clear();
        }
        zip_source_close(buffer);
    }
    zip_source_free(buffer);
    // Covers a failed reopen and a short read; the error text is then set to an empty string.
    if (out.isEmpty())
        return fail(QString());
    return out;
}

#include "moc_zip_plugin.cpp"
