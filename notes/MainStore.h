#pragma once
// The note store the note windows work on: the one on the program's main connection. The windows
// reach the database through it alone.

#include "notes/store/NoteStore.h"

namespace notes {

// The note store on the main connection.
NoteStore MainNoteStore();

// Opens the main connection anew (OpenMainConnection), on which the stores made from then on work.
// Throws what the opening throws.
void ReopenMainStore();

} // namespace notes
