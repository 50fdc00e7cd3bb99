#pragma once
// Binding a row set of two columns, a code and a name, to a data-bound combo box: the company
// card's province and district lists.

#include "notes/DataCombo.h"

// Makes the records of `rows` the list of `control`, one item per record (column 0 the record's
// first field, the code; column 1 its second, the name), shows the names, keeps the codes out of
// the drop-down list and leaves no item selected. Reports no errors of its own.
void BindDataSource(DataCombo& control, const db::Recordset& rows);
