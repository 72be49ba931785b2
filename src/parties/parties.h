// Customers and suppliers: the rules that other folders may use. The windows are in forms/.
#pragma once

#include "parties/dues.h"
#include "parties/party.h"
#include "parties/partylist.h"
