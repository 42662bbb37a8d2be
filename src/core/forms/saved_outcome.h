#pragma once

// What became of a record a form saved, as the form's success bar says it:
// the server has it (the form's own text), it waits here to be sent, or it
// went out and no answer came back, so the server may have booked it.
enum class SavedOutcome { sent, keptForLater, mayHaveBeenSaved };
