#pragma once

class SyncRegistry;

// In full mode the initial sync empties the local warranties that wait for no
// sync before the downloads fill them again; rows with unsent changes stay.
void registerWarrantySyncSteps(SyncRegistry& registry);
