// The lists of the communication screen that is open: the modal entry dialogs append to them.
#pragma once

namespace vatcomm {
class OperationLists;
}

namespace vatcomm {

// Set by the screen when it opens, cleared (nullptr) when it closes.
void SetScreenLists(OperationLists *lists);
// The open screen's lists; nullptr when no screen is open.
OperationLists *ScreenLists();

}  // namespace vatcomm
