#pragma once

#include <QString>

// The one way a text from the server or from a user (an invoice number, a
// report title, a document name) becomes part of a file name or a path. What
// comes out names a file inside the folder it is joined to and nothing else:
// no separator, no parent folder, no hidden or reserved name, no device.
namespace safe_file_name {

// Letters and digits of any script, "-", "_" and inner single blanks are
// kept; every other character (separators, ".", ":", quotes, wildcards,
// control and format characters) becomes "_". White space at either end is
// dropped, a Windows device name ("CON", "lpt1", ...) is prefixed with "_",
// and the result is cut to `maxLength` characters. May be empty.
QString part(const QString& text, int maxLength = 80);

// A whole file name "<base>.<extension>": the base as `part` makes it, the
// extension (the text after the last ".", if any) likewise, without blanks
// and cut to 10 characters. A name with nothing left of its base gives
// `fallback`, made safe the same way.
QString fileName(const QString& name, const QString& fallback = QStringLiteral("file"));

} // namespace safe_file_name
