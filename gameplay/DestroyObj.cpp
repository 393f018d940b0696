#include "gameplay/DestroyObj.h"

#include "platform/engine/world.h"

// A timed call keeps running while the object is hidden again, as a delayed destroy must.
void DestroyObj::onEnable() { invoke("DestroyNow", kDelaySeconds); }

void DestroyObj::DestroyNow() { world().destroy(gameObject()); }
