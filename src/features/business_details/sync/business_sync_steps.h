#pragma once

class SyncRegistry;

// Plugs the business profile into the sync engine: the critical step of the
// initial sync that downloads the profile with its locations (and hands the
// locations and business id to the run), and the business time zone of the
// full data refresh. Called once at start-up, before the sync service is read.
void registerBusinessSyncSteps(SyncRegistry& registry);
