#pragma once

#include <QString>

// The program's own files (the local database with its journal files, the
// log) hold sales, customers and pay: on a machine that several people sign
// in to, only the user who runs the program may read them. These helpers make
// files 0600 and folders 0700 where the file system has such permissions;
// elsewhere they do nothing and succeed.
namespace private_files {

// Creates `path` and its missing parents; each folder made here is for this
// user only. A folder that is already there keeps its permissions.
bool makeDirectory(const QString& path);

// Makes an existing file (0600) or folder (0700) this user's only when its
// permissions are wider; nothing when it is missing.
void tighten(const QString& path);

// Creates `path` empty, for this user only, when it is missing, and tightens
// it when it is there. False when it could not be made.
bool prepareFile(const QString& path);

// Whether group or others may read, write or enter `path`.
bool isWiderThanOwner(const QString& path);

} // namespace private_files
