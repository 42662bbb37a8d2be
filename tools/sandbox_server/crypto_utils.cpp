/*
 * Turns passwords into salted hash strings and checks them again, and makes random strings and
 * digests as hexadecimal digits. A stored hash carries its own iteration count and salt, so the
 * check repeats the derivation with the values read back from it. A failing random source or
 * derivation throws, while a stored text of the wrong form just makes the check answer false.
 */
#include "sandbox_server/crypto_utils.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QList>

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <stdexcept>
#include <vector>

namespace sandbox {

namespace {

// Low on purpose: this is a test double, and every test that signs in pays it.
constexpr int kIterations = 20000;
constexpr int kHashBytes = 32;

std::vector<unsigned char> randomBytes(int count)
{
    std::vector<unsigned char> bytes(static_cast<std::size_t>(count));
    if (RAND_bytes(bytes.data(), count) != 1)
        throw std::runtime_error("no secure random source");
    return bytes;
}

std::string hex(const unsigned char* data, std::size_t size)
{
    return QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)).toHex().toStdString();
}

// The PBKDF2-SHA256 digest of `password` as hexadecimal digits.
std::string pbkdf2Hex(const std::string& password, const QByteArray& salt, int iterations)
{
    unsigned char out[kHashBytes];
    if (PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()),
                          reinterpret_cast<const unsigned char*>(salt.constData()),
                          static_cast<int>(salt.size()), iterations, EVP_sha256(), kHashBytes, out)
        != 1)
        throw std::runtime_error("password hashing failed");
    return hex(out, kHashBytes);
}

} // namespace

std::string hashPassword(const std::string& password)
{
    // A fresh salt per call makes two hashes of one password differ. 16 salt bytes give 32 digits
    // and the 32 hash bytes give 64, so with 20000 iterations the result is 117 characters long.
    const std::vector<unsigned char> salt = randomBytes(16);
    const QByteArray saltBytes(reinterpret_cast<const char*>(salt.data()), static_cast<qsizetype>(salt.size()));
    return "pbkdf2_sha256$" + std::to_string(kIterations) + '$' + saltBytes.toHex().toStdString() + '$'
           + pbkdf2Hex(password, saltBytes, kIterations);
}

bool verifyPassword(const std::string& password, const std::string& stored)
{
    const QList<QByteArray> parts = QByteArray::fromStdString(stored).split('$');
    if (parts.size() != 4 || parts[0] != "pbkdf2_sha256")
        return false;
    bool ok = false;
    const int iterations = parts[1].toInt(&ok);
    // The count comes from the stored text, so hashes made with another count than kIterations
    // still verify. The upper bound limits how long one check can take.
    if (!ok || iterations <= 0 || iterations > 10000000)
        return false;
    const std::string expected = parts[3].toStdString();
    const std::string actual = pbkdf2Hex(password, QByteArray::fromHex(parts[2]), iterations);
    // The loop below indexes both texts with one counter, so their lengths must agree first.
    if (expected.size() != actual.size())
        return false;
    // Differences are collected over the whole digest instead of stopping at the first, so the
    // time taken does not tell how many leading digits matched.
    unsigned char diff = 0;
    for (std::size_t i = 0; i < actual.size(); ++i)
        diff |= static_cast<unsigned char>(expected[i] ^ actual[i]);
    return diff == 0;
}

std::string randomHex(int bytes)
{
    const std::vector<unsigned char> data = randomBytes(bytes);
    return hex(data.data(), data.size());
}

std::string sha256Hex(const std::string& text)
{
    return QCryptographicHash::hash(QByteArray::fromStdString(text), QCryptographicHash::Sha256)
        .toHex()
        .toStdString();
}

} // namespace sandbox
