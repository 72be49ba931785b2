// The windows of the fixed assets, for the program's start-up.
#pragma once

namespace assets {

// Registers the windows of the fixed assets with their captions.
void RegisterAssetForms();

}  // namespace assets
