/*
 * Sets up one process-wide logger and feeds it from direct calls and from Qt's message handler.
 * Everything works on the single State: init() fills it, logger() hands out its logger, and
 * messageHandler and ExtraOutput look it up again on every call. logger() throws until init() has
 * run, whereas the test output can be set before or after it.
 */
#include "core/logging/logging_service.h"

#include "core/logging/file_log_output.h"

#include <QDateTime>
#include <QStandardPaths>

#include <stdexcept>

namespace {
struct State {
    std::unique_ptr<Logger> logger;
    std::shared_ptr<FileLogOutput> file;
    std::shared_ptr<LogOutput> extra;
    bool initialized = false;
};

State& state()
{
    static State s;
    return s;
}

// Fans out to the current extra output, which tests may set after init.
class ExtraOutput : public LogOutput
{
public:
    void write(const QStringList& lines) override
    {
        // The local shared pointer keeps the output alive during write(), even if it is replaced
        // meanwhile.
        if (auto extra = state().extra)
            extra->write(lines);
    }
};

void messageHandler(QtMsgType, const QMessageLogContext&, const QString& message)
{
    // A null message skips the logger but still goes to stdout.
    if (state().logger && !message.isNull())
        state().logger->info(QStringLiteral("PRINT: ") + message);
    printToStdout(message);
}

QString initTime()
{
    const QDateTime now = QDateTime::currentDateTime();
    QString text = now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    // QDateTime has millisecond resolution: microseconds are always zero, so
    // the optional extra digits never appear.
    return text;
}
} // namespace

void LoggingService::init(const QString& directory)
{
    State& s = state();
    if (s.initialized)
        return;
    const QString dir =
        directory.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) : directory;
    s.file = FileLogOutput::create(dir);
    std::vector<std::shared_ptr<LogOutput>> outputs;
    // Without a file, logging goes on with the remaining outputs.
    if (s.file)
        outputs.push_back(s.file);
    // An unset variable reads as an empty text, which differs from "0", so the console is on by
    // default.
    if (qEnvironmentVariable("MORQUENT_LOG_CONSOLE") != QLatin1String("0"))
        outputs.push_back(std::make_shared<ConsoleLogOutput>());
    outputs.push_back(std::make_shared<ExtraOutput>());
    s.logger = std::make_unique<Logger>(std::move(outputs));
    s.initialized = true;
    // Installed once the logger exists, so the first routed message already finds it.
    qInstallMessageHandler(messageHandler);
    s.logger->info(QStringLiteral("--- Logging Initialized at ") + initTime() + QStringLiteral(" ---"));
}

bool LoggingService::initialized() { return state().initialized; }

Logger& LoggingService::logger()
{
    if (!state().logger)
        throw std::logic_error("LoggingService.init() must be called before using the logger.");
    return *state().logger;
}

QString LoggingService::logFilePath() { return state().file ? state().file->path() : QString(); }

void LoggingService::addOutputForTesting(std::shared_ptr<LogOutput> output) { state().extra = std::move(output); }

void LoggingService::resetForTesting()
{
    // Null brings back Qt's default handler before the logger goes away.
    qInstallMessageHandler(nullptr);
    State& s = state();
    s.logger.reset();
    s.file.reset();
    s.initialized = false;
}
