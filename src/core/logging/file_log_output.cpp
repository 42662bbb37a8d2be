/*
 * Writes log lines to a file kept open in append mode, or to standard output.
 * FileLogOutput::create prepares the folder, moves an oversized log aside and opens the file; a
 * failure there ends in a null pointer, not an exception. Neither write takes a lock, so calls
 * from several threads rely on Logger::log, which holds its mutex around them.
 */
#include "core/logging/file_log_output.h"

#include "core/utils/private_files.h"

#include <QDir>
#include <QFileInfo>

#include <cstdio>
#include <stdexcept>

void printToStdout(const QString& text)
{
    const QByteArray bytes = text.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fflush(stdout);
}

// The caller must check for null before using the result as an output.
std::shared_ptr<FileLogOutput> FileLogOutput::create(const QString& directory)
{
    try {
        if (directory.isEmpty())
            throw std::runtime_error("no application-support directory");
        // The log names customers, sales and users: its folder and files are
        // this user's only, also when an older run left them wider.
        if (!private_files::makeDirectory(directory))
            throw std::runtime_error(("cannot create directory " + directory).toStdString());
        private_files::tighten(directory);
        const QString path = directory + QStringLiteral("/app_log.txt");
        const QString oldPath = directory + QStringLiteral("/app_log.old.txt");
        const QFileInfo info(path);
        // Checked here and not in write, so a file can grow past the limit during a run. One of
        // exactly 10,485,760 bytes stays.
        if (info.exists() && info.size() > kRotateAboveBytes) {
            // QFile::rename does not overwrite an existing file, so the old log has to go first.
            if (QFile::exists(oldPath) && !QFile::remove(oldPath))
                throw std::runtime_error(("cannot delete " + oldPath).toStdString());
            if (!QFile::rename(path, oldPath))
                throw std::runtime_error(("cannot move " + path).toStdString());
        }
        private_files::tighten(oldPath);
        // Done before opening, so the file is already prepared when the first line is written.
        if (!private_files::prepareFile(path))
            throw std::runtime_error(("cannot create " + path).toStdString());
        // The constructor is private, so std::make_shared could not reach it.
        std::shared_ptr<FileLogOutput> output(new FileLogOutput(path));
        if (!output->file_.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
            throw std::runtime_error(output->file_.errorString().toStdString());
        printToStdout(QStringLiteral("\u2705 Log file is ready at: ") + path);
        return output;
    } catch (const std::exception& e) {
        printToStdout(QStringLiteral("\u274C CRITICAL: Could not create log file. Error: ") + QString::fromUtf8(e.what())
                      + QStringLiteral("\n(no stack trace)"));
        return nullptr;
    }
}

void FileLogOutput::write(const QStringList& lines)
{
    // The lines are joined first, so a message goes out in one write.
    QByteArray bytes;
    for (const QString& line : lines)
        bytes += line.toUtf8() + '\n';
    file_.write(bytes);
    // Flushed per message so that the last lines before a crash are on disk.
    file_.flush();
}

void ConsoleLogOutput::write(const QStringList& lines)
{
    QByteArray bytes;
    for (const QString& line : lines)
        bytes += line.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fflush(stdout);
}
