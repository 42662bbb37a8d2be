/*
 * Seals texts with AES-256-GCM and opens them again. protect() and unprotect() get a key from
 * key() and pass it to sealWith() and openWith(), which put the prefix and Base64 around seal()
 * and open(), or take them off. The key comes from source_ when one is set, otherwise from store_,
 * and then stays in key_ for later calls. Failures of the cipher, the random source or the key's
 * length surface as SecretUnreadableError.
 */
#include "core/secrets/secret_protector.h"

#include "core/logging/logger.h"
#include "core/secrets/secure_store_backend.h"

#include <QCryptographicHash>
#include <QMessageAuthenticationCode>

#include <openssl/evp.h>
#include <openssl/rand.h>

namespace {

constexpr int kKeyBytes = 32;
constexpr int kNonceBytes = 12;
constexpr int kTagBytes = 16;

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, void (*)(EVP_CIPHER_CTX*)>;

CipherContext newContext()
{
    CipherContext ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    if (!ctx)
        throw SecretUnreadableError("The cipher could not be set up.");
    return ctx;
}

QByteArray randomBytes(int n)
{
    QByteArray out(n, Qt::Uninitialized);
    if (RAND_bytes(reinterpret_cast<unsigned char*>(out.data()), n) != 1)
        throw SecretUnreadableError("No random bytes could be drawn.");
    return out;
}

// Gives nonce, ciphertext and tag in one array: 12 + n + 16 bytes, so a 3-byte text becomes 31.
// The key must hold 32 bytes, which AES-256 reads without being told a length.
QByteArray seal(const QByteArray& key, const QByteArray& clear)
{
    // Drawn anew for each value, since GCM loses its protection when a nonce repeats under one
    // key. The same text sealed twice therefore differs, and a search by equality needs
    // fingerprint().
    const QByteArray nonce = randomBytes(kNonceBytes);
    CipherContext ctx = newContext();
    const auto* k = reinterpret_cast<const unsigned char*>(key.constData());
    const auto* iv = reinterpret_cast<const unsigned char*>(nonce.constData());
    QByteArray body(clear.size() + kTagBytes, Qt::Uninitialized);
    int len = 0, total = 0;
    // The cipher is chosen first, then the nonce length; key and nonce go in last, because the
    // length has to be known when the nonce is set.
    if (EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1
        || EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, kNonceBytes, nullptr) != 1
        || EVP_EncryptInit_ex(ctx.get(), nullptr, nullptr, k, iv) != 1
        || EVP_EncryptUpdate(ctx.get(), reinterpret_cast<unsigned char*>(body.data()), &len,
                             reinterpret_cast<const unsigned char*>(clear.constData()), int(clear.size()))
               != 1)
        throw SecretUnreadableError("The value could not be sealed.");
    total = len;
    // The tag exists only once Final has run; it is written right behind the ciphertext.
    if (EVP_EncryptFinal_ex(ctx.get(), reinterpret_cast<unsigned char*>(body.data()) + total, &len) != 1
        || EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, kTagBytes, body.data() + total + len) != 1)
        throw SecretUnreadableError("The value could not be sealed.");
    total += len;
    body.resize(total + kTagBytes);
    return nonce + body;
}

QByteArray open(const QByteArray& key, const QByteArray& sealed)
{
    // 28 bytes is the least possible, the nonce and tag of an empty text; with fewer, the cuts
    // below would overlap.
    if (sealed.size() < kNonceBytes + kTagBytes)
        throw SecretUnreadableError("The sealed value is cut short.");
    const QByteArray nonce = sealed.left(kNonceBytes);
    const QByteArray tag = sealed.right(kTagBytes);
    const QByteArray body = sealed.mid(kNonceBytes, sealed.size() - kNonceBytes - kTagBytes);
    CipherContext ctx = newContext();
    // The spare byte keeps the buffer from being empty for an empty text; the resize at the end
    // cuts it off.
    QByteArray clear(body.size() + 1, Qt::Uninitialized);
    int len = 0, total = 0;
    if (EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1
        || EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, kNonceBytes, nullptr) != 1
        || EVP_DecryptInit_ex(ctx.get(), nullptr, nullptr, reinterpret_cast<const unsigned char*>(key.constData()),
                              reinterpret_cast<const unsigned char*>(nonce.constData()))
               != 1
        || EVP_DecryptUpdate(ctx.get(), reinterpret_cast<unsigned char*>(clear.data()), &len,
                             reinterpret_cast<const unsigned char*>(body.constData()), int(body.size()))
               != 1)
        throw SecretUnreadableError("The sealed value could not be opened.");
    total = len;
    QByteArray tagCopy = tag;
    // Final compares the tag, so the text decrypted so far must not be used until this passes. A
    // changed nonce, body or tag, or a different key, ends here.
    if (EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, kTagBytes, tagCopy.data()) != 1
        || EVP_DecryptFinal_ex(ctx.get(), reinterpret_cast<unsigned char*>(clear.data()) + total, &len) != 1)
        throw SecretUnreadableError("The sealed value was altered or belongs to another key.");
    total += len;
    clear.resize(total);
    return clear;
}

} // namespace

SecretProtector::SecretProtector(std::shared_ptr<SecureStoreBackend> store) : store_(std::move(store)) {}
SecretProtector::SecretProtector(KeySource source) : source_(std::move(source)) {}
SecretProtector::~SecretProtector() = default;

// Every return hands out a copy: QCoro moves a co_returned lvalue into the
// task's result, which would empty the kept key.
QCoro::Task<QByteArray> SecretProtector::key(bool create)
{
    if (source_) {
        // Asked on every call and not kept in key_, so a change of the open key takes effect with
        // the next call. `create` has no say here.
        std::optional<QByteArray> given = source_();
        if (!given || given->size() != kKeyBytes)
            throw SecretUnreadableError("No user's key is open: nobody is signed in.");
        co_return QByteArray(*given);
    }
    if (key_)
        co_return QByteArray(*key_);
    const std::optional<QString> stored = co_await store_->read(kKeyName);
    // Another call may have found or made the key while this one waited.
    if (key_)
        co_return QByteArray(*key_);
    if (stored) {
        const QByteArray bytes = QByteArray::fromBase64(stored->toLatin1());
        // fromBase64() skips characters it does not know, so the length is the test: 44 characters
        // of Base64 give the 32 bytes.
        if (bytes.size() == kKeyBytes) {
            key_ = bytes;
            co_return QByteArray(bytes);
        }
        logger().warning(QStringLiteral("[SecretProtector] The stored key is unreadable; a new one is made."));
    }
    if (!create)
        throw SecretUnreadableError("The key of this computer's sealed values is gone (was the keyring reset?).");
    // Taken before the write is awaited, so that a second call meanwhile
    // seals with this key and not with one of its own.
    const QByteArray fresh = randomBytes(kKeyBytes);
    key_ = fresh;
    co_await store_->write(kKeyName, QString::fromLatin1(fresh.toBase64()));
    co_return fresh;
}

QString SecretProtector::sealWith(const QByteArray& key, const QString& clear)
{
    return kPrefix + QString::fromLatin1(seal(key, clear.toUtf8()).toBase64());
}

QString SecretProtector::openWith(const QByteArray& key, const QString& stored)
{
    if (!isProtected(stored))
        return stored;
    return QString::fromUtf8(open(key, QByteArray::fromBase64(stored.mid(kPrefix.size()).toLatin1())));
}

QByteArray SecretProtector::newKey() { return randomBytes(kKeyBytes); }

QCoro::Task<QString> SecretProtector::protect(QString clear)
{
    const QByteArray k = co_await key(true);
    co_return sealWith(k, clear);
}

QCoro::Task<QString> SecretProtector::fingerprint(QString text)
{
    const QByteArray k = co_await key(true);
    // Not the sealing key itself: a key of its own, derived from it.
    const QByteArray subkey = QCryptographicHash::hash(QByteArrayLiteral("fingerprint:") + k, QCryptographicHash::Sha256);
    co_return QString::fromLatin1(
        QMessageAuthenticationCode::hash(text.toUtf8(), subkey, QCryptographicHash::Sha256).toHex());
}

QCoro::Task<QString> SecretProtector::unprotect(QString stored)
{
    // Tested before the key is asked for, so a clear value passes even when no key can be had.
    if (!isProtected(stored))
        co_return stored;
    // No key is made here: a new one could not open a value sealed before, so a missing key is an
    // error.
    const QByteArray k = co_await key(false);
    co_return openWith(k, stored);
}
