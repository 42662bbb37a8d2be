#pragma once

#include "core/plugins/plugin_loader.h"

#include <QString>

// While it lives, module `name` counts as not installed.
class MissingModule
{
public:
    explicit MissingModule(QString name) : name_(std::move(name)) { plugins::setMissingForTests(name_, true); }
    ~MissingModule() { plugins::setMissingForTests(name_, false); }
    MissingModule(const MissingModule&) = delete;
    MissingModule& operator=(const MissingModule&) = delete;

private:
    QString name_;
};
