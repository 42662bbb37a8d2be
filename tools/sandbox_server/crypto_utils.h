#pragma once

#include <string>

namespace sandbox {

// Salted password hash, "pbkdf2_sha256$<iterations>$<salt hex>$<hash hex>".
std::string hashPassword(const std::string& password);
bool verifyPassword(const std::string& password, const std::string& stored);

// `bytes` random bytes from the system's secure source, as hexadecimal digits.
std::string randomHex(int bytes);

// SHA-256 of a text as hexadecimal digits: tokens are kept only in this form.
std::string sha256Hex(const std::string& text);

} // namespace sandbox
