#pragma once

#include <QCoroTask>

// How the connectivity service asks the business server whether it answers.
// The HTTP layer supplies the real one; tests may supply their own.
class ServerProbe
{
public:
    enum class Kind {
        head, // HEAD "/favicon.ico": any answer counts
        ping, // GET "/desktopapi/api/ping": 200 or 404 counts
    };

    virtual ~ServerProbe() = default;
    // True when the server answered as `kind` expects. May throw; a throw
    // counts as no answer.
    virtual QCoro::Task<bool> reach(Kind kind) = 0;
    // Ends the asking under way at once (the program ends): reach() then
    // returns false through the event loop.
    virtual void stop() {}
};
