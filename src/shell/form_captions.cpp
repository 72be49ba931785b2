// The captions of the forms that the menu opens. A form registered later sets its own caption; these
// are what a window shows while its function is not built yet.
#include "shell/forms.h"
#include "shell/menu.h"

namespace shell {

void RegisterKnownCaptions() {
    struct Caption {
        const char *form;
        const char *caption;
    };
    static const Caption captions[] = {
    };
    for (const auto &c : captions) RegisterCaption(QString::fromUtf8(c.form), QString::fromUtf8(c.caption));
}

}  // namespace shell
