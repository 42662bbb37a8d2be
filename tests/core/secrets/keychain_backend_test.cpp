// The keyring backend over a stand-in for the keyring's library: prompts that
// are closed or left open, answers that come after the wait gave up, and what
// the session keeps when memory takes over.
#include "core/secrets/secure_store_backend.h"
#include "core/utils/app_exception.h"
#include "test_support/await_task.h"
#include "test_support/logging.h"
#include "test_support/wait.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

using Outcome = KeyringJobs::Outcome;
using Operation = KeyringJobs::Operation;

// Records what is started and answers when the test says so, as a keyring
// whose prompt waits for the user.
class HeldKeyring : public KeyringJobs
{
public:
    struct Job {
        Operation operation;
        QString key;
        QString value;
        std::function<void(const Answer&)> answered;
    };

    void start(Operation operation, const QString&, const QString& key, const QString& value,
               std::function<void(const Answer&)> answered) override
    {
        jobs->append({operation, key, value, std::move(answered)});
    }

    // Shared with the test, so that the jobs outlive the backend.
    std::shared_ptr<QList<Job>> jobs = std::make_shared<QList<Job>>();
};

KeyringJobs::Answer answerOf(Outcome outcome, QString text = {})
{
    KeyringJobs::Answer a;
    a.outcome = outcome;
    a.text = std::move(text);
    if (outcome != Outcome::done && outcome != Outcome::notFound)
        a.errorString = QStringLiteral("the keyring says no");
    return a;
}

class KeychainBackendTest : public ::testing::Test
{
protected:
    void SetUp() override { ensureLogging(); }

    std::unique_ptr<KeychainSecureStoreBackend> makeBackend(std::chrono::milliseconds timeout = std::chrono::seconds(30))
    {
        auto keyring = std::make_unique<HeldKeyring>();
        jobs_ = keyring->jobs;
        auto backend = std::make_unique<KeychainSecureStoreBackend>(QStringLiteral("test"), std::move(keyring), timeout);
        backend->setOnKeptInMemory([this] { ++told_; });
        return backend;
    }

    std::shared_ptr<QList<HeldKeyring::Job>> jobs_;
    int told_ = 0;
};

} // namespace

// The prompt to make a keyring closed with Cancel: the sign-in goes on with its
// secrets in memory, the user is told once, and neither the write that waited
// behind the prompt nor any later one raises a prompt of its own.
TEST_F(KeychainBackendTest, AClosedPromptKeepsTheSecretsInMemoryAndAsksNoMore)
{
    auto backend = makeBackend();
    auto kept = backend->write(QStringLiteral("kept"), QStringLiteral("before"));
    ASSERT_EQ(jobs_->size(), 1);
    (*jobs_)[0].answered(answerOf(Outcome::done));
    awaitTask(std::move(kept));

    auto access = backend->write(QStringLiteral("access"), QStringLiteral("a-token"));
    auto refresh = backend->write(QStringLiteral("refresh"), QStringLiteral("r-token"));
    ASSERT_TRUE(waitUntil([&] { return jobs_->size() == 2; }));
    (*jobs_)[1].answered(answerOf(Outcome::declined));
    awaitTask(std::move(access));
    awaitTask(std::move(refresh));

    EXPECT_EQ(jobs_->size(), 2) << "the write behind the prompt reached the keyring";
    EXPECT_FALSE(backend->keyringAvailable());
    EXPECT_EQ(told_, 1);
    EXPECT_EQ(awaitTask(backend->read(QStringLiteral("access"))), std::optional<QString>(QStringLiteral("a-token")));
    EXPECT_EQ(awaitTask(backend->read(QStringLiteral("refresh"))), std::optional<QString>(QStringLiteral("r-token")));
    // What the keyring kept before it refused is still there.
    EXPECT_EQ(awaitTask(backend->read(QStringLiteral("kept"))), std::optional<QString>(QStringLiteral("before")));
    awaitTask(backend->remove(QStringLiteral("access")));
    EXPECT_EQ(awaitTask(backend->read(QStringLiteral("access"))), std::nullopt);
    EXPECT_EQ(jobs_->size(), 2);
    EXPECT_EQ(told_, 1);
}

// A prompt left open past the wait: memory takes over and the user is told.
// The keyring's answer that comes later (the prompt closed at last), even once
// the backend is gone, reaches nothing of it.
TEST_F(KeychainBackendTest, AnAnswerAfterTheWaitGaveUpReachesNothing)
{
    auto backend = makeBackend(std::chrono::milliseconds(50));
    EXPECT_EQ(awaitTask(backend->read(QStringLiteral("access"))), std::nullopt);
    ASSERT_EQ(jobs_->size(), 1);
    EXPECT_FALSE(backend->keyringAvailable());
    EXPECT_EQ(told_, 1);
    awaitTask(backend->write(QStringLiteral("access"), QStringLiteral("a-token")));
    (*jobs_)[0].answered(answerOf(Outcome::declined));
    EXPECT_EQ(awaitTask(backend->read(QStringLiteral("access"))), std::optional<QString>(QStringLiteral("a-token")));
    EXPECT_EQ(jobs_->size(), 1);

    // Left open again, and answered after the backend has gone.
    auto second = makeBackend(std::chrono::milliseconds(50));
    awaitTask(second->write(QStringLiteral("access"), QStringLiteral("b-token")));
    const auto late = jobs_;
    second.reset();
    (*late)[0].answered(answerOf(Outcome::done));
    QCoreApplication::processEvents();
    EXPECT_EQ(told_, 2);
}

// The keyring answers a write: any answer but done hands over to memory, and
// the user is told unless there is no keyring at all. A failed read is the
// caller's to see, and the keyring stays in use.
TEST_F(KeychainBackendTest, EachAnswerOfTheKeyringIsTakenAsItIs)
{
    struct Case {
        const char* name;
        Outcome outcome;
        bool memoryTakesOver;
        bool told;
    };
    const Case cases[] = {
        {"stored", Outcome::done, false, false},
        {"no keyring on this computer", Outcome::noKeyring, true, false},
        {"prompt closed", Outcome::declined, true, true},
        {"failed", Outcome::failed, true, true},
        // What the prompt to make a keyring answers when it is closed.
        {"no such keyring", Outcome::notFound, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        told_ = 0;
        auto backend = makeBackend();
        auto write = backend->write(QStringLiteral("k"), QStringLiteral("v"));
        ASSERT_EQ(jobs_->size(), 1);
        (*jobs_)[0].answered(answerOf(c.outcome));
        awaitTask(std::move(write));
        EXPECT_EQ(backend->keyringAvailable(), !c.memoryTakesOver);
        EXPECT_EQ(told_, c.told ? 1 : 0);
        if (c.memoryTakesOver) {
            EXPECT_EQ(awaitTask(backend->read(QStringLiteral("k"))), std::optional<QString>(QStringLiteral("v")));
        }
    }

    auto backend = makeBackend();
    auto read = backend->read(QStringLiteral("k"));
    ASSERT_EQ(jobs_->size(), 1);
    (*jobs_)[0].answered(answerOf(Outcome::failed));
    EXPECT_THROW(awaitTask(std::move(read)), AppException);
    EXPECT_TRUE(backend->keyringAvailable());
}
