#include "core/online_resource/online_endpoint.h"

OnlineEndpoint OnlineEndpoint::paged(int perPage, int page) const
{
    OnlineEndpoint out = *this;
    out.query.append({QStringLiteral("per_page"), perPage});
    out.query.append({QStringLiteral("page"), page});
    return out;
}
