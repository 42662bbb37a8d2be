#pragma once

#include "core/providers/provider.h"

#include <QString>

#include <memory>
#include <stdexcept>

// A value the start-up must put into the container (overrideWith /
// overrideWithBuild) before anything reads it. Reading one that nobody
// filled is a wiring fault of the program, never a state to carry on in.
class UnfilledProviderError : public std::logic_error
{
public:
    explicit UnfilledProviderError(const QString& name)
        : std::logic_error(QStringLiteral("No value was provided for \"%1\": the start-up (or the test) must fill it "
                                          "before it is read.")
                               .arg(name)
                               .toStdString())
    {
    }
};

// The build function of such a provider: it only throws.
template <class T>
typename Provider<T>::Build filledAtStartUp(QString name)
{
    return [name = std::move(name)](Ref&) -> std::unique_ptr<T> { throw UnfilledProviderError(name); };
}
