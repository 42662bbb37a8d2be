#pragma once

class SyncRegistry;

// In full mode the initial sync empties the local units that wait for no
// sync before the downloads fill them again; rows with unsent changes stay.
void registerUnitSyncSteps(SyncRegistry& registry);
