/*
 * Resolves the first selected control, treating an empty selection and a null first entry alike.
 */
#include "platform/host/PropertyPage.h"

#include "platform/host/Errors.h"

namespace host {

Dispatch& PropertyPage::firstSelected() const {
    if (selected_.isEmpty() || !selected_.first())
        throw HostError(HostError::ObjectNotSet, QStringLiteral("Object variable not set"));
    return *selected_.first();
}

} // namespace host
