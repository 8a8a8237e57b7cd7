// Build-time settings of the client: the throttle's mask and limits. Values come from the
// build configuration and are the same in every build that shares the machine's settings.
#include "LoginLimiter.h"

const LimiterConfig& DefaultLimiterConfig()
{
    static const LimiterConfig config = {
        ZY_LIMITER_MASK,
        {ZY_LIMIT_LOGIN_BURST, ZY_LIMIT_LOGIN_PERIOD, ZY_LIMIT_LOGIN_INTERVAL, ZY_LIMIT_BLOCK_TIME},
        {ZY_LIMIT_OTHER_BURST, ZY_LIMIT_OTHER_PERIOD, ZY_LIMIT_OTHER_INTERVAL, ZY_LIMIT_BLOCK_TIME},
    };
    return config;
}
