/*
 * Fills the costume catalogue port only when empty, so answers installed earlier stay.
 */
#include "game/costume_installation.h"

#include <memory>

#include "costumes/costume_data.h"
#include "foundation/costume_catalogue_port.h"

void InstallCostumeLinks() {
    if (!CostumeCataloguePort::IsInstalled()) CostumeCataloguePort::Install(std::make_shared<CostumeCatalogueAnswers>());
}
