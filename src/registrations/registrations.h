// The sales registrations: the postings of sales invoices (with and without revenue accounts), customer
// credit notes, receipts and amounts outside VAT, and the revisions that take a registration out of the
// books for its window. What other folders call; the windows themselves are in registrations/forms.
#pragma once

#include "registrations/nonvat.h"
#include "registrations/receipts.h"
#include "registrations/revision.h"
#include "registrations/sales.h"
