// The registration of a fixed asset, "Registrazione bene ammortizzabile": its data, its amounts and its
// depreciation plan, stored under the next number of the counter "ba".
#pragma once

#include "assets/forms/assetwindow.h"

namespace assets {

class REGBENE : public AssetWindow {
    Q_OBJECT
public:
    REGBENE();

    QCheckBox *Check20;   // "Già ammortizzato al 100%"

protected:
    bool changing() const override { return false; }
    void entered(QWidget *field) override;
    void left(QWidget *field) override;
    void saveAsset() override;

private:
    bool checkAssetDescription();
};

}  // namespace assets
