/*
 * Builds a new NoteStore on each call, over what MainConnection() then returns.
 */
#include "notes/MainStore.h"

#include "app/Module1.h"

namespace notes {

NoteStore MainNoteStore() {
    return NoteStore(MainConnection());
}

void ReopenMainStore() {
    OpenMainConnection();
}

} // namespace notes
