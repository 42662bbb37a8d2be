#pragma once

// Hands the memory the process has freed back to the system. The allocator
// keeps freed blocks for reuse: after a large piece of work (a catalogue
// download of hundreds of megabytes of pages and rows) the process would
// otherwise stay at its peak while it sits idle.
namespace freed_memory {

void giveBack();

// The same once the event loop has been idle for a moment: for what many
// small steps free (the screens the user leaves one after another), so that
// a run of them is followed by one give-back, not one each.
void giveBackSoon();

// Gives the freed memory back when it goes out of scope: declared before the
// values of a large piece of work, it runs once they are gone, however the
// work ends.
class GiveBackAtEnd
{
public:
    GiveBackAtEnd() = default;
    ~GiveBackAtEnd() { giveBack(); }
    GiveBackAtEnd(const GiveBackAtEnd&) = delete;
    GiveBackAtEnd& operator=(const GiveBackAtEnd&) = delete;
};

} // namespace freed_memory
