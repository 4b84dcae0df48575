/*
 * Takes the connection answer from the device's reachability, asked afresh on each call.
 */
#include "ads/NullAdAnalytic.h"

#include "platform/runtime/Engine.h"
#include "platform/services/Services.h"

bool NullAdAnalytic::ConnectionStatus() {
    return GetEngine().Services().Device().Reachable();
}
