/*
 * Picks the visible logo once, at Start, and skips a slot left empty.
 */
#include "world/logo_locale.h"

#include "foundation/locale.h"

void Logo_Locale::Start() {
    const bool korean = Locale::currentLanguage() == SystemLanguage::Korean;
    if (logo_kr) logo_kr->SetActive(korean);
    if (logo_en) logo_en->SetActive(!korean);
}
