#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

// The modules loaded on first use. Each links one heavy part of the toolkit
// and implements one of the backend interfaces beside this header; the
// program itself never links those parts, so starting it does not load them.
namespace plugins {

// The folders searched, in order: $MORQUENT_PLUGIN_PATH (a list), "plugins"
// beside the program, and the build tree's module folder.
QStringList searchPath();

// The root object of module `name` (the file lib<name>.so or <name>.dll),
// loaded on the first call and kept for the process; nullptr, logged once,
// when it is missing or cannot be loaded.
QObject* instance(const QString& name);

// The module's object as `Interface` (declared with Q_DECLARE_INTERFACE).
template <class Interface>
Interface* backend(const QString& name)
{
    return qobject_cast<Interface*>(instance(name));
}

// Whether module `name` is loaded already (tests, start-up checks).
bool isLoaded(const QString& name);

// Tests: while `missing`, instance(name) answers nullptr as for a module that
// is not installed (whether or not it was loaded before).
void setMissingForTests(const QString& name, bool missing);

} // namespace plugins
