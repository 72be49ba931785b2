// The change of a stored fixed asset, "Variazione bene ammortizzabile": the asset is chosen by its
// description, its data and its plan changed and written back; the rows of registered years stay as
// they were booked.
#pragma once

#include "assets/forms/assetwindow.h"

#include <string>

namespace assets {

class VARBENE : public AssetWindow {
    Q_OBJECT
public:
    VARBENE();

    QLineEdit *text17;   // the asset to change ("Bene ammortizzabile")

    const std::string &loadedAssetKey() const { return loadedAssetKey_; }

protected:
    bool changing() const override { return true; }
    void left(QWidget *field) override;
    void saveAsset() override;
    bool planConfirmed() override;

private:
    void loadAssetForChange();
    // Shows `record` as the asset's card and plan.
    void showAsset(const core::FixedAssetRecord &record);

    std::string loadedAssetKey_;
    core::FixedAssetRecord loaded_;   // that asset as read: the save writes what changed of it
    core::ReadMark readAt_ = 0;       // what this run had landed then
};

}  // namespace assets
