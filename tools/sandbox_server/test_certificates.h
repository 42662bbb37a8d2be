#pragma once

#include <string>

namespace sandbox {

struct TestCertificates
{
    std::string caFile;   // "ca.pem": the throw-away authority a client is told to trust
    std::string certFile; // "cert.pem": the server certificate for 127.0.0.1 and localhost
    std::string keyFile;  // "key.pem": its private key
};

// Makes a new certificate authority and a server certificate it signed, valid
// for 127.0.0.1 and "localhost" from an hour ago for `days` days, and writes the
// three PEM files into `folder` (created when missing). Throws
// std::runtime_error on failure.
TestCertificates makeTestCertificates(const std::string& folder, int days = 30);

} // namespace sandbox
