#pragma once

#include <QString>

#include <exception>
#include <memory>
#include <mutex>
#include <vector>

// Where printed log lines go (the log file, the console, a test's capture).
class LogOutput
{
public:
    virtual ~LogOutput() = default;
    virtual void write(const QStringList& lines) = 0;
};

// The process-wide logger. Every message at every level reaches every output,
// framed the same way everywhere.
class Logger
{
public:
    enum class Level { Debug, Info, Warning, Error, Fatal };

    explicit Logger(std::vector<std::shared_ptr<LogOutput>> outputs);

    void debug(const QString& message, const QString& error = {}) { log(Level::Debug, message, error); }
    void info(const QString& message, const QString& error = {}) { log(Level::Info, message, error); }
    void warning(const QString& message, const QString& error = {}) { log(Level::Warning, message, error); }
    void error(const QString& message, const QString& error = {}) { log(Level::Error, message, error); }
    void fatal(const QString& message, const QString& error = {}) { log(Level::Fatal, message, error); }
    void error(const QString& message, const std::exception& e) { log(Level::Error, message, QString::fromUtf8(e.what())); }
    void warning(const QString& message, const std::exception& e) { log(Level::Warning, message, QString::fromUtf8(e.what())); }

    void log(Level level, const QString& message, const QString& error = {});

    // The framed lines of one message, as every output receives them.
    static QStringList format(Level level, const QString& message, const QString& error, const QString& time);
    static QString levelName(Level level);

private:
    std::mutex mutex_;
    std::vector<std::shared_ptr<LogOutput>> outputs_;
};

// The logger of LoggingService; throws std::logic_error before LoggingService::init.
Logger& logger();
