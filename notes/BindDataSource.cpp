/*
 * Hands the rows to the combo box, then sets columns and selection.
 */
#include "notes/BindDataSource.h"

void BindDataSource(DataCombo& control, const db::Recordset& rows) {
    control.setDataSource(rows);
    control.setDisplayColumn(1);
    control.setColumnHidden(0, true);
    control.setSelectedRow(-1);
}
