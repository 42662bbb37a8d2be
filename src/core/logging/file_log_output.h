#pragma once

#include "core/logging/logger.h"

#include <QFile>

#include <memory>

// Appends printed lines to the log file, which it keeps open for the process.
class FileLogOutput : public LogOutput
{
public:
    static constexpr qint64 kRotateAboveBytes = 10'485'760;

    // Opens "<dir>/app_log.txt" for appending; at most once per start, a file of
    // more than 10 MiB first replaces "app_log.old.txt". Nothing when the file
    // cannot be used (the reason goes to standard output).
    static std::shared_ptr<FileLogOutput> create(const QString& directory);

    void write(const QStringList& lines) override;
    QString path() const { return file_.fileName(); }

private:
    explicit FileLogOutput(const QString& path) : file_(path) {}
    QFile file_;
};

// Writes straight to standard output, never through Qt's message handler.
class ConsoleLogOutput : public LogOutput
{
public:
    void write(const QStringList& lines) override;
};

// Plain write of one line to standard output.
void printToStdout(const QString& text);
