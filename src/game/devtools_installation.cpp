#include "game/devtools_installation.h"

#include "platform/app/development_build.h"

#if VELMORA_DEVELOPMENT_BUILD
#include <memory>

#include "devtools/admin.h"
#include "devtools/admin_popup.h"
#endif

void InstallDeveloperTools() {
#if VELMORA_DEVELOPMENT_BUILD
    AdminPopup::RegisterTemplates();
    if (!DevItemsSwitchPort::IsInstalled()) DevItemsSwitchPort::Install(std::make_shared<AdminDevItemsSwitch>());
#endif
}
