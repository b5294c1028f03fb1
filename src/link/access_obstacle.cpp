/*
 * The likely cause is fixed at compile time by the target platform.
 */
#include "link/access_obstacle.h"

#include <QtGlobal>

AccessObstacle LikelyAccessObstacle()
{
#ifdef Q_OS_LINUX
    return AccessObstacle::UdevRule;
#else
    return AccessObstacle::OtherProgram;
#endif
}
